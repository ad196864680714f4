#pragma once

#include "platform/ColorRole.h"

class QWidget;

namespace tint {

// Draws the widget's text (labels, buttons, fields) in the colour of `role` and keeps it in step when the
// application palette changes (light to dark, for example).
void text(QWidget* widget, ColorRole role);

} // namespace tint
