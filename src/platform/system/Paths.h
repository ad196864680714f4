#pragma once

#include <QString>

// Where the program keeps its files. Everything follows the XDG variables through QStandardPaths, so tests
// and screenshots can point the program at a temporary folder.
namespace paths {

// <XDG_DATA_HOME>/Quorvix: the object store, its lock and the secret store. Not created here.
QString appSupportDir();
QString storeFile();        // <appSupportDir>/Quorvix.store
QString credentialsFile();  // <appSupportDir>/credentials.plist
// <XDG_CACHE_HOME>/Quorvix: the shared HTTP disk cache and other things that may be thrown away.
QString cacheDir();
// <XDG_CONFIG_HOME>/Quorvix/Quorvix.conf: the user-interface preferences (QSettings).
QString preferencesFile();

} // namespace paths
