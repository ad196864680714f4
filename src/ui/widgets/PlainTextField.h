#pragma once

#include <QPlainTextEdit>

// The program's multi-line plain-text field: build every one from this. Tab and Shift+Tab leave it for the next and
// the previous control, as they leave every other control; a Tab meant to move on would otherwise put a tab
// character into the text, unseen, and from there into a store's listing. (The listing editor's growing field, a
// QTextEdit, passes Tab on the same way.)
class PlainTextField : public QPlainTextEdit {
    Q_DISABLE_COPY(PlainTextField)
public:
    explicit PlainTextField(QWidget* parent = nullptr);
};
