/*
 * Checks sumGroups(), which totals fields per group and counts the rows in each. The fixture adds
 * revenue rows that differ in app, day, country and amounts, and byCountry() reshapes the groups
 * into a map for comparison. The tests run it on stored rows, on a mix of stored and unsaved
 * changes, and with date grouping, no matches and an unknown field.
 */
#include "model/records/RevenueDay.h"
#include "model/records/SubscriptionEventDay.h"
#include "support/StoreFixture.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using testsupport::StoreTest;

class GroupSumsTest : public StoreTest {
protected:
    RevenueDay* add(const char* app, int day, const char* country, double proceeds, qint64 units)
    {
        return ctx().insert(std::make_unique<RevenueDay>(
            QDateTime(QDate(2024, 3, day), QTime(0, 0), Qt::UTC), QString::fromLatin1(app), RevenueSource::appStore,
            QStringLiteral("sku"), QStringLiteral("Pro"), RevenueDay::ProductKind::iap, QString::fromLatin1(country),
            QStringLiteral("USD"), proceeds, units));
    }
    // country → (proceeds, units, count) of app "a"
    QMap<QString, std::tuple<double, qint64, qint64>> byCountry()
    {
        // key and sums follow the order of the field lists passed in. std::get throws on another
        // type, so this also checks that proceeds add up as double and units as qint64.
        QMap<QString, std::tuple<double, qint64, qint64>> result;
        const QList<GroupSums> groups = ctx().sumGroups(RecordType::RevenueDay, field("appKey") == "a",
                                                        {QStringLiteral("country")},
                                                        {QStringLiteral("proceeds"), QStringLiteral("units")});
        for (const GroupSums& g : groups)
            result.insert(std::get<QString>(g.key[0]),
                          {std::get<double>(g.sums[0]), std::get<qint64>(g.sums[1]), g.count});
        return result;
    }
};

TEST_F(GroupSumsTest, StoredRowsAreSummedPerGroupWithoutLoadingThem)
{
    add("a", 1, "US", 1.5, 2);
    add("a", 2, "US", 2.0, 3);
    add("a", 2, "us", 4.0, 1);
    // Another app's row in the same country; if the predicate were ignored, US would come to 103.5
    // instead of 3.5.
    add("b", 2, "US", 100, 100);
    ctx().save();
    reopen();

    const auto sums = byCountry();
    ASSERT_EQ(sums.size(), 2);  // "US" and "us" are two groups: texts compare exactly
    EXPECT_EQ(sums.value(QStringLiteral("US")), std::make_tuple(3.5, qint64(5), qint64(2)));
    EXPECT_EQ(sums.value(QStringLiteral("us")), std::make_tuple(4.0, qint64(1), qint64(1)));
    EXPECT_EQ(ctx().residentCount(RecordType::RevenueDay), 0);
}

TEST_F(GroupSumsTest, UnsavedInsertsChangesAndDeletesCountAsFetchSeesThem)
{
    add("a", 1, "US", 1, 1);
    RevenueDay* changed = add("a", 2, "US", 2, 2);
    RevenueDay* moved = add("a", 3, "US", 4, 4);
    RevenueDay* deleted = add("a", 4, "DE", 8, 8);
    ctx().save();

    // The stored rows now disagree with the pending state. US keeps 1 and the changed 20, making
    // 21 with 1 + 2 units; the moved row is alone in FR; DE loses 8 and gains 16, while the 32
    // belongs to app "b".
    changed->setProceeds(20);
    moved->setCountry(QStringLiteral("FR"));
    ctx().remove(deleted);
    add("a", 5, "DE", 16, 16);
    add("b", 5, "DE", 32, 32);

    const auto sums = byCountry();
    EXPECT_EQ(sums.value(QStringLiteral("US")), std::make_tuple(21.0, qint64(3), qint64(2)));
    EXPECT_EQ(sums.value(QStringLiteral("FR")), std::make_tuple(4.0, qint64(4), qint64(1)));
    EXPECT_EQ(sums.value(QStringLiteral("DE")), std::make_tuple(16.0, qint64(16), qint64(1)));
    ctx().save();
    // The same totals must come out once the changes are rows, so pending and stored data are
    // summed alike.
    EXPECT_EQ(byCountry(), sums);
}

TEST_F(GroupSumsTest, GroupsByDateAndRefusesUnknownFields)
{
    add("a", 2, "US", 1, 1);
    add("a", 1, "DE", 1, 1);
    add("a", 2, "FR", 1, 1);
    ctx().save();
    const QList<GroupSums> days = ctx().sumGroups(RecordType::RevenueDay, field("appKey") == "a",
                                                  {QStringLiteral("date")}, {QStringLiteral("units")});
    ASSERT_EQ(days.size(), 2);
    // Day 2 was added first, yet day 1 leads, so groups come ordered by key. The date key is a
    // count of microseconds and needs converting back.
    EXPECT_EQ(fromMicroseconds(std::get<qint64>(days[0].key[0])).date(), QDate(2024, 3, 1));
    EXPECT_EQ(days[1].sums[0], FieldValue(qint64(2)));
    // With no grouping fields and no matching rows the list is empty, unlike a plain SQL sum
    // without GROUP BY, which returns one row.
    EXPECT_TRUE(ctx().sumGroups(RecordType::RevenueDay, field("appKey") == "none", {}, {QStringLiteral("units")})
                    .isEmpty());
    EXPECT_THROW(ctx().sumGroups(RecordType::RevenueDay, {}, {QStringLiteral("nope")}, {}), std::invalid_argument);
}

} // namespace
