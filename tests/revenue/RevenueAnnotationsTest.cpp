#include "model/records/ActivityEvent.h"
#include "revenue/RevenueAnnotations.h"
#include "support/StoreFixture.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace revenue;
using testsupport::StoreTest;

class RevenueAnnotationsTest : public StoreTest {
protected:
    void event(ActivityType type, const QString& app, const QDateTime& at, const QString& summary)
    {
        ctx().insert(std::make_unique<ActivityEvent>(type, app, summary, QString(), ActivitySeverity::info, at));
    }
    QDateTime daysAgo(int days, int hour = 12) const
    {
        return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0));
    }
    const QDate firstDay = QDate::currentDate().addDays(-7);
};

TEST_F(RevenueAnnotationsTest, EventsOfOneTypeOnOneDayMakeOneMarkNamingTheNewest)
{
    event(ActivityType::push, "1", daysAgo(2, 9), QStringLiteral("Pushed 2 locales"));
    event(ActivityType::push, "1", daysAgo(2, 15), QStringLiteral("Pushed German (Germany)"));
    event(ActivityType::push, "1", daysAgo(2, 11), QStringLiteral("Pushed 5 locales"));
    event(ActivityType::localeCreate, "1", daysAgo(2, 10), QStringLiteral("Added French (France)"));
    ctx().save();

    const Annotations found = readAnnotations(ctx(), QStringLiteral("1"), firstDay, QTimeZone::systemTimeZone());
    ASSERT_EQ(found.marks.size(), 2);  // two types on one day: two rules on that day
    const AnnotationMark& push = found.marks[0];
    EXPECT_EQ(push.type, ActivityType::push);
    EXPECT_EQ(push.day, QDate::currentDate().addDays(-2));
    EXPECT_EQ(push.count, 3);
    EXPECT_EQ(annotationTooltip(push), QStringLiteral("Push — 3 events\nPushed German (Germany)"));
    EXPECT_EQ(found.marks[1].type, ActivityType::localeCreate);
    EXPECT_EQ(annotationTooltip(found.marks[1]), QStringLiteral("Locale added — 1 event\nAdded French (France)"));
    EXPECT_EQ(found.counts.value(ActivityType::push), 3);
    EXPECT_EQ(found.counts.value(ActivityType::localeCreate), 1);
}

TEST_F(RevenueAnnotationsTest, OtherAppsSyncsUnknownTypesAndEarlierDaysAreLeftOutButFutureOnesKept)
{
    event(ActivityType::push, "2", daysAgo(1), QStringLiteral("another app"));
    event(ActivityType::push, "1 ", daysAgo(1), QStringLiteral("another key"));
    event(ActivityType::sync, "1", daysAgo(1), QStringLiteral("pulled"));
    event(ActivityType::versionCreate, "1", QDateTime(firstDay, QTime(0, 0)).addSecs(-1), QStringLiteral("too early"));
    event(ActivityType::aiBatch, "1", QDateTime(firstDay, QTime(0, 0)), QStringLiteral("first moment"));
    event(ActivityType::localeDelete, "1", daysAgo(-3), QStringLiteral("ahead"));
    ActivityEvent* odd = ctx().insert(std::make_unique<ActivityEvent>(
        ActivityType::push, QStringLiteral("1"), QStringLiteral("odd"), QString(), ActivitySeverity::info, daysAgo(1)));
    odd->setTypeRaw(QStringLiteral("publish"));
    ctx().save();

    const Annotations found = readAnnotations(ctx(), QStringLiteral("1"), firstDay, QTimeZone::systemTimeZone());
    QStringList seen;
    for (const AnnotationMark& m : found.marks)
        seen.append(m.sampleSummary);
    EXPECT_EQ(seen, (QStringList{"first moment", "ahead"}));
    EXPECT_FALSE(found.counts.contains(ActivityType::sync));
}

// The chart's days are the user's, as the program was told them, not the process's own zone.
TEST_F(RevenueAnnotationsTest, DaysAreThoseOfTheZoneGiven)
{
    const QDateTime at(QDate(2024, 3, 20), QTime(11, 30), Qt::UTC);
    event(ActivityType::push, "1", at, QStringLiteral("pushed"));
    ctx().save();
    const struct {
        const char* zone;
        QDate day;
    } cases[] = {{"Pacific/Auckland", QDate(2024, 3, 21)}, {"America/Los_Angeles", QDate(2024, 3, 20)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const Annotations found = readAnnotations(ctx(), QStringLiteral("1"), QDate(2024, 3, 14), QTimeZone(c.zone));
        ASSERT_EQ(found.marks.size(), 1);
        EXPECT_EQ(found.marks[0].day, c.day);
    }
    // The range starts at the zone's own midnight: the event is on the 21st in Auckland, the 20th in Los Angeles.
    EXPECT_TRUE(readAnnotations(ctx(), QStringLiteral("1"), QDate(2024, 3, 21), QTimeZone("America/Los_Angeles")).marks.isEmpty());
    EXPECT_EQ(readAnnotations(ctx(), QStringLiteral("1"), QDate(2024, 3, 21), QTimeZone("Pacific/Auckland")).marks.size(), 1);
}

} // namespace
