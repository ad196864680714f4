#include "ui/widgets/SymbolTextLabel.h"

#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>

SymbolTextLabel::SymbolTextLabel(const QString& symbol, const QString& text, ColorRole role, TextStyle style,
                                 QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(symbol, role, style, this))
    , m_text(new QLabel(text, this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // The symbol stands at the top, beside the first line: given more height than it needs (a popup of fixed
    // size, a tall row), the text keeps to the top too, instead of centring away from its symbol.
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setFont(textstyle::font(style));
    tint::text(m_text, role);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // Without a symbol the text starts where the symbol would have stood, with no empty square beside it.
    m_symbol->setVisible(!symbol.isEmpty());
}

void SymbolTextLabel::setContent(const QString& symbol, const QString& text, ColorRole role)
{
    m_symbol->setSymbol(symbol);
    m_symbol->setRole(role);
    m_symbol->setVisible(!symbol.isEmpty());
    m_text->setText(text);
    tint::text(m_text, role);
}

void SymbolTextLabel::setText(const QString& text)
{
    m_text->setText(text);
}

void SymbolTextLabel::setSelectable(bool selectable)
{
    m_text->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                               : Qt::NoTextInteraction);
}

QString SymbolTextLabel::text() const
{
    return m_text->text();
}

QString SymbolTextLabel::symbol() const
{
    return m_symbol->symbol();
}

ColorRole SymbolTextLabel::role() const
{
    return m_symbol->role();
}
