#include "keywords/engine/KeywordRank.h"
#include "keywords/engine/RankSort.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

TEST(KeywordRankTest, FavouritesThenClassThenHigherPopularity)
{
    using keywordrank::of;
    EXPECT_LT(of(true, 8, -1), of(false, 0, 100));
    EXPECT_LT(of(false, 0, 1), of(false, 1, 100));
    const double grid[] = {100, 55.2, 0.5, std::nextafter(0.5, 0.0), 0, -1};
    for (std::size_t i = 1; i < std::size(grid); ++i)
        EXPECT_LT(of(false, 3, grid[i - 1]), of(false, 3, grid[i])) << grid[i - 1] << " before " << grid[i];
    EXPECT_EQ(of(false, 3, -0.0), of(false, 3, 0.0));
}

struct Item {
    keywordrank::Rank rank;
    int word;                    // what the items' own comparison orders by within a rank
    std::optional<quint64> sub;  // a coarse number of `word`, where the item has one
    int id;
};

bool less(const Item& a, const Item& b)
{
    return a.rank != b.rank ? a.rank < b.rank : a.word < b.word;
}

// The sort must give exactly what a stable sort by the full comparison gives, whichever ranks tie, whether
// a rank's items all have a number or not, and whatever the numbers leave tied.
TEST(RankSortTest, AgreesWithAStableSortByTheFullComparison)
{
    QRandomGenerator random(7);
    const double popularities[] = {-1, 0, -0.0, 12.5, 55.2, std::nextafter(55.2, 100.0), 100};
    for (const int count : {0, 1, 2, 17, 3000}) {
        QList<Item> items;
        for (int id = 0; id < count; ++id) {
            const int word = random.bounded(200);
            const bool numbered = random.bounded(10) != 0;
            items.append({keywordrank::of(random.bounded(20) == 0, random.bounded(9),
                                          popularities[random.bounded(qsizetype(std::size(popularities)))]),
                          word, numbered ? std::optional<quint64>(word / 10) : std::nullopt, id});
        }
        QList<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), less);

        keywordrank::sortByRank(
            items, [](const Item& item) { return keywordrank::SortKey{item.rank.high, item.rank.low, item.sub}; }, less);
        QList<int> got;
        QList<int> want;
        for (qsizetype i = 0; i < items.size(); ++i) {
            got.append(items[i].id);
            want.append(expected[i].id);
        }
        EXPECT_EQ(got, want) << count << " items";
    }
}

} // namespace
