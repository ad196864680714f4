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

namespace {

const QString kComponent = QStringLiteral("AutoScanScheduler");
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

QString summary(qsizetype scanned, qsizetype apps)
{
    return QCoreApplication::translate("AutoScanScheduler", "Auto-scan ran: %1 across %2")
        .arg(text::countedNoun(scanned, QCoreApplication::translate("AutoScanScheduler", "favorite keyword")),
             text::countedNoun(apps, QCoreApplication::translate("AutoScanScheduler", "app")));
}

void saveQuietly(ModelContext& context)
{
    try {
        context.save();
    } catch (const StoreError& e) {
        diag::log(kComponent, QStringLiteral("saving after the auto-scan failed: %1").arg(e.description()));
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
        diag::log(kComponent, QStringLiteral("reading the apps failed: %1").arg(e.description()));
    }
    qsizetype scanned = 0;
    for (AppRecord* app : apps) {
        if (app->isDeleted())
            continue;
        QList<Keyword*> favorites;
        for (Keyword* keyword : app->keywords()) {
            if (keyword->isFavorite())
                favorites.append(keyword);
        }
        for (Keyword* keyword : favorites) {
            if (app->isDeleted() || !stillFavorite(keyword, app))
                continue;
            // Each keyword in a run of its own, so the service saves after every one. A scan of the app by
            // someone else (the keywords screen, say) is waited for inside the service.
            QList<Keyword*> one;  // named, not braced in the await: g++ 12 cannot take the braced list there
            one.append(keyword);
            co_await service->scan(std::move(one), app);
            if (!stillFavorite(keyword, app))
                continue;  // gone while it waited
            // The app's track id could not be found: its other favourites would fail the same way today.
            if (std::holds_alternative<KeywordScanPhase::Error>(service->phase()))
                break;
            ++scanned;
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
    if (settings)
        settings->setLastAutoScanAt(environment.now());
    saveQuietly(context);
    if (scanned > 0) {
        context.insert(std::make_unique<ActivityEvent>(ActivityType::sync, QString(), summary(scanned, apps.size()),
                                                       QString(), ActivitySeverity::info, environment.now()));
        activitylog::save(context, kComponent);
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
        diag::log(kComponent, QStringLiteral("reading the settings failed: %1").arg(e.description()));
        return nullptr;
    }
}

bool AutoScanScheduler::isRunActive()
{
    return g_runActive;
}
