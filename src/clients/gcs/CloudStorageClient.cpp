/*
 * Fetches objects and listings from Cloud Storage with a read-only token, in three nested layers.
 * fetch() repeats whole attempts on a 429, attempt() supplies a token and repeats the exchange
 * once after a 401, and exchange() sends a single GET. download() and list() differ only in the
 * URL and in the HTTP client whose bounds apply. An error status comes back as an ordinary
 * response, so callers have to look at the status themselves.
 */
#include "clients/gcs/CloudStorageClient.h"

#include "platform/http/ErrorBody.h"
#include "platform/json/Json.h"
#include "platform/system/Origins.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Monthly earnings archives can be large; the answer bound and deadline of API calls would refuse them.
constexpr qint64 kObjectAnswerLimit = qint64(1) << 30;
constexpr std::chrono::seconds kObjectDeadline{600};

} // namespace

QString CloudStorageClient::readOnlyScope()
{
    return QStringLiteral("https://www.googleapis.com/auth/devstorage.read_only");
}

// Only m_http gets the archive bounds, 1 GiB and ten minutes. Listings and token requests use
// clients with default limits, and setHttpLimits() changes downloads alone.
CloudStorageClient::CloudStorageClient(QNetworkAccessManager* network, PlayTokenService::AccountProvider accounts)
    : m_http(network, http::Limits{kObjectDeadline, kObjectAnswerLimit})
    , m_api(network)
    , m_tokens(std::make_shared<PlayTokenService>(http::Client(network), QStringList{readOnlyScope()},
                                                  std::move(accounts)))
    , m_road(QStringLiteral("CloudStorage"), QStringLiteral("Cloud Storage"))
{
}

QUrl CloudStorageClient::mediaUrl(const QString& bucket, const QString& object)
{
    const QByteArray path = "/storage/v1/b/" + QUrl::toPercentEncoding(bucket) + "/o/" + QUrl::toPercentEncoding(object);
    // The path is already percent-encoded, so it has to be read as encoded text; StrictMode gives
    // an invalid URL for malformed input instead of repairing it.
    return QUrl::fromEncoded(origins::cloudStorage().toUtf8() + path + "?alt=media", QUrl::StrictMode);
}

QUrl CloudStorageClient::listUrl(const QString& bucket, const QString& prefix, int maxResults)
{
    // Encoding the prefix keeps its own "&" or "=" from starting another query parameter: "a&b"
    // goes out as "a%26b".
    const QByteArray path = "/storage/v1/b/" + QUrl::toPercentEncoding(bucket) + "/o?prefix="
        + QUrl::toPercentEncoding(prefix) + "&maxResults=" + QByteArray::number(maxResults);
    return QUrl::fromEncoded(origins::cloudStorage().toUtf8() + path, QUrl::StrictMode);
}

QCoro::Task<http::Response> CloudStorageClient::download(QString bucket, QString object)
{
    co_return co_await fetch(mediaUrl(bucket, object), m_http);
}

QCoro::Task<http::Response> CloudStorageClient::list(QString bucket, QString prefix, int maxResults)
{
    co_return co_await fetch(listUrl(bucket, prefix, maxResults), m_api);
}

bool CloudStorageClient::saysNoSuchBucket(const http::Response& response)
{
    // A missing object is a 404 as well, so the status alone can't tell; the error text in the
    // body decides, and a body without one counts as no.
    if (response.status != 404)
        return false;
    const std::optional<QString> said = http::errorDocumentText(QString::fromUtf8(response.body));
    return said && said->contains(QLatin1String("bucket does not exist"), Qt::CaseInsensitive);
}

std::optional<QStringList> CloudStorageClient::listedNames(const http::Response& response)
{
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        return std::nullopt;
    std::optional<QJsonArray> items;
    if (!json::readOptional(document.object(), QStringLiteral("items"), items))
        return std::nullopt;
    QStringList names;
    // An object without "items" is an empty listing: `{}` gives an empty list, not none. Only the
    // body is read here, not the status.
    for (const QJsonValue& item : items.value_or(QJsonArray())) {
        std::optional<QString> name;
        // One entry without a text name rejects the whole answer, so callers don't get a list with
        // names silently left out.
        if (!item.isObject() || !json::readOptional(item.toObject(), QStringLiteral("name"), name) || !name)
            return std::nullopt;
        names.append(*name);
    }
    return names;
}

// The retry wraps whole attempts, so each resend asks the token service again and gets its own
// handling of a 401.
QCoro::Task<http::Response> CloudStorageClient::fetch(QUrl url, const http::Client& client)
{
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>()> once = [this, url, &client] { return attempt(url, client); };
    const http::Cancel stop = m_road.readStop();
    co_return co_await http::retryingOn429(std::move(once), m_retryPolicy, stop);
}

QCoro::Task<http::Response> CloudStorageClient::attempt(QUrl url, const http::Client& client)
{
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>(QString)> withToken = [this, url, &client](QString token) {
        return exchange(url, token, client);
    };
    const http::Cancel stop = m_road.readStop();
    // Held by the attempt: the client may be a copy that goes before the token's answer comes.
    const std::shared_ptr<PlayTokenService> tokens = m_tokens;
    // The token service may call `withToken` twice, the second time with a new token, so the
    // callback must be repeatable; it is, as it only sends a GET.
    PlayTokenService::Authorized authorized = co_await tokens->authorized(std::move(withToken), stop);
    co_return authorized.response;
}

QCoro::Task<http::Response> CloudStorageClient::exchange(QUrl url, QString token, const http::Client& client)
{
    QNetworkRequest request(url);
    // In Qt this limits a stretch in which no bytes move, not the whole transfer, so a large
    // archive that keeps arriving isn't cut off by it.
    request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const QByteArray method = "GET";
    const QByteArray noBody;
    const http::Cancel stop = m_road.readStop();
    try {
        co_return co_await m_road.exchange(client, request, method, noBody, stop, stop);
    } catch (const http::TransportError& e) {
        // Only a transport failure is translated; http::Cancelled passes through, so a stopped run
        // isn't reported as a network error.
        throw CloudStorageError(e.description);
    }
}
