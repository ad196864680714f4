/*
 * Paints the gauge columns of the keywords table and tells which tooltip belongs to the point
 * under the mouse. Both paint and parts turn the index into a KeywordRow with rowOf and then place
 * things with the same small helpers (ringColumn, rankCell, countryCell, topAppRect, tierRect), so
 * a layout change made in a helper reaches drawing and tooltips together. helpEvent searches the
 * list that parts returns. Both paths share one set of fonts, kept for the last body font seen,
 * and the icon cache calls back to repaint the top apps column.
 */
#include "keywords/views/KeywordGaugeDelegate.h"

#include "keywords/engine/KeywordRow.h"
#include "keywords/engine/WeeklySearches.h"
#include "keywords/views/KeywordTableModel.h"
#include "ui/theme/ColorRole.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

using keywords::KeywordRow;
using namespace keywordpaint;

namespace {

// Left inset of every painted part. The minimum widths below add it on the right as well.
constexpr qreal kPadding = 6;
// Bounds the icon loops in paint and parts and sets the column's minimum width, so the three stay
// in agreement.
constexpr qsizetype kShownTopApps = 4;

// Gives null unless the index comes straight from a KeywordTableModel and its row exists; an index
// of a proxy model fails the cast, and an invalid index has no model at all. The pointer refers to
// the model's own row, so use it within the current call and don't keep it.
const KeywordRow* rowOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const KeywordTableModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return nullptr;
    return &model->rowAt(index.row());
}

qreal gaugeLineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// Two decimals, so 1.5 reads "×1.50", and a dash without a ratio. Drawing, the plate's width and
// the tooltip area all use this text, which keeps them equally wide.
QString rowRatioText(const KeywordRow& row)
{
    return row.popDiffRatio ? QStringLiteral("×%1").arg(*row.popDiffRatio, 0, 'f', 2) : QStringLiteral("\u2014");
}

// Where the parts of one cell go: computed the same way for painting and for the tooltip under the mouse.
struct RingColumn {
    QRectF ring;
    QRectF below;
};

RingColumn ringColumn(const QRectF& cell, const Fonts& fonts)
{
    const qreal below = gaugeLineHeight(fonts.caption2Mono);
    const qreal top = cell.center().y() - (kRingDiameter + 1 + below) / 2;
    return {QRectF(cell.left() + kPadding, top, kRingDiameter, kRingDiameter),
            QRectF(cell.left() + kPadding, top + kRingDiameter + 1, cell.width() - 2 * kPadding, below)};
}

// `font` points into the Fonts given to rankCell, so this value must not outlive them.
struct RankCell {
    QString text;
    const QFont* font = nullptr;
    ColorRole color = ColorRole::Secondary;
    QRectF textRect;
    keywords::TrendIndicatorFace trend;
    QPointF trendAt;
    QRectF trendRect;
    QRectF sparkline;
};

// Picks the text first, because its font and measured width decide where the trend and the
// sparkline go. There are three cases: a known position, a latest rank without a position, and no
// latest rank. Each must set `font`, which is dereferenced below.
RankCell rankCell(const QRectF& cell, const KeywordRow& row, const Fonts& fonts)
{
    RankCell rank;
    if (row.latestRankPosition) {
        rank.text = QStringLiteral("#%1").arg(*row.latestRankPosition);
        rank.font = &fonts.body;
        rank.color = keywords::rankColor(*row.latestRankPosition);
    } else if (row.hasLatestRank) {
        rank.text = KeywordTableModel::tr("not top 200");
        rank.font = &fonts.caption;
    } else {
        rank.text = QStringLiteral("\u2014");
        rank.font = &fonts.body;
    }
    rank.trend = keywords::trendIndicatorFace(row.trend);
    const QSizeF trendSize = trendIndicatorSize(rank.trend, fonts);
    // The first line is as high as the taller of text and trend, so the sparkline under it clears
    // both.
    const qreal line = std::max(gaugeLineHeight(*rank.font), trendSize.height());
    const qreal top = cell.center().y() - (line + 1 + kSparklineHeight) / 2;
    const qreal left = cell.left() + kPadding;
    rank.textRect = QRectF(left, top, QFontMetricsF(*rank.font).horizontalAdvance(rank.text), line);
    // The trend follows 4 after the measured text and is centred on the line: one 12 high in a
    // line of 16 starts 2 below its top.
    rank.trendRect = QRectF(QPointF(rank.textRect.right() + 4, top + (line - trendSize.height()) / 2), trendSize);
    rank.sparkline = QRectF(left, top + line + 1, kSparklineWidth, kSparklineHeight);
    return rank;
}

struct CountryCell {
    QString code;
    QRectF codeRect;
    keywords::LocaleChipsFace chips;
    LocaleChipsLayout layout;
};

