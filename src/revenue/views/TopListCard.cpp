#include "revenue/views/TopListCard.h"

#include "revenue/RevenueFormat.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/theme/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TopListCard::TopListCard(Kind kind, QWidget* parent)
    : TintedPanel(Look{std::nullopt, 1.0, ColorRole::Secondary, 0.2, 10}, parent), m_kind(kind)
{
    setObjectName(kind == Kind::products ? QStringLiteral("topProductsCard") : QStringLiteral("topCountriesCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    column->addWidget(styledLabel(kind == Kind::products ? tr("Top products") : tr("Top countries"),
                                  TextStyle::Headline, ColorRole::Primary, this));
    // Wrapped, so the reason stays whole in a card at its narrowest.
    m_orderNote = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_orderNote->setObjectName(QStringLiteral("orderNoteLabel"));
    m_orderNote->setWordWrap(true);
    m_orderNote->hide();
    column->addWidget(m_orderNote);
    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(4);
    column->addWidget(m_list);
    column->addStretch(1);
}

void TopListCard::setEntries(const QList<revenue::TopListEntry>& entries, const QString& currency,
                             int proceedsCurrencies)
{
    const QString note = revenue::topListOrderNote(proceedsCurrencies);
    m_orderNote->setText(note);
    m_orderNote->setVisible(!note.isEmpty());
    clearLayout(m_listLayout);
    if (entries.isEmpty()) {
        m_listLayout->addWidget(styledLabel(m_kind == Kind::products ? tr("No product data") : tr("No country data"),
                                            TextStyle::Caption, ColorRole::Secondary, m_list));
        return;
    }
    for (const revenue::TopListEntry& entry : entries) {
        auto* row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("topListRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 3, 0, 3);
        if (m_kind == Kind::countries) {
            QLabel* flag = styledLabel(revenueformat::countryFlag(entry.name), TextStyle::Callout, ColorRole::Primary, row);
            flag->setObjectName(QStringLiteral("flagLabel"));
            line->addWidget(flag);
        }
        auto* name = new ElidedLabel(entry.name, row);
        name->setObjectName(QStringLiteral("nameLabel"));
        line->addWidget(name, 1);
        QLabel* units = styledLabel(revenueformat::formatInteger(entry.units), TextStyle::Caption, ColorRole::Secondary, row);
        units->setObjectName(QStringLiteral("unitsLabel"));
        line->addWidget(units);
        // One amount and a count of the rest: a country sold in many currencies keeps its row within the card.
        const revenue::TopListAmount amount = revenue::topListAmount(entry, currency);
        QLabel* total = styledLabel(amount.text, TextStyle::Callout, ColorRole::Primary, row);
        total->setObjectName(QStringLiteral("totalLabel"));
        total->setToolTip(amount.toolTip);
        line->addWidget(total);
        m_listLayout->addWidget(row);
        m_listLayout->addWidget(horizontalDivider(m_list));
    }
}
