/*
 * Paints a number centred on a filled capsule and sizes the widget to fit it. The size hint and
 * the painting share one digit font, so the room measured matches the text drawn.
 */
#include "ui/widgets/CountPill.h"

#include "ui/theme/TextStyle.h"

#include <QPainter>

namespace {

constexpr int kPadH = 5;
constexpr int kPadV = 1;

} // namespace

CountPill::CountPill(int count, ColorRole tint, const QString& help, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_tint(tint)
{
    setToolTip(help);
    setAccessibleName(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountPill::setCount(int count, const QString& help)
{
    // Set before the early return, because the help may change while the count stays the same.
    setToolTip(help);
    setAccessibleName(help);
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();  // more digits, a wider pill
    update();
}

QColor CountPill::foreground() const
{
    return m_tint == ColorRole::Yellow ? QColor(Qt::black) : QColor(Qt::white);
}

QFont CountPill::digitFont() const
{
    QFont font = textstyle::font(TextStyle::Caption2);
    font.setBold(true);
    return font;
}

QSize CountPill::sizeHint() const
{
    const QFontMetrics metrics(digitFont());
    const int height = metrics.height() + kPadV * 2;
    // Never narrower than high, so a short count gives a circle. With a text height of 14 the pill
    // is 16 high: digits 5 wide need 15 and get 16, digits 10 wide get 20.
    return {std::max(height, metrics.horizontalAdvance(QString::number(m_count)) + kPadH * 2), height};
}

void CountPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::color(m_tint, palette()));
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setFont(digitFont());
    painter.setPen(foreground());
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
}
