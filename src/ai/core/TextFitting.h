#pragma once

#include "model/records/AIField.h"
#include "model/records/ListingField.h"
#include "platform/text/Text.h"

#include <QString>

// How text from a language model is fitted to the App Store budgets. Limits count the characters a person
// sees (grapheme clusters) and, as the editor and the push do, UTF-16 units: a result always holds both, and a
// cut always falls between two clusters. (A cluster is at least one unit, so a text within the limit in units
// is within it in clusters too.)
namespace ai {

// Trims white space and line breaks. A text within `limit` is returned as it is. A longer one is cut to the
// limit and, when its last space leaves at least 60 % of the limit (in characters) before it, at that space;
// the cut text is trimmed of white space and then of the characters "–—,.;:" at both ends.
QString truncateAtWordBoundary(const QString& text, int limit);

// The comma-separated terms, trimmed of spaces and tabs, empty ones and repeats (ignoring case) dropped, kept
// in order while "term,term,…" fits `limit`; the first term that does not fit ends the list. Joined with ","
// and no spaces.
QString fitKeywordList(const QString& text, int limit);

// The text without one pair of double quotes around it, when it has at least two characters and starts and ends
// with a quote (a quote that carries a combining mark is another character).
QString unquote(const QString& text);

// How many times its store budget a model's text for a field may be before it is cut: enough for the editor to
// show an over-long draft as over its limit, never so much that one runaway reply fills the store.
inline constexpr int kDraftBoundFactor = 4;
// The budget the bound of a web address (which has none) is taken from.
inline constexpr int kAddressBudget = 2048;

// What every model reply that becomes stored text goes through first: text::cleanOutsideText with `tabs`, then
// cut between two clusters to at most `bound` UTF-16 units.
QString boundedModelText(const QString& text, qsizetype bound, text::Tabs tabs);
// The same for a listing field: tabs only in the description, what's new and the full description, and a bound
// of kDraftBoundFactor times the field's store budget.
QString draftText(ListingField field, const QString& text);

// The fitting of the field: word-boundary cut for title, subtitle and promotional text, keyword list for
// keywords, nothing for description and what's new.
QString fitToField(AIField field, const QString& text);

} // namespace ai
