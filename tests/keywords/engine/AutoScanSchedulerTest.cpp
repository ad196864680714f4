/*
 * Checks the daily scan of favourite keywords end to end: when it is due, what it searches and
 * stores, and which activity line and day mark it leaves. The fixture replaces the clock, the time
 * zone, the timer and the iTunes server, so a test moves through days by assigning `now` and
 * calling the stored timer callback. A scheduler has to be started before its callback can be
 * fired, because starting is what fills its entry in `fires`. Runs finish asynchronously, so tests
 * wait on `finished` or on the program-wide active flag before they look at the store.
 */
#include "keywords/engine/AppScanSlots.h"
#include "keywords/engine/AutoScanScheduler.h"
#include "keywords/engine/EngineFixture.h"

#include "model/records/ActivityEvent.h"
#include "model/records/AppSettings.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <algorithm>
#include <functional>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

// A timer the test fires by hand.
class ManualTimer final : public SchedulerTimer {
public:
    explicit ManualTimer(std::function<void()>* fire) : m_fire(fire) {}
    void start(std::chrono::seconds period, std::function<void()> onFire) override
    {
        // No time is waited here; the period is only compared, so a scheduler asking for another
        // interval fails the test.
        EXPECT_EQ(period, AutoScanScheduler::kPeriod);
        *m_fire = std::move(onFire);
    }

private:
    // Not owned: points at an entry of the fixture's `fires`, which has to outlive the timer. The
    // timer itself disappears into the scheduler, so this entry is the test's only way to the
    // callback.
    std::function<void()>* m_fire;
};

const QTimeZone kZone(2 * 3600);  // the user's zone: two hours ahead of UTC

// `hour`:`minute` on 1 June 2024 in the user's zone.
QDateTime local(int hour, int minute = 0, int day = 1)
{
    // The fixed offset has no daylight-saving change, so an hour given here is always two hours
    // ahead of the same hour in UTC: local(9) is 07:00 UTC.
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute), kZone);
}

// Holds the fakes and every scheduler a test makes. All schedulers of one test share the clock,
// the network manager and the `finished` counter, which is what lets a test play several windows
// at once.
class AutoScanSchedulerTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Sends the requests of the code under test to the fake server, which is already built as
        // a member and so knows its origin. Has to be set before a scheduler starts.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
    }
    void TearDown() override
    {
        // The schedulers were built on ctx(), so they go before the base fixture takes its part
        // down.
        schedulers.clear();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    // Stores a settings record and returns it still owned by the context, so a test can later read
    // the day mark the run wrote. With the defaults and `now` at 14:00, an enabled record is due
    // at once.
    AppSettings* settings(bool enabled, int hour = 9, std::optional<QDateTime> last = std::nullopt)
    {
        auto* made = ctx().insert(std::make_unique<AppSettings>());
        made->setAutoScanEnabled(enabled);
        made->setAutoScanHour(hour);
        made->setLastAutoScanAt(last);
        ctx().save();
        return made;
    }
    // Makes a new scheduler on each call rather than returning a shared one; keep the reference if
    // it is needed again. The nth call fills the nth entry of `fires`.
    AutoScanScheduler& scheduler()
    {
        AutoScanScheduler::Environment environment;
        // Reads the member at each call, so a later assignment to `now` is seen by schedulers that
        // already exist.
        environment.now = [this] { return now; };
        environment.timeZone = [] { return kZone; };
        environment.network = &network;
        // The timer keeps this address. Adding to the end of a deque leaves its existing elements
        // where they are, whereas a growing vector would move them and break the timers made
        // earlier.
        auto* fire = &fires.emplace_back();
        environment.makeTimer = [fire] { return std::make_unique<ManualTimer>(fire); };
        schedulers.push_back(std::make_unique<AutoScanScheduler>(ctx(), environment));
        // The connection ends with the scheduler, so a test that destroys one during a run cannot
        // wait on `finished` and uses runEnded() instead.
        QObject::connect(schedulers.back().get(), &AutoScanScheduler::runFinished, &observer, [this] { ++finished; });
        return *schedulers.back();
    }
    // Also true before any run has begun, so it only means something after a start that is known
    // to have made a run active.
    bool runEnded() const { return !AutoScanScheduler::isRunActive(); }
    QList<ActivityEvent*> events() { return ctx().fetch<ActivityEvent>(); }
    const ActivityEvent* newestEvent()
    {
        const QList<ActivityEvent*> all = events();
        // Picks the highest persistent id instead of the latest timestamp, since runs made under
        // the same `now` carry equal timestamps.
        const auto newest = std::max_element(all.cbegin(), all.cend(),
                                             [](const ActivityEvent* a, const ActivityEvent* b) {
                                                 return a->persistentId() < b->persistentId();
                                             });
        // Null when nothing was logged; the tests check the number of events before they use the
        // result.
        return newest == all.cend() ? nullptr : *newest;
    }
    // Search terms in the order they were recorded, which the tests compare with the order in
    // which favourites were added. Lookups are not among them.
    QStringList searched() const
    {
        QStringList out;
        for (const fake::RecordedRequest& r : itunes.searches())
            out.append(r.queryValue(QStringLiteral("term")));
        return out;
    }

    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    // Five hours past the default scan hour of 9, so a first start finds the day's scan due.
    QDateTime now = local(14);
    std::deque<std::function<void()>> fires;
    std::vector<std::unique_ptr<AutoScanScheduler>> schedulers;
    QObject observer;
    int finished = 0;
};

