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
    connect(locales, &RecordWatch::changed, this, [this] { refresh(); });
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
    m_snapshots = markets::sortedSnapshots(*m_app, m_sort);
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
