#pragma once

#include <functional>

class QNetworkAccessManager;
class QString;
class QUrl;
class SharedUrlCache;

// The one network manager every client of the program uses, so they share connections and one HTTP cache.
namespace http {

// Created on first use on the main thread and owned by the application object.
QNetworkAccessManager* sharedNetwork();

// Installs the shared cache (32 MiB in memory, 256 MiB on disk in "quorvix-shared-urlcache" inside the
// cache folder) on the shared network manager. Done once at launch; a second call changes nothing.
SharedUrlCache* installSharedUrlCache();

// For test and benchmark programs, which reach this machine only: from this call on, the shared manager fails a
// request for any other host at once, before its name is resolved, and calls `refused` with the address so that
// the run that asked fails too. Addresses without a host (files) are not network requests and pass. Returns the
// `refused` it replaces (empty on the first call).
std::function<void(const QUrl&)> refuseNonLoopbackHosts(std::function<void(const QUrl&)> refused);

// localhost, 127.0.0.0/8 and ::1, written as names or numbers.
bool isLoopbackHost(const QString& host);

} // namespace http
