#include "keywords/engine/KeywordFieldOptimizer.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/KeywordRank.h"
#include "keywords/engine/RankSort.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/engine/TermOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/ReadingOrder.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>

namespace {

// What the order of a plan compares and the packing reads, read once per keyword instead of once per
// comparison, and kept together so neither has to visit the keyword again.
struct Candidate {
    const QString* term;              // the keyword's own text
    QStringView termText;             // the same, so that comparing and measuring it does not visit the keyword
    keywordrank::Rank rank;           // favourite, class and popularity (−1 without an estimate, below any)
    text::ReadingOrder::Key termKey;
    bool favorite;
    KeywordTarget target;
};

Candidate candidateOf(const Keyword& keyword, KeywordTarget target, const text::ReadingOrder& order)
{
    const KeywordMetrics* metrics = keyword.metrics();
    const double popularity = (metrics ? metrics->popularity() : std::nullopt).value_or(-1);
    const bool favorite = keyword.isFavorite();
    return {&keyword.term(), keyword.term(), keywordrank::of(favorite, keywordtarget::preferenceRank(target), popularity),
            order.keyOf(keyword.term()), favorite, target};
}

// The text lower-cased; the same characters, shared rather than copied, when they are lower-case already.
QString loweredText(const QString& whole, QStringView part)
{
    return part.size() == whole.size() ? whole.toLower() : part.toString().toLower();
}

// Whether `lower` is among `lowered` (lower-cased texts), comparing lengths first.
bool holdsLowered(const QStringList& lowered, QStringView lower)
{
    return std::any_of(lowered.cbegin(), lowered.cend(),
                       [lower](const QString& l) { return l.size() == lower.size() && QStringView(l) == lower; });
}

bool goesBefore(const Candidate& a, const Candidate& b, const text::ReadingOrder& order)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return order.compare(a.termText, a.termKey, b.termText, b.termKey) < 0;
}

bool isWordCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// The words of a lower-cased text as tokens() cuts them, one at a time, until `word` returns false; whether
// every call returned true.
template <typename OnWord>
bool forEachWord(const QString& lowered, OnWord word)
{
    qsizetype start = -1;
    qsizetype i = 0;
    while (i <= lowered.size()) {
        char32_t c = 0;
        qsizetype width = 1;
        if (i < lowered.size()) {
            c = lowered.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < lowered.size() && lowered.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(lowered.at(i), lowered.at(i + 1));
                width = 2;
            }
        }
        const bool inWord = i < lowered.size() && isWordCharacter(c);
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            if (!word(QStringView(lowered).sliced(start, i - start)))
                return false;
            start = -1;
        }
        i += width;
    }
    return true;
}

// Whether the term has a word and every word of it is one the title or subtitle carries. ASCII terms (a plain
// one is known to be ASCII) are walked in place; others are lower-cased once (no copy when they are lower-case
// already) and walked; no set of words is made either way.
bool wordsCovered(const QString& term, bool plain, const QStringList& coveredWords)
{
    const bool ascii = plain || std::all_of(term.cbegin(), term.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        bool anyWord = false;
        const bool allCovered = forEachWord(term.toLower(), [&](QStringView word) {
            anyWord = true;
            return holdsLowered(coveredWords, word);
        });
        return anyWord && allCovered;
    }
    const auto isAlnum = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    };
    bool anyWord = false;
    for (qsizetype i = 0; i < term.size();) {
        if (!isAlnum(term[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < term.size() && isAlnum(term[i]))
            ++i;
        const QStringView word(term.constData() + start, i - start);
        // Lower-casing ASCII keeps the length, so a word of another length is never one of them.
        const bool known = std::any_of(coveredWords.cbegin(), coveredWords.cend(), [word](const QString& w) {
            return word.size() == w.size() && text::lowerEquals(word, w);
        });
        if (!known)
            return false;
        anyWord = true;
    }
    return anyWord;
}

} // namespace

QString InclusionReason::label() const
{
    if (kind == Kind::favorite)
        return QCoreApplication::translate("InclusionReason", "\u2605 Favorite");
    return targetLabel(target);
}

ColorRole InclusionReason::color() const
{
    return kind == Kind::favorite ? ColorRole::Pink : keywords::targetFace(target).color;
}

