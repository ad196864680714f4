#include "editor/StoredLineBreaks.h"

#include <algorithm>

namespace storedlinebreaks {

namespace {

// What QTextDocument takes for the end of a paragraph when plain text is put into it.
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Where, in `stored`, the shown characters `first` and `end` start; one walk through the text.
std::pair<qsizetype, qsizetype> storedOffsets(const QString& stored, qsizetype first, qsizetype end)
{
    qsizetype shownAt = 0;
    qsizetype i = 0;
    qsizetype firstAt = stored.size();
    while (i < stored.size() && shownAt < end) {
        if (shownAt == first)
            firstAt = i;
        const bool crlf = stored.at(i) == u'\r' && i + 1 < stored.size() && stored.at(i + 1) == u'\n';
        i += crlf ? 2 : 1;
        ++shownAt;
    }
    if (shownAt == first)
        firstAt = i;
    return {firstAt, i};
}

} // namespace

QString shown(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (!isBreak(c)) {
            out.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < stored.size() && stored.at(i + 1) == u'\n')
            ++i;
        out.append(u'\n');
    }
    return out;
}

QString applyEdit(const QString& stored, const QString& before, const QString& after)
{
    if (before == after)
        return stored;
    if (shown(stored) != before)
        return after;
    // The changed span: what lies before and after it is the same in both shown texts.
    const qsizetype limit = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < limit && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < limit - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const auto [from, to] = storedOffsets(stored, prefix, before.size() - suffix);
    return stored.left(from) + after.mid(prefix, after.size() - prefix - suffix) + stored.mid(to);
}

} // namespace storedlinebreaks
