#pragma once

#include <QPushButton>

// A borderless push button, the quiet action beside a heading or under a card's main one. The program's style
// rings it while it has focus that came from the keyboard, as it does every flat button.
class FlatButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(FlatButton)
public:
    explicit FlatButton(const QString& text, QWidget* parent = nullptr);
};
