#include "clients/itunes/ITunesSearchProvider.h"

#include "clients/itunes/KeywordProviderError.h"
#include "platform/system/Origins.h"

#include <QNetworkRequest>
#include <QUrl>

namespace keywords {

namespace {

// The API is made for browsers; every request names the same desktop one, whatever the machine.
constexpr char kUserAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 "
                              "(KHTML, like Gecko) Version/17.0 Safari/605.1.15";

// Every value is percent-encoded in full: QUrlQuery would leave "+" alone, which the API reads as a space.
QUrl endpoint(const QString& path, const QList<QPair<QString, QString>>& query)
{
    QByteArray encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(origins::itunes() + path);
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

} // namespace

ITunesSearchProvider::ITunesSearchProvider(QNetworkAccessManager* network, qint64 searchLimit)
    : m_http(network)
    , m_searchLimit(searchLimit)
{
}

QCoro::Task<ITunesSearchResponse> ITunesSearchProvider::fetch(QString path, Query query) const
{
    QNetworkRequest request(endpoint(path, query));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", kUserAgent);
    request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));

    http::Response response;
    try {
        response = co_await m_http.send(request, "GET");
    } catch (const http::TransportError& error) {
        throw KeywordProviderError::transport(error);
    }
    if (!response.isSuccess())
        throw KeywordProviderError::httpStatus(response.status);
    co_return decodeITunesSearchResponse(response.body);
}

QCoro::Task<std::optional<AppLookupResult>> ITunesSearchProvider::lookupApp(QString bundleId, QString country) const
{
    // Built apart from the co_await: g++ 12 cannot take this braced list inside a coroutine's await.
    Query query;
    query.append({QStringLiteral("bundleId"), bundleId});
    query.append({QStringLiteral("country"), country});
    const ITunesSearchResponse response = co_await fetch(QStringLiteral("/lookup"), std::move(query));
    // The results decide, not "resultCount", which is only the store's own statement of their number.
    if (response.results.isEmpty())
        co_return std::nullopt;
    const ITunesSearchResult& first = response.results.front();
    co_return AppLookupResult{first.trackId, first.artworkUrl100 ? first.artworkUrl100 : first.artworkUrl60};
}

} // namespace keywords
