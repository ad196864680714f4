#pragma once

#include <QPushButton>

// A borderless push button, the quiet action beside a heading or under a card's main one. The style draws no
// frame for a flat button and so no focus either: this one rings itself in the accent colour while it has focus
// that came from the keyboard, as the framed buttons beside it show theirs.
class FlatButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(FlatButton)
public:
    explicit FlatButton(const QString& text, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_focusRing = false;
};
