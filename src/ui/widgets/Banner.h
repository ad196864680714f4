#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/TintedPanel.h"

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <optional>
#include <utility>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class SymbolLabel;

// The line of text a banner shows: wrapped onto at most a few lines, between words or, where one word is longer
// than a line, between whole characters, the last line ending in "…" when the text goes on. It asks for no more
// width than a short line, so a long name never widens what it stands in. text() is the whole text; while it is
// shortened, the tooltip shows it whole.
class BannerText : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(BannerText)
public:
    explicit BannerText(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // What the line shows at its width: the text, or its beginning and "…".
    QString shownText() const;
    bool isShortened() const { return shownText() != text(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text shown within `width` (the label's own width, margins included), and the height it takes.
    std::pair<QString, int> laidOut(int width) const;
    void showWholeTextWhenShortened();

    int m_maxLines = 2;
};

// A banner: the tinted box at the top of a pane or sheet that says how something went or what is missing (a
// snapshot saved, a push failed, no key set): a symbol, its text, optionally more below the text, and the
// buttons that act on it at its right. Every banner of the program is one, so that its text keeps inside it
// whatever its length (see BannerText). What stands below the text (an explanation of the program's own, rows
// to jump to, a message that scrolls) lays itself out.
class Banner : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(Banner)
public:
    explicit Banner(const Look& look, QWidget* parent = nullptr);

    // The symbol before the text (none when empty) and the colour role of both.
    void setMessage(const QString& symbol, const QString& text, ColorRole role);
    void setText(const QString& text);
    QString text() const { return m_text->text(); }
    QString symbol() const;
    ColorRole role() const { return m_role; }

    // The text's style and weight (caption, regular unless set); its colour when it is not the symbol's (a
    // title in the primary colour); the symbol's size; how many lines the text takes before it ends in "…".
    void setTextStyle(TextStyle style, QFont::Weight weight = QFont::Normal);
    void setTextRole(ColorRole role);
    void setSymbolStyle(TextStyle style);
    void setMaxLines(int lines) { m_text->setMaxLines(lines); }
    // The space inside the banner's edge and between its parts.
    void setPadding(const QMargins& padding, int spacing);

    // Below the text, in the order added.
    void addDetail(QWidget* detail);
    void addDetail(QLayout* detail);
    // At the right, in the order added.
    void addAction(QWidget* action, Qt::Alignment alignment = Qt::AlignTop);

    BannerText* textLabel() const { return m_text; }
    SymbolLabel* symbolLabel() const { return m_symbol; }

private:
    SymbolLabel* m_symbol;
    BannerText* m_text;
    QVBoxLayout* m_texts;
    QHBoxLayout* m_row;
    ColorRole m_role = ColorRole::Primary;
    std::optional<ColorRole> m_textRole;
};
