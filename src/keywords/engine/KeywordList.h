#pragma once

#include "keywords/engine/KeywordRow.h"

#include <QList>
#include <QString>

#include <optional>

class AppRecord;
class Keyword;

namespace keywords {

// The orders of the tracked-keywords table. The raw value is stored (preference "keywords.sortMode") and is
// also the mode's label: "Rank", "Added", "Favorites", "Target", "Popularity", "Difficulty", "Opportunity".
enum class SortMode { rank, added, favorites, target, popularity, difficulty, ratio };

namespace sortmode {
// In declaration order.
QList<SortMode> allCases();
QString rawValue(SortMode mode);
// Exact and case-sensitive; any other text names no mode.
std::optional<SortMode> fromRaw(const QString& raw);
// A stored value read back: a text that names no mode sorts as rank (and is left stored until a mode is picked).
SortMode fromStored(const QString& stored);
// The short explanation beside the picker; empty for rank, added and favorites.
QString hint(SortMode mode);
} // namespace sortmode

// Whether row a goes before row b: favourites always first, then the mode's key, strictly (equal keys keep
// their order in a stable sort). Rank: position ascending, a scan that did not find the app as 999, never
// scanned as 1000. Added and favorites: oldest first. Target: class preference. Popularity and ratio:
// descending, unknown as −1. Difficulty: ascending, unknown as 101.
bool rowPrecedes(const KeywordRow& a, const KeywordRow& b, SortMode mode);
// The same comparator under the name the list build uses.
inline constexpr auto& compareRows = rowPrecedes;

// The filters of the table. Favourites, tag, locale and search all narrow the list; they combine.
struct KeywordFilter {
    bool favoritesOnly = false;
    std::optional<QString> localeFilter;  // a locale code of the app; keeps its storefront country's keywords
    std::optional<QString> tag;           // exact, case and accents matter
    QString search;                       // the committed search text, as typed

    bool operator==(const KeywordFilter&) const = default;
};

// Any filter is active: favourites only, a locale, a tag, or a search text in which something reads.
bool isFiltering(const KeywordFilter& filter);
// The active filters named in one line: search: "…" · favorites only · locale: … · tag: …; empty when none.
QString filterSummary(const KeywordFilter& filter);
// The search text as the filter compares it (text::searchNeedle): trimmed of spaces and tabs, lower-cased; empty
// when nothing of it reads.
QString searchNeedle(const KeywordFilter& filter);
// The needle (already lower-cased) is found, case aside and accents kept, in the term, the notes, the
// country or one of the tags.
bool matchesSearch(const Keyword& keyword, const QString& needle);
// Whether the keyword, as it is now, passes every filter.
class KeywordFilterTest {
public:
    explicit KeywordFilterTest(const KeywordFilter& filter);
    bool passes(const Keyword& keyword) const;

private:
    bool m_favoritesOnly;
    std::optional<QString> m_tag;
    std::optional<QString> m_country;
    QString m_needle;
};

// Stable sort of rows by the mode.
void sortRows(QList<KeywordRow>& rows, SortMode mode);
// The positions in `rows` of the rows whose keywords, as they are now, pass the filter, in the mode's order
// (ties in the order of `rows`). A filter or sort change runs this over rows already built, without the store.
QList<qsizetype> listOrder(const QList<KeywordRow>& rows, const KeywordFilter& filter, SortMode mode);
// The whole list at once: the app's keywords that pass the filter, their rows, sorted.
QList<KeywordRow> buildSortedRows(const AppRecord& app, const KeywordFilter& filter, SortMode mode);

} // namespace keywords
