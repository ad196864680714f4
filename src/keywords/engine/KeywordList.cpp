/*
 * Orders and filters the tracked-keywords table. A filter is compiled once into a test object that
 * is then run against each keyword, while a mode-driven comparator orders the rows. Two paths
 * share both pieces: one builds rows from the app's keywords and sorts them, the other only
 * computes positions over rows that already exist. The sorts are stable, so rows the comparator
 * treats as equal stay in their incoming order.
 */
#include "keywords/engine/KeywordList.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

namespace keywords {

namespace sortmode {

// fromRaw searches this list, so a mode left out here could not be read back from its stored text
// and fromStored would turn it into rank.
QList<SortMode> allCases()
{
    return {SortMode::rank, SortMode::added, SortMode::favorites, SortMode::target,
            SortMode::popularity, SortMode::difficulty, SortMode::ratio};
}

// These strings are stored as well as shown, so changing one makes values saved earlier
// unreadable. The text can differ from the enumerator: ratio is "Opportunity".
QString rawValue(SortMode mode)
{
    switch (mode) {
    case SortMode::rank: return QStringLiteral("Rank");
    case SortMode::added: return QStringLiteral("Added");
    case SortMode::favorites: return QStringLiteral("Favorites");
    case SortMode::target: return QStringLiteral("Target");
    case SortMode::popularity: return QStringLiteral("Popularity");
    case SortMode::difficulty: return QStringLiteral("Difficulty");
    case SortMode::ratio: return QStringLiteral("Opportunity");
    }
    return QStringLiteral("Rank");
}

// Inverts rawValue by trying each mode, so there is no second table of strings to keep in step
// with it.
std::optional<SortMode> fromRaw(const QString& raw)
{
    for (const SortMode mode : allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

SortMode fromStored(const QString& stored)
{
    return fromRaw(stored).value_or(SortMode::rank);
}

QString hint(SortMode mode)
{
    switch (mode) {
    case SortMode::target: return QCoreApplication::translate("KeywordSortMode", "(by storefront country)");
    case SortMode::popularity: return QCoreApplication::translate("KeywordSortMode", "(raw score, higher = more searches)");
    case SortMode::difficulty: return QCoreApplication::translate("KeywordSortMode", "(raw score, lower = easier to rank)");
    case SortMode::ratio: return QCoreApplication::translate("KeywordSortMode", "(pop ÷ diff, higher = easier wins)");
    // Listed by name rather than under a default, so a compiler that warns about unhandled
    // enumerators points here when a mode is added.
    case SortMode::rank:
    case SortMode::added:
    case SortMode::favorites: break;
    }
    return {};
}

} // namespace sortmode

namespace {

// Positions never reach these (a search reads at most 200 results): ranked rows lead, then rows whose newest
// scan did not find the app, then rows never scanned.
qint64 rankKey(const KeywordRow& row)
{
    // A row at position 3, one whose newest scan missed the app and one never scanned give 3, 999
    // and 1000, and sort in that order.
    if (row.latestRankPosition)
        return *row.latestRankPosition;
    return row.hasLatestRank ? 999 : 1000;
}

} // namespace

// Each comparison is strict, as the standard sorts require: two rows with equal keys must both
// give false. Using <= or >= here would break that contract.
bool rowPrecedes(const KeywordRow& a, const KeywordRow& b, SortMode mode)
{
    // Decided before the mode is looked at, so a favourite at position 80 still goes ahead of an
    // ordinary row at position 1.
    if (a.isFavorite != b.isFavorite)
        return a.isFavorite;
    switch (mode) {
    case SortMode::rank: return rankKey(a) < rankKey(b);
    case SortMode::added:
    // Favourites are already separated above, so this mode has only the date left to compare and
    // orders exactly as added does.
    case SortMode::favorites: return a.addedAt < b.addedAt;
    case SortMode::target:
        return keywordtarget::preferenceRank(a.target) < keywordtarget::preferenceRank(b.target);
    case SortMode::popularity: return a.popularity.value_or(-1.0) > b.popularity.value_or(-1.0);
    case SortMode::difficulty: return a.difficulty.value_or(101.0) < b.difficulty.value_or(101.0);
    case SortMode::ratio: return a.popDiffRatio.value_or(-1.0) > b.popDiffRatio.value_or(-1.0);
    }
    return false;
}

bool isFiltering(const KeywordFilter& filter)
{
    // An optional counts as active once it is set, whatever text it holds. The search is judged by
    // its needle, so typing only spaces does not count as filtering.
    return filter.favoritesOnly || filter.localeFilter || filter.tag || !searchNeedle(filter).isEmpty();
}

QString filterSummary(const KeywordFilter& filter)
{
    QStringList parts;
    // The needle decides whether the search is named, but the trimmed text is shown, so the user
    // sees their own letter case: " Photo " is reported as "Photo".
    const QString search = text::trimSpaces(filter.search);
    if (!searchNeedle(filter).isEmpty())
        parts.append(QCoreApplication::translate("KeywordFilter", "search: \"%1\"").arg(search));
    if (filter.favoritesOnly)
        parts.append(QCoreApplication::translate("KeywordFilter", "favorites only"));
    if (filter.localeFilter)
        parts.append(QCoreApplication::translate("KeywordFilter", "locale: %1").arg(*filter.localeFilter));
    if (filter.tag)
        parts.append(QCoreApplication::translate("KeywordFilter", "tag: %1").arg(*filter.tag));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString searchNeedle(const KeywordFilter& filter)
{
    return text::searchNeedle(filter.search);
}

bool matchesSearch(const Keyword& keyword, const QString& needle)
{
    if (keyword.term().contains(needle, Qt::CaseInsensitive) || keyword.notes().contains(needle, Qt::CaseInsensitive)
        || keyword.country().contains(needle, Qt::CaseInsensitive))
        return true;
    return std::any_of(keyword.tags().cbegin(), keyword.tags().cend(),
                       [&needle](const QString& tag) { return tag.contains(needle, Qt::CaseInsensitive); });
}

// Copies what it needs and works out the needle and country once, so a pass over many keywords
// does not repeat that work. Later changes to the filter do not reach an existing test.
KeywordFilterTest::KeywordFilterTest(const KeywordFilter& filter)
    : m_favoritesOnly(filter.favoritesOnly)
    , m_tag(filter.tag)
    , m_needle(searchNeedle(filter))
{
    if (filter.localeFilter)
        m_country = countryForLocale(*filter.localeFilter);
}

bool KeywordFilterTest::passes(const Keyword& keyword) const
{
    if (m_favoritesOnly && !keyword.isFavorite())
        return false;
    // A keyword without tags fails as soon as a tag is asked for, because none_of is true for an
    // empty list.
    if (m_tag && std::none_of(keyword.tags().cbegin(), keyword.tags().cend(),
                              [this](const QString& tag) { return text::canonicallyEqual(tag, *m_tag); }))
        return false;
    // The filter's country is lower case already; a keyword stored as "GB" belongs to "gb".
    if (m_country && keyword.country().compare(*m_country, Qt::CaseInsensitive) != 0)
        return false;
    return m_needle.isEmpty() || matchesSearch(keyword, m_needle);
}

void sortRows(QList<KeywordRow>& rows, SortMode mode)
{
    // Rows are large; the sort moves their positions and the rows move once, into place.
    QList<qsizetype> order(rows.size());
    // Starts as 0, 1, 2… and is then sorted by the rows those positions refer to. A result of 2,
    // 0, 1 means the third row comes first.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rows, mode](qsizetype a, qsizetype b) { return compareRows(rows[a], rows[b], mode); });
    QList<KeywordRow> sorted;
    sorted.reserve(rows.size());
    // Moving starts only after the sort has finished, because the comparator still reads the rows
    // through their positions. The emptied originals are then replaced as a whole.
    for (const qsizetype i : std::as_const(order))
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

QList<qsizetype> listOrder(const QList<KeywordRow>& rows, const KeywordFilter& filter, SortMode mode)
{
    const KeywordFilterTest test(filter);
    QList<qsizetype> order;
    order.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row without a keyword is left out. The filter looks at the live keyword, whereas the
        // sort below compares the values held in the row, so an edit can change what is listed
        // before it changes the order.
        if (rows[i].keyword && test.passes(*rows[i].keyword))
            order.append(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&rows, mode](qsizetype a, qsizetype b) { return compareRows(rows[a], rows[b], mode); });
    return order;
}

QList<KeywordRow> buildSortedRows(const AppRecord& app, const KeywordFilter& filter, SortMode mode)
{
    const KeywordFilterTest test(filter);
    QList<Keyword*> kept;
    for (Keyword* keyword : app.keywords()) {
        if (test.passes(*keyword))
            kept.append(keyword);
    }
    const KeywordRowContext context = KeywordRowContext::make(app);
    // Scans are fetched together, and only for keywords that passed the filter. One with no entry
    // in the result gets a default RowScans.
    const QHash<const Keyword*, RowScans> scans = recentRowScans(kept);
    QList<KeywordRow> rows;
    rows.reserve(kept.size());
    for (const Keyword* keyword : std::as_const(kept))
        rows.append(makeRow(*keyword, context, scans.value(keyword)));
    sortRows(rows, mode);
    return rows;
}

} // namespace keywords
