#include "keywords/engine/KeywordFieldOptimizer.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/engine/TermOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>

namespace {

// What the order of a plan compares, read once per keyword instead of once per comparison.
struct Candidate {
    const Keyword* keyword;
    bool favorite;
    KeywordTarget target;
    int preference;
    double popularity;  // −1 without an estimate, below any real one
};

Candidate candidateOf(const Keyword& keyword)
{
    const KeywordMetrics* metrics = keyword.metrics();
    const KeywordTarget target = keyword.target();
    const std::optional<double> popularity = metrics ? metrics->popularity() : std::nullopt;
    return {&keyword, keyword.isFavorite(), target, keywordtarget::preferenceRank(target), popularity.value_or(-1)};
}

bool goesBefore(const Candidate& a, const Candidate& b)
{
    if (a.favorite != b.favorite)
        return a.favorite;
    if (a.preference != b.preference)
        return a.preference < b.preference;
    if (a.popularity != b.popularity)
        return a.popularity > b.popularity;
    return termorder::compare(a.keyword->term(), b.keyword->term()) < 0;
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

// Whether the term has a word and every word of it is one the title or subtitle carries. ASCII terms (nearly
// all of them) are walked in place against the few covered words; others go through tokens().
bool wordsCovered(const QString& term, const QSet<QString>& covered, const QStringList& coveredWords)
{
    const bool ascii = std::all_of(term.cbegin(), term.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QSet<QString> words = KeywordFieldOptimizer::tokens(term);
        return !words.isEmpty() && covered.contains(words);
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
        const bool known = std::any_of(coveredWords.cbegin(), coveredWords.cend(),
                                       [word](const QString& w) { return text::lowerEquals(word, w); });
        if (!known)
            return false;
        anyWord = true;
    }
    return anyWord;
}

// The term without surrounding spaces and tabs; the stored text itself (shared, not copied) when it has none.
QString trimmed(const QString& term)
{
    if (term.isEmpty() || (!text::isSpace(term.front().unicode()) && !text::isSpace(term.back().unicode())))
        return term;
    return text::trimSpaces(term);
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
    if (kind == Kind::favorite)
        return ColorRole::Pink;
    switch (target) {
    case KeywordTarget::easyWin: return ColorRole::Green;
    case KeywordTarget::hiddenGem: return ColorRole::Mint;
    case KeywordTarget::sweetSpot: return ColorRole::Teal;
    case KeywordTarget::goodTarget: return ColorRole::Blue;
    case KeywordTarget::worthTrying: return ColorRole::Indigo;
    case KeywordTarget::competitive: return ColorRole::Orange;
    case KeywordTarget::toughFight: return ColorRole::Red;
    case KeywordTarget::lowPriority: return ColorRole::Gray;
    case KeywordTarget::unknown: break;
    }
    return ColorRole::Secondary;
}

namespace KeywordFieldOptimizer {

QSet<QString> tokens(const QString& text)
{
    const QString lowered = text.toLower();
    QSet<QString> words;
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
        const bool word = i < lowered.size() && isWordCharacter(c);
        if (word && start < 0)
            start = i;
        if (!word && start >= 0) {
            words.insert(lowered.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    return words;
}

QStringList fieldTerms(const QString& field)
{
    QStringList terms;
    for (const QString& piece : field.split(u',', Qt::SkipEmptyParts)) {
        const QString term = text::trimSpaces(piece);
        if (!term.isEmpty())
            terms.append(term);
    }
    return terms;
}

bool candidateOrder(const Keyword& a, const Keyword& b)
{
    return goesBefore(candidateOf(a), candidateOf(b));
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
    QList<Candidate> eligible;
    QList<const Keyword*> lowPriority;
    eligible.reserve(candidates.size());
    for (const Keyword* keyword : candidates) {
        const Candidate candidate = candidateOf(*keyword);
        if (candidate.target == KeywordTarget::lowPriority)
            lowPriority.append(keyword);
        else if (covered.isEmpty() || !wordsCovered(keyword->term(), covered, coveredWords))
            eligible.append(candidate);
    }
    std::stable_sort(eligible.begin(), eligible.end(), goesBefore);

    KeywordOptimizationPlan plan;
    QStringList includedTerms;
    QStringList includedLower;
    qsizetype length = 0;
    for (const Candidate& candidate : eligible) {
        const QString term = trimmed(candidate.keyword->term());
        if (term.isEmpty())
            continue;
        // The same term tracked twice: the first in order speaks for both.
        const bool duplicate = std::any_of(includedLower.cbegin(), includedLower.cend(),
                                           [&term](const QString& lower) { return text::lowerEquals(term, lower); });
        if (duplicate)
            continue;
        const qsizetype next = includedTerms.isEmpty() ? text::budgetLength(term) : length + 1 + text::budgetLength(term);
        if (next > kBudget) {
            plan.skippedForBudget.append(candidate.keyword->term());
            continue;
        }
        length = next;
        includedTerms.append(term);
        includedLower.append(term.toLower());
        plan.included.append({term, candidate.favorite ? InclusionReason::favorite()
                                                       : InclusionReason::ofTarget(candidate.target)});
    }
    plan.proposedField = includedTerms.join(u',');
    plan.proposedLength = length;
    plan.currentField = localization.keywords();
    plan.currentLength = text::budgetLength(plan.currentField);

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
    for (const Keyword* keyword : lowPriority) {
        if (currentLower.contains(keyword->term().toLower()))
            plan.droppedLowPriority.append(keyword->term());
    }
    plan.budgetSlack = std::max<qsizetype>(0, kBudget - length);
    return plan;
}

} // namespace KeywordFieldOptimizer
