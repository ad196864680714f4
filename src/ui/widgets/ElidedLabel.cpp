/*
 * Draws the label's text shortened to the current width while text() stays whole. Painting and
 * resizing both work out the shortened form and pass it to the tooltip update, which leaves a
 * tooltip set from outside alone.
 */
#include "ui/widgets/ElidedLabel.h"

#include "ui/widgets/PlainToolTip.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    update();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Room for two ellipses is enough, so a layout may shrink the label far below its text's
    // width.
    return {metrics.horizontalAdvance(QStringLiteral("…")) * 2, metrics.height()};
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString shown = shownText();
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    // QLabel::setText is no virtual: a new text on a label of the same size is first seen where it is drawn.
    showWholeTextWhenShortened(shown);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showWholeTextWhenShortened(shownText());
}

void ElidedLabel::showWholeTextWhenShortened(const QString& shown)
{
    // A tooltip that is neither empty nor the one last set here came from outside and is kept.
    if (!toolTip().isEmpty() && toolTip() != m_wholeTip)
        return;  // its own tooltip says more
    const QString tip = wholeTextToolTip(text(), shown);
    // This runs on every paint, so an unchanged tooltip is not set again.
    if (tip == m_wholeTip)
        return;
    m_wholeTip = tip;
    setToolTip(tip);
}
