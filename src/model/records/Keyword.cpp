/*
 * Ties a tracked term to its app, its scans and its metrics, and derives rank, trend and target
 * from them. Scans are read from the store on demand: latestRank, trend, attachChild and
 * ownedRecords go through ranks(), which loads them once and then serves the list in memory.
 * Metrics are a single slot that attachChild and detachChild fill and clear.
 */
#include "model/records/Keyword.h"

#include "model/FieldVisitor.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"

Keyword::Keyword(const QString& term, const QString& country, const QStringList& tags, const QString& notes,
                 bool isFavorite, const QDateTime& addedAt)
    : m_term(term)
    , m_country(country)
    , m_tags(tags)
    , m_notes(notes)
    , m_isFavorite(isFavorite)
    , m_addedAt(addedAt)
{
}

void Keyword::visitFields(FieldVisitor& v)
{
    v.field("term", m_term);
    v.field("country", m_country);
    v.field("tags", m_tags);
    v.field("notes", m_notes);
    v.field("isFavorite", m_isFavorite);
    v.field("addedAt", m_addedAt);
}

AppRecord* Keyword::app() const
{
    return static_cast<AppRecord*>(owner());
}

void Keyword::setApp(AppRecord* app)
{
    setOwner(app);
}

QList<KeywordRank*> Keyword::ranks() const
{
    if (!m_ranksLoaded && context()) {
        try {
            // The flag is set only after the fetch returns, so a failed read is tried again on the
            // next call. Without a context nothing is loaded and the list is returned as it
            // stands.
            m_ranks = context()->fetch<KeywordRank>(field("keyword") == this);
            m_ranksLoaded = true;
        } catch (const StoreError& e) {
            diag::log(QStringLiteral("Store"), QStringLiteral("reading a keyword's scans failed: %1").arg(e.description()));
        }
    }
    return m_ranks;
}

void Keyword::setMetrics(KeywordMetrics* metrics)
{
    // The link is made from the metrics' side; m_metrics itself changes only in attachChild and
    // detachChild. Passing null when there are no metrics does nothing.
    if (metrics)
        metrics->setKeyword(this);
    else if (m_metrics)
        m_metrics->setKeyword(nullptr);
}

bool Keyword::isInKeywordsField() const
{
    const AppRecord* owner = app();
    if (!owner)
        return false;
    const QString term = m_term.toLower();
    for (const Localization* loc : owner->localizations()) {
        // Whole entries are compared, ignoring case: with "Photo,editor" the term "photo" matches,
        // but "photo editor" does not.
        const QStringList entries = loc->keywords().split(u',', Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            if (text::canonicallyEqual(text::trimSpaces(entry).toLower(), term))
                return true;
        }
    }
    return false;
}

KeywordRank* Keyword::latestRank() const
{
    const QList<KeywordRank*> ordered = KeywordRank::newestFirst(ranks());
    return ordered.isEmpty() ? nullptr : ordered.first();
}

QList<TopAppSnapshot> Keyword::latestTopApps() const
{
    const KeywordRank* latest = latestRank();
    return latest ? latest->topApps() : QList<TopAppSnapshot>();
}

KeywordTarget Keyword::target() const
{
    if (!m_metrics)
        return KeywordTarget::unknown;
    return keywordtarget::classify(m_metrics->popularity(), m_metrics->difficulty());
}

RankTrend Keyword::trend() const
{
    // The history is kept in the order it was added, so it is sorted before the trend is taken.
    return RankTrend::ofNewestFirst(KeywordRank::newestFirst(ranks()));
}

void Keyword::attachChild(Record* child)
{
    if (child->type() == RecordType::KeywordMetrics) {
        KeywordMetrics* previous = m_metrics;
        // The slot takes the new metrics before the old ones are released, so a detachChild for
        // the old ones no longer matches and cannot clear the new.
        m_metrics = static_cast<KeywordMetrics*>(child);
        if (previous && previous != child)
            previous->setKeyword(nullptr);
        return;
    }
    // Loading the history first keeps it complete; the new rank may already be among what loads.
    auto* rank = static_cast<KeywordRank*>(child);
    ranks();
    if (!m_ranks.contains(rank))
        m_ranks.append(rank);
}

void Keyword::detachChild(Record* child)
{
    if (child->type() == RecordType::KeywordMetrics) {
        if (m_metrics == child)
            m_metrics = nullptr;
        return;
    }
    m_ranks.removeOne(static_cast<KeywordRank*>(child));
}

QList<Record*> Keyword::ownedRecords() const
{
    QList<Record*> owned;
    // Going through ranks() loads a history not yet read, so those scans count as owned too.
    for (KeywordRank* r : ranks())
        owned.append(r);
    if (m_metrics)
        owned.append(m_metrics);
    return owned;
}
