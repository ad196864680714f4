#pragma once

#include "ui/theme/ColorRole.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// Pieces the settings tabs' notice panels share.
namespace settingspanels {

// The symbol at the head of a notice panel: aligned with the first line of its text, a point lower.
QVBoxLayout* infoSymbol(const QString& symbol, ColorRole role, QWidget* parent);
// A notice panel's title line: callout size, semibold.
QLabel* panelTitle(const QString& text, QWidget* parent);

} // namespace settingspanels
