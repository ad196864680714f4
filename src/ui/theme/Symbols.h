#pragma once

#include "ui/theme/ColorRole.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// The program names its icons by symbol name ("arrow.clockwise", "exclamationmark.triangle.fill"); one table
// maps every name it uses to a glyph of the Material Icons font, drawn in a colour role. Views never name a
// glyph or a colour value. Main thread only (the font is loaded on first use).
namespace symbols {

// The glyph drawn for `name`. A name missing from the table draws the neutral glyph and is logged once, so a
// typo shows on screen as a plain box instead of failing.
char16_t glyph(const QString& name);
char16_t neutralGlyph();
bool isKnown(const QString& name);
QStringList knownNames();

// The icon font, loaded from the installed Material Icons font file the first time it is needed.
QFont font(int pixelSize);
// Whether that file was found and loaded (otherwise the font is looked up by family name).
bool fontLoaded();

// Draws the symbol to fill `rect` (centred, as tall as the rect) in `colour`.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour);

// An icon that draws the symbol in the role's colour of the application palette at the time it is painted,
// so it follows palette changes. Disabled icons draw in the tertiary colour. Its name() is `name`.
QIcon icon(const QString& name, ColorRole role = ColorRole::Primary);
// The symbol in one colour in either theme: a symbol on a tinted capsule keeps the capsule's own foreground.
QIcon icon(const QString& name, const QColor& colour);

} // namespace symbols
