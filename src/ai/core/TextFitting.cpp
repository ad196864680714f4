/*
 * Cleans model text and cuts it to what a field can hold. fitToField looks up a field's limit and
 * sends keywords to the term-by-term fitter and other limited fields to the word-boundary cut,
 * while draftText works out a much looser bound and hands it to boundedModelText. The functions
 * share no state and leave cluster-safe cutting to the text helpers.
 */
#include "ai/core/TextFitting.h"

#include "model/records/ListingField.h"
#include "platform/text/Text.h"

#include <QSet>

namespace ai {

QString truncateAtWordBoundary(const QString& text, int limit)
{
    const QString trimmed = text::trimWhitespace(text);
    if (text::budgetLength(trimmed) <= limit)
        return trimmed;
    QString cut = text::prefixWithinBudget(trimmed, limit);
    // With a limit of 30, a last space is used only when at least 18 characters stand before it;
    // one after 10 characters leaves the hard cut.
    const qsizetype space = cut.lastIndexOf(u' ');
    // A space too near the start would throw away most of the text; then the hard cut is the lesser loss.
    if (space >= 0 && text::graphemeCount(cut.left(space)) >= qsizetype(limit * 0.6))
        cut.truncate(space);
    return text::trimCharacters(text::trimWhitespace(cut), u"\u2013\u2014,.;:");
}

QString fitKeywordList(const QString& text, int limit)
{
    QStringList kept;
    QSet<QString> seen;
    qsizetype length = 0;
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString term = text::trimSpaces(raw);
        if (text::isBlank(term))
            continue;
        // The lower-case form serves only to find repeats; the first spelling met is the one kept.
        const QString folded = term.toLower();
        if (seen.contains(folded))
            continue;
        // Counts the joining comma: after "photo" (5 units), "edit" brings the length to 5 + 1 + 4
        // = 10.
        const qsizetype next = kept.isEmpty() ? term.size() : length + 1 + term.size();
        if (next > limit)
            break;
        kept.append(term);
        seen.insert(folded);
        length = next;
    }
    return kept.join(u',');
}

QString unquote(const QString& text)
{
    const QString quote = QStringLiteral("\"");
    if (text::graphemeCount(text) >= 2 && text::graphemePrefix(text, 1) == quote && text.endsWith(quote))
        return text.mid(1, text.size() - 2);
    return text;
}

QString boundedModelText(const QString& text, qsizetype bound, text::Tabs tabs)
{
    // Cleaning comes before the cut, so the bound measures the cleaned text.
    const QString cleaned = text::cleanOutsideText(text, tabs);
    // The boundary finder reads its whole text first; a cut at `bound` depends on the few characters after it.
    return text::prefixWithinBudget(cleaned.size() > bound ? cleaned.left(bound + 16) : cleaned, bound);
}

QString draftText(ListingField field, const QString& text)
{
    const bool longText = field == ListingField::appDescription || field == ListingField::whatsNew
        || field == ListingField::fullDescription;
    const qint64 budget = budget::limit(field);
    // A field without a positive budget gets 4 * 2048 = 8192 units.
    const qsizetype bound = kDraftBoundFactor * (budget > 0 ? budget : kAddressBudget);
    return boundedModelText(text, bound, longText ? text::Tabs::keep : text::Tabs::asSpaces);
}

QString fitToField(AIField field, const QString& text)
{
    const std::optional<int> limit = aifield::fitLimit(field);
    if (!limit)
        return text;
    return field == AIField::keywords ? fitKeywordList(text, *limit) : truncateAtWordBoundary(text, *limit);
}

} // namespace ai
