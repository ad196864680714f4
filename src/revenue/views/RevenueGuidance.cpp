#include "revenue/views/RevenueGuidance.h"

#include "revenue/RevenueApp.h"
#include "revenue/RevenueSyncStatus.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 420;

QLabel* centred(QLabel* label)
{
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setMaximumWidth(kTextWidth);
    return label;
}

// Centres a column part without giving it its size hint: a wrapping label keeps the width it may take and the
// height that width needs.
QHBoxLayout* inMiddle(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget, 100);
    row->addStretch(1);
    return row;
}

} // namespace

RevenueSetupCard::RevenueSetupCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("revenueSetupCard"));
    m_symbol = new SymbolLabel(QStringLiteral("key.horizontal"), ColorRole::Secondary, TextStyle::LargeTitle, this);
    m_title = styledLabel(QString(), TextStyle::Title3, ColorRole::Primary, this, QFont::Bold);
    m_title->setObjectName(QStringLiteral("setupTitleLabel"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_paragraph = styledLabel(QString(), TextStyle::Callout, ColorRole::Secondary, this);
    m_paragraph->setObjectName(QStringLiteral("setupParagraphLabel"));
    m_paragraph->setWordWrap(true);
    m_where = new SymbolTextLabel(QStringLiteral("location.circle"), QString(), ColorRole::Secondary, TextStyle::Caption2, this);
    m_where->setObjectName(QStringLiteral("setupWhereLabel"));
    m_where->textLabel()->setFont(textstyle::monospaced(TextStyle::Caption));
    tint::text(m_where->textLabel(), ColorRole::Primary);
    m_where->setSelectable(true);
    m_looks = new SymbolTextLabel(QStringLiteral("tag"), QString(), ColorRole::Secondary, TextStyle::Caption2, this);
    m_looks->setObjectName(QStringLiteral("setupHintLabel"));
    m_open = new QPushButton(tr("Open Settings → Revenue"), this);
    m_open->setObjectName(QStringLiteral("openRevenueSettingsButton"));
    tint::prominent(m_open, QStringLiteral("gearshape"));
    connect(m_open, &QPushButton::clicked, this, &RevenueSetupCard::openSettingsClicked);

    auto* explanations = new QVBoxLayout;
    explanations->setContentsMargins(24, 0, 24, 0);
    explanations->setSpacing(6);
    explanations->addWidget(m_paragraph);
    explanations->addWidget(m_where);
    explanations->addWidget(m_looks);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(14);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addLayout(explanations);
    column->addWidget(m_open, 0, Qt::AlignHCenter);
    setSource(RevenueSource::appStore);
}

void RevenueSetupCard::setSource(RevenueSource source)
{
    const bool play = source == RevenueSource::playStore;
    m_symbol->setSymbol(play ? QStringLiteral("tray.full") : QStringLiteral("key.horizontal"));
    m_title->setText(play ? tr("Connect Google Play revenue reports") : tr("Connect Apple revenue reports"));
    m_paragraph->setText(play ? tr("Paste your Google Play earnings bucket name in Settings → Revenue and Quorvix will "
                                   "pull your daily revenue.")
                              : tr("Paste your Apple vendor number in Settings → Revenue and Quorvix will pull your "
                                   "daily revenue."));
    m_where->setText(play ? tr("Play Console → Download reports → Earnings")
                          : tr("App Store Connect → Payments and Financial Reports → Reports"));
    m_looks->setText(play ? tr("The bucket name begins with pubsite_prod_ followed by a long ID.")
                          : tr("The vendor number is an 8-digit code beginning with 8 (e.g. 8XXXXXXX)."));
    m_open->setToolTip(plainToolTip(play ? tr("Open Settings → Revenue to paste your Google Play earnings bucket name.")
                                         : tr("Open Settings → Revenue to paste your Apple vendor number.")));
}

QString RevenueSetupCard::title() const
{
    return m_title->text();
}

RevenueEmptyState::RevenueEmptyState(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("revenueEmptyState"));
    auto* symbol = new SymbolLabel(QStringLiteral("chart.bar.xaxis"), ColorRole::Secondary, TextStyle::LargeTitle, this);
    m_title = styledLabel(QString(), TextStyle::Headline, ColorRole::Primary, this);
    m_title->setObjectName(QStringLiteral("emptyTitleLabel"));
    m_message = centred(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this));
    m_message->setObjectName(QStringLiteral("emptyMessageLabel"));
    m_hint = centred(styledLabel(tr("Double-check the value in Settings → Revenue, then try again."), TextStyle::Caption2,
                                 ColorRole::Secondary, this));
    m_hint->setObjectName(QStringLiteral("emptyHintLabel"));
    m_refresh = new QPushButton(tr("Refresh now"), this);
    m_refresh->setObjectName(QStringLiteral("refreshNowButton"));
    tint::prominent(m_refresh, QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &QPushButton::clicked, this, &RevenueEmptyState::refreshClicked);

    auto* notesBlock = new QWidget(this);
    notesBlock->setMaximumWidth(kTextWidth);
    auto* notes = new QVBoxLayout(notesBlock);
    notes->setContentsMargins(0, 4, 0, 0);
    notes->setSpacing(4);
    notes->addWidget(new SymbolTextLabel(
        QStringLiteral("arrow.down.circle"),
        tr("Pulls daily proceeds, units, and subscription events for the last 30 days."), ColorRole::Secondary,
        TextStyle::Caption2, notesBlock));
    notes->addWidget(new SymbolTextLabel(
        QStringLiteral("lock.shield"),
        tr("Reports are stored locally — Quorvix never sends your revenue anywhere else."), ColorRole::Secondary,
        TextStyle::Caption2, notesBlock));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(12);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addLayout(inMiddle(m_message));
    column->addLayout(inMiddle(m_hint));
    column->addWidget(m_refresh, 0, Qt::AlignHCenter);
    column->addLayout(inMiddle(notesBlock));
    setState(RevenueSource::appStore, std::nullopt);
}

void RevenueEmptyState::setState(RevenueSource source, const std::optional<QString>& lastError)
{
    if (lastError) {
        m_title->setText(tr("Last sync failed"));
        tint::text(m_title, ColorRole::Red);
        // The failure is the store's text: plain and selectable, never a translation.
        m_message->setText(revenuestatus::cleanedError(*lastError));
        m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else {
        m_title->setText(tr("No data pulled yet"));
        tint::text(m_title, ColorRole::Primary);
        m_message->setText(tr("Hit Refresh to fetch your latest revenue. Apple and Google typically publish reports "
                              "1–2 days after the sale, so the very latest day may not be available yet."));
        m_message->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    m_hint->setVisible(lastError.has_value());
    m_refresh->setToolTip(plainToolTip(
        tr("Pull %1 revenue data for this app — runs in the background once you click.")
            .arg(revenueapp::storeName(source))));
}

void RevenueEmptyState::setReadFailure(RevenueSource source, const QString& cause)
{
    setState(source, std::nullopt);
    m_title->setText(tr("Couldn't read the revenue figures"));
    tint::text(m_title, ColorRole::Red);
    m_message->setText(cause);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString RevenueEmptyState::title() const
{
    return m_title->text();
}

QString RevenueEmptyState::message() const
{
    return m_message->text();
}
