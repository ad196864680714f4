#include "research/Competitors.h"

#include "keywords/engine/EngineFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/TopAppSnapshot.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using namespace competitors;

QString tops(const QList<std::pair<qint64, const char*>>& apps)
{
    QList<TopAppSnapshot> list;
    for (const auto& [id, name] : apps)
        list.append({id, QString::fromUtf8(name), QStringLiteral("Maker %1").arg(id), std::nullopt});
    return TopAppSnapshot::encodeList(list);
}

QStringList names(const QList<CompetitorEntry>& entries)
{
    QStringList out;
    for (const CompetitorEntry& e : entries)
        out << QStringLiteral("%1:%2").arg(e.name).arg(e.appearances);
    return out;
}

class CompetitorsTest : public testsupport::StoreTest {
protected:
    QDateTime day(int d) const { return QDateTime(QDate(2024, 5, 1).addDays(d), QTime(8, 0), QTimeZone::utc()); }
};

TEST_F(CompetitorsTest, NewestScansAreCountedPerSlotAndOrderedByCountThenName)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"), 7);
    Keyword* photo = addKeyword(ctx(), app, QStringLiteral("photo"));
    // An older scan is ignored; the newest lists Beta twice (two slots) and the app itself.
    addRank(ctx(), photo, day(0), 3, tops({{99, "Old Rival"}}));
    addRank(ctx(), photo, day(1), 2, tops({{2, "Beta"}, {7, "Lens"}, {2, "Beta"}, {3, "apex"}}));
    Keyword* photoDe = addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("de"));
    addRank(ctx(), photoDe, day(1), 1, tops({{3, "apex"}}));
    Keyword* broken = addKeyword(ctx(), app, QStringLiteral("broken"));
    addRank(ctx(), broken, day(1), 1, QStringLiteral("not json"));
    addKeyword(ctx(), app, QStringLiteral("never scanned"));
    ctx().save();

    const QList<CompetitorEntry> list = aggregateCompetitors(*app);
    // Equal counts: "apex" before "Beta", case aside.
    EXPECT_EQ(names(list), (QStringList{"apex:2", "Beta:2"}));
    EXPECT_EQ(list[0].keywordTerms, QSet<QString>{"photo"});  // two keywords, one term
    EXPECT_EQ(list[1].artistName, std::optional<QString>(QStringLiteral("Maker 2")));

    // Without a known track id the app counts as a competitor of itself.
    app->setItunesTrackId(std::nullopt);
    EXPECT_EQ(names(aggregateCompetitors(*app)), (QStringList{"apex:2", "Beta:2", "Lens:1"}));
}

TEST(CompetitorsFilterTest, FilterAndTermsSummary)
{
    const QList<CompetitorEntry> list{
        {1, QStringLiteral("Photo Lab"), QStringLiteral("Snap Inc"), std::nullopt, 3, {"editor"}},
        {2, QStringLiteral("Notes"), std::nullopt, std::nullopt, 2, {"Journal App"}},
    };
    EXPECT_EQ(filteredCompetitors(QStringLiteral("  LAB\t"), list).size(), 1);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("snap"), list).first().trackId, 1);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("journal"), list).first().trackId, 2);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("   "), list).size(), 2);
    EXPECT_TRUE(filteredCompetitors(QStringLiteral("zzz"), list).isEmpty());

    EXPECT_EQ(competitorTermsSummary({"d", "b", "a", "c"}), QStringLiteral("a, b, c, d"));
    EXPECT_EQ(competitorTermsSummary({"e", "d", "B", "a", "c"}), QStringLiteral("B, a, c, d +1 more"));
}

} // namespace
