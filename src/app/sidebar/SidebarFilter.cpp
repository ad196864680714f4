/*
 * Decides which apps a filter keeps by lower-casing the stored name and bundle id but not the
 * needle, which must arrive in lower case.
 */
#include "app/sidebar/SidebarFilter.h"

#include "model/records/AppRecord.h"

#include <QCoreApplication>

namespace sidebarfilter {

bool matches(const AppRecord& app, const QString& needle)
{
    return needle.isEmpty() || app.name().toLower().contains(needle) || app.bundleId().toLower().contains(needle);
}


QString noMatchText(const QString& query)
{
    return QCoreApplication::translate("SidebarView", "No apps match \"%1\"").arg(query);
}

} // namespace sidebarfilter
