#include "workspace/views/FailureBanner.h"

#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal kTintOpacity = 0.08;

QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(textstyle::font(TextStyle::Footnote));
    return button;
}

} // namespace

FailureBanner::FailureBanner(const QString& retryTitle, QWidget* parent)
    : QWidget(parent)
    , m_background(new ShapeBox(this))
    , m_symbol(new SymbolLabel(QStringLiteral("xmark.octagon.fill"), ColorRole::Red, TextStyle::Body, m_background))
    , m_title(styledLabel(QString(), TextStyle::Caption, ColorRole::Primary, m_background, QFont::Bold))
    , m_message(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, nullptr))
    , m_scroll(new QScrollArea(m_background))
    , m_createVersion(smallButton(tr("Create new version"), m_background))
{
    m_title->setObjectName(QStringLiteral("bannerTitleLabel"));
    m_message->setObjectName(QStringLiteral("bannerMessageLabel"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setCursor(Qt::IBeamCursor);
    m_scroll->setObjectName(QStringLiteral("bannerMessageScroll"));
    m_scroll->setWidget(m_message);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_message->setAutoFillBackground(false);

    m_createVersion->setObjectName(QStringLiteral("createNewVersionButton"));
    tint::prominent(m_createVersion);
    QPushButton* retry = smallButton(retryTitle, m_background);
    retry->setObjectName(QStringLiteral("bannerRetryButton"));
    QPushButton* dismiss = smallButton(tr("Dismiss"), m_background);
    dismiss->setObjectName(QStringLiteral("bannerDismissButton"));
    dismiss->setFlat(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(m_title);
    text->addWidget(m_scroll);
    text->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* button : {m_createVersion, retry, dismiss})
        buttons->addWidget(button, 0, Qt::AlignRight);
    buttons->addStretch(1);

    auto* line = new QHBoxLayout(m_background);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(10);
    line->addWidget(m_symbol, 0, Qt::AlignTop);
    line->addLayout(text, 1);
    line->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);

    connect(retry, &QPushButton::clicked, this, &FailureBanner::retryClicked);
    connect(dismiss, &QPushButton::clicked, this, &FailureBanner::dismissClicked);
    connect(m_createVersion, &QPushButton::clicked, this, &FailureBanner::createVersionClicked);
}

void FailureBanner::render(const frametext::Banner& banner)
{
    m_background->setFill({banner.role, kTintOpacity});
    m_symbol->setSymbol(banner.symbol);
    m_symbol->setRole(banner.role);
    m_title->setText(banner.title);
    m_message->setText(banner.message);
    m_messageLimit = banner.messageHeight;
    m_createVersion->setVisible(banner.offersNewVersion);
    fitMessage();
}

void FailureBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitMessage();
}

void FailureBanner::fitMessage()
{
    // As tall as the message at this width, up to the limit; a longer message scrolls inside the banner.
    const int needed = m_message->heightForWidth(std::max(m_scroll->viewport()->width(), 100));
    const int height = std::min(m_messageLimit, std::max(needed, m_message->fontMetrics().height()));
    if (m_scroll->height() != height)
        m_scroll->setFixedHeight(height);
}

QString FailureBanner::title() const
{
    return m_title->text();
}

QString FailureBanner::message() const
{
    return m_message->text();
}
