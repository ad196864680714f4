#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

// Text laid out within a width, as the kit's banners and tooltips lay out text they cannot make room for: lines
// break between words and, where one word is longer than a line, between whole characters as a person sees them
// (never inside a surrogate pair, a combining sequence or an emoji sequence).
namespace clamptext {

// That way of wrapping.
QTextOption wrapping();

// `text` as it shows in `font` within `width` on at most `maxLines` lines (0: any number) and `maxHeight`
// pixels (0: any height): the text itself when it fits, else its first lines, the last one ending in "…". Line
// breaks in the text are kept. `alreadyCut` says the text was shortened before it came here: it ends in "…"
// even when it fits.
QString clamped(const QString& text, const QFont& font, qreal width, int maxLines, qreal maxHeight,
                bool alreadyCut = false);

} // namespace clamptext
