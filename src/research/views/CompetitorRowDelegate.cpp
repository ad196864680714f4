/*
 * Paints one competitor per row: icon on the left, up to three lines of text in the middle, the
 * count on the right and a divider below. The size hint and the painting share the same paddings,
 * icon side and text styles, so a change to one layout has to be made in both. Icons come from a
 * cache member that is asked at each paint and that has the list's viewport repainted through a
 * callback.
 */
#include "research/views/CompetitorRowDelegate.h"

#include "platform/http/RemoteImages.h"
#include "research/views/CompetitorListModel.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/IconFill.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

using competitors::CompetitorEntry;

namespace {

constexpr int kIcon = 42;
static_assert(kIcon <= RemoteImages::kLargestDrawnSide, "downloaded icons are kept no larger");
constexpr int kPadX = 16;
constexpr int kPadY = 10;
constexpr int kGap = 12;
constexpr int kCountWidth = 90;

} // namespace

// The first callback turns an image into a pixmap filling the icon square; the second repaints the
// whole viewport, as it is not told which rows show the icon. The list is also the delegate's
// parent, which ties the delegate's lifetime to it.
CompetitorRowDelegate::CompetitorRowDelegate(QListView* list)
    : QStyledItemDelegate(list)
    , m_list(list)
    , m_icons(this, [](const QImage& image) { return QPixmap::fromImage(iconFilled(image, QSize(kIcon, kIcon))); },
              [list] { list->viewport()->update(); })
{
}

QSize CompetitorRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height allows for all three text lines and the two gaps of 2 between them, whatever the
    // entry holds, so rows come out equally high. With texts adding up to 50, a row is 50 + 20 =
    // 70 high; it never falls below 42 + 20 = 62.
    const QFont body = option.font;
    const int texts = QFontMetrics(textstyle::font(TextStyle::Body, body)).height()
                      + QFontMetrics(textstyle::font(TextStyle::Caption, body)).height()
                      + QFontMetrics(textstyle::font(TextStyle::Caption2, body)).height() + 4;
    return {kPadX * 2 + kIcon + kGap + kCountWidth, std::max(kIcon, texts) + kPadY * 2};
}

QPixmap CompetitorRowDelegate::icon(const std::optional<QString>& address) const
{
    return m_icons.icon(address);
}

void CompetitorRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The entry is read whole from the model, not through roles. With another model set on the
    // view, a proxy included, the cast gives null and the row stays blank.
    const auto* model = qobject_cast<const CompetitorListModel*>(index.model());
    if (!model)
        return;
    const CompetitorEntry& entry = model->entryAt(index.row());
    // Paired with the restore at the end, so that pen, font and clip don't leak into the next row.
    // The early return above comes before it and leaves the pair balanced.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QPalette& palette = option.palette;

    // The icon, filling its rounded square (cropped to keep its aspect), or a faint square.
    const QRect square(row.left(), row.center().y() - kIcon / 2, kIcon, kIcon);
    QPainterPath clip;
    clip.addRoundedRect(square, 9, 9);
    const QPixmap image = icon(entry.iconURL);
    if (image.isNull()) {
        QColor fill = colors::color(ColorRole::Secondary, palette);
        fill.setAlphaF(0.2);
        painter->fillPath(clip, fill);
    } else {
        painter->setClipPath(clip);
        painter->drawPixmap(square.topLeft(), image);
        // The count and the texts lie outside the icon's square and would be cut away if its clip
        // stayed on.
        painter->setClipping(false);
    }

    // The count on the right, its noun under it.
    const QRect counts(row.right() - kCountWidth + 1, row.top(), kCountWidth, row.height());
    QFont countFont = textstyle::font(TextStyle::Title3, option.font);
    countFont.setBold(true);
    const QFont nounFont = textstyle::font(TextStyle::Caption2, option.font);
    const int countHeight = QFontMetrics(countFont).height();
    const int nounHeight = QFontMetrics(nounFont).height();
    // Centres number and noun as one block: heights of 20 and 12 with the gap of 2 make 34, so the
    // block starts 17 above the middle.
    const int countTop = counts.center().y() - (countHeight + 2 + nounHeight) / 2;
    painter->setFont(countFont);
    painter->setPen(colors::color(ColorRole::Primary, palette));
    painter->drawText(QRect(counts.left(), countTop, counts.width(), countHeight), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(entry.appearances));
    painter->setFont(nounFont);
    painter->setPen(colors::color(ColorRole::Secondary, palette));
    painter->drawText(QRect(counts.left(), countTop + countHeight + 2, counts.width(), nounHeight),
                      Qt::AlignRight | Qt::AlignVCenter,
                      entry.appearances == 1 ? CompetitorListModel::tr("appearance") : CompetitorListModel::tr("appearances"));

    // Name, developer and terms, each on one line, cut at the end.
    const int textLeft = square.right() + 1 + kGap;
    // What is left between icon and count, a gap on either side. In a row 400 wide starting at 0,
    // the text begins at 70 and the count at 294, leaving 212.
    const int textWidth = counts.left() - kGap - textLeft;
    struct Line {
        QString text;
        QFont font;
        ColorRole role;
    };
    QFont nameFont = textstyle::font(TextStyle::Body, option.font);
    nameFont.setWeight(QFont::DemiBold);
    // Only the name is certain. A missing developer or empty term set adds no line, and the block
    // is centred on the lines there are instead of leaving a hole.
    QList<Line> lines{{entry.name, nameFont, ColorRole::Primary}};
    if (entry.artistName)
        lines.append({*entry.artistName, textstyle::font(TextStyle::Caption, option.font), ColorRole::Secondary});
    if (!entry.keywordTerms.isEmpty())
        lines.append({competitors::competitorTermsSummary(entry.keywordTerms), nounFont, ColorRole::Tertiary});
    int height = 0;
    for (const Line& line : lines)
        height += QFontMetrics(line.font).height();
    // One gap fewer than there are lines: three lines give 4, the same 4 the size hint adds.
    height += 2 * int(lines.size() - 1);
    int y = row.center().y() - height / 2;
    for (const Line& line : std::as_const(lines)) {
        const QFontMetrics metrics(line.font);
        painter->setFont(line.font);
        painter->setPen(colors::color(line.role, palette));
        painter->drawText(QRect(textLeft, y, textWidth, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(line.text, Qt::ElideRight, textWidth));
        y += metrics.height() + 2;
    }

    // The divider under every row.
    QColor rule = colors::color(ColorRole::Secondary, palette);
    rule.setAlphaF(0.25);
    painter->setPen(rule);
    // Drawn along the full item rectangle, not the padded one, so the line runs from edge to edge.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
