/*
 * Lays out a tinted panel as one row: a magnifier, a frameless line edit and a clear button. The
 * constructor does all the work; afterwards the owner reaches the field and the button through the
 * accessors.
 */
#include "ui/widgets/SearchBox.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

SearchBox::SearchBox(QWidget* parent)
    : TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.25, 6}, parent)
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Caption, this));
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFont(textstyle::font(TextStyle::Callout));
    m_field->setFrame(false);
    // The stretch of 1 gives the field all spare width, so the magnifier and the button stay at
    // the row's ends.
    row->addWidget(m_field, 1);
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear search"));
    m_clear->setAccessibleName(tr("Clear search"));
    // Clearing goes through the line edit itself, so whoever listens to its textChanged signal
    // hears of it as of typing.
    connect(m_clear, &QToolButton::clicked, m_field, &QLineEdit::clear);
    row->addWidget(m_clear);
}
