#include "platform/update/UpdaterController.h"

#include "platform/http/ErrorBody.h"
#include "platform/http/Http.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QPointer>

UpdaterController::UpdaterController(QNetworkAccessManager* network, const QUrl& feed,
                                     const QString& currentVersion, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_feed(feed)
    , m_currentVersion(currentVersion)
{
    // Starting takes one turn of the main event loop; until then no check may start.
    QMetaObject::invokeMethod(this, [this] { setCanCheck(true); }, Qt::QueuedConnection);
}

UpdaterController::UpdaterController(QNetworkAccessManager* network, QObject* parent)
    : UpdaterController(network, QUrl(qEnvironmentVariable(kFeedVariable).trimmed()),
                        QCoreApplication::applicationVersion(), parent)
{
}

void UpdaterController::checkForUpdates()
{
    if (!m_canCheck)
        return;
    setCanCheck(false);
    runCheck();
}

QCoro::Task<> UpdaterController::runCheck()
{
    QPointer<UpdaterController> self(this);
    update::CheckResult result = co_await fetch(m_network, m_feed, m_currentVersion);
    if (!self)
        co_return;
    setCanCheck(true);
    emit checkFinished(result);
}

QCoro::Task<update::CheckResult> UpdaterController::fetch(QNetworkAccessManager* network, QUrl feed,
                                                         QString currentVersion)
{
    if (feed.isEmpty())
        co_return update::ManagedBySystem{};
    if (!desktop::isWebAddress(feed))
        co_return update::CheckFailed{tr("the update feed address is not a web address.")};
    QNetworkRequest request(feed);
    // Every check asks the feed itself, and its answer is not kept: a stored earlier answer is never today's.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    try {
        const http::Response response =
            co_await http::Client(network, {http::kDefaultDeadline, kFeedAnswerLimit}).send(request, "GET");
        if (!response.isSuccess())
            co_return update::CheckFailed{httpFailure(response)};
        QString error;
        const auto release = update::parseFeed(response.body, &error);
        if (!release)
            co_return update::CheckFailed{error};
        co_return update::judge(*release, currentVersion);
    } catch (const http::TransportError& e) {
        co_return update::CheckFailed{e.description};
    } catch (...) {
        co_return update::CheckFailed{tr("the update feed could not be read.")};
    }
}

QString UpdaterController::httpFailure(const http::Response& response)
{
    // A failed answer is never read as a feed: it says what the server answered, as every client's HTTP error does.
    diag::log(QStringLiteral("Updater"), QStringLiteral("feed answered HTTP %1").arg(response.status));
    const QString body = QString::fromUtf8(response.body);
    http::logErrorBody(QStringLiteral("Updater"), response.status, body);
    const QString quoted = http::quotedErrorBody(body);
    if (quoted.isEmpty())
        return tr("the update feed answered HTTP %1.").arg(response.status);
    return tr("the update feed answered HTTP %1: %2").arg(QString::number(response.status), quoted);
}

void UpdaterController::setCanCheck(bool canCheck)
{
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}
