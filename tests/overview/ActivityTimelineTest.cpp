/*
 * Checks the activity log: which events a timeline shows for an app and a set of filters, how they
 * are sorted, grouped into days, counted and worded, and how it follows changes in the store.
 * Events are written through the store context, fetched newest first and handed to setEvents;
 * filtered then picks from them, and its size goes back into countsText and content. The timeline
 * therefore holds the events of every app, and narrowing to one app happens at the time of
 * filtering.
 */
#include "overview/ActivityTimeline.h"

#include "model/RecordWatch.h"
#include "model/records/ActivityEvent.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using Filters = ActivityTimeline::Filters;
using testsupport::waitUntil;

const QString kApp = QStringLiteral("app1");

class ActivityTimelineTest : public testsupport::StoreTest {
protected:
    // The context takes ownership and the returned pointer is for reading or removal. Events added
    // without a time all share one timestamp, so their order then rests on how ties are broken.
    ActivityEvent* add(ActivityType type, const QString& appId, const QString& summary, const QString& detail = {},
                       const QDateTime& at = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC))
    {
        return ctx().insert(
            std::make_unique<ActivityEvent>(type, appId, summary, detail, ActivitySeverity::info, at));
    }
    // The store's own sort, used both to feed timelines and as the yardstick for
    // ActivityTimeline::newestFirst.
    QList<ActivityEvent*> newestFirst() { return ctx().fetch<ActivityEvent>({}, {descending("timestamp")}); }
    static QStringList summaries(const QList<ActivityEvent*>& events)
    {
        QStringList out;
        for (const ActivityEvent* event : events)
            out.append(event->summary());
        return out;
    }
};

