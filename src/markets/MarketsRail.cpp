#include "markets/MarketsRail.h"

#include "markets/MarketsRules.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

MarketsRail::MarketsRail(AppRecord& app, RailSort sort, QObject* parent)
    : QObject(parent)
    , m_app(&app)
    , m_sort(sort)
{
    // Any change of a locale may change a count of the signature; computing it is one pass, building is not.
    auto* locales = new RecordWatch(app, Localization::kType, FieldSet::all(), this);
    connect(locales, &RecordWatch::changed, this, &MarketsRail::follow);
    auto* own = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale", "storefrontRaw"}), this);
    connect(own, &RecordWatch::changed, this, [this] { refresh(); });
}

void MarketsRail::setSort(RailSort sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    refresh();
}

void MarketsRail::rebuild()
{
    if (m_app->isDeleted())
        return;
    const int previousCount = m_localeCount;
    m_signature = markets::railSignature(*m_app, m_sort);
    const QList<Localization*>& locales = m_app->localizations();
    m_locales = QList<const Localization*>(locales.cbegin(), locales.cend());
    m_stored = markets::snapshots(*m_app);
    m_snapshots = m_stored;
    railsort::sort(m_snapshots, m_sort);
    m_localeCount = int(m_app->localizations().size());
    ++m_rebuilds;
    emit snapshotsChanged();
    if (previousCount >= 0 && previousCount != m_localeCount)
        emit localeCountChanged();
}

bool MarketsRail::refresh()
{
    if (m_app->isDeleted() || markets::railSignature(*m_app, m_sort) == m_signature)
        return false;
    rebuild();
    return true;
}

void MarketsRail::follow(const QList<RecordChange>& changes)
{
    if (m_app->isDeleted() || refresh())
        return;
    // The signature held: as many locales, unpushed and behind the primary as before, so as a rule only the
    // changed locales can read otherwise. A pull is such a change: it moves texts and baselines together and
    // leaves the counts alone.
    static const FieldSet membership = fieldsOf<Localization>({"locale", "app"});
    static const FieldSet measured = [] {
        FieldSet fields;
        for (const ListingField f : listingfield::allCases())
            fields |= listingfield::textAndBaseline(f);
        return fields;
    }();
    bool differs = false;
    for (const RecordChange& change : changes) {
        const qsizetype at = m_locales.indexOf(static_cast<const Localization*>(change.record));
        const bool known = at >= 0;
        // A locale that came or went since the last build, or took another code, can move the other rows too.
        if (change.isDeleted() == known || change.fields.intersects(membership)) {
            rebuild();
            return;
        }
        // An inserted locale the rail lists was measured by a build of this turn, perhaps before this turn's edits.
        if (change.isDeleted() || (!change.isInserted() && !change.fields.intersects(measured)))
            continue;
        LocaleRailSnapshot now = LocaleRailSnapshot::of(*m_locales.at(at), m_app->storefront(), m_app->primaryLocale());
        if (now == m_stored.at(at))
            continue;
        m_stored[at] = std::move(now);
        differs = true;
    }
    if (!differs)
        return;
    m_snapshots = m_stored;
    railsort::sort(m_snapshots, m_sort);
    emit snapshotsChanged();
}
