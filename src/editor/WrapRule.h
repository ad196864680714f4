#pragma once

#include <QString>

// How a multi-line field wraps its text. Wrapping at word boundaries looks, on every line, for the next break
// opportunity, and in a long stretch without one (a pasted hash, a run of letters) that look-ahead runs to the
// stretch's end on each line: a 1 MB paste took minutes to lay out. Such a text wraps anywhere instead.
namespace wraprule {

// A stretch longer than this many UTF-16 units with no line-break opportunity makes a text wrap anywhere; far
// longer than any word, so every ordinary text keeps its word wrapping.
inline constexpr qsizetype kLongestUnbroken = 400;

// Whether `text` holds a stretch of more than kLongestUnbroken units without a line-break opportunity.
bool needsWrapAnywhere(const QString& text);

} // namespace wraprule
