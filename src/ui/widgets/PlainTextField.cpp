#include "ui/widgets/PlainTextField.h"

PlainTextField::PlainTextField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}
