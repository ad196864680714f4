/*
 * Builds the symbol column and the title label of a notice panel, leaving the caller to place both
 * in a layout.
 */
#include "settings/views/SettingsPanels.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace settingspanels {

QVBoxLayout* infoSymbol(const QString& symbol, ColorRole role, QWidget* parent)
{
    // Made without a parent, so the caller must add it to a layout that will own it.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 1, 0, 0);
    column->addWidget(new SymbolLabel(symbol, role, TextStyle::Callout, parent));
    // Keeps the symbol at the top when the text beside it wraps.
    column->addStretch(1);
    return column;
}

QLabel* panelTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont font = textstyle::font(TextStyle::Callout);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    return title;
}

} // namespace settingspanels
