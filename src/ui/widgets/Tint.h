#pragma once

#include "ui/theme/ColorRole.h"

#include <QString>

class QPushButton;
class QWidget;

namespace tint {

// Draws the widget's text (labels, buttons, fields) in the colour of `role` and keeps it in step when the
// application palette changes (light to dark, for example). `opacity` below 1 quietens it further (a counter at
// rest).
void text(QWidget* widget, ColorRole role, qreal opacity = 1.0);

// The filled accent look of a button that is the main way forward on its pane, with its symbol (if any) drawn
// in the colour of text on the accent; kept in step with the palette. `fill` replaces the accent where the
// way forward is a repair (a red Retry).
void prominent(QPushButton* button, const QString& symbol = {}, ColorRole fill = ColorRole::Accent);

} // namespace tint
