#include "keywords/engine/AutoScanScheduler.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "keywords/engine/KeywordScanService.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString kAutoScanComponent = QStringLiteral("AutoScanScheduler");
constexpr qint64 kSearchLimit = 200;

class QtSchedulerTimer final : public SchedulerTimer {
public:
    void start(std::chrono::seconds period, std::function<void()> onFire) override
    {
        m_timer = std::make_unique<QTimer>();
        // A once-a-day check needs no precision; a coarse timer lets the system batch wake-ups.
        m_timer->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), std::move(onFire));
        m_timer->start(period);
    }

private:
    std::unique_ptr<QTimer> m_timer;
};

// The one run of the whole program. Held by the run for as long as it lives, whichever window started it.
bool g_runActive = false;

class RunGuard {
public:
    RunGuard() { g_runActive = true; }
    ~RunGuard() { g_runActive = false; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

AutoScanScheduler::Environment completed(AutoScanScheduler::Environment environment)
{
    if (!environment.now)
        environment.now = &QDateTime::currentDateTimeUtc;
    if (!environment.timeZone)
        environment.timeZone = &QTimeZone::systemTimeZone;
    if (!environment.network)
        environment.network = http::sharedNetwork();
    if (!environment.makeTimer)
        environment.makeTimer = [] { return std::make_unique<QtSchedulerTimer>(); };
    return environment;
}

bool stillFavorite(const Keyword* keyword, const AppRecord* app)
{
    return !keyword->isDeleted() && keyword->app() == app && keyword->isFavorite();
}

// What a run did: favourites whose scan was stored, favourites whose search failed (with the first cause), and
// the apps that had favourites to scan.
struct Tally {
    qsizetype stored = 0;
    qsizetype failed = 0;
    qsizetype apps = 0;
    QString firstCause;

    void fail(qsizetype count, const QString& cause)
    {
        failed += count;
        if (firstCause.isEmpty())
            firstCause = cause;
    }
};

QString summary(const Tally& tally)
{
    const QString stored =
        text::countedNoun(tally.stored, QCoreApplication::translate("AutoScanScheduler", "favorite keyword"));
    const QString apps = text::countedNoun(tally.apps, QCoreApplication::translate("AutoScanScheduler", "app"));
    if (tally.failed == 0)
        return QCoreApplication::translate("AutoScanScheduler", "Auto-scan ran: %1 across %2").arg(stored, apps);
    return QCoreApplication::translate("AutoScanScheduler", "Auto-scan ran: %1 stored and %2 failed across %3")
        .arg(stored, QString::number(tally.failed), apps);
}

void saveQuietly(ModelContext& context)
{
    try {
        context.save();
    } catch (const StoreError& e) {
        diag::log(kAutoScanComponent, QStringLiteral("saving after the auto-scan failed: %1").arg(e.description()));
    }
}

// One daily run. A free function over copies, so it outlives the scheduler (and the window) that started it.
QCoro::Task<> runAutoScan(ModelContext& context, AutoScanScheduler::Environment environment,
                          QPointer<AutoScanScheduler> origin, AppSettings* settings)
{
    const RunGuard guard;
    const auto service = std::make_shared<KeywordScanService>(
        std::make_unique<keywords::ITunesSearchProvider>(environment.network, kSearchLimit, environment.now), context,
        environment.now);

    QList<AppRecord*> apps;
    try {
        apps = context.fetch<AppRecord>();
    } catch (const StoreError& e) {
        diag::log(kAutoScanComponent, QStringLiteral("reading the apps failed: %1").arg(e.description()));
    }
    Tally tally;
    for (AppRecord* app : apps) {
        if (app->isDeleted())
            continue;
        QList<Keyword*> favorites;
        for (Keyword* keyword : app->keywords()) {
            if (keyword->isFavorite())
                favorites.append(keyword);
        }
        bool counted = false;
        for (qsizetype i = 0; i < favorites.size(); ++i) {
            Keyword* keyword = favorites[i];
            if (app->isDeleted() || !stillFavorite(keyword, app))
                continue;
            // Each keyword in a run of its own, so the service saves after every one. A scan of the app by
            // someone else (the keywords screen, say) is waited for inside the service.
            QList<Keyword*> one;  // named, not braced in the await: g++ 12 cannot take the braced list there
            one.append(keyword);
            co_await service->scan(std::move(one), app);
            if (!stillFavorite(keyword, app))
                continue;  // gone while it waited
            if (!std::exchange(counted, true))
                ++tally.apps;
            if (const auto* error = std::get_if<KeywordScanPhase::Error>(&service->phase())) {
                // The app's track id could not be found: its other favourites would fail the same way today.
                const auto left = std::count_if(favorites.cbegin() + i, favorites.cend(),
                                                [app](const Keyword* k) { return stillFavorite(k, app); });
                tally.fail(left, error->text);
                break;
            }
            if (const auto* done = std::get_if<KeywordScanPhase::Done>(&service->phase())) {
                tally.stored += done->count;
                if (!done->failures.isEmpty())
                    tally.fail(done->failures.size(), done->failures.front());
            }
        }
    }

    // The settings record may have gone while we waited; the day is marked on whichever record is there now.
    if (settings->isDeleted()) {
        try {
            settings = context.fetchFirst<AppSettings>();
        } catch (const StoreError&) {
            settings = nullptr;
        }
    }
    // A run in which every search failed (offline, refused) has not done the day's scan: the next check tries
    // again.
    const bool nothingStored = tally.failed > 0 && tally.stored == 0;
    if (settings && !nothingStored)
        settings->setLastAutoScanAt(environment.now());
    saveQuietly(context);
    if (tally.failed > 0) {
        const QString dayLeftOpen = nothingStored ? QStringLiteral(", the day stays open") : QString();
        diag::log(kAutoScanComponent, QStringLiteral("%1 of %2 favourite searches failed%3; first: %4")
                                  .arg(QString::number(tally.failed), QString::number(tally.failed + tally.stored),
                                       dayLeftOpen, tally.firstCause));
    }
    if (tally.stored + tally.failed > 0) {
        const QString detail = tally.failed > 0
            ? QCoreApplication::translate("AutoScanScheduler", "First failure: %1").arg(tally.firstCause)
            : QString();
        context.insert(std::make_unique<ActivityEvent>(
            ActivityType::sync, QString(), summary(tally), detail,
            tally.failed > 0 ? ActivitySeverity::warning : ActivitySeverity::info, environment.now()));
        activitylog::save(context, kAutoScanComponent);
    }
    if (origin)
        emit origin->runFinished();
}

} // namespace

AutoScanScheduler::AutoScanScheduler(ModelContext& context, QObject* parent)
    : AutoScanScheduler(context, Environment(), parent)
{
}

AutoScanScheduler::AutoScanScheduler(ModelContext& context, Environment environment, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_environment(completed(std::move(environment)))
{
}

AutoScanScheduler::~AutoScanScheduler() = default;

void AutoScanScheduler::start()
{
    m_timer = m_environment.makeTimer();
    m_timer->start(kPeriod, [self = QPointer<AutoScanScheduler>(this)] {
        if (self)
            self->runIfDue();
    });
    runIfDue();
}

void AutoScanScheduler::runIfDue()
{
    if (g_runActive)
        return;
    AppSettings* settings = loadSettings();
    if (!settings || !settings->autoScanEnabled())
        return;
    if (!isDue(*settings, m_environment.now(), m_environment.timeZone()))
        return;
    // Runs on by itself; its outcome is in the store and the activity log.
    runAutoScan(m_context, m_environment, QPointer<AutoScanScheduler>(this), settings);
}

bool AutoScanScheduler::isDue(const AppSettings& settings, const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime local = now.toTimeZone(zone);
    if (local.time().hour() < settings.autoScanHour())
        return false;
    const std::optional<QDateTime>& last = settings.lastAutoScanAt();
    return !last || last->toTimeZone(zone).date() != local.date();
}

AppSettings* AutoScanScheduler::loadSettings() const
{
    try {
        return m_context.fetchFirst<AppSettings>();
    } catch (const StoreError& e) {
        diag::log(kAutoScanComponent, QStringLiteral("reading the settings failed: %1").arg(e.description()));
        return nullptr;
    }
}

bool AutoScanScheduler::isRunActive()
{
    return g_runActive;
}
