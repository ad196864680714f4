#include "model/records/RankTrend.h"

#include "model/records/KeywordRank.h"

RankTrend RankTrend::ofNewestFirst(const QList<KeywordRank*>& ranks)
{
    if (ranks.isEmpty())
        return {NoHistory{}};
    const std::optional<qint64> newest = ranks[0]->position();
    if (ranks.size() == 1)
        return {FirstScan{newest}};
    const std::optional<qint64> older = ranks[1]->position();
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
