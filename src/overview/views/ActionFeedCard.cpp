/*
 * Builds the card of one feed item, with a badge, the texts and one or two buttons, and moves the
 * buttons as the width changes. The constructor makes all widgets once; arrange() then only places
 * the button box, beside the text when the card is wide and under it when it is narrow. A click
 * hands the button's action to the caller's callback, so the card carries out nothing itself.
 */
#include "overview/views/ActionFeedCard.h"

#include "platform/text/Text.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Below this width of the text column the card lays its buttons under the text.
constexpr int kTextColumnWidth = 320;

QPushButton* makeButton(const FeedButton& offer, bool primary, const ActionFeedCard::Perform& perform,
                        const ActionFeedCard::Unavailable& unavailable, QWidget* parent)
{
    QPushButton* button = primary ? new QPushButton(offer.label, parent) : new FlatButton(offer.label, parent);
    button->setObjectName(primary ? QStringLiteral("feedPrimaryButton") : QStringLiteral("feedSecondaryButton"));
    if (primary)
        tint::prominent(button);
    else
        button->setFont(textstyle::font(TextStyle::Caption));
    // Asked once, when the button is made: the state does not follow later changes, so a card has
    // to be built anew to show them. Without a callback the button stays enabled.
    if (const std::optional<QString> why = unavailable ? unavailable(offer.action) : std::nullopt) {
        button->setEnabled(false);
        button->setToolTip(*why);
    }
    // The action and the callback are copied into the connection, because a click comes long after
    // the references passed in here may have ended.
    const OverviewAction action = offer.action;
    QObject::connect(button, &QPushButton::clicked, parent, [perform, action] {
        if (perform)
            perform(action);
    });
    return button;
}

} // namespace

// The base class is initialized before the members, so `item.tint` is read while the item is still
// whole. After the move only m_item may be used.
ActionFeedCard::ActionFeedCard(FeedItem item, const Perform& perform, const Unavailable& unavailable, QWidget* parent)
    : TintedPanel({item.tint, 0.06, item.tint, 0.35, 12}, parent)
    , m_item(std::move(item))
    , m_grid(new QGridLayout(this))
    , m_buttons(new QWidget(this))
    , m_buttonBox(new QBoxLayout(QBoxLayout::TopToBottom, m_buttons))
{
    setObjectName(QStringLiteral("feedCard"));
    setProperty("feedId", m_item.id);
    m_grid->setContentsMargins(14, 14, 14, 14);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(10);

    auto* badge = new TintedPanel({m_item.tint, 0.18, m_item.tint, 0.0, 8}, this);
    badge->setFixedSize(40, 40);
    auto* badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new SymbolLabel(m_item.icon, m_item.tint, TextStyle::Title3, badge), 0, Qt::AlignCenter);

    auto* texts = new QWidget(this);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    QLabel* title = styledLabel(m_item.title, TextStyle::Headline, ColorRole::Primary, texts, QFont::DemiBold);
    title->setObjectName(QStringLiteral("feedTitleLabel"));
    title->setWordWrap(true);
    QLabel* subtitle = styledLabel(m_item.subtitle, TextStyle::Callout, ColorRole::Secondary, texts);
    subtitle->setObjectName(QStringLiteral("feedSubtitleLabel"));
    subtitle->setWordWrap(true);
    textColumn->addWidget(title);
    textColumn->addWidget(subtitle);

    m_buttonBox->setContentsMargins(0, 0, 0, 0);
    m_primary = makeButton(m_item.primary, true, perform, unavailable, m_buttons);
    m_buttonBox->addWidget(m_primary);
    if (m_item.secondary) {
        m_secondary = makeButton(*m_item.secondary, false, perform, unavailable, m_buttons);
        m_buttonBox->addWidget(m_secondary);
    }
    // Takes up the spare room after the buttons, so they stay together at the start in either
    // direction.
    m_buttonBox->addStretch(1);

    m_grid->addWidget(badge, 0, 0, Qt::AlignTop);
    m_grid->addWidget(texts, 0, 1);
    m_grid->setColumnStretch(1, 1);
    setAccessibleName(tr("%1 %2 Action: %3")
                          .arg(text::sentence(m_item.title), text::sentence(m_item.subtitle), m_item.primary.label));
    // Gives the button box its first cell; until this call it is in none. The first resize then
    // chooses by the real width.
    arrange(true);
}

int ActionFeedCard::wideWidth() const
{
    // Margin, badge, spacing, text column, spacing, buttons, margin: 412 plus the buttons, so 542
    // for buttons 130 wide. The numbers repeat the ones set in the constructor and have to change
    // with them.
    return 14 + 40 + 12 + kTextColumnWidth + 12 + m_buttons->sizeHint().width() + 14;
}

void ActionFeedCard::resizeEvent(QResizeEvent* event)
{
    TintedPanel::resizeEvent(event);
    arrange(event->size().width() >= wideWidth());
}

void ActionFeedCard::arrange(bool wide)
{
    // Spares the layout work on each resize that stays on the same side of the threshold. The
    // index test lets the first call through even when m_wide already has the value asked for.
    if (wide == m_wide && m_grid->indexOf(m_buttons) >= 0)
        return;
    m_wide = wide;
    m_grid->removeWidget(m_buttons);
    if (wide) {
        m_buttonBox->setDirection(QBoxLayout::TopToBottom);
        m_buttonBox->setSpacing(6);
        m_grid->addWidget(m_buttons, 0, 2, Qt::AlignTop | Qt::AlignRight);
    } else {
        m_buttonBox->setDirection(QBoxLayout::LeftToRight);
        m_buttonBox->setSpacing(8);
        // Spans all three columns, since the first one alone is only as wide as the badge.
        m_grid->addWidget(m_buttons, 1, 0, 1, 3, Qt::AlignLeft);
    }
}
