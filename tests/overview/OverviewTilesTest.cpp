#include "overview/OverviewTiles.h"

#include "overview/OverviewFigures.h"

#include <gtest/gtest.h>

namespace {

using Kind = OverviewAction::Kind;

TEST(OverviewTilesTest, TheAverageRoundsHalvesAwayFromZero)
{
    const std::pair<double, const char*> cases[] = {{3.5, "#4"}, {3.49, "#3"}, {12.4, "#12"}, {1.0, "#1"}, {50.5, "#51"}};
    for (const auto& [avg, text] : cases)
        EXPECT_EQ(OverviewTiles::avgRankText(avg), QString::fromUtf8(text)) << avg;
}

struct TileCase {
    const char* name;
    DerivedHome home;
    int tile;  // 0 keywords, 1 average rank, 2 unpushed, 3 out of sync
    const char* value;
    const char* subtitle;
    const char* toolTip;
    ColorRole accent;
    Kind action;
};

DerivedHome figures(int keywords, int scanned, std::optional<double> avg, int dirty, int stale)
{
    DerivedHome home;
    home.keywordsCount = keywords;
    home.scannedKeywordsCount = scanned;
    home.avgRank = avg;
    home.dirtyCount = dirty;
    home.staleCount = stale;
    return home;
}

TEST(OverviewTilesTest, EachTileShowsItsFigureInEveryState)
{
    const TileCase cases[] = {
        {"no keywords", figures(0, 0, {}, 0, 0), 0, "—", "no keywords yet",
         "Keywords you're tracking ranks for. Click to open Research and add some.", ColorRole::Teal, Kind::openResearch},
        {"keywords with metrics, none ranked", figures(3, 2, {}, 0, 0), 0, "3", "2 scanned",
         "Keywords you're tracking ranks for. Click to open Research.", ColorRole::Teal, Kind::openResearch},
        {"no ranked scan", figures(3, 2, {}, 0, 0), 1, "—", "scan to see",
         "Average position across scanned keywords. Click to open Research and run a scan.", ColorRole::Accent,
         Kind::openResearch},
        {"average 3.5", figures(3, 2, 3.5, 0, 0), 1, "#4", "across scanned keywords",
         "Average position across every keyword with at least one scan recorded. Lower is better. Click to open "
         "Research.",
         ColorRole::Accent, Kind::openResearch},
        {"nothing unpushed", figures(0, 0, {}, 0, 0), 2, "0", "all locales pushed",
         "Every locale matches the store — nothing waiting to push. Click to open Markets.", ColorRole::Secondary,
         Kind::openMarkets},
        {"one unpushed", figures(0, 0, {}, 1, 0), 2, "1", "review and push to ship",
         "1 locale has edits not yet pushed. Click to review and push.", ColorRole::Orange, Kind::reviewAndPush},
        {"three unpushed", figures(0, 0, {}, 3, 0), 2, "3", "review and push to ship",
         "3 locales have edits not yet pushed. Click to review and push.", ColorRole::Orange, Kind::reviewAndPush},
        {"in sync", figures(0, 0, {}, 0, 0), 3, "0", "translations in sync",
         "All translations are in sync with the primary locale. Click to open Markets.", ColorRole::Secondary,
         Kind::openMarkets},
        {"one stale", figures(0, 0, {}, 1, 1), 3, "1", "primary moved on",
         "1 locale hasn't been updated since the primary changed. Click to compare side-by-side.", ColorRole::Yellow,
         Kind::openCompare},
        {"two stale", figures(0, 0, {}, 1, 2), 3, "2", "primary moved on",
         "2 locales haven't been updated since the primary changed. Click to compare side-by-side.", ColorRole::Yellow,
         Kind::openCompare},
    };
    for (const TileCase& c : cases) {
        const QList<OverviewTile> tiles = OverviewTiles::build(c.home);
        ASSERT_EQ(tiles.size(), 4);
        const OverviewTile& tile = tiles[c.tile];
        EXPECT_EQ(tile.value, QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(tile.subtitle, QString::fromUtf8(c.subtitle)) << c.name;
        EXPECT_EQ(tile.toolTip, QString::fromUtf8(c.toolTip)) << c.name;
        EXPECT_EQ(tile.accent, c.accent) << c.name;
        EXPECT_EQ(tile.action.kind, c.action) << c.name;
    }
}

TEST(OverviewTilesTest, TheAccessibleNameReadsValueCaptionSubtitleAndAction)
{
    const QList<OverviewTile> tiles = OverviewTiles::build(figures(0, 0, {}, 2, 0));
    EXPECT_EQ(tiles[2].accessibleName(), QStringLiteral("2 unpushed — review and push to ship. Review and push."));
}

} // namespace