TEST_F(AutoScanSchedulerTest, DueFromTheHourOncePerCalendarDayInTheUsersZone)
{
    // One call of isDue: the configured hour, the last scan if there was one, the present time and
    // the expected answer.
    struct Case {
        int hour;
        std::optional<QDateTime> last;
        QDateTime now;
        bool due;
    };
    // Calendar days count, not elapsed hours: 23:50 to 09:05 the next morning is only 9 hours 15
    // minutes and is due, while 09:00 to 18:00 on one day is not. An hour of -1 is already past at
    // midnight, so 00:30 on 2 June is due after a scan at 01:00 on 1 June.
    const Case cases[] = {
        {9, std::nullopt, local(8, 59), false},
        {9, std::nullopt, local(9, 0), true},
        {9, QDateTime(QDate(2024, 5, 31), QTime(23, 50), kZone), local(9, 5), true},  // yesterday, late
        {9, local(9, 0), local(18, 0), false},                              // earlier today
        {0, std::nullopt, local(0, 0), true},
        {23, std::nullopt, local(23, 59), true},
        {24, std::nullopt, local(23, 59), false},                           // never reached
        {-1, local(1, 0, 1), local(0, 30, 2), true},
        // 23:30 UTC on 1 June is 01:30 on 2 June here: the same day as 10:00 on 2 June.
        {9, QDateTime(QDate(2024, 6, 1), QTime(23, 30), QTimeZone::utc()), local(10, 0, 2), false},
        // And 21:30 UTC on 1 June is still 1 June here.
        {9, QDateTime(QDate(2024, 6, 1), QTime(21, 30), QTimeZone::utc()), local(10, 0, 2), true},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.setAutoScanHour(c.hour);
        s.setLastAutoScanAt(c.last);
        EXPECT_EQ(AutoScanScheduler::isDue(s, c.now, kZone), c.due)
            << c.hour << " at " << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(AutoScanSchedulerTest, ARunScansEveryFavouriteOnceAndLogsOneLine)
{
    AppSettings* record = settings(true);
    AppRecord* notes = addApp(ctx(), QStringLiteral("Notes"), 999);
    for (const char* term : {"alpha", "beta", "gamma"})
        addKeyword(ctx(), notes, QString::fromLatin1(term), QStringLiteral("us"), true);
    // Not a favourite, so it must be missing from the searches and from the counts below.
    addKeyword(ctx(), notes, QStringLiteral("plain"));
    addApp(ctx(), QStringLiteral("Quiet"), 777);
    ctx().save();
    itunes.failSearch(QStringLiteral("beta"), 500);

    // Launched at 14:00 with the hour at 9: the run starts at once, without waiting for the timer. One search
    // failed: the line says so as a warning with its cause, and the day is done with what was stored. The
    // app without favourites is not counted.
    scheduler().start();
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(searched(), (QStringList{"alpha", "beta", "gamma"}));
    // One stored result is enough to close the day, even though beta failed.
    EXPECT_EQ(record->lastAutoScanAt(), now);
    const QList<ActivityEvent*> logged = events();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0]->summary(),
              QStringLiteral("Auto-scan ran: 2 favorite keywords stored and 1 failed across 1 app"));
    EXPECT_EQ(logged[0]->typeRaw(), QStringLiteral("sync"));
    EXPECT_EQ(logged[0]->severityRaw(), QStringLiteral("warning"));
    EXPECT_EQ(logged[0]->appAscId(), QString());
    EXPECT_EQ(logged[0]->detail(), QStringLiteral("First failure: 'beta' (us): HTTP 500"));
    EXPECT_EQ(logged[0]->timestamp(), now);
    // The run saves its own results, day mark and log line; nothing is left pending in the
    // context.
    EXPECT_FALSE(ctx().hasChanges());

    // Later the same day: nothing more; the next day from the hour on: again.
    now = local(18);
    fires.front()();
    // One minute before the hour on the new day: the date has changed, but the hour has not been
    // reached.
    now = local(8, 59, 2);
    fires.front()();
    EXPECT_EQ(finished, 1);
    now = local(9, 0, 2);
    // With beta answering again, all three succeed, and the line drops its failure count, its
    // warning level and its detail.
    itunes.clearSearchFailures();
    fires.front()();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    ASSERT_EQ(events().size(), 2);
    EXPECT_EQ(newestEvent()->summary(), QStringLiteral("Auto-scan ran: 3 favorite keywords across 1 app"));
    EXPECT_EQ(newestEvent()->severityRaw(), QStringLiteral("info"));
    EXPECT_EQ(newestEvent()->detail(), QString());
}

