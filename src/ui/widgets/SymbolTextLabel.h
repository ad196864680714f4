#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QString>
#include <QWidget>

class QLabel;
class SymbolLabel;

// A symbol before a line of plain text, both in one colour role and one text style: status lines, warnings,
// "Saved" marks. The text wraps onto as many lines as it needs and may be made selectable (error messages).
class SymbolTextLabel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SymbolTextLabel)
public:
    SymbolTextLabel(const QString& symbol, const QString& text, ColorRole role, TextStyle style,
                    QWidget* parent = nullptr);

    void setContent(const QString& symbol, const QString& text, ColorRole role);
    void setText(const QString& text);
    // Lets the user select and copy the text.
    void setSelectable(bool selectable);

    QString text() const;
    QString symbol() const;
    ColorRole role() const;
    QLabel* textLabel() const { return m_text; }

private:
    SymbolLabel* m_symbol;
    QLabel* m_text;
};
