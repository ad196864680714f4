#include "clients/itunes/ITunesSearchProvider.h"

#include "clients/itunes/KeywordEstimates.h"
#include "clients/itunes/KeywordProviderError.h"
#include "clients/itunes/SearchLanguage.h"
#include "clients/itunes/StorefrontCountry.h"
#include "platform/system/Origins.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"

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

constexpr int kTopApps = 4;
constexpr int kTitleLimit = 20;

// Store names and developers run to a few dozen characters. An answer's longer text (a broken or hostile one
// sent megabytes) is kept only as far as any view shows a name, so what a scan keeps stays small, and is cut
// between characters with "…" in place of the rest, so that every row and tooltip showing it says it goes on. A
// longer artwork address is dropped, since a cut one would lead nowhere.
constexpr qsizetype kLongestAddress = 2048;

// A name is shown on one line and offered as a search term: control, line-break and direction characters in it
// (an escape, a right-to-left override) would draw boxes, stack lines or reorder what follows, so they go here,
// where the answer's text enters the program.
QString boundedName(const QString& name)
{
    return text::shownName(text::trimWhitespace(text::outsideTextLine(name)));
}

std::optional<QString> boundedName(const std::optional<QString>& name)
{
    return name ? std::optional<QString>(boundedName(*name)) : std::nullopt;
}

std::optional<QString> boundedAddress(const std::optional<QString>& address)
{
    return address && address->size() <= kLongestAddress ? address : std::nullopt;
}

// The storefront a request names. A country in which nothing reads would be sent as it is and searched as some
// other storefront, or none; such a request is refused before it is sent.
QPair<QString, QString> countryParameter(const QString& country)
{
    if (storefrontCode(country).isEmpty())
        throw KeywordProviderError::noCountry();
    return {QStringLiteral("country"), country};
}

} // namespace

ITunesSearchProvider::ITunesSearchProvider(QNetworkAccessManager* network, qint64 searchLimit, Clock now)
    : m_http(network)
    , m_searchLimit(searchLimit)
    , m_now(now ? std::move(now) : Clock(&QDateTime::currentDateTimeUtc))
{
}

QCoro::Task<ITunesSearchResponse> ITunesSearchProvider::fetch(QString path, Query query,
                                                              QNetworkRequest::CacheLoadControl cache,
                                                              http::Cancel cancel) const
{
    QNetworkRequest request(endpoint(path, query));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", kUserAgent);
    request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cache);
    if (cache == QNetworkRequest::AlwaysNetwork)
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    const QByteArray noBody;  // named: g++ 12 may destroy a temporary argument of a co_await twice
    http::Response response;
    try {
        response = co_await m_http.send(request, "GET", noBody, std::move(cancel));
    } catch (const http::TransportError& error) {
        throw KeywordProviderError::transport(error);
    }
    if (!response.isSuccess())
        throw KeywordProviderError::httpStatus(response.status);
    co_return decodeITunesSearchResponse(response.body);
}

QCoro::Task<std::optional<AppLookupResult>> ITunesSearchProvider::lookupApp(QString bundleId, QString country,
                                                                            http::Cancel cancel) const
{
    // Built apart from the co_await: g++ 12 cannot take this braced list inside a coroutine's await.
    Query query;
    query.append({QStringLiteral("bundleId"), bundleId});
    query.append(countryParameter(country));
    const ITunesSearchResponse response = co_await fetch(QStringLiteral("/lookup"), std::move(query),
                                                         QNetworkRequest::PreferNetwork, std::move(cancel));
    // The results decide, not "resultCount", which is only the store's own statement of their number.
    if (response.results.isEmpty())
        co_return std::nullopt;
    const ITunesSearchResult& first = response.results.front();
    co_return AppLookupResult{first.trackId, first.artworkUrl100 ? first.artworkUrl100 : first.artworkUrl60};
}

QCoro::Task<KeywordScanResult> ITunesSearchProvider::scan(QString term, QString country, qint64 appTrackId,
                                                          http::Cancel cancel) const
{
    Query query;
    query.append({QStringLiteral("term"), term});
    query.append({QStringLiteral("entity"), QStringLiteral("software")});
    query.append(countryParameter(country));
    query.append({QStringLiteral("limit"), QString::number(m_searchLimit)});
    query.append({QStringLiteral("lang"), searchLanguage(country)});
    const ITunesSearchResponse response =
        co_await fetch(QStringLiteral("/search"), std::move(query), QNetworkRequest::AlwaysNetwork, std::move(cancel));
    co_return evaluateScan(term, response.results, appTrackId, m_now());
}

QCoro::Task<QStringList> ITunesSearchProvider::searchTitles(QString term, QString country, http::Cancel cancel) const
{
    Query query;
    query.append({QStringLiteral("term"), term});
    query.append({QStringLiteral("entity"), QStringLiteral("software")});
    query.append(countryParameter(country));
    query.append({QStringLiteral("limit"), QString::number(kTitleLimit)});
    const ITunesSearchResponse response =
        co_await fetch(QStringLiteral("/search"), std::move(query), QNetworkRequest::AlwaysNetwork, std::move(cancel));
    QStringList titles;
    for (const ITunesSearchResult& result : response.results) {
        if (titles.size() == kTitleLimit)
            break;
        if (!result.trackName)
            continue;
        if (const QString title = boundedName(*result.trackName); !title.isEmpty())
            titles.append(title);
    }
    co_return titles;
}

KeywordScanResult ITunesSearchProvider::evaluateScan(const QString& term, const QList<ITunesSearchResult>& results,
                                                     qint64 appTrackId, const QDateTime& now)
{
    KeywordScanResult scan;
    // The whole answer is searched, not only the leading apps; the first listing of the app counts.
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (results[i].trackId == appTrackId) {
            scan.rank = i + 1;
            break;
        }
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(results.size(), kTopApps); ++i) {
        const ITunesSearchResult& r = results[i];
        scan.topApps.append({r.trackId, boundedName(r.trackName.value_or(QString())), boundedName(r.artistName),
                             boundedAddress(r.artworkUrl60)});
    }
    scan.popularity = estimates::popularity(term, results);
    scan.difficulty = estimates::difficulty(term, results, now);
    return scan;
}

} // namespace keywords