TEST_F(AutoScanSchedulerTest, ARunInWhichEverySearchFailedWarnsAndLeavesTheDayOpen)
{
    const auto refused = [](fake::FakeItunes& f) { f.failSearch(QString(), 403); };
    const auto garbage = [](fake::FakeItunes& f) {
        // One scripted reply for each of the three favourites. The status is 200, so the failure
        // has to come from the body, which is not the JSON a search returns.
        for (int i = 0; i < 3; ++i)
            f.server().script(fake::Reply::text(200, "<html>Service Unavailable</html>"));
    };
    const auto nothing = [](fake::FakeItunes& f) { f.failSearch(QString(), 0); };
    const std::pair<const char*, std::function<void(fake::FakeItunes&)>> answers[] = {
        {"HTTP 403", refused}, {"garbage", garbage}, {"nothing", nothing}};
    AppSettings* record = settings(true);
    // Incremented before use, so the apps get 101, 102 and 103. With ids already known, no lookup
    // takes up a scripted reply.
    qint64 trackId = 100;
    for (const char* name : {"One", "Two", "Three"}) {
        AppRecord* app = addApp(ctx(), QString::fromLatin1(name), ++trackId);
        addKeyword(ctx(), app, QString::fromLatin1(name).toLower(), QStringLiteral("us"), true);
    }
    addApp(ctx(), QStringLiteral("Quiet"), 777);
    ctx().save();

    AutoScanScheduler& daily = scheduler();
    int runs = 0;
    for (const auto& [name, answer] : answers) {
        // Removes the previous round's failure so that each round meets only its own kind of
        // answer.
        itunes.clearSearchFailures();
        answer(itunes);
        if (runs == 0)
            daily.start();
        else
            fires.front()();  // the next check the same day
        ASSERT_TRUE(waitUntil([&] { return finished == runs + 1; })) << name;
        ++runs;
        // With nothing stored the day stays unmarked, and that is why the next callback at the
        // same `now` starts another run.
        EXPECT_EQ(record->lastAutoScanAt(), std::nullopt) << name;
        ASSERT_EQ(events().size(), runs) << name;
        const ActivityEvent* latest = newestEvent();
        EXPECT_EQ(latest->summary(),
                  QStringLiteral("Auto-scan ran: 0 favorite keywords stored and 3 failed across 3 apps"))
            << name;
        EXPECT_EQ(latest->severityRaw(), QStringLiteral("warning")) << name;
        EXPECT_TRUE(latest->detail().startsWith(QStringLiteral("First failure: 'one' (us): "))) << name;
        // The exact cause is checked only for the HTTP status; the other two rounds check just the
        // prefix naming the keyword and country.
        if (runs == 1) {
            EXPECT_EQ(latest->detail(), QStringLiteral("First failure: 'one' (us): HTTP 403"));
        }
        EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 0) << name;
    }

    // The store answers again: the next check does the day's scan and marks it.
    itunes.clearSearchFailures();
    // The fourth run, still at 14:00 on 1 June: `runs` is 3 here, so the wait is for `finished` to
    // reach 4.
    fires.front()();
    ASSERT_TRUE(waitUntil([&] { return finished == runs + 1; }));
    EXPECT_EQ(record->lastAutoScanAt(), now);
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 3);
}

