#pragma once

#include "ui/theme/TextStyle.h"

#include <QString>

class QWidget;

// The key caps and shortcut chips of the help screens: a monospaced text on a faint rounded plate.
namespace keycap {

// One cap with `text` (a key, or a whole shortcut as the desktop writes it).
QWidget* make(const QString& text, TextStyle style, QWidget* parent, bool compact = false);
// A row of caps, one per entry.
QWidget* row(const QStringList& keys, QWidget* parent);

} // namespace keycap