TEST_F(ActivityTimelineTest, FiltersByTypeScopeAndSearch)
{
    // One event a minute, newest last written; each summary names what sets it apart.
    QDateTime at(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);
    // Moves the captured time on and returns it, so the first event is at 9:01 and each later one
    // is a minute newer.
    const auto next = [&at] { return at = at.addSecs(60); };
    add(ActivityType::push, kApp, "Pushed 3 locales", "", next());
    add(ActivityType::sync, "", "Synced every app", "Pulled 4 apps", next());
    add(ActivityType::push, "app2", "Shipped German", "PUSH failed for de-DE", next());
    // Differs from kApp in case alone. App ids are compared exactly, so this event shows up just
    // when other apps are included.
    add(ActivityType::localeCreate, "APP1", "Case twin", "", next());
    add(ActivityType::aiBatch, kApp, "Café copy", "Drafted with AI", next());
    // Inserted directly because the raw type has to be overwritten afterwards: add takes an
    // ActivityType, which cannot express an unknown one.
    ctx().insert(std::make_unique<ActivityEvent>(ActivityType::push, kApp, "Odd type", "",
                                                 ActivitySeverity::info, next()))
        ->setTypeRaw("somethingNew");
    ctx().save();

    ActivityTimeline timeline(kApp);
    timeline.setEvents(newestFirst());
    // Without an active filter the text gives the shown events, 4. With one it sets them against
    // all 6 events held, those of other apps included. Including other apps counts as a filter
    // although it widens the view, hence "6 of 6 · filtered". A query is trimmed and compared
    // without regard to case with the summary, the detail and the app id: "  Push " finds "PUSH
    // failed for de-DE" in a detail. It narrows the scope and never widens it, so "pp2" finds
    // app2's event just when other apps are included.
    const struct {
        const char* name;
        Filters filters;
        QStringList shown;
        bool active;
        QString counts;
    } cases[] = {
        {"the app and events of no app", {}, {"Odd type", "Café copy", "Synced every app", "Pushed 3 locales"},
         false, "4 events"},
        {"other apps included",
         {std::nullopt, true, {}},
         {"Odd type", "Café copy", "Case twin", "Shipped German", "Synced every app", "Pushed 3 locales"},
         true, "6 of 6 · filtered"},
        {"push only", {ActivityType::push, false, {}}, {"Pushed 3 locales"}, true, "1 of 6 · filtered"},
        {"an unknown type reads as sync",
         {ActivityType::sync, false, {}}, {"Odd type", "Synced every app"}, true, "2 of 6 · filtered"},
        {"a query of spaces filters nothing",
         {std::nullopt, false, "   "}, {"Odd type", "Café copy", "Synced every app", "Pushed 3 locales"}, false,
         "4 events"},
        {"padded query, any case, summary or detail",
         {std::nullopt, true, "  Push "}, {"Shipped German", "Pushed 3 locales"}, true, "2 of 6 · filtered"},
        {"app id search once in scope", {std::nullopt, true, "pp2"}, {"Shipped German"}, true, "1 of 6 · filtered"},
        {"app id search out of scope", {std::nullopt, false, "pp2"}, {}, true, "0 of 6 · filtered"},
        {"accents are not folded", {std::nullopt, false, "cafe"}, {}, true, "0 of 6 · filtered"},
        {"accents match themselves", {std::nullopt, false, "CAFÉ"}, {"Café copy"}, true, "1 of 6 · filtered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ActivityEvent*> shown = timeline.filtered(c.filters);
        EXPECT_EQ(summaries(shown), c.shown);
        EXPECT_EQ(ActivityTimeline::hasActiveFilters(c.filters), c.active);
        EXPECT_EQ(timeline.countsText(shown.size(), c.filters), c.counts);
        // The rows that show nothing all have an active filter, so an empty result here means
        // noMatches and not noActivity.
        const auto content = ActivityTimeline::content(shown.size(), c.filters);
        EXPECT_EQ(content, shown.isEmpty() ? ActivityTimeline::Content::noMatches
                                           : ActivityTimeline::Content::timeline);
    }
}

TEST_F(ActivityTimelineTest, SortsNewestFirstAsTheStoreDoes)
{
    // Saved and unsaved events, out of time order, with ties among both.
    const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    add(ActivityType::sync, kApp, "a", "", noon);
    add(ActivityType::sync, kApp, "b", "", noon.addSecs(-5));
    add(ActivityType::sync, kApp, "c", "", noon);
    add(ActivityType::sync, kApp, "d", "", noon.addMSecs(1));
    // Splits the events into saved and unsaved ones, so that the ties at noon, a, c and e, and
    // those five seconds earlier, b and f, run across both.
    ctx().save();
    add(ActivityType::sync, kApp, "e", "", noon);
    add(ActivityType::sync, kApp, "f", "", noon.addSecs(-5));
    const QList<ActivityEvent*> sorted = ActivityTimeline::newestFirst(ctx().fetch<ActivityEvent>());
    // One millisecond is enough to put d first. Events of equal time keep the order in which they
    // were added, the saved before the unsaved.
    EXPECT_EQ(summaries(sorted), (QStringList{"d", "a", "c", "e", "b", "f"}));
    // Both sorts must agree on ties too, or the log would reorder itself between a fetch and a
    // sort in memory.
    EXPECT_EQ(sorted, newestFirst());
}

TEST_F(ActivityTimelineTest, CountsTheWholeStoreBesideTheFilteredEvents)
{
    // 300 events in the store, 10 of them the app's, 3 of those pushes.
    for (int i = 0; i < 290; ++i)
        add(ActivityType::push, QStringLiteral("other%1").arg(i % 7), "Pushed elsewhere");
    for (int i = 0; i < 10; ++i)
        add(i < 3 ? ActivityType::push : ActivityType::sync, kApp, "Ours");
    ActivityTimeline timeline(kApp);
    timeline.setEvents(newestFirst());
    const Filters pushes{ActivityType::push, false, {}};
    // The 3 is what passes the filter within the app, the 300 is everything the timeline was
    // given, not the app's own 10.
    EXPECT_EQ(timeline.countsText(timeline.filtered(pushes).size(), pushes), "3 of 300 · filtered");
    EXPECT_EQ(timeline.countsText(timeline.filtered({}).size(), {}), "10 events");

    // Checks the plural around one, and that large numbers carry no thousands separator.
    const struct {
        qsizetype shown;
        QString text;
    } unfiltered[] = {{0, "0 events"}, {1, "1 event"}, {12, "12 events"}, {1200, "1200 events"}};
    for (const auto& c : unfiltered)
        EXPECT_EQ(timeline.countsText(c.shown, {}), c.text);

    // Nothing of its own and no filter: the empty log, not "No matches".
    ActivityTimeline quiet(QStringLiteral("lonely"));
    quiet.setEvents(newestFirst());
    EXPECT_TRUE(quiet.filtered({}).isEmpty());
    EXPECT_EQ(ActivityTimeline::content(0, {}), ActivityTimeline::Content::noActivity);
    // A query of spaces is no filter, so an empty log still reads as having no activity.
    EXPECT_EQ(ActivityTimeline::content(0, {std::nullopt, false, "  "}), ActivityTimeline::Content::noActivity);
}

TEST_F(ActivityTimelineTest, GroupsByCalendarDayInTheGivenZone)
{
    // UTC+5: 23:59 on the 3rd and 00:01 on the 4th local are 18:59 and 19:01 UTC on the 3rd.
    const QTimeZone zone(5 * 3600);
    // Builds a local time and stores it as UTC, so groupByDay has to convert to the zone it is
    // given to find the right day.
    const auto local = [&zone](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), zone).toUTC();
    };
    add(ActivityType::sync, kApp, "early today", "", local(4, 0, 1));
    add(ActivityType::sync, kApp, "late yesterday", "", local(3, 23, 59));
    add(ActivityType::push, kApp, "later today", "", local(4, 9, 30));
    add(ActivityType::push, kApp, "last week", "", QDateTime(QDate(2026, 2, 25), QTime(8, 0), zone).toUTC());
    ctx().save();

    const QList<ActivityTimeline::Day> days = ActivityTimeline::groupByDay(newestFirst(), zone);
    // Days without events get no group: nothing stands between 3 March and 25 February. Both the
    // days and the events within them run newest first.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].date, QDate(2026, 3, 4));
    EXPECT_EQ(summaries(days[0].events), (QStringList{"later today", "early today"}));
    EXPECT_EQ(days[1].date, QDate(2026, 3, 3));
    EXPECT_EQ(summaries(days[1].events), QStringList{"late yesterday"});
    EXPECT_EQ(days[2].date, QDate(2026, 2, 25));
    // In UTC both of the night's events fall on the 3rd.
    EXPECT_EQ(ActivityTimeline::groupByDay(newestFirst(), QTimeZone::utc()).size(), 3);
    // The 9:30 event is 4:30 UTC on the 4th and stands alone in the first group. There are three
    // groups in either zone, so the size of the first is what tells them apart.
    EXPECT_EQ(ActivityTimeline::groupByDay(newestFirst(), QTimeZone::utc())[0].events.size(), 1);
}

