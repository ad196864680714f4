#include "platform/http/SharedNetwork.h"

#include "platform/http/SharedUrlCache.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace http {

namespace {

std::function<void(const QUrl&)>& refusal()
{
    static std::function<void(const QUrl&)> refused;
    return refused;
}

// The answer to a refused request: failed and finished from the start, as a name that does not resolve would
// leave it, with the signals a waiting caller listens for sent on the next turn of the event loop.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QIODevice::open(QIODevice::ReadOnly);
        setError(HostNotFoundError,
                 QCoreApplication::translate("http", "Host %1 refused: this run reaches this machine only.")
                     .arg(request.url().host()));
        setFinished(true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT errorOccurred(error());
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class Network : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        const QString host = request.url().host();
        if (!refusal() || host.isEmpty() || isLoopbackHost(host))
            return QNetworkAccessManager::createRequest(operation, request, data);
        diag::log(QStringLiteral("Network"), QStringLiteral("refused a request for host %1").arg(host));
        refusal()(request.url());
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

QNetworkAccessManager* sharedNetwork()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new Network(QCoreApplication::instance());
        // Its HTTP thread hands its events through the application object, so it must end while that object
        // stands: the application's children go only once it has gone, and a late event there reads a null one.
        qAddPostRoutine([] { delete network.data(); });
    }
    return network;
}

SharedUrlCache* installSharedUrlCache()
{
    QNetworkAccessManager* network = sharedNetwork();
    const QString directory = paths::cacheDir() + u'/' + QLatin1String(SharedUrlCache::kDirectoryName);
    // A cache left from a launch under another home would keep one user's responses in another's folder.
    if (auto* installed = qobject_cast<SharedUrlCache*>(network->cache());
        installed && QDir(installed->directory()) == QDir(directory))
        return installed;
    auto* cache = new SharedUrlCache(directory, SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity);
    network->setCache(cache);  // the manager takes the cache over
    return cache;
}

std::function<void(const QUrl&)> refuseNonLoopbackHosts(std::function<void(const QUrl&)> refused)
{
    return std::exchange(refusal(), refused ? std::move(refused) : [](const QUrl&) {});
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace http
