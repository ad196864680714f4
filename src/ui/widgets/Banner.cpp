/*
 * Draws a tinted message row whose text wraps and is cut to a number of lines. BannerText replaces
 * the label's own measuring and painting: laidOut clamps the text for a width and measures the
 * result, and the height, the shown text and the painting all rely on it, so they agree on where
 * the text is cut. The label keeps the whole text, which becomes the tooltip while it is
 * shortened. Banner puts that text beside an optional symbol, with details under the text and
 * actions at the end of the row.
 */
#include "ui/widgets/Banner.h"

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ClampText.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A banner's text asks for at most this many "x" of its font as its width: a name of any length leaves the
// width of the pane it stands in to the pane.
constexpr int kWidestLineInXs = 80;

// QLabel keeps margin() apart from its contents margins, so both are added to get the space around
// the text.
QMargins around(const QLabel& label)
{
    const int margin = label.margin();
    return label.contentsMargins() + QMargins(margin, margin, margin, margin);
}

// The text's lines within `width`, laid out for drawing.
void layOutLines(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

QTextOption optionFor(const QString& text, Qt::Alignment alignment)
{
    // As a plain-text label: the text's own direction, and the alignment mirrored for right-to-left text.
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    QTextOption option = clamptext::wrapping();
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, alignment & Qt::AlignHorizontal_Mask));
    return option;
}

} // namespace

BannerText::BannerText(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// QLabel::setText is not virtual, so a call through a QLabel pointer would skip the geometry and
// tooltip updates made here.
void BannerText::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    updateGeometry();
    showWholeTextWhenShortened();
    update();
}

void BannerText::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateGeometry();
    showWholeTextWhenShortened();
    update();
}

std::pair<QString, int> BannerText::laidOut(int width) const
{
    const QMargins margins = around(*this);
    // At least 1, so that a label narrower than its margins still lays out at a positive width.
    const qreal inside = std::max(1, width - margins.left() - margins.right());
    const QString shown = clamptext::clamped(text(), font(), inside, m_maxLines, 0);
    QString laid = shown;
    // QTextLayout breaks lines at the line separator, not at a newline. Only this copy is changed;
    // the returned text keeps its newlines.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font());
    layout.setTextOption(optionFor(shown, alignment()));
    layOutLines(layout, inside);
    // An empty text would still lay out one blank line, so its height is set to 0 and only the
    // margins remain.
    const qreal height = text().isEmpty() ? 0 : layout.boundingRect().height();
    return {shown, int(std::ceil(height)) + margins.top() + margins.bottom()};
}

QString BannerText::shownText() const
{
    return laidOut(width()).first;
}

int BannerText::heightForWidth(int width) const
{
    return laidOut(width).second;
}

QSize BannerText::sizeHint() const
{
    const QMargins margins = around(*this);
    const QFontMetricsF metrics(font());
    qreal natural = 0;
    for (const QString& line : text().split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    // With an "x" 6 pixels wide the cap is 480: a 900 pixel line asks for 480 plus margins, and
    // the height is then measured for the text wrapped at that width.
    const qreal widest = kWidestLineInXs * metrics.horizontalAdvance(u'x');
    const int width = int(std::ceil(std::min(natural, widest))) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize BannerText::minimumSizeHint() const
{
    const QMargins margins = around(*this);
    const QFontMetrics metrics(font());
    // Room for three ellipses and one line of text, so a long message never keeps the pane from
    // getting narrow.
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")) * 3 + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

void BannerText::paintEvent(QPaintEvent*)
{
    const QRect inside = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    // Painted here instead of by QLabel, which would draw the whole text. The options and the line
    // layout must stay the same as in laidOut, or the lines would not fit the height the layout
    // was given.
    QString shown = laidOut(width()).first;
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, font());
    layout.setTextOption(optionFor(shown, alignment()));
    layOutLines(layout, inside.width());
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, inside.topLeft());
}

void BannerText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showWholeTextWhenShortened();
}

void BannerText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Another font changes both the height and where the text is cut, so the tooltip is
        // decided again as well.
        updateGeometry();
        showWholeTextWhenShortened();
    }
}

void BannerText::showWholeTextWhenShortened()
{
    const QString tip = isShortened() ? plainToolTip(text()) : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

Banner::Banner(const Look& look, QWidget* parent)
    : TintedPanel(look, parent)
    , m_symbol(new SymbolLabel(QString(), ColorRole::Primary, TextStyle::Caption, this))
    , m_text(new BannerText(this))
    , m_texts(new QVBoxLayout)
    , m_row(new QHBoxLayout(this))
{
    m_text->setObjectName(QStringLiteral("bannerText"));
    // A hidden widget takes no room in the row, so without a symbol the text starts right at the
    // padding.
    m_symbol->hide();
    setTextStyle(TextStyle::Caption);
    m_texts->setContentsMargins(0, 0, 0, 0);
    m_texts->setSpacing(2);
    m_texts->addWidget(m_text);
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(8);
    m_row->addWidget(m_symbol, 0, Qt::AlignTop);
    // The stretch gives the texts all the width that the symbol and the actions leave.
    m_row->addLayout(m_texts, 1);
}

void Banner::setMessage(const QString& symbol, const QString& text, ColorRole role)
{
    m_symbol->setSymbol(symbol);
    m_symbol->setRole(role);
    m_symbol->setVisible(!symbol.isEmpty());
    m_role = role;
    // A role set through setTextRole wins over the message's role here and in later messages; the
    // symbol still takes the message's role.
    tint::text(m_text, m_textRole.value_or(role));
    m_text->setText(text);
    // Comes after the symbol and text are set, so the notice is given with the new content in
    // place.
    accessibility::noticeChanged(*this);
}

void Banner::setText(const QString& text)
{
    m_text->setText(text);
    accessibility::noticeChanged(*this);
}

QString Banner::symbol() const
{
    return m_symbol->symbol();
}

void Banner::setTextStyle(TextStyle style, QFont::Weight weight)
{
    QFont font = textstyle::font(style);
    // Normal, as a weight, means the style's own weight is kept, so it can't be used to lighten a
    // bold style.
    if (weight != QFont::Normal)
        font.setWeight(weight);
    m_text->setFont(font);
}

void Banner::setTextRole(ColorRole role)
{
    m_textRole = role;
    tint::text(m_text, role);
}

void Banner::setSymbolStyle(TextStyle style)
{
    m_symbol->setStyle(style);
}

void Banner::setPadding(const QMargins& padding, int spacing)
{
    m_row->setContentsMargins(padding);
    m_row->setSpacing(spacing);
}

void Banner::addDetail(QWidget* detail)
{
    // Details stack under the message in the order they are added.
    m_texts->addWidget(detail);
}

void Banner::addDetail(QLayout* detail)
{
    m_texts->addLayout(detail);
}

void Banner::addAction(QWidget* action, Qt::Alignment alignment)
{
    m_row->addWidget(action, 0, alignment);
}
