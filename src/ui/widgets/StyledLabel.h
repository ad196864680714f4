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
