/*
 * Shows a centred spinner with an optional message, and adds a second line of text when the wait
 * drags on. A single-shot timer measures the wait: showEvent starts it, hideEvent stops it, and
 * its timeout runs showSlowHint, which fades the hint in. Once shown, the hint stays and the timer
 * is not started again.
 */
#include "ui/content/ContentLoadingPlaceholder.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Tint.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(TextStyle style, ColorRole role, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text, so that markup characters in a message appear as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(textstyle::font(style));
    tint::text(label, role);
    return label;
}

} // namespace

ContentLoadingPlaceholder::ContentLoadingPlaceholder(const QString& message, const QString& slowLoadHint,
                                                     QWidget* parent, std::chrono::milliseconds slowHintDelay)
    : QWidget(parent)
    , m_message(makeLabel(TextStyle::Callout, ColorRole::Secondary, this))
    , m_slowHint(makeLabel(TextStyle::Caption, ColorRole::Tertiary, this))
{
    setObjectName(QStringLiteral("contentLoadingPlaceholder"));
    m_message->setObjectName(QStringLiteral("loadingMessageLabel"));
    m_slowHint->setObjectName(QStringLiteral("slowLoadHintLabel"));
    m_slowHint->setText(slowLoadHint);
    m_slowHint->setAccessibleName(slowLoadHint);
    m_slowHint->setMaximumWidth(320);
    // Hidden explicitly, because isHidden() is what showEvent and isSlowHintShown() read as "not
    // shown yet".
    m_slowHint->hide();

    auto* spinner = new BusySpinner(this);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addWidget(m_slowHint, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_slowTimer.setSingleShot(true);
    m_slowTimer.setTimerType(Qt::PreciseTimer);
    m_slowTimer.setInterval(slowHintDelay);
    connect(&m_slowTimer, &QTimer::timeout, this, &ContentLoadingPlaceholder::showSlowHint);
    setMessage(message);
}

void ContentLoadingPlaceholder::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    // A screen reader still gets a name when there is no message to read.
    setAccessibleName(message.isEmpty() ? tr("Loading") : message);
}

QString ContentLoadingPlaceholder::message() const
{
    return m_message->text();
}

bool ContentLoadingPlaceholder::isSlowHintShown() const
{
    // Not isVisible(), which would be false whenever the placeholder itself is hidden.
    return !m_slowHint->isHidden();
}

void ContentLoadingPlaceholder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing waits the full delay again: hidden after 2 s of 2.5 s, it starts from zero next
    // time.
    if (m_slowHint->isHidden())
        m_slowTimer.start();
}

void ContentLoadingPlaceholder::hideEvent(QHideEvent* event)
{
    m_slowTimer.stop();
    QWidget::hideEvent(event);
}

void ContentLoadingPlaceholder::showSlowHint()
{
    auto* effect = new QGraphicsOpacityEffect(m_slowHint);
    // Transparent before show(), or the hint would flash up at full strength. The animation has no
    // start value, so it runs from this 0 to 1.
    effect->setOpacity(0.0);
    m_slowHint->setGraphicsEffect(effect);
    m_slowHint->show();
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(250);
    fade->setEasingCurve(QEasingCurve::InQuad);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