// The code is measured in upper case, as it is drawn, and the chips start 6 to the right of it.
// countryMinimumWidth repeats these offsets, so change both together.
CountryCell countryCell(const QRectF& cell, const KeywordRow& row, const Fonts& fonts)
{
    CountryCell country;
    country.code = row.country.toUpper();
    const qreal height = gaugeLineHeight(fonts.captionMono);
    country.codeRect = QRectF(cell.left() + kPadding, cell.center().y() - height / 2,
                              QFontMetricsF(fonts.captionMono).horizontalAdvance(country.code), height);
    country.chips = keywords::localeChipsFace(row.localesForStorefront, row.localesIncluded);
    country.layout = layoutLocaleChips(country.chips, country.codeRect.right() + 6, cell.center().y(), fonts);
    return country;
}

// Slot i starts i × (side + 4) after the padding. With a side of 22 the third icon, i = 2, starts
// at 6 + 2 × 26 = 58 from the cell's left edge.
QRectF topAppRect(const QRectF& cell, qsizetype i)
{
    return QRectF(cell.left() + kPadding + qreal(i) * (kTopAppIconSide + 4), cell.center().y() - kTopAppIconSide / 2.0,
                  kTopAppIconSide, kTopAppIconSide);
}

// A rounded plate of the view's plain background, under a part that must read as on an unselected row.
void paintPlate(QPainter& painter, const QRectF& rect, const QPalette& palette, qreal radius)
{
    // Pen, brush and antialiasing must not leak into what the caller draws on top of the plate.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// The pill has its own size whatever the cell's width; paint uses the rect for both the plate and
// the pill, and parts for the tooltip.
QRectF tierRect(const QRectF& cell, const keywords::TargetFace& face, const Fonts& fonts)
{
    const QSizeF size = tierPillSize(face, fonts);
    return QRectF(QPointF(cell.left() + kPadding, cell.center().y() - size.height() / 2), size);
}

} // namespace

// The table is the parent and so deletes the delegate. m_table is a guarded pointer that turns
// null when the table goes, which iconArrived checks, since an icon can come in at any time.
KeywordGaugeDelegate::KeywordGaugeDelegate(QTableView* table)
    : QStyledItemDelegate(table)
    , m_table(table)
    , m_icons(this, roundedIcon, [this] { iconArrived(); })
{
}

KeywordGaugeDelegate::~KeywordGaugeDelegate() = default;

// The taller of the two stacks, ring with its text and rank with its sparkline, rounded up, plus 8
// of air. Stacks of 41.3 and 35 give 42 + 8 = 50. The rank line counts the larger of body and
// caption because rankCell uses either. The sums repeat the gaps of 1 in ringColumn and rankCell.
int KeywordGaugeDelegate::rowHeight(const QFont& font)
{
    const Fonts fonts(font);
    const qreal ring = kRingDiameter + 1 + gaugeLineHeight(fonts.caption2Mono);
    const qreal rank = std::max(gaugeLineHeight(fonts.body), gaugeLineHeight(fonts.caption)) + 1 + kSparklineHeight;
    return int(std::ceil(std::max(ring, rank))) + 8;
}

// Runs the real chip layout on a worst case and reads off its right edge, instead of adding up
// chip sizes by hand.
int KeywordGaugeDelegate::countryMinimumWidth(const QFont& font)
{
    const Fonts fonts(font);
    // A country of five locales: four flags and "+1", after the widest two-letter code.
    const QStringList locales{QStringLiteral("en-GB"), QStringLiteral("cy-GB"), QStringLiteral("gd-GB"),
                              QStringLiteral("ga-GB"), QStringLiteral("kw-GB")};
    const qreal code = QFontMetricsF(fonts.captionMono).horizontalAdvance(QStringLiteral("WW"));
    // The cell is taken to start at x = 0. The vertical centre can be 0 too, since just the right
    // edge is used.
    const LocaleChipsLayout layout =
        layoutLocaleChips(keywords::localeChipsFace(locales, {}), kPadding + code + 6, 0, fonts);
    return int(std::ceil(layout.right + kPadding));
}

// Icons, the gaps between them and the padding on both sides: with a side of 22 that is 12 + 88 +
// 12 = 112. The 4 is the gap in topAppRect.
int KeywordGaugeDelegate::topAppsMinimumWidth()
{
    return int(2 * kPadding) + kShownTopApps * kTopAppIconSide + (kShownTopApps - 1) * 4;
}

// Builds the fonts again only when the body font differs from the last one, as this runs for each
// painted cell. A call with another font destroys the previous set, so the reference is good for
// one paint or parts call and must not be stored.
const Fonts& KeywordGaugeDelegate::fonts(const QFont& body) const
{
    if (!m_fonts || m_fontsFor != body) {
        m_fonts = std::make_unique<Fonts>(body);
        m_fontsFor = body;
    }
    return *m_fonts;
}