namespace keywordfieldoptimizer {

QSet<QString> tokens(const QString& text)
{
    QSet<QString> words;
    forEachWord(text.toLower(), [&words](QStringView word) {
        words.insert(word.toString());
        return true;
    });
    return words;
}

QStringList fieldTerms(const QString& field)
{
    QStringList terms;
    for (const QString& piece : field.split(u',', Qt::SkipEmptyParts)) {
        const QString term = text::trimSpaces(piece);
        if (!text::isBlank(term))
            terms.append(term);
    }
    return terms;
}

bool candidateOrder(const Keyword& a, const Keyword& b)
{
    const text::ReadingOrder& order = termorder::order();
    return goesBefore(candidateOf(a, a.target(), order), candidateOf(b, b.target(), order), order);
}

std::optional<KeywordOptimizationPlan> plan(const AppRecord& app, const Localization& localization)
{
    const QString country = keywords::countryForLocale(localization.locale());
    QList<const Keyword*> candidates;
    for (const Keyword* keyword : app.keywords()) {
        if (text::lowerEquals(keyword->country(), country))
            candidates.append(keyword);
    }
    if (candidates.isEmpty())
        return std::nullopt;

    // The store indexes the words of the title and subtitle already; a term made only of those words would
    // spend the budget on nothing. A term without any word stays.
    const QSet<QString> covered = tokens(localization.title()).unite(tokens(localization.subtitle()));
    const QStringList coveredWords(covered.cbegin(), covered.cend());
    const text::ReadingOrder& order = termorder::order();
    QList<Candidate> eligible;
    QList<const Keyword*> lowPriority;
    eligible.reserve(candidates.size());
    for (const Keyword* keyword : candidates) {
        const KeywordTarget target = keyword->target();
        if (target == KeywordTarget::lowPriority) {
            lowPriority.append(keyword);
            continue;
        }
        const Candidate candidate = candidateOf(*keyword, target, order);
        if (covered.isEmpty() || !wordsCovered(keyword->term(), candidate.termKey.plain, coveredWords))
            eligible.append(candidate);
    }
    keywordrank::sortByRank(
        eligible,
        [&order](const Candidate& c) { return keywordrank::SortKey{c.rank.high, c.rank.low, order.leadingNumber(c.termKey)}; },
        [&order](const Candidate& a, const Candidate& b) { return goesBefore(a, b, order); });

    KeywordOptimizationPlan plan;
    QStringList includedTerms;
    QStringList includedLower;
    qsizetype length = 0;
    for (const Candidate& candidate : eligible) {
        const QStringView term = text::trimSpaces(candidate.termText);
        if (term.isEmpty())
            continue;
        // The same term tracked twice: the first in order speaks for both. A plain (ASCII) term keeps its
        // length when lower-cased, so only included terms of its length can be it; another is lower-cased once.
        const bool duplicate = candidate.termKey.plain
            ? std::any_of(includedLower.cbegin(), includedLower.cend(), [term](const QString& lower) {
                  return term.size() == lower.size() && text::lowerEquals(term, lower);
              })
            : holdsLowered(includedLower, loweredText(*candidate.term, term));
        if (duplicate)
            continue;
        const qsizetype next = includedTerms.isEmpty() ? text::budgetLength(term) : length + 1 + text::budgetLength(term);
        if (next > kBudget) {
            plan.skippedForBudget.append(*candidate.term);
            continue;
        }
        length = next;
        const QString included = term.size() == candidate.term->size() ? *candidate.term : term.toString();
        includedTerms.append(included);
        includedLower.append(included.toLower());
        plan.included.append({included, candidate.favorite ? InclusionReason::favorite()
                                                           : InclusionReason::ofTarget(candidate.target)});
    }
    plan.proposedField = includedTerms.join(u',');
    plan.proposedLength = length;
    plan.currentField = localization.keywords();
    // Counted as the editor counts it: keywords that are all blank are sent, and count, as nothing.
    plan.currentLength = budget::length(ListingField::keywords, plan.currentField);

    const QStringList current = fieldTerms(plan.currentField);
    QSet<QString> currentLower;
    for (const QString& term : current)
        currentLower.insert(term.toLower());
    const QSet<QString> includedSet(includedLower.cbegin(), includedLower.cend());
    for (qsizetype i = 0; i < includedTerms.size(); ++i) {
        if (!currentLower.contains(includedLower[i]))
            plan.added.append(includedTerms[i]);
    }
    for (const QString& term : current) {
        if (!includedSet.contains(term.toLower()))
            plan.dropped.append(term);
    }
    const QStringList currentLowerList(currentLower.cbegin(), currentLower.cend());
    for (const Keyword* keyword : lowPriority) {
        const QString& term = keyword->term();
        const bool ascii = std::all_of(term.cbegin(), term.cend(), [](QChar c) { return c.unicode() < 0x80; });
        const bool held = ascii ? std::any_of(currentLowerList.cbegin(), currentLowerList.cend(),
                                              [&term](const QString& lower) { return text::lowerEquals(term, lower); })
                                : holdsLowered(currentLowerList, term.toLower());
        if (held)
            plan.droppedLowPriority.append(term);
    }
    plan.budgetSlack = std::max<qsizetype>(0, kBudget - length);
    return plan;
}

} // namespace keywordfieldoptimizer
