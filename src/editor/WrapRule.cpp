#include "editor/WrapRule.h"

#include <QTextBoundaryFinder>

namespace wraprule {

namespace {

// Whether the stretch [from, to) of `text` has two break opportunities further apart than the bound; scripts
// without spaces (Thai, Chinese, Japanese) have opportunities inside a run, which the line finder knows.
bool stretchIsUnbroken(const QString& text, qsizetype from, qsizetype to)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + from, to - from);
    qsizetype last = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return (to - from) - last > kLongestUnbroken;
        if (next - last > kLongestUnbroken)
            return true;
        last = next;
    }
}

} // namespace

bool needsWrapAnywhere(const QString& text)
{
    // Runs without white space are where a missing break can hide; the line finder reads only those.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        if (i - start > kLongestUnbroken && stretchIsUnbroken(text, start, i))
            return true;
        start = i + 1;
    }
    return false;
}

} // namespace wraprule
