#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QString>
#include <QWidget>

// A symbol drawn in a colour role at the height of a text style, for rows and headers that show a symbol
// beside text. Follows palette changes.
class SymbolLabel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SymbolLabel)
public:
    SymbolLabel(const QString& symbol, ColorRole role, TextStyle style = TextStyle::Body, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setRole(ColorRole role);
    void setStyle(TextStyle style);
    QString symbol() const { return m_symbol; }
    ColorRole role() const { return m_role; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    ColorRole m_role;
    TextStyle m_style;
};