TEST_F(AutoScanSchedulerTest, TheSummaryCountsInTheSingularAndNothingScannedLogsNothing)
{
    AppSettings* record = settings(true);
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* favorite = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    ctx().save();
    scheduler().start();
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events()[0]->summary(), QStringLiteral("Auto-scan ran: 1 favorite keyword across 1 app"));

    // The next day, with no favourite left: the day is marked, nothing is logged.
    favorite->setIsFavorite(false);
    now = local(10, 0, 2);
    fires.front()();
    // A run with nothing to scan still reports its end and marks the day, so it is not tried again
    // at every check.
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(record->lastAutoScanAt(), now);
    EXPECT_EQ(events().size(), 1);
}

TEST_F(AutoScanSchedulerTest, NothingRunsWhenSwitchedOffOrWithoutSettings)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    ctx().save();
    AutoScanScheduler& first = scheduler();
    first.start();  // no settings record at all: none is made
    // The timer runs even without settings, so a record made later is noticed at a following
    // check.
    EXPECT_TRUE(first.hasTimer());
    EXPECT_EQ(ctx().fetch<AppSettings>().size(), 0);
    // Hour 0 with no earlier scan would be due at 14:00, so the switch alone holds the run back.
    settings(false, 0);
    fires.front()();
    EXPECT_FALSE(AutoScanScheduler::isRunActive());
    // Counts requests of every kind, so a lookup would be caught as well as a search.
    EXPECT_EQ(itunes.server().requestCount(), 0);
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(AutoScanSchedulerTest, AnAppWhoseTrackIdCannotBeFoundIsSkippedForTheDay)
{
    settings(true);
    // Has no track id and is not registered with the fake server, so its lookup by bundle id finds
    // nothing.
    AppRecord* lost = addApp(ctx(), QStringLiteral("Lost"), std::nullopt, Storefront::appStore, QStringLiteral("com.example.lost"));
    addKeyword(ctx(), lost, QStringLiteral("first"), QStringLiteral("us"), true);
    addKeyword(ctx(), lost, QStringLiteral("second"), QStringLiteral("us"), true);
    AppRecord* found = addApp(ctx(), QStringLiteral("Found"), std::nullopt, Storefront::appStore, QStringLiteral("com.example.found"));
    itunes.addApp(QStringLiteral("com.example.found"), QStringLiteral("us"), {555, QStringLiteral("Found"), {}, {}, {}});
    addKeyword(ctx(), found, QStringLiteral("third"), QStringLiteral("us"), true);
    addKeyword(ctx(), found, QStringLiteral("fourth"), QStringLiteral("us"), true);
    ctx().save();

    scheduler().start();
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    // Four favourites but two lookups: the failed one is not repeated for the lost app's second
    // favourite either.
    EXPECT_EQ(itunes.lookups().size(), 2);  // one for each app: the found id is kept for the second favourite
    EXPECT_EQ(searched(), (QStringList{"third", "fourth"}));
    EXPECT_EQ(found->itunesTrackId(), 555);
    ASSERT_EQ(events().size(), 1);
    // Both favourites of the lost app count as failed although neither was searched, and the app
    // itself is counted among the two.
    EXPECT_EQ(events()[0]->summary(),
              QStringLiteral("Auto-scan ran: 2 favorite keywords stored and 2 failed across 2 apps"));
    EXPECT_EQ(events()[0]->detail(),
              QStringLiteral("First failure: Could not find this app on iTunes (com.example.lost in us)."));
}

