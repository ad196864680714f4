/*
 * Paints each model as a two-line row: name over id on the left, with context size, price and a
 * check mark on the right. RowLayout computes the rectangles from the row, the font and the
 * model's roles, and both painting and the price tooltip use it, so the hover area matches what is
 * drawn. sizeHint adds up the same insets and line heights by itself and has to change together
 * with RowLayout. The delegate keeps no state between calls.
 */
#include "ai/core/views/ModelRowDelegate.h"

#include "ai/core/views/ModelPickerListModel.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kInsetX = 16;
constexpr int kInsetY = 8;
constexpr int kLineGap = 2;
constexpr int kItemGap = 10;

QFont nameFont(const QFont& base)
{
    QFont font = textstyle::font(TextStyle::Body, base);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont captionFont(const QFont& base)
{
    return textstyle::font(TextStyle::Caption, base);
}

// Where the parts of one row go; paint() and helpEvent() share it.
struct RowLayout {
    // A part the row does not have keeps its default null rectangle, which is how paint() and
    // helpEvent() know to skip it.
    QRect name, id, context, price, check;

    // Places the parts from the right edge inwards: check, price, context. Each one moves `right`
    // to the left, and the name and id get the width that remains.
    RowLayout(const QRect& row, const QFont& base, const QModelIndex& index)
    {
        const QFontMetrics nameMetrics(nameFont(base));
        const QFontMetrics idMetrics(textstyle::monospaced(TextStyle::Caption, base));
        // The extra pixel at the bottom is kept free for the divider line.
        const QRect inner = row.adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY - 1);
        int right = inner.right();
        if (index.data(ModelPickerListModel::SelectedRole).toBool()) {
            const int side = nameMetrics.height();
            // QRect edges are inclusive, hence the + 1. In a row 320 wide starting at 0,
            // inner.right() is 303; a check 20 wide then starts at 284, and the next part may
            // reach 274.
            check = QRect(right - side + 1, inner.top(), side, side);
            right = check.left() - kItemGap;
        }
        // A missing price is an invalid QVariant, which turns into an empty string, so it takes
        // neither width nor gap.
        const QString priceText = index.data(ModelPickerListModel::PriceRole).toString();
        if (!priceText.isEmpty()) {
            // Measured in the font paint() uses for the price; a different one here would misplace
            // the text and its tooltip area.
            const QFontMetrics metrics(textstyle::monospaced(TextStyle::Caption2, base));
            const int width = metrics.horizontalAdvance(priceText);
            price = QRect(right - width + 1, inner.top(), width, nameMetrics.height());
            right = price.left() - kItemGap;
        }
        const QString contextText = index.data(ModelPickerListModel::ContextRole).toString();
        if (!contextText.isEmpty()) {
            const int width = QFontMetrics(captionFont(base)).horizontalAdvance(contextText);
            context = QRect(right - width + 1, inner.top(), width, nameMetrics.height());
            right = context.left() - kItemGap;
        }
        name = QRect(inner.left(), inner.top(), right - inner.left() + 1, nameMetrics.height());
        // The id keeps the name's width although nothing stands to its right on the second line,
        // so both lines are elided at the same edge.
        id = QRect(inner.left(), name.bottom() + 1 + kLineGap, name.width(), idMetrics.height());
    }
};

} // namespace

ModelRowDelegate::ModelRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize ModelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int lines = QFontMetrics(nameFont(option.font)).height() + kLineGap
        + QFontMetrics(textstyle::monospaced(TextStyle::Caption, option.font)).height();
    // With a name line of 20 and an id line of 14 the height is 8 + (20 + 2 + 14) + 8 + 1 = 53,
    // the last pixel being the divider's.
    return {320, kInsetY + lines + kInsetY + 1};
}

void ModelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many rows, so the font and pen set here must not carry over to
    // the next one.
    painter->save();
    const QPalette& palette = option.palette;
    // The hover tint is filled first so that the text and symbols lie on top of it.
    if (option.state & QStyle::State_MouseOver) {
        QColor hover = colors::color(ColorRole::Secondary, palette);
        hover.setAlphaF(0.08);
        painter->fillRect(option.rect, hover);
    }
    const RowLayout layout(option.rect, option.font, index);
    const QColor secondary = colors::color(ColorRole::Secondary, palette);
    const auto baseline = [](const QRect& line, const QFont& font) {
        // drawText with a point expects the baseline rather than the top of the line, so the
        // font's ascent is added.
        return line.top() + QFontMetrics(font).ascent();
    };
    const auto drawElided = [&](const QRect& rect, const QFont& font, const QColor& colour, const QString& text) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(rect.left(), baseline(rect, font),
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
    };

    // The side texts sit on the name's baseline, as the row's first line reads.
    const QFont name = nameFont(option.font);
    // The caption fonts have their own ascents, so a baseline taken from their own rectangles
    // could sit at another height than the name's.
    const int firstBaseline = baseline(layout.name, name);
    drawElided(layout.name, name, colors::color(ColorRole::Primary, palette), index.data(Qt::DisplayRole).toString());
    drawElided(layout.id, textstyle::monospaced(TextStyle::Caption, option.font), secondary,
               index.data(ModelPickerListModel::IdRole).toString());
    if (!layout.context.isNull()) {
        painter->setFont(captionFont(option.font));
        painter->setPen(secondary);
        painter->drawText(layout.context.left(), firstBaseline, index.data(ModelPickerListModel::ContextRole).toString());
    }
    if (!layout.price.isNull()) {
        painter->setFont(textstyle::monospaced(TextStyle::Caption2, option.font));
        painter->setPen(secondary);
        painter->drawText(layout.price.left(), firstBaseline, index.data(ModelPickerListModel::PriceRole).toString());
    }
    if (!layout.check.isNull())
        symbols::paint(*painter, layout.check, QStringLiteral("checkmark.circle.fill"), colors::color(ColorRole::Green, palette));

    QColor divider = palette.color(QPalette::Mid);
    divider.setAlphaF(0.5);
    painter->setPen(divider);
    // Runs along the row's last pixel line, outside the area RowLayout hands out.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

bool ModelRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        // The rectangles are computed again from the same option and index, since paint() stores
        // nothing.
        const RowLayout layout(option.rect, option.font, index);
        if (!layout.price.isNull() && layout.price.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), tr("Prompt / completion price per 1M tokens"), view);
            return true;
        }
        // Elsewhere on the row a price tooltip still showing is hidden. Returning true keeps the
        // base class from handling the request with a tooltip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