QPixmap KeywordGaugeDelegate::icon(const std::optional<QString>& address) const
{
    return m_icons.icon(address);
}

// The callback doesn't say which address arrived, and one app can stand in several rows, so the
// column's whole visible strip is repainted.
void KeywordGaugeDelegate::iconArrived()
{
    if (!m_table)
        return;
    const int x = m_table->columnViewportPosition(KeywordTableModel::topApps);
    const int width = m_table->columnWidth(KeywordTableModel::topApps);
    m_table->viewport()->update(QRect(x, 0, width, m_table->viewport()->height()));
}

// Only raises the height to what the gauges need; the width stays the base class's.
QSize KeywordGaugeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), rowHeight(option.font)));
    return size;
}

// Draws in two layers: the style's own item without content, then the column's parts clipped to
// the cell. An index without a row, or a column not listed in the switch, gets just the first
// layer.
void KeywordGaugeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The item's background and selection as the style draws them, without its text.
    QStyleOptionViewItem item = option;
    // This fills the option from the model, so text and icon have to be cleared after it, or they
    // would show beneath the gauges.
    initStyleOption(&item, index);
    item.text.clear();
    item.icon = QIcon();
    const QWidget* widget = option.widget;
    // The option may come without a widget; the application's style then stands in.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const KeywordRow* row = rowOf(index);
    if (!row)
        return;
    // On a selected row the text colours follow the highlight's.
    QPalette palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // From here `palette` is for what lies directly on the selection's colour, and option.palette
    // for what gets a plate of its own.
    if (selected)
        palette.setColor(QPalette::WindowText, option.palette.color(QPalette::HighlightedText));
    const Fonts& f = fonts(option.font);
    const QRectF cell(option.rect);
    // The clip keeps parts wider than a narrow column out of the neighbouring cell. The restore at
    // the end must be reached, so the cases leave with break and not with return.
    painter->save();
    painter->setClipRect(option.rect);
    switch (KeywordTableModel::Column(index.column())) {
    case KeywordTableModel::tier: {
        const keywords::TargetFace face = keywords::targetFace(row->target);
        const QRectF pill = tierRect(cell, face, f);
        // The pill's faint tint needs the plain background under it: on the selection's colour its dot and
        // label would be hard to read, so a selected row shows it on its own plate, as an unselected one does.
        if (selected)
            paintPlate(*painter, pill, option.palette, 4);
        paintTierPill(*painter, pill, face, row->target == KeywordTarget::unknown, selected ? option.palette : palette, f);
        break;
    }
    case KeywordTableModel::country: {
        const CountryCell country = countryCell(cell, *row, f);
        painter->setFont(f.captionMono);
        painter->setPen(colors::color(ColorRole::Primary, palette));
        painter->drawText(country.codeRect, Qt::AlignLeft | Qt::AlignVCenter, country.code);
        paintLocaleChips(*painter, country.layout, country.chips, palette, f);
        break;
    }
    case KeywordTableModel::popularity: {
        const RingColumn column = ringColumn(cell, f);
        // The second value says whether higher is better: true for popularity, false for
        // difficulty. parts builds its faces with the same values, so ring and tooltip agree.
        paintMetricRing(*painter, column.ring, {row->popularity, true}, kRingLineWidth, palette, f);
        painter->setFont(f.caption2Mono);
        painter->setPen(colors::color(row->popularity ? ColorRole::Secondary : ColorRole::Tertiary, palette));
        painter->drawText(column.below, Qt::AlignLeft | Qt::AlignVCenter, keywords::weeklySearchesLabel(row->popularity));
        break;
    }
    case KeywordTableModel::difficulty: {
        const RingColumn column = ringColumn(cell, f);
        paintMetricRing(*painter, column.ring, {row->difficulty, false}, kRingLineWidth, palette, f);
        if (row->popDiffRatio) {
            painter->setFont(f.caption2MonoBold);
            // The ratio's colour is its meaning; on a selected row it keeps it on a plate of its own.
            const QString text = rowRatioText(*row);
            if (selected) {
                const QFontMetricsF metrics(f.caption2MonoBold);
                // Sticks out 2 on either side of the text: for a ratio 30 wide the plate is 34
                // wide. It is centred on the text line and measured in the bold font the ratio is
                // drawn in.
                const QRectF plate(column.below.left() - 2, column.below.center().y() - metrics.height() / 2,
                                   metrics.horizontalAdvance(text) + 4, metrics.height());
                paintPlate(*painter, plate, option.palette, 3);
            }
            painter->setPen(colors::color(keywords::ratioColor(*row->popDiffRatio), selected ? option.palette : palette));
        } else {
            painter->setFont(f.caption2);
            painter->setPen(colors::color(ColorRole::Tertiary, palette));
        }
        // Shared by both branches: the font and pen set above apply to the ratio or to its dash.
        painter->drawText(column.below, Qt::AlignLeft | Qt::AlignVCenter, rowRatioText(*row));
        break;
    }
    case KeywordTableModel::rank: {
        const RankCell rank = rankCell(cell, *row, f);
        painter->setFont(*rank.font);
        painter->setPen(colors::color(rank.color, palette));
        painter->drawText(rank.textRect, Qt::AlignLeft | Qt::AlignVCenter, rank.text);
        paintTrendIndicator(*painter, rank.trendRect.topLeft(), rank.trend, palette, f);
        paintSparkline(*painter, rank.sparkline, keywords::sparklineFace(row->history, rank.sparkline.size()), palette);
        break;
    }
    case KeywordTableModel::topApps: {
        const QList<TopAppSnapshot> apps = row->topApps();
        if (apps.isEmpty()) {
            painter->setFont(f.caption);
            painter->setPen(colors::color(ColorRole::Secondary, palette));
            painter->drawText(cell.adjusted(kPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u2014"));
            break;
        }
        for (qsizetype i = 0; i < apps.size() && i < kShownTopApps; ++i)
            paintTopAppIcon(*painter, topAppRect(cell, i).topLeft(), icon(apps[i].iconURL), palette);
        break;
    }
    default: break;
    }
    painter->restore();
}

// Works the layout out again from the option instead of remembering it from paint, so the option
// must carry the rect and font the cell was painted with. Parts that paint leaves out are not
// listed.
QList<KeywordGaugeDelegate::Part> KeywordGaugeDelegate::parts(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    const KeywordRow* row = rowOf(index);
    if (!row)
        return {};
    const Fonts& f = fonts(option.font);
    const QRectF cell(option.rect);
    QList<Part> found;
    switch (KeywordTableModel::Column(index.column())) {
    case KeywordTableModel::tier: {
        const keywords::TargetFace face = keywords::targetFace(row->target);
        found.append({tierRect(cell, face, f), keywords::tierToolTip(row->target)});
        break;
    }
    case KeywordTableModel::country: {
        const CountryCell country = countryCell(cell, *row, f);
        // Rects and faces are matched by index, so the layout must have been made from this same
        // face, as countryCell does.
        for (qsizetype i = 0; i < country.layout.chips.size(); ++i)
            found.append({country.layout.chips[i], country.chips.chips[i].toolTip});
        if (!country.chips.moreText.isEmpty())
            found.append({country.layout.more, country.chips.moreToolTip});
        if (country.chips.isEmpty())
            found.append({country.layout.empty, country.chips.emptyToolTip});
        break;
    }
    case KeywordTableModel::popularity:
        found.append({ringColumn(cell, f).ring, keywords::MetricRingFace{row->popularity, true}.toolTip()});
        break;
    case KeywordTableModel::difficulty: {
        const RingColumn column = ringColumn(cell, f);
        found.append({column.ring, keywords::MetricRingFace{row->difficulty, false}.toolTip()});
        if (row->popDiffRatio) {
            // The ratio has no tooltip of its own: over it the column's shows.
            const QFontMetricsF metrics(f.caption2MonoBold);
            // The empty tooltip makes helpEvent skip this part and go on to the base class.
            found.append({QRectF(column.below.left(), column.below.center().y() - metrics.height() / 2,
                                 metrics.horizontalAdvance(rowRatioText(*row)), metrics.height()),
                          QString()});
        }
        break;
    }
    case KeywordTableModel::rank: {
        const RankCell rank = rankCell(cell, *row, f);
        if (!rank.trend.isEmpty())
            found.append({rank.trendRect, rank.trend.toolTip});
        // Listed even when there is no trend, unlike the part above.
        found.append({rank.sparkline, keywords::trendSummary(row->history)});
        break;
    }
    case KeywordTableModel::topApps: {
        const QList<TopAppSnapshot> apps = row->topApps();
        for (qsizetype i = 0; i < apps.size() && i < kShownTopApps; ++i)
            found.append({topAppRect(cell, i), apps[i].name});
        break;
    }
    default: break;
    }
    return found;
}

// The first part that contains the mouse and has a tooltip wins. Help events of other kinds, and
// points that hit no such part, go to the base class.
bool KeywordGaugeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        for (const Part& part : parts(option, index)) {
            if (part.rect.contains(event->pos()) && !part.toolTip.isEmpty()) {
                QToolTip::showText(event->globalPos(), part.toolTip, view, part.rect.toAlignedRect());
                return true;
            }
        }
    }
    // Elsewhere in the cell: the column's own tooltip from the model.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