TEST_F(ActivityTimelineTest, LongOrMultilineDetailsOfferExpansion)
{
    const QString accented = QStringLiteral("e\u0301");  // one character, two UTF-16 units
    // The limit is 120 characters as a reader counts them, not UTF-16 units: 120 accented letters
    // take 240 units and still fit. A line break offers expansion at any length.
    const struct {
        const char* name;
        QString detail;
        bool offered;
    } cases[] = {
        {"120 characters on one line", QString(120, u'x'), false},
        {"121 characters", QString(121, u'x'), true},
        {"120 characters of two units each", accented.repeated(120), false},
        {"121 characters of two units each", accented.repeated(121), true},
        {"two short lines", QStringLiteral("first line\nsecond line"), true},
        {"empty", QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActivityTimeline::offersExpansion(c.detail), c.offered) << c.name;
}

TEST_F(ActivityTimelineTest, BadgesAndTexts)
{
    ActivityEvent* ours = add(ActivityType::push, kApp, "ours");
    ActivityEvent* theirs = add(ActivityType::push, "app2", "theirs");
    ActivityEvent* nobody = add(ActivityType::sync, "", "nobody's");
    // A badge marks an event whose app the reader could not infer. The log of one app badges the
    // events of others, the log across all apps badges whatever has an app id, and an event of no
    // app has nothing to show.
    const ActivityTimeline appLog(kApp);
    const ActivityTimeline everyApp(std::nullopt);
    EXPECT_FALSE(appLog.showsAppBadge(*ours));
    EXPECT_TRUE(appLog.showsAppBadge(*theirs));
    EXPECT_FALSE(appLog.showsAppBadge(*nobody));
    EXPECT_TRUE(everyApp.showsAppBadge(*ours));
    EXPECT_FALSE(everyApp.showsAppBadge(*nobody));

    // The query is quoted as typed, spaces included, although the search itself trims it. An empty
    // query drops the phrase.
    EXPECT_EQ(ActivityTimeline::noMatchesDescription("  Push "),
              "No events match the current filters for \"  Push \". Clear them to see the full timeline.");
    EXPECT_EQ(ActivityTimeline::noMatchesDescription(""),
              "No events match the current filters. Clear them to see the full timeline.");
    EXPECT_EQ(ActivityTimeline::subtitle(QStringLiteral("Tides")), "Timeline for Tides");
    EXPECT_EQ(ActivityTimeline::subtitle(std::nullopt), "Timeline across every app");
}

TEST_F(ActivityTimelineTest, FollowsEventsWrittenAndDeletedMeanwhile)
{
    const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    add(ActivityType::sync, kApp, "newest", "", noon.addSecs(60));
    ActivityEvent* oldest = add(ActivityType::sync, kApp, "oldest", "", noon.addSecs(-60));
    ctx().save();
    ActivityTimeline timeline(kApp);
    timeline.setEvents(newestFirst());
    // Declared after the timeline and so destroyed before it, which matters because the connected
    // lambda holds the timeline by reference.
    RecordWatch watch(ctx(), RecordType::ActivityEvent);
    QObject::connect(&watch, &RecordWatch::changed,
                     [&timeline](const QList<RecordChange>& changes) { timeline.apply(changes); });

    // Neither event is saved: the watch reports records as soon as they are inserted.
    add(ActivityType::push, kApp, "between", "Pushed", noon);
    add(ActivityType::push, "app2", "elsewhere", "", noon.addSecs(120));
    // Changes arrive through the event loop, so the test waits for them. The total counts app2's
    // event as well, which makes 4, while the filtered list below shows three.
    ASSERT_TRUE(waitUntil([&] { return timeline.totalCount() == 4; }));
    // The event that arrived last lands between the other two, so apply places it by time and does
    // not just put it in front.
    EXPECT_EQ(summaries(timeline.filtered({})), (QStringList{"newest", "between", "oldest"}));
    EXPECT_EQ(summaries(timeline.filtered({std::nullopt, false, "pushed"})), QStringList{"between"});

    // The timeline must let go of its pointer when the removal is reported; the test itself does
    // not use this one again.
    ctx().remove(oldest);
    ASSERT_TRUE(waitUntil([&] { return timeline.totalCount() == 3; }));
    EXPECT_EQ(summaries(timeline.filtered({})), (QStringList{"newest", "between"}));
}

} // namespace
