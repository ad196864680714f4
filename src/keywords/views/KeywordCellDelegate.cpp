/*
 * Draws a two-line keyword cell and answers clicks, tooltips and control listings for its parts.
 * tagLine computes the layout from the style, the fonts and the model's data, and painting and hit
 * testing both call it anew, so nothing is cached and the two agree as long as they get the same
 * option and index. The heart is the exception: the style places it as the item's decoration and
 * heartRect asks the style where it is. Clicks leave through m_callbacks; the model is only read
 * here.
 */
#include "keywords/views/KeywordCellDelegate.h"

#include "keywords/engine/KeywordTags.h"
#include "keywords/views/KeywordTableModel.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

// The callbacks are called without a check for empty ones, so all four have to be set.
KeywordCellDelegate::KeywordCellDelegate(Callbacks callbacks, QObject* parent)
    : QStyledItemDelegate(parent), m_callbacks(std::move(callbacks))
{
}

int KeywordCellDelegate::rowHeight(const QFont& font)
{
    // One line of the term, one of chips, and 12 pixels: 4 between the lines, as in tagLine, and 8
    // shared above and below. A body line of 16 and a chip of 17 give 45.
    return QFontMetrics(font).height() + chipHeight(font) + 12;
}

void KeywordCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();  // the term is drawn below, beside its seal
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
    // The chips in this layout are matched with the tags by index, here and in the other methods,
    // so cellChips has to offer tags from the front of the list in their order.
    const TagLine line = tagLine(option, index);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // The painter is shared with the view's other cells, so the clip, font, pen and render hint
    // set below must be undone by restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Elided to the same width that tagLine used to place the seal, so a long term stops before
    // it.
    painter->drawText(line.term, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(index.data().toString(), Qt::ElideRight, line.term.width()));
    if (!line.seal.isEmpty()) {
        // Blue on the plain row; on the selection's own blue it takes the selected text's colour to stay seen.
        symbols::paint(*painter, QRectF(line.seal), QStringLiteral("checkmark.seal.fill"),
                       selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Blue, palette));
    }
    painter->setFont(chipFont(option.font));
    const QColor ink = selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Secondary, palette);
    QColor fill = ink;
    // The chips are a faint wash of their own text colour; a selected row gets a stronger one, 20
    // % instead of 12 %, to stand out from the highlight.
    fill.setAlphaF(fill.alphaF() * (selected ? 0.2 : 0.12));
    for (qsizetype i = 0; i < line.chips.size(); ++i) {
        QPainterPath path;
        path.addRoundedRect(QRectF(line.chips[i]), 4, 4);
        painter->fillPath(path, fill);
        painter->setPen(ink);
        painter->drawText(line.chips[i], Qt::AlignCenter, tags[i]);
    }
    if (!line.more.isEmpty()) {
        painter->setPen(ink);
        painter->drawText(line.more, Qt::AlignCenter, moreText(line.hidden.size()));
    }
    symbols::paint(*painter, QRectF(line.edit), tags.isEmpty() ? QStringLiteral("plus.circle") : QStringLiteral("tag"),
                   ink);
    symbols::paint(*painter, QRectF(suggestRect(option)), QStringLiteral("sparkles"),
                   selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Purple, palette));
    painter->restore();
}

QRect KeywordCellDelegate::suggestRect(const QStyleOptionViewItem& option)
{
    // The caption font's line height sets the icon's size, so it grows with the text. For a cell
    // from 0 to 199 and a side of 14, the left edge is 199 - 14 - 6 = 179.
    const int side = QFontMetrics(textstyle::font(TextStyle::Caption, option.font)).height();
    return {option.rect.right() - side - 6, option.rect.center().y() - side / 2, side, side};
}

QSize KeywordCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Never lower than the two lines need, but the base class's height wins if it is larger.
    size.setHeight(std::max(size.height(), rowHeight(option.font)));
    return size;
}

QList<RowControl> KeywordCellDelegate::rowControls(const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    const QString term = index.data().toString();
    const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
    const TagLine line = tagLine(option, index);
    const bool favorite = index.data(KeywordTableModel::FavoriteRole).toBool();
    QList<RowControl> controls;
    // The controls go from the heart through the shown chips to the edit button and the stars. The
    // count of hidden tags is left out because it has no click action, only a tooltip.
    controls.append({heartRect(option, index), index.data(KeywordTableModel::FavoriteLabelRole).toString(),
                     favorite ? KeywordTableModel::tr("Unfavorite") : KeywordTableModel::tr("Favorite")});
    for (qsizetype i = 0; i < line.chips.size(); ++i)
        controls.append({line.chips[i], tags[i], filterText(tags[i])});
    controls.append({line.edit, KeywordTableModel::tr("Edit tags of %1").arg(term), KeywordTableModel::tr("Edit tags")});
    controls.append({suggestRect(option), KeywordTableModel::tr("Get keyword suggestions for %1").arg(term),
                     KeywordTableModel::tr("Get suggestions based on this term")});
    return controls;
}

