#include "ui/widgets/WrapAnywhereLabel.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The width a wrapped text asks for when its column has room: about as much as a wrapped label asks.
constexpr int kPreferredCharacters = 40;
// The least it takes: a few letters a line.
constexpr int kLeastCharacters = 4;

} // namespace

WrapAnywhereLabel::WrapAnywhereLabel(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // Drawn on whatever it stands on, as a label is.
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapAnywhereLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setPlainText(text);
    relayout();
}

void WrapAnywhereLabel::setMostLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_mostLines)
        return;
    m_mostLines = lines;
    relayout();
}

int WrapAnywhereLabel::heightForWidth(int width) const
{
    const int height = wholeHeight(width);
    if (m_mostLines > 0)
        return std::min(height, m_mostLines * fontMetrics().lineSpacing() + 2 * frameWidth());
    return height;
}

int WrapAnywhereLabel::wholeHeight(int width) const
{
    if (m_measured.first == width)
        return m_measured.second;
    // Laid out apart from the shown document, whose own width the widget keeps.
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    const int frame = 2 * frameWidth();
    measured->setTextWidth(std::max(1, width - frame));
    const int height = int(std::ceil(measured->size().height())) + frame;
    m_measured = {width, height};
    return height;
}

QSize WrapAnywhereLabel::sizeHint() const
{
    if (!m_natural) {
        // The width of its longest line unwrapped, laid out apart from the shown document.
        const std::unique_ptr<QTextDocument> measured(document()->clone());
        m_natural = int(std::ceil(measured->idealWidth())) + 2 * frameWidth();
    }
    const int width = std::clamp(*m_natural, minimumSizeHint().width(),
                                 std::max(minimumSizeHint().width(),
                                          fontMetrics().averageCharWidth() * kPreferredCharacters));
    return {width, heightForWidth(width)};
}

QSize WrapAnywhereLabel::minimumSizeHint() const
{
    const int width = fontMetrics().averageCharWidth() * kLeastCharacters + 2 * frameWidth();
    const int oneLine = fontMetrics().height() + 2 * frameWidth();
    if (m_mostLines == 0)
        return {width, oneLine};
    return {width, std::max(oneLine, heightForWidth(this->width()))};
}

void WrapAnywhereLabel::resizeEvent(QResizeEvent* event)
{
    const int before = m_mostLines > 0 ? heightForWidth(event->oldSize().width()) : 0;
    QTextEdit::resizeEvent(event);
    settleScrollBar();
    // With a line limit its least height follows its width.
    if (m_mostLines > 0 && heightForWidth(width()) != before)
        updateGeometry();
}

void WrapAnywhereLabel::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

void WrapAnywhereLabel::relayout()
{
    m_measured = {-1, 0};
    m_natural.reset();
    settleScrollBar();
    updateGeometry();
}

void WrapAnywhereLabel::settleScrollBar()
{
    // A text taller than the label scrolls, with a bar; one shown whole needs none. Left to Qt ("as needed"), a text
    // that fits the label only without the bar has two steady states, and may land in the wrong one: with the bar,
    // its lines are narrower, wrap once more, and then do need the bar, leaving a line cut at the label's foot. The
    // label decides from the text's height at its whole width.
    const bool scrolls = m_mostLines > 0 && wholeHeight(width()) > height();
    const Qt::ScrollBarPolicy policy = scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}
