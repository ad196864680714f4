/*
 * Edits a keyword's tag list and derives what is shown from it. The two changing functions build a
 * whole new list and hand it to setTags, while the others only read. Counting over an app's
 * keywords feeds the list of distinct tags, which in turn can serve as input for the suggestions.
 */
#include "keywords/engine/KeywordTags.h"

#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/text/Text.h"

#include <QHash>

#include <algorithm>

namespace keywords::keywordtags {

bool addTag(Keyword& keyword, const QString& typed)
{
    const QString tag = text::trimSpaces(typed);
    if (text::isBlank(tag))
        return false;
    // Folding serves the comparison only; the tag keeps its typed case, so "Brand" is stored as
    // "Brand" but refused once "brand" is there.
    const QString folded = tag.toLower();
    const QStringList& current = keyword.tags();
    if (std::any_of(current.cbegin(), current.cend(),
                    [&folded](const QString& t) { return text::canonicallyEqual(t.toLower(), folded); }))
        return false;
    keyword.setTags(current + QStringList{tag});
    return true;
}

void toggle(Keyword& keyword, const QString& tag, bool isCurrent)
{
    QStringList tags = keyword.tags();
    // The caller's flag alone picks the branch; the list is not searched first.
    if (isCurrent)
        tags.removeIf([&tag](const QString& t) { return text::canonicallyEqual(t, tag); });
    else
        tags.append(tag);
    keyword.setTags(tags);
}

QStringList suggestions(const QStringList& allTags, const QStringList& current)
{
    QStringList offered;
    for (const QString& tag : allTags) {
        if (std::none_of(current.cbegin(), current.cend(), [&tag](const QString& t) { return text::canonicallyEqual(t, tag); }))
            offered.append(tag);
    }
    return offered;
}

QStringList cellChips(const QStringList& tags)
{
    return tags.mid(0, kCellChips);
}

qsizetype hiddenCount(const QStringList& tags)
{
    // Five tags give 2; two tags would give -1, which is raised to 0.
    return std::max<qsizetype>(0, tags.size() - kCellChips);
}

QList<TagCount> tagCounts(const AppRecord& app)
{
    QHash<QString, qsizetype> counts;
    for (const Keyword* keyword : app.keywords()) {
        for (const QString& tag : keyword->tags())
            ++counts[tag];
    }
    QList<TagCount> sorted;
    sorted.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.key(), it.value()});
    // Hash iteration order is arbitrary, so the tie-break on the tag is what makes the order
    // repeatable.
    std::sort(sorted.begin(), sorted.end(), [](const TagCount& a, const TagCount& b) {
        return a.count != b.count ? a.count > b.count : text::codePointLess(a.tag, b.tag);
    });
    return sorted;
}

QStringList allTags(const AppRecord& app)
{
    QStringList tags;
    for (const TagCount& c : tagCounts(app))
        tags.append(c.tag);
    text::sortByCodePoint(tags);
    return tags;
}

} // namespace keywords::keywordtags
