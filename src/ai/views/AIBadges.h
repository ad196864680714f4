#pragma once

#include "ui/theme/ColorRole.h"

#include <QString>

class QLabel;
class QWidget;

// The small boxed texts of the AI popovers and sheets, one look each.
namespace aibadges {

// Semibold caption text in `role` on a capsule of the same role at 16 % ("Override", "Recommended").
QWidget* capsule(const QString& text, ColorRole role, QWidget* parent);
// Small monospaced digits in the secondary colour on a faint capsule with a faint outline ("limit 30").
QWidget* limitBadge(int limit, QWidget* parent);
// A key's text in small bold monospaced type on a faint box with a thin outline ("1–5", "esc").
QWidget* keyCap(const QString& text, QWidget* parent);
// The label inside one of the boxes above.
QLabel* labelOf(QWidget* badge);

} // namespace aibadges
