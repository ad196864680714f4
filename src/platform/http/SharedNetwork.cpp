#include "platform/http/SharedNetwork.h"

#include "platform/http/SharedUrlCache.h"
#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace http {

QNetworkAccessManager* sharedNetwork()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network;
}

SharedUrlCache* installSharedUrlCache()
{
    QNetworkAccessManager* network = sharedNetwork();
    if (auto* installed = qobject_cast<SharedUrlCache*>(network->cache()))
        return installed;
    const QString directory = paths::cacheDir() + u'/' + QLatin1String(SharedUrlCache::kDirectoryName);
    auto* cache = new SharedUrlCache(directory, SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity);
    network->setCache(cache);  // the manager takes the cache over
    return cache;
}

} // namespace http
