#include "app/sidebar/SidebarFilter.h"

#include "model/records/AppRecord.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace sidebarfilter {

QString needle(const QString& query)
{
    return text::trimSpaces(query).toLower();
}

QList<AppRecord*> filteredApps(const QList<AppRecord*>& apps, const QString& query)
{
    const QString wanted = needle(query);
    if (wanted.isEmpty())
        return apps;
    QList<AppRecord*> matching;
    for (AppRecord* app : apps) {
        if (app->name().toLower().contains(wanted) || app->bundleId().toLower().contains(wanted))
            matching.append(app);
    }
    return matching;
}

QString noMatchText(const QString& query)
{
    return QCoreApplication::translate("SidebarView", "No apps match \"%1\"").arg(query);
}

} // namespace sidebarfilter
