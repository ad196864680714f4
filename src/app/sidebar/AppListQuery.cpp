#include "app/sidebar/AppListQuery.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

AppListQuery::AppListQuery(ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_apps(fetchSorted())
{
    connect(&m_context, &ModelContext::changed, this, &AppListQuery::storeChanged);
}

void AppListQuery::sortByName(QList<AppRecord*>& apps)
{
    // The C locale's collation compares code units and ignores both settings below; people read names in a
    // language, so a program started without one sorts as in English.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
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

void AppListQuery::storeChanged(RecordTypes types)
{
    if (!types.contains(RecordType::AppRecord) && !types.contains(RecordType::Localization))
        return;
    QList<AppRecord*> fresh = fetchSorted();
    if (fresh != m_apps) {
        m_apps = std::move(fresh);
        emit appsChanged();
    }
    emit contentChanged();
}
