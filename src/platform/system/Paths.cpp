/*
 * Builds each path as text from a QStandardPaths base folder on every call; no folder is created
 * or checked.
 */
#include "platform/system/Paths.h"

#include <QStandardPaths>

namespace paths {

namespace {
const QString kAppFolder = QStringLiteral("/Quorvix");
}

QString appSupportDir()
{
    // The generic locations do not include the application's name, so the folder is appended here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + kAppFolder;
}

QString storeFile()
{
    return appSupportDir() + QStringLiteral("/Quorvix.store");
}

QString credentialsFile()
{
    return appSupportDir() + QStringLiteral("/credentials.plist");
}

QString cacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + kAppFolder;
}

QString preferencesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kAppFolder
        + QStringLiteral("/Quorvix.conf");
}

} // namespace paths
