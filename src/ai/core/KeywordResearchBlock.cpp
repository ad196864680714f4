/*
 * Turns an app's tracked keywords into the plain-text research block of a prompt. Keywords are
 * first narrowed to one storefront and scope, then sorted once, and then dealt into groups that
 * inherit that order, so a group's cap keeps its best entries. The favourite, priority and other
 * groups exclude one another, while the on-the-cusp group is filled by a separate test and can
 * repeat a keyword. Nothing is kept between calls; the lists only point at the app's own keywords.
 */
#include "ai/core/KeywordResearchBlock.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The block is part of a prompt whose system message names these classes in English, so the labels stay
// English whatever language the program's windows speak.
QString englishLabel(KeywordTarget target)
{
    switch (target) {
    case KeywordTarget::lowPriority: return QStringLiteral("Low Priority");
    case KeywordTarget::easyWin: return QStringLiteral("Easy Win");
    case KeywordTarget::hiddenGem: return QStringLiteral("Hidden Gem");
    case KeywordTarget::sweetSpot: return QStringLiteral("Sweet Spot");
    case KeywordTarget::goodTarget: return QStringLiteral("Good Target");
    case KeywordTarget::worthTrying: return QStringLiteral("Worth Trying");
    case KeywordTarget::competitive: return QStringLiteral("Competitive");
    case KeywordTarget::toughFight: return QStringLiteral("Tough Fight");
    // An unknown class leaves the switch and shares the dash below with a value outside the
    // enumeration.
    case KeywordTarget::unknown: break;
    }
    return QStringLiteral("\u2014");
}

// The priority heading in the block names these same three classes, so a change here needs a
// matching change there.
bool isPriority(KeywordTarget target)
{
    return target == KeywordTarget::easyWin || target == KeywordTarget::hiddenGem || target == KeywordTarget::sweetSpot;
}

bool inScope(const Keyword& keyword, const KeywordResearchScope& scope)
{
    switch (scope.kind) {
    case KeywordResearchScope::Kind::allKeywords: return true;
    case KeywordResearchScope::Kind::favoritesOnly: return keyword.isFavorite();
    // The scope's terms are lower-cased already, so only the keyword's side is folded: "Habit
    // Tracker" matches a stored "habit tracker".
    case KeywordResearchScope::Kind::terms: return scope.terms.contains(keyword.term().toLower());
    }
    return true;
}

// Gives nothing both when the keyword has no rank at all and when its latest rank carries no
// position.
std::optional<qint64> latestPosition(const Keyword& keyword)
{
    const KeywordRank* latest = keyword.latestRank();
    return latest ? latest->position() : std::nullopt;
}

// A missing figure counts as 0, so an unmeasured keyword sorts behind the measured ones of its
// class.
double popularityOf(const Keyword& keyword)
{
    const KeywordMetrics* metrics = keyword.metrics();
    return metrics && metrics->popularity() ? *metrics->popularity() : 0.0;
}

// Favourites first, then the better class, then the more popular term; ties keep their order (the sort is
// stable).
bool researchOrder(const Keyword* a, const Keyword* b)
{
    if (a->isFavorite() != b->isFavorite())
        return a->isFavorite();
    const int rankA = keywordtarget::preferenceRank(a->target());
    const int rankB = keywordtarget::preferenceRank(b->target());
    // The smaller preference rank is the better class; popularity decides only within equal ranks.
    if (rankA != rankB)
        return rankA < rankB;
    return popularityOf(*a) > popularityOf(*b);
}

// Expects the keywords already sorted, since the cap simply cuts the tail. An empty group adds
// neither its heading nor the blank line before it.
void addEntries(QStringList& lines, const QString& heading, const QList<const Keyword*>& keywords, qsizetype cap)
{
    if (keywords.isEmpty())
        return;
    lines << QString() << heading;
    for (const Keyword* keyword : keywords.first(std::min(cap, keywords.size())))
        lines << QStringLiteral("  - ") + keywordResearchLine(*keyword);
}

QString quoted(const QString& term)
{
    return u'"' + term + u'"';
}

} // namespace

QString keywordResearchLine(const Keyword& keyword)
{
    QStringList parts{quoted(keyword.term()), u'(' + englishLabel(keyword.target()) + u')'};
    const KeywordMetrics* metrics = keyword.metrics();
    // The two figures appear as a pair or not at all: popularity 42.5 and difficulty 18.2 give
    // "pop 43 / diff 18", while popularity alone prints nothing.
    if (metrics && metrics->popularity() && metrics->difficulty()) {
        // std::round takes halves away from zero, as the block promises.
        parts << QStringLiteral("pop %1 / diff %2")
                     .arg(qint64(std::round(*metrics->popularity())))
                     .arg(qint64(std::round(*metrics->difficulty())));
    }
    if (const std::optional<qint64> position = latestPosition(keyword))
        parts << QStringLiteral("rank #%1").arg(*position);
    return parts.join(u' ');
}

std::optional<QString> keywordResearchPromptBlock(const AppRecord& app, const QString& locale,
                                                  const std::optional<QString>& country,
                                                  const KeywordResearchScope& scope)
{
    // The result is compared with a lower-cased country below, so it has to be lower case to
    // match.
    const QString storefront = keywords::countryForLocale(country ? *country : locale);
    QList<const Keyword*> tracked;
    for (const Keyword* keyword : app.keywords()) {
        if (keyword->country().toLower() == storefront && inScope(*keyword, scope))
            tracked.append(keyword);
    }
    if (tracked.isEmpty())
        return std::nullopt;
    std::stable_sort(tracked.begin(), tracked.end(), researchOrder);

    QList<const Keyword*> favorites, priority, others, cusp;
    for (const Keyword* keyword : tracked) {
        const KeywordTarget target = keyword->target();
        // The first branch that fits wins: a favourite Easy Win is listed as a favourite only, and
        // a low-priority term that is no favourite enters none of the three groups.
        if (keyword->isFavorite())
            favorites.append(keyword);
        else if (isPriority(target))
            priority.append(keyword);
        else if (target != KeywordTarget::lowPriority)
            others.append(keyword);
        // Tested outside the branches above, so even a low-priority term can enter here. Positions
        // 101 and 150 both count; 100 is already inside the top 100.
        const std::optional<qint64> position = latestPosition(*keyword);
        if (position && *position >= 101 && *position <= 150)
            cusp.append(keyword);
    }

    QStringList lines{QStringLiteral("KEYWORD RESEARCH (pre-tracked terms for this locale \u2014 weight these HEAVILY):")};
    addEntries(lines, QStringLiteral("\u2605 Favorites (must appear somewhere \u2014 title, subtitle, or keywords field):"),
               favorites, 8);
    addEntries(lines,
               QStringLiteral("Priority targets (Easy Win / Hidden Gem / Sweet Spot \u2014 high ROI, prefer these):"),
               priority, 12);
    if (!others.isEmpty()) {
        QStringList terms;
        // The type is spelled out because the literal 25 is an int and the size a qsizetype, from
        // which std::min could not deduce one type.
        for (const Keyword* keyword : others.first(std::min<qsizetype>(25, others.size())))
            terms << quoted(keyword->term());
        lines << QString() << QStringLiteral("Other tracked terms (include in keywords field where they fit):")
              << QStringLiteral("  ") + terms.join(QStringLiteral(", "));
    }
    addEntries(lines,
               QStringLiteral("On-the-cusp (ranks 100\u2013150 \u2014 extra emphasis here can break into the top 100):"),
               cusp, 6);
    return lines.join(u'\n');
}
