/*
 * Lays out and paints one palette row, and answers tooltip requests over it from the same
 * geometry. Painting and tooltips both take the item from the model by row, look up its kind badge
 * and hand the two to one layout step, so the pointer is tested against the rectangles that were
 * drawn. That holds as long as both pass the same highlight and the same fonts, which are built
 * once with the delegate. The row's height comes from the fonts alone, whatever the item holds.
 */
#include "app/palette/views/PaletteRowDelegate.h"

#include "app/palette/PaletteText.h"
#include "app/palette/views/PaletteResultsModel.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/PlainToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Layout distances in pixels. Measuring and drawing share them, so a changed value moves both
// together.
constexpr int kPadH = 14;
constexpr int kPadV = 8;
constexpr int kSpacing = 10;
constexpr int kIconWidth = 22;
constexpr int kTagPadH = 5;  // inside the chip and the badge
constexpr int kTagPadV = 1;
constexpr int kBadgeSpacing = 3;

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// Defined here rather than in the header, which only declares it, so the members can change
// without touching code that includes the delegate.
struct PaletteRowDelegate::Fonts {
    QFont title = textstyle::font(TextStyle::Body);
    QFont subtitle = textstyle::font(TextStyle::Caption);
    QFont chip = textstyle::monospaced(TextStyle::Caption2);
    QFont badge = semibold(textstyle::font(TextStyle::Caption2));
    QFont mark = textstyle::font(TextStyle::Caption2);
};

namespace {

using Fonts = PaletteRowDelegate::Fonts;

// Where the parts of a row go, left to right; the same for drawing and for tooltips.
struct RowLayout {
    // A part the row lacks keeps its default QRect, which is null and contains no point. The
    // drawing code and the tooltip code both depend on that.
    QRect icon, title, subtitle, chip, badge, mark;
};

// Works inward from the right edge: the mark if highlighted, then the badge, then the chip if
// there is a shortcut. The title and subtitle get what remains after the icon. Highlighting a row
// therefore shifts its badge and chip left and narrows its title, which is why callers must pass
// the real highlight state.
RowLayout layoutRow(const QRect& rect, const PaletteItem& item, const palettetext::KindBadge& kind, bool highlighted,
                    const Fonts& fonts)
{
    RowLayout at;
    const QRect inner = rect.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const int middle = inner.center().y();
    const auto centred = [middle](int left, int width, int height) {
        return QRect(left, middle - height / 2, width, height);
    };
    at.icon = centred(inner.left(), kIconWidth, QFontMetrics(fonts.title).height());

    // QRect::right() is the last pixel inside, so one is added to make `right` the first pixel
    // outside. In a row 400 wide starting at 0 it is 399 - 14 + 1 = 386; a mark 12 wide then
    // starts at 374 and the badge ends at 364.
    int right = inner.right() + 1;
    if (highlighted) {
        const int size = QFontMetrics(fonts.mark).height();
        at.mark = centred(right - size, size, size);
        right = at.mark.left() - kSpacing;
    }
    const QFontMetrics badge(fonts.badge);
    // Padding on both sides, a square symbol as tall as the font, the gap and the word. With a 12
    // pixel font height and a 30 pixel word that is 10 + 12 + 3 + 30 = 55. drawBadge places its
    // parts by the same sums, so change the two together.
    const int badgeWidth = kTagPadH * 2 + badge.height() + kBadgeSpacing + badge.horizontalAdvance(kind.word);
    at.badge = centred(right - badgeWidth, badgeWidth, badge.height() + kTagPadV * 2);
    right = at.badge.left() - kSpacing;
    if (item.shortcut) {
        const QFontMetrics chip(fonts.chip);
        const int width = kTagPadH * 2 + chip.horizontalAdvance(*item.shortcut);
        at.chip = centred(right - width, width, chip.height() + kTagPadV * 2);
        right = at.chip.left() - kSpacing;
    }

    const int left = at.icon.right() + 1 + kSpacing;
    const int titleHeight = QFontMetrics(fonts.title).height();
    // Includes the one pixel gap above the subtitle, which is taken off again for the rectangle.
    // With a title of 20 and a subtitle of 15 the block is 20 + 16 = 36 high and starts 18 above
    // the middle; without a subtitle the title alone is centred.
    const int subtitleHeight = item.subtitle.isEmpty() ? 0 : QFontMetrics(fonts.subtitle).height() + 1;
    const int top = middle - (titleHeight + subtitleHeight) / 2;
    // In a very narrow row the right-hand parts can reach past the icon; the width then stops at 0
    // instead of going negative. The subtitle takes the same width.
    at.title = QRect(left, top, std::max(0, right - left), titleHeight);
    if (subtitleHeight > 0)
        at.subtitle = QRect(left, top + titleHeight + 1, at.title.width(), subtitleHeight - 1);
    return at;
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

// A title or subtitle as its one line shows it: cut to its room, ending in "…".
QString shownText(const QRect& rect, const QFont& font, const QString& text)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
}

void drawText(QPainter& painter, const QRect& rect, const QFont& font, const QColor& colour, const QString& text)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText(rect, font, text));
}

