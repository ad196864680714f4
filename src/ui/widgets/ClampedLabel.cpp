#include "ui/widgets/ClampedLabel.h"

#include "ui/widgets/ShortenedLabel.h"

#include <QTextLayout>

ClampedLabel::ClampedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width comes from the row; a long word must not widen the whole form.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ClampedLabel::setFullText(const QString& text)
{
    if (text == m_full)
        return;
    m_full = text;
    clamp();
}

void ClampedLabel::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    clamp();
}

void ClampedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    clamp();
}

void ClampedLabel::clamp()
{
    shortenedlabel::setShown(*this, m_full, clampedAt(contentsRect().width()));
}

QString ClampedLabel::clampedAt(int width) const
{
    if (m_maxLines <= 0 || width <= 0 || m_full.isEmpty())
        return m_full;
    // Laid out as the label wraps it, with each line break a forced break of the same length.
    QString laid = m_full;
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    bool overflows = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines > m_maxLines) {
            overflows = true;
            break;
        }
        lastStart = line.textStart();
    }
    layout.endLayout();
    if (!overflows)
        return m_full;
    const QString rest = m_full.mid(lastStart);
    const qsizetype lineEnd = rest.indexOf(u'\n');
    const QString last = lineEnd < 0 ? rest : rest.left(lineEnd);
    QString shown = fontMetrics().elidedText(last, Qt::ElideRight, width);
    if (shown == last)  // the last line fits, and the text goes on after it
        shown = fontMetrics().elidedText(last + QChar(0x2026), Qt::ElideRight, width);
    return m_full.left(lastStart) + shown;
}
