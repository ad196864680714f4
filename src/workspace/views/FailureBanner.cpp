/*
 * Draws one failure from a plain frametext::Banner and sizes its message to the space at hand.
 * render() sets the look, the texts and the offered buttons and ends in fitMessage();
 * resizeEvent() and setRoom() end there too, because text, width and room each change how tall the
 * message may be. The fitted height is kept on the scroll area itself, and leastHeight() reads it
 * back from there. Clicks leave as signals and change nothing here.
 */
#include "workspace/views/FailureBanner.h"

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/StyledLabel.h"

#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The fill strength is shared by both looks that render() sets; the two floating values shape only
// the card laid over the workspace.
constexpr qreal kTintOpacity = 0.08;
constexpr qreal kFloatingBorderOpacity = 0.45;
constexpr qreal kFloatingRadius = 8;

QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(textstyle::font(TextStyle::Footnote));
    return button;
}

} // namespace

FailureBanner::FailureBanner(const QString& retryTitle, QWidget* parent)
    : Banner({ColorRole::Red, kTintOpacity, ColorRole::Red, 0, 0}, parent)
    , m_message(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, nullptr))
    , m_scroll(new QScrollArea(this))
    , m_createVersion(smallButton(tr("Create new version"), this))
    , m_retry(smallButton(retryTitle, this))
{
    setPadding(QMargins(16, 8, 16, 8), 10);
    setSymbolStyle(TextStyle::Body);
    setTextStyle(TextStyle::Caption, QFont::Bold);
    setTextRole(ColorRole::Primary);
    textLabel()->setObjectName(QStringLiteral("bannerTitleLabel"));
    m_message->setObjectName(QStringLiteral("bannerMessageLabel"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setCursor(Qt::IBeamCursor);
    m_scroll->setObjectName(QStringLiteral("bannerMessageScroll"));
    m_scroll->setWidget(m_message);
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this on for the widget it takes, so it has to be turned
    // off after that call; otherwise the label would paint its own background over the banner's
    // tint.
    m_message->setAutoFillBackground(false);
    addDetail(m_scroll);

    m_createVersion->setObjectName(QStringLiteral("createNewVersionButton"));
    tint::prominent(m_createVersion);
    m_retry->setObjectName(QStringLiteral("bannerRetryButton"));
    QPushButton* dismiss = smallButton(tr("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("bannerDismissButton"));
    dismiss->setFlat(true);
    auto* buttons = new QWidget(this);
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (QPushButton* button : {m_createVersion, m_retry, dismiss}) {
        // leastHeight() reaches this column through the parent of m_retry, so Retry has to stay a
        // direct child of it.
        button->setParent(buttons);
        column->addWidget(button, 0, Qt::AlignRight);
    }
    column->addStretch(1);
    addAction(buttons);

    // Passed as a function, so the texts are read when it is called; render() has not filled them
    // in yet.
    accessibility::announceWhenShown(*this, [this] { return title() + u'\n' + message(); });
    connect(m_retry, &QPushButton::clicked, this, &FailureBanner::retryClicked);
    connect(dismiss, &QPushButton::clicked, this, &FailureBanner::dismissClicked);
    connect(m_createVersion, &QPushButton::clicked, this, &FailureBanner::createVersionClicked);
}

void FailureBanner::render(const frametext::Banner& banner)
{
    // In the column a banner is a band of tint across it; laid over the workspace, an outlined card that hides what
    // lies under it.
    if (banner.floats)
        setLook({banner.role, kTintOpacity, banner.role, kFloatingBorderOpacity, kFloatingRadius, 1, true});
    else
        setLook({banner.role, kTintOpacity, banner.role, 0, 0});
    setMessage(banner.symbol, banner.title, banner.role);
    m_message->setText(banner.message);
    m_messageLimit = banner.messageHeight;
    m_createVersion->setVisible(banner.offersNewVersion);
    m_retry->setVisible(banner.offersRetry);
    m_retry->setEnabled(banner.retryEnabled);
    // Comes last because it measures the new text against the new limit; a changed text alone need
    // not bring a resizeEvent().
    fitMessage();
}

void FailureBanner::resizeEvent(QResizeEvent* event)
{
    Banner::resizeEvent(event);
    fitMessage();
}

void FailureBanner::setRoom(int height)
{
    if (height == m_room)
        return;
    m_room = height;
    fitMessage();
}

// Swaps the message area's present share of the height for the least one, but never goes below the
// button column with its padding. A banner of 140 with a message area of 100 and a line of 16
// gives 140 - 100 + 24 = 64; if the buttons and padding need 96, the answer is 96.
int FailureBanner::leastHeight() const
{
    const QMargins padding = layout()->contentsMargins();
    const int texts = height() - m_scroll->height() + std::min(m_scroll->height(), leastMessageHeight());
    const int buttons = m_retry->parentWidget()->sizeHint().height() + padding.top() + padding.bottom();
    return std::max(texts, buttons);
}

int FailureBanner::leastMessageHeight() const
{
    // Whole pixels, rounded down: a line of 15 gives 22.
    return m_message->fontMetrics().height() * 3 / 2;
}

void FailureBanner::fitMessage()
{
    // As tall as the message at this width, up to the limit and the room the column gives; a longer message scrolls
    // inside the banner.
    const int line = m_message->fontMetrics().height();
    int limit = m_messageLimit;
    // QWIDGETSIZE_MAX means that no room was set. With a limit of 100, a room of 90, the message
    // starting at 30 and 8 below it, 52 remain; with a room of 40 only 2 would, and the line and a
    // half wins.
    if (m_room < QWIDGETSIZE_MAX) {
        const int besides = m_scroll->y() + layout()->contentsMargins().bottom();
        limit = std::min(limit, std::max(leastMessageHeight(), m_room - besides));
    }
    // Before the first layout the viewport can be very narrow and would wrap the text into a tall
    // column, so at least 100 is assumed.
    const int needed = m_message->heightForWidth(std::max(m_scroll->viewport()->width(), 100));
    const int height = std::min(limit, std::max(needed, line));
    // A new fixed height lays the banner out again, which can lead back here through
    // resizeEvent(); leaving an equal height alone ends that round.
    if (m_scroll->height() != height)
        m_scroll->setFixedHeight(height);
}

QString FailureBanner::title() const
{
    return text();
}

QString FailureBanner::message() const
{
    return m_message->text();
}
