#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class AppSettings;
class ModelContext;
class QNetworkAccessManager;

// What wakes the scheduler: a repeating timer on the main thread. Tests hand in one they fire by hand.
class SchedulerTimer {
public:
    virtual ~SchedulerTimer() = default;
    // Runs `onFire` every `period` until the timer is destroyed; a second start replaces the first.
    virtual void start(std::chrono::seconds period, std::function<void()> onFire) = 0;
};

// Scans the user's favourite keywords once a day without being asked: at start and every 900 seconds it
// checks whether auto-scan is on, the local clock has reached the chosen hour and no auto-scan ran on the
// current calendar day; then it scans every favourite keyword of every app, marks the day done
// (AppSettings::lastAutoScanAt) and writes one line to the activity log: the favourites stored and failed
// across the apps that have any, a warning with the first cause when any failed. A run in which every search
// failed leaves the day open for the next check. A missed day is not made up.
//
// - Every main window makes one, but runs are one at a time in the whole program and never overlap
//   themselves: a check that comes while any run is active does nothing.
// - A run belongs to no window: it goes on when the scheduler that started it is destroyed, holding apps and
//   keywords only by identity and checking them again after every wait (a deleted one is skipped).
// - A favourite whose app is being scanned by someone else (the keywords screen, say) waits for that scan to
//   end instead of being lost for the day.
// - Main thread only. The scheduler never creates the settings record.
class AutoScanScheduler : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AutoScanScheduler)
public:
    static constexpr std::chrono::seconds kPeriod{900};

    // What the scheduler takes from the world; every member has a default.
    struct Environment {
        std::function<QDateTime()> now;             // the current time
        std::function<QTimeZone()> timeZone;        // the user's zone, asked at each check
        QNetworkAccessManager* network = nullptr;   // the shared network manager
        std::function<std::unique_ptr<SchedulerTimer>()> makeTimer;  // a QTimer
    };

    explicit AutoScanScheduler(ModelContext& context, QObject* parent = nullptr);
    AutoScanScheduler(ModelContext& context, Environment environment, QObject* parent = nullptr);
    ~AutoScanScheduler() override;

    // (Re)starts the timer and checks at once.
    void start();
    // The check made at start and at every firing: starts a run when one is due and none is active.
    void runIfDue();
    bool hasTimer() const { return m_timer != nullptr; }

    // The day and hour test in `zone`: due from `autoScanHour` on (compared unchanged: 24 or more is never
    // reached) when no auto-scan is recorded or the last one fell on another calendar day.
    static bool isDue(const AppSettings& settings, const QDateTime& now, const QTimeZone& zone);
    // The first settings record of an unsorted fetch; none when there is none or the fetch fails.
    AppSettings* loadSettings() const;
    // Whether an auto-scan run is going on anywhere in the program.
    static bool isRunActive();

signals:
    // A run that this scheduler started has ended (emitted only while the scheduler exists).
    void runFinished();

private:
    ModelContext& m_context;
    Environment m_environment;
    std::unique_ptr<SchedulerTimer> m_timer;
};
