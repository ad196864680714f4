#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QString>
#include <QWidget>

class SymbolLabel;
class WrapAnywhereLabel;

// The line in which a sheet says what failed: a symbol before the message, in one colour role and one text style.
// The message is mostly someone else's words (a server's answer, a model's, a file system's), so it is plain text
// the user can select and copy, wrapped between words and, where a word is longer than a line, inside it. It is
// never cut: up to kMostLines lines it shows whole, a longer one scrolls inside the line. Once shown, the line
// keeps its window at least as tall as the window's layout needs at its width (within the screen), which a sheet's
// own minimum size would otherwise undercut, so a sheet never hides the message it has just been given nor squeezes
// its fields for it; once the message is shorter or gone, the window asks for no more than it then needs. Assistive
// tools are told the message as an alert when the line shows and whenever its words change while it shows
// (accessibility::announceWhenShown).
class ErrorLine : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ErrorLine)
public:
    static constexpr int kMostLines = 8;

    // The red triangle of a failure, in caption size.
    explicit ErrorLine(QWidget* parent = nullptr);
    // No symbol when `symbol` is empty: the text starts where it would have stood.
    ErrorLine(const QString& symbol, ColorRole role, TextStyle style, QWidget* parent = nullptr);

    void setText(const QString& text);
    // For a line that says how a run ended, a failure or not.
    void setContent(const QString& symbol, const QString& text, ColorRole role);

    QString text() const;
    QString symbol() const;
    ColorRole role() const;
    WrapAnywhereLabel* textView() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SymbolLabel* m_symbol;
    WrapAnywhereLabel* m_text;
    ColorRole m_role;
};
