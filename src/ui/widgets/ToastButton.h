#pragma once

#include <QToolButton>

// A small button in white on a toast's coloured capsule, low enough for the toast to keep to its band: a text (with
// a symbol before it when one is given) on a capsule of its own, white at 0.22, so it reads as a button on the
// coloured toast; or a symbol alone. It draws its own hover and press, the capsule darkened, never the style's
// raised panel: that panel is filled with the palette's button colour, light, and a white label on it cannot be read.
class ToastButton : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY(ToastButton)
public:
    // `symbol`: a name from the symbol table, drawn in white; none when empty. `text` empty: the symbol alone.
    ToastButton(const QString& text, const QString& symbol, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
