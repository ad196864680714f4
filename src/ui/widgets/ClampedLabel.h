#pragma once

#include <QLabel>

// A selectable, wrapping plain-text label that shows at most a given number of lines and ends the last one in
// "…" when the text goes on; with no limit it shows the whole text. Line breaks in the text are kept. While it shows
// the text cut, a screen reader reads it whole (shortenedlabel).
class ClampedLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(ClampedLabel)
public:
    explicit ClampedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    // 0: no limit.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Whether the text is cut at the current width.
    bool isClamped() const { return text() != m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clamp();
    QString clampedAt(int width) const;

    QString m_full;
    int m_maxLines = 0;
};
