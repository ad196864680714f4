#pragma once

#include <QString>

// A listing text far longer than any store takes (no field holds more than 4,000 characters) can only have come
// from an older version, a damaged pull or a bad import. Laying out megabytes holds the window for minutes, so
// such a text is shown read-only by its first part, with its length and a way to trim it to that part; the
// stored text is never changed by being shown.
namespace oversizedtext {

// The longest text an input edits, in UTF-16 units: sixty-four times the longest field any store takes.
inline constexpr qsizetype kLongestEditable = 256 * 1024;
// How much of a longer text is shown, in UTF-16 units: four times the longest field, so what the store would
// take is all there, and laid out in a blink whether or not the text has anywhere to break.
inline constexpr qsizetype kShownLength = 16 * 1024;

inline bool isOversized(const QString& text)
{
    return text.size() > kLongestEditable;
}
// The part shown of a text: the whole of one that is not oversized, else its first whole characters within
// kShownLength. Reads no further than that part.
QString shownPart(const QString& text);
// The line beside an oversized text, saying how long it is and what is shown of it.
QString note(qsizetype length);
// The title of the button that trims the text to its shown part.
QString trimTitle();

} // namespace oversizedtext
