#include "ui/widgets/ClampText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace clamptext {

QTextOption wrapping()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QString clamped(const QString& text, const QFont& font, qreal width, int maxLines, qreal maxHeight, bool alreadyCut)
{
    if (text.isEmpty() || width <= 0)
        return text;
    QString laid = text;
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    int lines = 0;
    qreal used = 0;
    qsizetype lastStart = 0;
    bool overflows = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const bool tooMany = maxLines > 0 && lines >= maxLines;
        const bool tooTall = maxHeight > 0 && lines > 0 && used + line.height() > maxHeight;
        if (tooMany || tooTall) {
            overflows = true;
            break;
        }
        ++lines;
        used += line.height();
        lastStart = line.textStart();
    }
    layout.endLayout();
    if (!overflows && !alreadyCut)
        return text;
    // The last line shown: as much of what follows as the line takes, and the ellipsis.
    QString rest = text.mid(lastStart);
    const qsizetype lineEnd = rest.indexOf(u'\n');
    if (lineEnd >= 0)
        rest.truncate(lineEnd);
    const QString ellipsis(QChar(0x2026));
    // A pixel narrower than the line: a layout rounds the width of "…" otherwise than the metrics do.
    QString last = QFontMetricsF(font).elidedText(rest + ellipsis, Qt::ElideRight, std::max<qreal>(width - 1, 1));
    if (!last.endsWith(ellipsis))
        last += ellipsis;
    return text.left(lastStart) + last;
}

} // namespace clamptext