TEST_F(AutoScanSchedulerTest, OneRunInTheWholeProgramWhateverTheWindows)
{
    settings(true);
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    addKeyword(ctx(), app, QStringLiteral("alpha"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("beta"), QStringLiteral("us"), true);
    ctx().save();
    // Slows each answer so that the first run is still going when the second scheduler starts and
    // both timers fire.
    itunes.server().setLatency(std::chrono::milliseconds(40));

    // Two windows, each with its scheduler, both starting while the first run is going.
    AutoScanScheduler& first = scheduler();
    AutoScanScheduler& second = scheduler();
    first.start();
    // The flag is set by the time start() returns, so the second start below already meets an
    // active run.
    EXPECT_TRUE(AutoScanScheduler::isRunActive());
    second.start();
    fires[0]();
    fires[1]();
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }));
    // Both schedulers feed this counter, so 1 shows that the second start and the two callbacks
    // added no run.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(searched(), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(events().size(), 1);
    // Once it has ended the day is done for every window.
    fires[1]();
    // A new run would show as active straight away, as after the first start, so no waiting is
    // needed here.
    EXPECT_FALSE(AutoScanScheduler::isRunActive());
}

TEST_F(AutoScanSchedulerTest, ARunOutlivesItsWindowAndWaitsForAScanOfTheSameApp)
{
    settings(true);
    AppRecord* busy = addApp(ctx(), QStringLiteral("Busy"), 999);
    addKeyword(ctx(), busy, QStringLiteral("alpha"), QStringLiteral("us"), true);
    Keyword* gone = addKeyword(ctx(), busy, QStringLiteral("gone"), QStringLiteral("us"), true);
    AppRecord* free = addApp(ctx(), QStringLiteral("Free"), 777);
    addKeyword(ctx(), free, QStringLiteral("beta"), QStringLiteral("us"), true);
    ctx().save();

    // The keywords screen is scanning the first app when the run comes to it.
    auto screenScan = std::make_unique<AppScanSlots::Slot>(busy);
    scheduler().start();
    // Destroys the scheduler while its run is held up by the slot, so the run must not depend on
    // the object that started it.
    schedulers.clear();  // the window closes; the run goes on
    // The busy app's favourites wait; the run stays active and nothing is searched until the scan ends.
    QCoreApplication::processEvents();
    EXPECT_TRUE(AutoScanScheduler::isRunActive());
    // Free has no scan in progress, yet beta is not searched either: the run keeps its order and
    // waits at Busy.
    EXPECT_TRUE(itunes.searches().isEmpty());
    // Done before the slot is released, so the run meets the deletion when it resumes. The keyword
    // counts neither as stored nor as failed, which leaves 2 in the summary.
    ctx().remove(gone);  // deleted while the run waits: skipped
    // Gives the slot back, which lets the waiting run go on with alpha.
    screenScan.reset();
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }));
    EXPECT_EQ(searched(), (QStringList{"alpha", "beta"}));
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events()[0]->summary(), QStringLiteral("Auto-scan ran: 2 favorite keywords across 2 apps"));
}

} // namespace
