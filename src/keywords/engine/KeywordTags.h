#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppRecord;
class Keyword;

namespace keywords {

// The rules behind a keyword's tags. Tags are free texts in the order they were added; equality is exact
// (case matters, canonically equivalent forms are equal) except where said. Changing functions change the
// keyword only; the caller saves.
namespace keywordtags {

// The typed text, trimmed of spaces and tabs, added at the end: refused (false) when it is empty or equals a
// current tag case aside; the add field then keeps its text.
bool addTag(Keyword& keyword, const QString& typed);
// A current tag removes every copy of itself, the others keep their order; a suggested one is added at the end.
void toggle(Keyword& keyword, const QString& tag, bool isCurrent);
// The members of `allTags`, in their order, that are not already a tag of the keyword (exactly; so a tag that
// differs from a current one only in case is still offered).
QStringList suggestions(const QStringList& allTags, const QStringList& current);

// How the table's tag cell shows a keyword's tags: its first three as chips, then a count of the rest.
inline constexpr qsizetype kCellChips = 3;
QStringList cellChips(const QStringList& tags);
qsizetype hiddenCount(const QStringList& tags);

struct TagCount {
    QString tag;
    qsizetype count = 0;
    bool operator==(const TagCount&) const = default;
};
// Every tag of the app's keywords with the number of times it is used: most used first, equal counts by code
// point. Empty when no keyword has a tag (the strip is then not shown).
QList<TagCount> tagCounts(const AppRecord& app);
// The distinct tags of the app's keywords, by code point: the candidates the editor suggests.
QStringList allTags(const AppRecord& app);

} // namespace keywordtags

} // namespace keywords
