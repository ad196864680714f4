#include "clients/gcs/CloudStorageClient.h"

#include "platform/system/Origins.h"

#include <QDateTime>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Monthly earnings archives can be large; the answer bound and deadline of API calls would refuse them.
constexpr qint64 kObjectAnswerLimit = qint64(1) << 30;
constexpr std::chrono::seconds kObjectDeadline{600};

} // namespace

QString CloudStorageClient::readOnlyScope()
{
    return QStringLiteral("https://www.googleapis.com/auth/devstorage.read_only");
}

CloudStorageClient::CloudStorageClient(QNetworkAccessManager* network, PlayTokenService::AccountProvider accounts)
    : m_http(network, http::Limits{kObjectDeadline, kObjectAnswerLimit})
    , m_tokens(http::Client(network), {readOnlyScope()}, std::move(accounts))
{
}

QUrl CloudStorageClient::mediaUrl(const QString& bucket, const QString& object)
{
    const QByteArray path = "/storage/v1/b/" + QUrl::toPercentEncoding(bucket) + "/o/" + QUrl::toPercentEncoding(object);
    return QUrl::fromEncoded(origins::cloudStorage().toUtf8() + path + "?alt=media", QUrl::StrictMode);
}

QCoro::Task<http::Response> CloudStorageClient::download(QString bucket, QString object)
{
    const QUrl url = mediaUrl(bucket, object);
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>()> once = [this, url] { return attempt(url); };
    co_return co_await http::retryingOn429(std::move(once), m_retryPolicy);
}

QCoro::Task<http::Response> CloudStorageClient::attempt(QUrl url)
{
    QString token = co_await m_tokens.token(QDateTime::currentDateTimeUtc());
    http::Response response = co_await exchange(url, token);
    if (response.status != 401)
        co_return response;
    // The token was refused (revoked, or the key changed): one fresh token, one more try, and that answer
    // stands, whatever it is.
    m_tokens.invalidate();
    token = co_await m_tokens.token(QDateTime::currentDateTimeUtc());
    co_return co_await exchange(url, token);
}

QCoro::Task<http::Response> CloudStorageClient::exchange(QUrl url, QString token)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    try {
        co_return co_await m_http.send(request, "GET");
    } catch (const http::TransportError& e) {
        throw CloudStorageError(e.description);
    }
}
