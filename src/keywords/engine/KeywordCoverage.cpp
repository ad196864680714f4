#include "keywords/engine/KeywordCoverage.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordFieldOptimizer.h"
#include "keywords/engine/KeywordRank.h"
#include "keywords/engine/RankSort.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>

namespace keywordcoverage {

namespace {

// Favourite, class and popularity (0 without an estimate) as one rank.
keywordrank::Rank rankOf(const Keyword& keyword, KeywordTarget target)
{
    const KeywordMetrics* metrics = keyword.metrics();
    return keywordrank::of(keyword.isFavorite(), keywordtarget::preferenceRank(target),
                           (metrics ? metrics->popularity() : std::nullopt).value_or(0));
}

// The lengths of a field's entries, so that a term of no such length is known missing without hashing it.
class LengthSet {
public:
    void insert(qsizetype length)
    {
        if (length < kShort)
            m_short[std::size_t(length)] = true;
        else
            m_long = true;
    }
    bool mayHold(qsizetype length) const { return length < kShort ? m_short[std::size_t(length)] : m_long; }

private:
    static constexpr qsizetype kShort = 128;
    std::array<bool, kShort> m_short{};
    bool m_long = false;
};

// The term lower-cased; the stored text itself (shared, not copied) when it is lower-case ASCII already.
QString lowered(const QString& term)
{
    const bool plain = std::all_of(term.cbegin(), term.cend(), [](QChar c) {
        return c.unicode() < 0x80 && !(c.unicode() >= u'A' && c.unicode() <= u'Z');
    });
    return plain ? term : term.toLower();
}

bool isPriority(KeywordTarget target)
{
    return target == KeywordTarget::easyWin || target == KeywordTarget::hiddenGem
           || target == KeywordTarget::sweetSpot || target == KeywordTarget::goodTarget;
}

} // namespace

Report report(const AppRecord& app, const QString& locale)
{
    Report report;
    report.locale = locale;
    report.country = keywords::countryForLocale(locale);
    for (Keyword* keyword : app.keywords()) {
        if (text::lowerEquals(keyword->country(), report.country))
            report.trackedTerms.append(keyword);
    }
    LengthSet deployedLengths;
    for (const Localization* localization : app.localizations()) {
        if (localization->locale() == locale) {
            for (const QString& term : keywordfieldoptimizer::fieldTerms(localization->keywords())) {
                const QString lower = term.toLower();
                deployedLengths.insert(lower.size());
                report.deployedTerms.insert(lower);
            }
            break;
        }
    }

    struct Missing {
        keywordrank::Rank rank;
        Keyword* keyword;
    };
    QList<Missing> missing;
    missing.reserve(report.trackedTerms.size());
    for (Keyword* keyword : report.trackedTerms) {
        // Lower-cased but not trimmed: a term stored with a stray space is not the field's entry.
        const QString lower = lowered(keyword->term());
        if (deployedLengths.mayHold(lower.size()) && report.deployedTerms.contains(lower)) {
            ++report.deployedCount;
            continue;
        }
        const KeywordTarget target = keyword->target();
        if (target == KeywordTarget::lowPriority)
            continue;
        if (keyword->isFavorite())
            report.missingFavorites.append(keyword);
        else if (isPriority(target))
            report.missingPriority.append(keyword);
        else
            report.missingOther.append(keyword);
        missing.append({rankOf(*keyword, target), keyword});
    }
    // Ranks tie often; the radix sort keeps tied keywords in the app's order without comparing them.
    keywordrank::sortByRank(missing,
                            [](const Missing& m) { return keywordrank::SortKey{m.rank.high, m.rank.low, {}}; });
    report.allMissing.reserve(missing.size());
    for (const Missing& entry : missing)
        report.allMissing.append(entry.keyword);
    report.totalCount = report.trackedTerms.size();
    return report;
}

Packed packMissing(const QString& field, const QList<Keyword*>& keywords, qsizetype limit)
{
    Packed packed;
    QStringList entries = keywordfieldoptimizer::fieldTerms(field);
    const QString joined = entries.join(u',');
    qsizetype characters = text::graphemeCount(joined);
    qsizetype units = text::budgetLength(joined);
    for (const Keyword* keyword : keywords) {
        // Once one more comma and one character cannot fit, no later term can either.
        if (!entries.isEmpty() && (characters + 2 > limit || units + 2 > keywordfieldoptimizer::kBudget))
            break;
        const QString term = text::trimSpaces(keyword->term());
        if (term.isEmpty())
            continue;
        // A term that cannot fit is passed over before anything costlier than its length is asked.
        const qsizetype separator = entries.isEmpty() ? 0 : 1;
        const qsizetype nextUnits = units + separator + text::budgetLength(term);
        if (nextUnits > keywordfieldoptimizer::kBudget)
            continue;
        const bool held = std::any_of(entries.cbegin(), entries.cend(), [&term](const QString& entry) {
            return entry.compare(term, Qt::CaseInsensitive) == 0;
        });
        if (held)
            continue;
        const qsizetype nextCharacters = characters + separator + text::graphemeCount(term);
        if (nextCharacters > limit)
            continue;
        entries.append(term);
        packed.added.append(term);
        characters = nextCharacters;
        units = nextUnits;
    }
    packed.field = entries.join(u',');
    return packed;
}

bool missingOrder(const Keyword& a, const Keyword& b)
{
    return rankOf(a, a.target()) < rankOf(b, b.target());
}

} // namespace keywordcoverage
