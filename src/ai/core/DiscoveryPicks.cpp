#include "ai/core/DiscoveryPicks.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "platform/text/Text.h"

#include <QDateTime>
#include <QHash>

namespace discovery {

QString truncatedTerm(const QString& term)
{
    const qsizetype length = text::graphemeCount(term);
    if (length < 37)
        return term;
    const QString head = text::graphemePrefix(term, 20);
    // The last 12 characters: what is left after the first (length − 12).
    const QString tail = term.mid(text::graphemePrefix(term, length - 12).size());
    return head + QStringLiteral("…") + tail;
}

AddedPicks addSelectedPicks(ModelContext& context, AppRecord& app, const QString& country,
                            const QSet<QString>& selected, const QList<AIDiscoveredCandidate>& candidates)
{
    QHash<QString, const AIDiscoveredCandidate*> byTerm;
    for (const AIDiscoveredCandidate& candidate : candidates)
        byTerm.insert(candidate.term, &candidate);
    QSet<QString> tracked;
    for (const Keyword* keyword : app.keywords()) {
        if (keyword->country() == country)
            tracked.insert(keyword->term().toLower());
    }

    AddedPicks result;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& term : selected) {
        const AIDiscoveredCandidate* candidate = byTerm.value(term);
        if (!candidate)
            continue;
        if (tracked.contains(term.toLower())) {
            ++result.skipped;
            continue;
        }
        auto* keyword = context.insert(std::make_unique<Keyword>(candidate->term, candidate->country, QStringList(),
                                                                 QString(), false, now));
        keyword->setApp(&app);
        context
            .insert(std::make_unique<KeywordMetrics>(candidate->popularity, candidate->difficulty,
                                                     QStringLiteral("itunes-search-heuristic"), now))
            ->setKeyword(keyword);
        if (candidate->rank)
            context.insert(std::make_unique<KeywordRank>(now, candidate->rank, QStringLiteral("[]")))->setKeyword(keyword);
        ++result.added;
        result.addedTerms.insert(term);
    }
    context.saveLeavingFailure();
    return result;
}

} // namespace discovery
