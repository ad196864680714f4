#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A plain-text label in a text style, weight and colour role, for sheets, banners and rows. Text is never
// read as markup, since some of it (a failure from the store) comes from outside.
QLabel* styledLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent,
                    QFont::Weight weight = QFont::Normal);
// The same on one line that ends in "…" when it is given less width than its text needs (an ElidedLabel), for a
// name from outside that may run long; the tooltip holds the whole text.
QLabel* elidedStyledLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent,
                          QFont::Weight weight = QFont::Normal);
