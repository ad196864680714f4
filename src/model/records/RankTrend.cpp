#include "model/records/RankTrend.h"

#include "model/records/KeywordRank.h"

#include <algorithm>

RankTrend RankTrend::ofNewestFirst(const QList<KeywordRank*>& ranks)
{
    QList<std::optional<qint64>> positions;
    for (qsizetype i = 0; i < std::min<qsizetype>(ranks.size(), 2); ++i)
        positions.append(ranks[i]->position());
    return ofPositions(positions);
}

RankTrend RankTrend::ofPositions(const QList<std::optional<qint64>>& newestFirst)
{
    if (newestFirst.isEmpty())
        return {NoHistory{}};
    const std::optional<qint64> newest = newestFirst[0];
    if (newestFirst.size() == 1)
        return {FirstScan{newest}};
    const std::optional<qint64> older = newestFirst[1];
    if (!older && !newest)
        return {Unchanged{std::nullopt}};
    if (!older)
        return {Entered{newest}};
    if (!newest)
        return {Lost{older}};
    if (*newest == *older)
        return {Unchanged{newest}};
    if (*newest < *older)
        return {Improved{*older, *newest, *older - *newest}};
    return {Declined{*older, *newest, *newest - *older}};
}
