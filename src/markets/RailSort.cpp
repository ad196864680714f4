/*
 * Holds the rail's orders in three forms: the texts a user reads, the raw value that is stored,
 * and the comparison that sorts snapshots. Only the first go through translation. A stored text
 * comes in through fromStored(), which never fails, and the resulting case is what sort() hands to
 * isBefore() for each pair.
 */
#include "markets/RailSort.h"

#include "markets/LocaleRailSnapshot.h"
#include "platform/text/Text.h"

#include <algorithm>

QString RailSortText::label(RailSort sort)
{
    switch (sort) {
    case RailSort::health:
        return tr("Issues first");
    case RailSort::alphabetical:
        return tr("Name");
    case RailSort::primaryFirst:
        return tr("Primary first");
    }
    // Reached only by a value outside the enum. The switch has no default label, so a compiler can
    // warn when a new case is not handled here.
    return {};
}

QString RailSortText::help(RailSort sort)
{
    switch (sort) {
    case RailSort::health:
        return tr("Issues first: locales with missing required fields or over-limit text float to the top, then "
                  "unpushed and out-of-sync, then clean. Primary always pinned first.");
    case RailSort::alphabetical:
        return tr("Sort by locale name (A → Z).");
    case RailSort::primaryFirst:
        return tr("Primary locale first, then everything else alphabetically.");
    }
    return {};
}

QString RailSortText::caption(RailSort sort)
{
    switch (sort) {
    case RailSort::health:
        return tr("Order: missing fields & over-limit first → unpushed → out-of-sync → clean. Primary pinned.");
    case RailSort::alphabetical:
        return tr("Order: locale name A → Z.");
    case RailSort::primaryFirst:
        return tr("Order: primary first, then A → Z.");
    }
    return {};
}

namespace railsort {

QList<RailSort> allCases()
{
    return {RailSort::health, RailSort::alphabetical, RailSort::primaryFirst};
}

// Stored preferences are matched against these texts, so they stay untranslated: if the text for
// the name order changed, a stored "Name" would match nothing and read as the health order. They
// also end up in the rail's signature, where a new order has to give a new text.
QString rawValue(RailSort sort)
{
    switch (sort) {
    case RailSort::health:
        return QStringLiteral("Health");
    case RailSort::alphabetical:
        return QStringLiteral("Name");
    case RailSort::primaryFirst:
        return QStringLiteral("Primary first");
    }
    return {};
}

std::optional<RailSort> fromRaw(const QString& raw)
{
    for (RailSort sort : allCases()) {
        if (rawValue(sort) == raw)
            return sort;
    }
    return std::nullopt;
}

RailSort fromStored(const QString& stored)
{
    return fromRaw(stored).value_or(RailSort::health);
}

bool isBefore(const LocaleRailSnapshot& a, const LocaleRailSnapshot& b, RailSort sort)
{
    if (sort != RailSort::alphabetical && a.isPrimary != b.isPrimary)
        return a.isPrimary;
    // Here both are primary, as unequal ones were settled above. The answer is false whichever
    // comes first, so the two count as equal and their names are not compared.
    if (sort != RailSort::alphabetical && a.isPrimary)
        return false;
    // Scores of 30 and 10 put the 30 first whatever the names are; two scores of 10 fall through
    // to the name.
    if (sort == RailSort::health && a.healthScore != b.healthScore)
        return a.healthScore > b.healthScore;
    return text::codePointLess(a.displayName, b.displayName);
}

void sort(QList<LocaleRailSnapshot>& snapshots, RailSort order)
{
    // The sort needs isBefore() to be a strict order: it must say false for a snapshot compared
    // with itself and never true both ways round.
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [order](const LocaleRailSnapshot& a, const LocaleRailSnapshot& b) { return isBefore(a, b, order); });
}

} // namespace railsort
