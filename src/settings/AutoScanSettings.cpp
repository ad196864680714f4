#include "settings/AutoScanSettings.h"

#include "model/ModelContext.h"
#include "model/records/AppSettings.h"
#include "settings/SettingsRecord.h"

namespace {

AutoScanSettings::Environment completed(AutoScanSettings::Environment environment)
{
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
    connect(&m_context, &ModelContext::changed, this, [this](RecordTypes types) {
        if (types.contains(RecordType::AppSettings))
            emit changed();
    });
}

void AutoScanSettings::load()
{
    const AppSettings* settings = m_context.fetchFirst<AppSettings>();
    if (!settings) {
        settingsrecord::ensure(m_context);
        return;
    }
    const bool enabled = settings->autoScanEnabled();
    const int hour = int(settings->autoScanHour());
    if (enabled == m_enabled && hour == m_hour)
        return;
    m_enabled = enabled;
    m_hour = hour;
    emit changed();
}

void AutoScanSettings::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    persist();
    emit changed();
}

void AutoScanSettings::setHour(int hour)
{
    if (hour == m_hour)
        return;
    m_hour = hour;
    persist();
    emit changed();
}

void AutoScanSettings::persist()
{
    AppSettings* settings = AppSettings::fetchOrCreate(m_context);
    settings->setAutoScanEnabled(m_enabled);
    settings->setAutoScanHour(m_hour);
    settingsrecord::saveQuietly(m_context);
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
