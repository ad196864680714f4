#pragma once

class QNetworkAccessManager;
class SharedUrlCache;

// The one network manager every client of the program uses, so they share connections and one HTTP cache.
namespace http {

// Created on first use on the main thread and owned by the application object.
QNetworkAccessManager* sharedNetwork();

// Installs the shared cache (32 MiB in memory, 256 MiB on disk in "quorvix-shared-urlcache" inside the
// cache folder) on the shared network manager. Done once at launch; a second call changes nothing.
SharedUrlCache* installSharedUrlCache();

} // namespace http
