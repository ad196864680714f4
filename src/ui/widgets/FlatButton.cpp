/*
 * A QPushButton made flat on construction, with nothing else changed.
 */
#include "ui/widgets/FlatButton.h"

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
}
