#include "revenue/views/RevenueSyncStatusLine.h"

#include "platform/system/Desktop.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QVBoxLayout>

RevenueSyncStatusLine::RevenueSyncStatusLine(QWidget* parent)
    : QWidget(parent)
    , m_panel(new Banner({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.25, 8}, this))
{
    setObjectName(QStringLiteral("revenueSyncStatusLine"));
    m_panel->setPadding(QMargins(12, 12, 12, 12), 10);
    m_panel->setSymbolStyle(TextStyle::Title3);
    m_panel->setTextStyle(TextStyle::Callout);
    m_panel->setTextRole(ColorRole::Primary);
    m_panel->setMessage(QStringLiteral("info.circle"), QString(), ColorRole::Secondary);
    m_panel->symbolLabel()->setObjectName(QStringLiteral("statusSymbol"));
    m_panel->textLabel()->setObjectName(QStringLiteral("statusTitleLabel"));
    m_detail = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_panel);
    m_detail->setObjectName(QStringLiteral("statusDetailLabel"));
    m_detail->setWordWrap(true);
    m_panel->addDetail(m_detail);

    m_why = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle"), ColorRole::Accent),
                            tr("Why the delay?"), m_panel);
    m_why->setObjectName(QStringLiteral("whyDelayButton"));
    m_why->setFlat(true);
    m_why->setFont(textstyle::font(TextStyle::Caption));
    connect(m_why, &QPushButton::clicked, this, [this] { desktop::openWebPage(revenuestatus::helpPage(m_source)); });
    m_panel->addAction(m_why, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
}

void RevenueSyncStatusLine::setLine(const revenuestatus::Line& line, RevenueSource source)
{
    m_source = source;
    m_panel->setLook({line.tint, 0.08, line.tint, 0.25, 8});
    m_panel->setTextStyle(TextStyle::Callout,
                          line.kind == revenuestatus::Line::Kind::failed ? QFont::Bold : QFont::Normal);
    m_panel->setMessage(line.symbol, line.title, line.tint);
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
    return m_panel->text();
}

QString RevenueSyncStatusLine::detail() const
{
    return m_detail->text();
}

QString RevenueSyncStatusLine::symbol() const
{
    return m_panel->symbol();
}

ColorRole RevenueSyncStatusLine::tint() const
{
    return m_panel->role();
}
