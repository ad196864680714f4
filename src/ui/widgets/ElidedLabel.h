#pragma once

#include <QLabel>

// A one-line plain-text label that ends in "…" when it is given less width than its text needs, so a narrow
// sidebar shortens names instead of cutting them off mid-letter. text() stays the whole text, and while it is
// shortened its tooltip shows it whole, unless the label was given a tooltip of its own.
class ElidedLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(ElidedLabel)
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // Where the "…" goes: the end by default; the middle keeps both ends of a long name in view.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_mode; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString shownText() const;
    void showWholeTextWhenShortened(const QString& shown);

    Qt::TextElideMode m_mode = Qt::ElideRight;
    QString m_wholeTip;  // the tooltip this label set itself, to tell it from one it was given
};
