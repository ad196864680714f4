#include "keywords/views/KeywordColumnWidths.h"

#include <algorithm>
#include <numeric>

namespace keywordcolumns {

namespace {

// Shares `amount` among the columns by weight, in whole pixels, so the shares add up exactly. With `capped`, no
// share passes its weight (the weights are what each column can give up, and add up to at least `amount`).
QList<int> share(int amount, const QList<int>& weights, bool capped)
{
    QList<int> shares(weights.size(), 0);
    const qint64 total = std::accumulate(weights.cbegin(), weights.cend(), qint64(0));
    if (total <= 0 || amount <= 0)
        return shares;
    int given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        shares[i] = int(qint64(amount) * std::max(0, weights[i]) / total);
        given += shares[i];
    }
    // The rounding's rest, a pixel each, from the last column backwards.
    for (int i = int(weights.size()) - 1; given < amount; i = i > 0 ? i - 1 : int(weights.size()) - 1) {
        if (weights[i] > 0 && (!capped || shares[i] < weights[i])) {
            ++shares[i];
            ++given;
        }
    }
    return shares;
}

} // namespace

QList<int> fit(const QList<Column>& columns, int available)
{
    QList<int> widths;
    int ideal = 0;
    for (const Column& column : columns) {
        widths.append(column.ideal);
        ideal += column.ideal;
    }
    if (available >= ideal) {
        QList<int> weights;
        for (const Column& column : columns)
            weights.append(column.flexible ? column.ideal : 0);
        const QList<int> extra = share(available - ideal, weights, false);
        for (int i = 0; i < widths.size(); ++i)
            widths[i] += extra[i];
        return widths;
    }
    int missing = ideal - available;
    for (const bool flexiblePass : {true, false}) {
        QList<int> spare;
        int room = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int canGive = columns[i].flexible == flexiblePass ? std::max(0, widths[i] - columns[i].minimum) : 0;
            spare.append(canGive);
            room += canGive;
        }
        const int taken = std::min(missing, room);
        if (taken <= 0)
            continue;
        // In proportion to what each can spare, never below its minimum.
        const QList<int> cuts = share(taken, spare, true);
        for (int i = 0; i < widths.size(); ++i)
            widths[i] -= cuts[i];
        missing -= taken;
    }
    return widths;
}

} // namespace keywordcolumns
