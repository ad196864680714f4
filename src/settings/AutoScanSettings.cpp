/*
 * Keeps the switch and the hour in memory and moves them to and from the `AppSettings` record.
 * `load`, or a setter called before it, fills them through `adoptStored`; a setter then hands its
 * new value to `applyChange`, with `persist` as the save step. The texts use the hour in memory
 * but fetch the record for the last scan time on each call, and take time, zone and locale fresh
 * from `clock`.
 */
#include "settings/AutoScanSettings.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppSettings.h"
#include "settings/SettingsRecord.h"

namespace {

AutoScanSettings::Environment completed(AutoScanSettings::Environment environment)
{
    // Calling an empty std::function throws, so each gap is filled here and `clock` can call all
    // three unchecked.
    if (!environment.now)
        environment.now = &QDateTime::currentDateTimeUtc;
    if (!environment.timeZone)
        environment.timeZone = &QTimeZone::systemTimeZone;
    if (!environment.locale)
        environment.locale = [] { return QLocale(); };
    return environment;
}

} // namespace

AutoScanSettings::AutoScanSettings(ModelContext& context, Environment environment, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_environment(completed(std::move(environment)))
{
    // A scan that just ran moves both texts; the switch and the hour are read again only by `load`.
    auto* watch = new RecordWatch(m_context, AppSettings::kType, fieldsOf<AppSettings>({"lastAutoScanAt"}), this);
    connect(watch, &RecordWatch::changed, this, &AutoScanSettings::changed);
}

void AutoScanSettings::load()
{
    if (adoptStored(settingsrecord::ensure(m_context)))
        emit changed();
}

bool AutoScanSettings::adoptStored(const AppSettings* settings)
{
    // Set even when there is no record: the values in memory (false and 9 at first) then count as
    // loaded, and the setters skip the fetch.
    m_loaded = true;
    if (!settings)
        return false;
    const bool enabled = settings->autoScanEnabled();
    const int hour = int(settings->autoScanHour());
    if (enabled == m_enabled && hour == m_hour)
        return false;
    m_enabled = enabled;
    m_hour = hour;
    return true;
}

void AutoScanSettings::setEnabled(bool enabled)
{
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    if (settingsrecord::applyChange(m_enabled, enabled, adopted, [this] { persist(); }))
        emit changed();
}

void AutoScanSettings::setHour(int hour)
{
    // Must come before the change, since `persist` writes both fields: with true and 14 stored,
    // `setHour(8)` before any load saves true and 8, not false and 8.
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    if (settingsrecord::applyChange(m_hour, hour, adopted, [this] { persist(); }))
        emit changed();
}

void AutoScanSettings::persist()
{
    AppSettings* settings = AppSettings::fetchOrCreate(m_context);
    settings->setAutoScanEnabled(m_enabled);
    settings->setAutoScanHour(m_hour);
    m_context.saveLeavingFailure();
}

QString AutoScanSettings::nextRunText() const
{
    const AppSettings* settings = m_context.fetchFirst<AppSettings>();
    return autoscantimes::nextRunText(m_hour, settings ? settings->lastAutoScanAt() : std::nullopt, clock());
}

std::optional<QString> AutoScanSettings::lastAutoScanText() const
{
    const AppSettings* settings = m_context.fetchFirst<AppSettings>();
    if (!settings || !settings->lastAutoScanAt())
        return std::nullopt;
    return autoscantimes::lastAutoScanText(*settings->lastAutoScanAt(), clock());
}

autoscantimes::Clock AutoScanSettings::clock() const
{
    return {m_environment.now(), m_environment.timeZone(), m_environment.locale()};
}
