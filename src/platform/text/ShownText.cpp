#include "platform/text/ShownText.h"

#include "platform/text/Text.h"

namespace text {

namespace {

const QChar kEllipsis(0x2026);

// `s` cut to `budget` units of whole characters, with an ellipsis in place of what is cut.
QString cut(const QString& s, qsizetype budget)
{
    if (s.size() <= budget)
        return s;
    return prefixWithinBudget(s, budget - 1) + kEllipsis;
}

} // namespace

QString shownName(const QString& name)
{
    return cut(name, kShownNameLength);
}

QString shownSummary(const QString& summary, int lines)
{
    // Only the head can be shown, so only the head is searched for line ends.
    const QStringView head = QStringView(summary).left(kShownSummaryLength + 1);
    qsizetype end = -1;  // the line break after the last line shown, when there is one
    qsizetype from = 0;
    for (int line = 0; line < lines; ++line) {
        const qsizetype next = head.indexOf(u'\n', from);
        if (next < 0)
            break;
        if (line == lines - 1)
            end = next;
        from = next + 1;
    }
    if (end < 0 || end == summary.size() - 1)
        return cut(end < 0 ? summary : summary.left(end), kShownSummaryLength);
    // Lines are left out: the ellipsis says so.
    return prefixWithinBudget(summary.left(end), kShownSummaryLength - 1) + kEllipsis;
}

} // namespace text
