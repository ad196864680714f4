#pragma once

#include "ui/theme/TextStyle.h"

class BusySpinner;
class QLabel;
class QWidget;

// The frame's small spinner, sized to sit beside a caption.
BusySpinner* smallSpinner(QWidget* parent);

// Lays out `box` as work under way: the small spinner, then a secondary caption, with no margins; the caption
// is returned for its text.
QLabel* progressRow(QWidget* box, TextStyle style, int spacing);
