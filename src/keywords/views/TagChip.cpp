#include "keywords/views/TagChip.h"

#include "ui/theme/Symbols.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/LiteralTitle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

TagChip::TagChip(const QString& text, const Look& look, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_label(text)
{
    // The button's own text is read for its accessible name and would take a shortcut from an "&" in a tag.
    setText(literalTitle(text));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagChip::setLook(const Look& look)
{
    m_look = look;
    updateGeometry();
    update();
}

QFont TagChip::textFont() const
{
    return textstyle::font(m_look.textStyle, font());
}

QFont TagChip::trailingFont() const
{
    return textstyle::font(m_look.trailingStyle, font());
}

int TagChip::trailingWidth() const
{
    if (!m_look.symbol.isEmpty())
        return QFontMetrics(trailingFont()).height();
    if (!m_look.trailing.isEmpty())
        return QFontMetrics(trailingFont()).horizontalAdvance(m_look.trailing);
    return 0;
}

QSize TagChip::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int trailing = trailingWidth();
    const int width = metrics.horizontalAdvance(m_label) + (trailing > 0 ? kGap + trailing : 0);
    const int height = std::max(metrics.height(), QFontMetrics(trailingFont()).height());
    return {width + 2 * m_look.paddingX, height + 2 * m_look.paddingY};
}

void TagChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_look.radius, m_look.radius);
    QColor fill = colors::color(m_look.fill, palette());
    fill.setAlphaF(fill.alphaF() * m_look.fillOpacity);
    painter.fillPath(path, fill);
    if (m_look.borderOpacity > 0) {
        QColor border = colors::color(m_look.border, palette());
        border.setAlphaF(border.alphaF() * m_look.borderOpacity);
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    FocusRingStyle::drawFocusFrame(painter, *this);
    const QRect inner = rect().adjusted(m_look.paddingX, m_look.paddingY, -m_look.paddingX, -m_look.paddingY);
    const QColor ink = colors::color(m_look.textRole, palette());
    painter.setFont(textFont());
    painter.setPen(ink);
    const int textWidth = QFontMetrics(textFont()).horizontalAdvance(m_label);
    painter.drawText(QRect(inner.left(), inner.top(), textWidth, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    const int trailing = trailingWidth();
    if (trailing == 0)
        return;
    const QRect after(inner.left() + textWidth + kGap, inner.top(), trailing, inner.height());
    if (!m_look.symbol.isEmpty()) {
        const int side = std::min(after.width(), after.height());
        symbols::paint(painter, QRectF(after.left(), after.center().y() - side / 2.0, side, side), m_look.symbol, ink);
    } else {
        painter.setFont(trailingFont());
        painter.setPen(colors::color(ColorRole::Secondary, palette()));
        painter.drawText(after, Qt::AlignVCenter | Qt::AlignLeft, m_look.trailing);
    }
}
