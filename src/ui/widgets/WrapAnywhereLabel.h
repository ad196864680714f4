#pragma once

#include <QTextEdit>

#include <optional>
#include <utility>

// Plain text the user can select and copy, wrapped between words and, where one word is longer than a line, inside
// it: a model's reply, a file name or a server's message never makes the column it stands in wider. Its height
// follows the width it is given, as a wrapped label's does. Never rich text; a click selects, Tab passes it by.
class WrapAnywhereLabel : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY(WrapAnywhereLabel)
public:
    explicit WrapAnywhereLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // At most `lines` lines tall: a longer text scrolls inside it, with a scroll bar, rather than making what
    // holds it taller; and never shorter than its text up to that many lines at the width it has, so a layout short
    // of room takes them from elsewhere. 0, the default, for as many lines as the text has, the least one line.
    void setMostLines(int lines);
    int mostLines() const { return m_mostLines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    // The height the whole text takes at `width`, however many lines.
    int wholeHeight(int width) const;
    void settleScrollBar();

    QString m_text;
    int m_mostLines = 0;
    // The layout asks for the same width many times in one pass.
    mutable std::pair<int, int> m_measured{-1, 0};
    mutable std::optional<int> m_natural;
};