bool KeywordCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton) {
            // The heart and the stars are tested first, as neither needs the tag layout.
            if (heartRect(option, index).contains(at)) {
                m_callbacks.onHeart(index);
                return true;
            }
            if (suggestRect(option).contains(at)) {
                m_callbacks.onSuggest(index);
                return true;
            }
            const TagLine line = tagLine(option, index);
            // A local copy, so the tag passed to the callback stays valid even if filtering
            // changes the model during the call.
            const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
            for (qsizetype i = 0; i < line.chips.size(); ++i) {
                if (line.chips[i].contains(at)) {
                    m_callbacks.onTapTag(tags[i]);
                    return true;
                }
            }
            if (line.edit.contains(at)) {
                // The button's rectangle goes along so that the receiver can place an editor next
                // to it.
                m_callbacks.onEditTags(index, line.edit);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool KeywordCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        QString tip;
        const TagLine line = tagLine(option, index);
        if (heartRect(option, index).contains(event->pos())) {
            tip = index.data(KeywordTableModel::FavoriteRole).toBool() ? KeywordTableModel::tr("Unfavorite")
                                                                         : KeywordTableModel::tr("Favorite");
        } else if (suggestRect(option).contains(event->pos())) {
            tip = KeywordTableModel::tr("Get suggestions based on this term");
        } else if (line.more.contains(event->pos())) {
            tip = line.hidden.join(QStringLiteral(", "));
        } else if (line.term.contains(event->pos())
                   && QFontMetrics(option.font).horizontalAdvance(index.data().toString()) > line.term.width()) {
            tip = index.data().toString();  // shortened in the cell
        } else {
            const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
            for (qsizetype i = 0; i < line.chips.size(); ++i) {
                if (line.chips[i].contains(event->pos()))
                    tip = filterText(tags[i]);
            }
            if (line.edit.contains(event->pos()))
                tip = KeywordTableModel::tr("Edit tags");
        }
        // An empty tip means that no part was hit, and the base class then shows whatever tooltip
        // the model has.
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QRect KeywordCellDelegate::heartRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style decides where the decoration goes, so the clickable area has to come from the same
    // style and option that paint uses.
    return style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
}

KeywordCellDelegate::TagLine KeywordCellDelegate::tagLine(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QFont font = chipFont(option.font);
    const QFontMetrics metrics(font);
    const QFontMetrics bodyMetrics(option.font);
    const int height = chipHeight(option.font);
    const int block = bodyMetrics.height() + 4 + height;
    // Centres both lines as one block, starting at the cell's top if the row is lower than the
    // block. With a row of 45 and a block of 16 + 4 + 17 = 37, the term starts 4 pixels down.
    const int termTop = option.rect.top() + std::max(0, (option.rect.height() - block) / 2);
    const int top = termTop + bodyMetrics.height() + 4;
    const int left = text.left() + 2;
    const int right = suggestRect(option).left() - 6;
    const int side = QFontMetrics(textstyle::font(TextStyle::Caption, option.font)).height();
    TagLine line;

    const bool sealed = index.data(KeywordTableModel::TrackedInMetadataRole).toBool();
    // A sealed term gives up the seal's side and a gap of 6. With left 40, right 173 and side 14,
    // that leaves 133 - 20 = 113 pixels.
    const int termRoom = std::max(0, right - left - (sealed ? side + 6 : 0));
    const int termWidth = std::min(termRoom, bodyMetrics.horizontalAdvance(index.data().toString()));
    line.term = QRect(left, termTop, termRoom, bodyMetrics.height());
    if (sealed)
        line.seal = QRect(left + termWidth + 6, termTop + (bodyMetrics.height() - side) / 2, side, side);

    const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
    const QStringList offered = keywords::keywordtags::cellChips(tags);
    // The most chips that fit with the count of the rest and the edit button after them.
    qsizetype shown = offered.size();
    // Tries all offered chips first, then one fewer each time. Each takes its text plus 10 of
    // padding and a gap of 4. With left 40, right 173, side 14 and chips of 40 and 50 among three
    // tags, both chips and a "+1" of 12 end at 174, and the edit button no longer fits. One chip
    // and a "+2" end at 110, and the button ends at 124. If none fits, shown reaches 0 and every
    // tag is counted.
    for (; shown > 0; --shown) {
        int x = left;
        for (qsizetype i = 0; i < shown; ++i)
            x += metrics.horizontalAdvance(offered[i]) + 10 + 4;
        if (tags.size() > shown)
            x += metrics.horizontalAdvance(moreText(tags.size() - shown)) + 4;
        if (x + side <= right)
            break;
    }
    int x = left;
    // Must advance by the same widths and gaps as the loop above, or the chips that were found to
    // fit would run past the end.
    for (qsizetype i = 0; i < shown; ++i) {
        const int width = metrics.horizontalAdvance(offered[i]) + 10;
        line.chips.append(QRect(x, top, width, height));
        x += width + 4;
    }
    // Taken from all tags, not just the offered ones: with five tags, three offered and two shown,
    // three are hidden.
    line.hidden = tags.mid(shown);
    if (!line.hidden.isEmpty()) {
        const int width = metrics.horizontalAdvance(moreText(line.hidden.size()));
        // As high as a chip although it has no background, which gives its tooltip a larger
        // target.
        line.more = QRect(x, top, width, height);
        x += width + 4;
    }
    line.edit = QRect(x, top + (height - side) / 2, side, side);
    return line;
}

QFont KeywordCellDelegate::chipFont(const QFont& body)
{
    return textstyle::font(TextStyle::Caption2, body);
}

int KeywordCellDelegate::chipHeight(const QFont& body)
{
    // Two pixels of padding above and below the chip's text.
    return QFontMetrics(chipFont(body)).height() + 4;
}

QString KeywordCellDelegate::moreText(qsizetype hidden)
{
    return KeywordTableModel::tr("+%1").arg(hidden);
}

QString KeywordCellDelegate::filterText(const QString& tag)
{
    return KeywordTableModel::tr("Filter by '%1'").arg(tag);
}
