/*
 * Fetches the store's apps at construction and again on each change the record watch reports, then
 * compares the fresh order with the held list to decide what to announce. The held list is
 * replaced before either signal goes out, so a slot that reads it back gets the new order.
 */
#include "app/sidebar/AppListQuery.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "platform/text/Text.h"

#include <algorithm>

AppListQuery::AppListQuery(ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_apps(fetchSorted())
{
    auto* watch = new RecordWatch(m_context, AppRecord::kType, fieldsOf<AppRecord>({"name"}), this);
    connect(watch, &RecordWatch::changed, this, &AppListQuery::storeChanged);
}

QCollator AppListQuery::nameCollator()
{
    QCollator collator = text::readingCollator();
    collator.setNumericMode(true);  // "App 2" before "App 10"
    return collator;
}

void AppListQuery::sortByName(QList<AppRecord*>& apps)
{
    const QCollator collator = nameCollator();
    std::stable_sort(apps.begin(), apps.end(), [&collator](const AppRecord* a, const AppRecord* b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
}

QList<AppRecord*> AppListQuery::fetchSorted() const
{
    QList<AppRecord*> apps = m_context.fetch<AppRecord>();
    sortByName(apps);
    return apps;
}

void AppListQuery::storeChanged(const QList<RecordChange>& changes)
{
    QList<AppRecord*> fresh = fetchSorted();
    // Compares the pointers in order, so a rename that moves no app leaves the lists equal and
    // sends only namesChanged.
    if (fresh != m_apps) {
        m_apps = std::move(fresh);
        emit appsChanged();
    }
    const bool renamed = std::any_of(changes.cbegin(), changes.cend(), [](const RecordChange& c) {
        return c.kind == RecordChange::Kind::changed;
    });
    if (renamed)
        emit namesChanged();
}