void drawChip(QPainter& painter, const QRect& rect, const QString& shortcut, const Fonts& fonts,
              const QPalette& palette)
{
    const QColor secondary = colors::color(ColorRole::Secondary, palette);
    QPainterPath path;
    // Inset by half the 0.5 pixel pen, since a stroke is centred on its path; the outline's outer
    // edge then falls on the rectangle and not beyond it.
    path.addRoundedRect(QRectF(rect).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    painter.fillPath(path, withAlpha(secondary, 0.12));
    painter.setPen(QPen(withAlpha(secondary, 0.3), 0.5));
    painter.drawPath(path);
    painter.setFont(fonts.chip);
    painter.setPen(secondary);
    painter.drawText(rect, Qt::AlignCenter, shortcut);
}

void drawBadge(QPainter& painter, const QRect& rect, const palettetext::KindBadge& badge, const Fonts& fonts,
               const QPalette& palette)
{
    const QColor tone = colors::color(badge.colour, palette);
    const QRectF capsule = QRectF(rect).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    // A radius of half the height turns both ends into half circles.
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, withAlpha(tone, 0.15));
    painter.setPen(QPen(withAlpha(tone, 0.35), 0.5));
    painter.drawPath(path);
    const int size = QFontMetrics(fonts.badge).height();
    const QRect symbol(rect.left() + kTagPadH, rect.top() + kTagPadV, size, size);
    symbols::paint(painter, symbol, badge.symbol, tone);
    painter.setFont(fonts.badge);
    painter.setPen(tone);
    // The word starts after the padding, the symbol and the gap, for example 5 + 12 + 3 = 20
    // pixels in.
    painter.drawText(rect.adjusted(kTagPadH + size + kBadgeSpacing, 0, -kTagPadH, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     badge.word);
}

} // namespace

// Keeps a reference to the model, so the model must outlive the delegate.
PaletteRowDelegate::PaletteRowDelegate(const PaletteResultsModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_fonts(std::make_unique<const Fonts>())
{
}

// Defaulted here because unique_ptr can delete Fonts only where the type is complete.
PaletteRowDelegate::~PaletteRowDelegate() = default;

// The highlight comes from the model, not from the view's selection state in the option. The index
// must be a row of that same model, since the item is read by row number alone.
void PaletteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PaletteItem& item = m_model.item(index.row());
    const bool highlighted = index.row() == m_model.highlight();
    const QPalette& palette = option.palette;
    const Fonts& fonts = *m_fonts;
    const palettetext::KindBadge kind = palettetext::kindBadge(item.kind);
    const RowLayout at = layoutRow(option.rect, item, kind, highlighted, fonts);

    // The view's painter is handed back as it came, so the font, pen and antialiasing set here do
    // not leak into whatever is drawn next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (highlighted)
        painter->fillRect(option.rect, withAlpha(colors::color(ColorRole::Accent, palette), 0.18));
    // The icon is a square of the shorter side: a column 22 wide and 18 high gives 18.
    const qreal iconSize = std::min(at.icon.width(), at.icon.height());
    const QRectF icon(at.icon.center().x() - iconSize / 2 + 0.5, at.icon.top(), iconSize, iconSize);
    symbols::paint(*painter, icon, item.icon, colors::color(kind.colour, palette));
    drawText(*painter, at.title, fonts.title, colors::color(ColorRole::Primary, palette), item.title);
    if (!at.subtitle.isNull())
        drawText(*painter, at.subtitle, fonts.subtitle, colors::color(ColorRole::Secondary, palette), item.subtitle);
    if (item.shortcut)
        drawChip(*painter, at.chip, *item.shortcut, fonts, palette);
    drawBadge(*painter, at.badge, kind, fonts, palette);
    if (highlighted)
        symbols::paint(*painter, at.mark, QStringLiteral("return"), colors::color(ColorRole::Secondary, palette));
    painter->restore();
}

// Reserves the subtitle line even when the item has none, so rows do not differ in height. With
// fonts 20 and 15 high that is 16 + 20 + 1 + 15 = 52.
QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int height = QFontMetrics(m_fonts->title).height() + 1 + QFontMetrics(m_fonts->subtitle).height();
    return {option.rect.width(), kPadV * 2 + height};
}

// Rebuilds the row's layout for the pointer position, since paint keeps none. The first part that
// contains the pointer decides the text; titles and subtitles pass their full and their elided
// form, so the two can be compared.
bool PaletteRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const PaletteItem& item = m_model.item(index.row());
    const palettetext::KindBadge kind = palettetext::kindBadge(item.kind);
    const RowLayout at = layoutRow(option.rect, item, kind, index.row() == m_model.highlight(), *m_fonts);
    QString help;
    if (at.badge.contains(event->pos()))
        help = kind.help;
    else if (item.shortcut && at.chip.contains(event->pos()))
        help = palettetext::shortcutToolTip(*item.shortcut);
    else if (at.title.contains(event->pos()))
        help = wholeTextToolTip(item.title, shownText(at.title, m_fonts->title, item.title));
    else if (at.subtitle.contains(event->pos()))
        help = wholeTextToolTip(item.subtitle, shownText(at.subtitle, m_fonts->subtitle, item.subtitle));
    // Over a gap or the icon there is nothing to tell, and a tooltip left from another part must
    // go.
    if (help.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), help, view);
    return true;
}
