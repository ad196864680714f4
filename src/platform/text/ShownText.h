#pragma once

#include <QString>

// How much of a stored text a view lays out. The store may hold texts far longer than any store takes (from an
// older version, a damaged pull or a bad import); laying out megabytes in a label or a list row holds the
// window for minutes, so views show a bounded part and the record keeps the whole text. Each function reads
// only as much of the text as it shows.
namespace text {

// The most of a name or a term a view shows, in UTF-16 units.
inline constexpr qsizetype kShownNameLength = 512;
// The most of a one- or two-line summary a view shows, in UTF-16 units.
inline constexpr qsizetype kShownSummaryLength = 512;

// The name as a view shows it: whole when it fits `kShownNameLength`, else its first whole characters within
// that and an ellipsis.
QString shownName(const QString& name);
// The summary's first `lines` lines, within `kShownSummaryLength`, and an ellipsis when anything was left out.
QString shownSummary(const QString& summary, int lines = 2);

} // namespace text
