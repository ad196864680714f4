#include "revenue/views/RevenueSyncStatusLine.h"

#include "platform/system/Desktop.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RevenueSyncStatusLine::RevenueSyncStatusLine(QWidget* parent)
    : QWidget(parent)
    , m_panel(new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.25, 8}, this))
{
    setObjectName(QStringLiteral("revenueSyncStatusLine"));
    m_symbol = new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Title3, m_panel);
    m_symbol->setObjectName(QStringLiteral("statusSymbol"));
    m_title = styledLabel(QString(), TextStyle::Callout, ColorRole::Primary, m_panel);
    m_title->setObjectName(QStringLiteral("statusTitleLabel"));
    m_title->setWordWrap(true);
    m_detail = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_panel);
    m_detail->setObjectName(QStringLiteral("statusDetailLabel"));
    m_detail->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);

    m_why = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle"), ColorRole::Accent),
                            tr("Why the delay?"), m_panel);
    m_why->setObjectName(QStringLiteral("whyDelayButton"));
    m_why->setFlat(true);
    m_why->setFont(textstyle::font(TextStyle::Caption));
    connect(m_why, &QPushButton::clicked, this, [this] { desktop::openWebPage(revenuestatus::helpPage(m_source)); });

    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_why, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
}

void RevenueSyncStatusLine::setLine(const revenuestatus::Line& line, RevenueSource source)
{
    m_source = source;
    m_panel->setLook({line.tint, 0.08, line.tint, 0.25, 8});
    m_symbol->setSymbol(line.symbol);
    m_symbol->setRole(line.tint);
    m_title->setText(line.title);
    QFont title = textstyle::font(TextStyle::Callout);
    title.setBold(line.kind == revenuestatus::Line::Kind::failed);
    m_title->setFont(title);
    m_detail->setText(line.detail);
    // The failure can be selected and copied; the other lines are the program's own.
    m_detail->setTextInteractionFlags(line.kind == revenuestatus::Line::Kind::failed ? Qt::TextSelectableByMouse
                                                                                   : Qt::NoTextInteraction);
    m_detail->setFont(textstyle::font(line.kind == revenuestatus::Line::Kind::failed ? TextStyle::Caption
                                                                                   : TextStyle::Caption2));
    m_why->setToolTip(plainToolTip(revenuestatus::delayText(source)));
    setAccessibleName(line.accessibleText);
}

QString RevenueSyncStatusLine::title() const
{
    return m_title->text();
}

QString RevenueSyncStatusLine::detail() const
{
    return m_detail->text();
}

QString RevenueSyncStatusLine::symbol() const
{
    return m_symbol->symbol();
}

ColorRole RevenueSyncStatusLine::tint() const
{
    return m_symbol->role();
}
