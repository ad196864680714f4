/*
 * A stored answer is taken out of the cache whole by StoredCopy::of, judged by isFresh, and either
 * turned into a response or used to make the next request conditional. After a 304, renew merges
 * the new headers and works out the expiry, and putBack writes the result to the cache. The object
 * holds its own metadata and body, so between of and putBack it does not depend on what the cache
 * does with its entry.
 */
#include "platform/http/StoredCopy.h"

#include <QAbstractNetworkCache>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <array>
#include <memory>

namespace http {

namespace {

// The first header of that name wins, whatever its case. A missing header and an empty one both
// give an empty value, so callers cannot tell them apart.
QByteArray valueOf(const Headers& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The directives of a Cache-Control value, by their names in lower case ("max-age" → "600", "no-cache" → "").
QHash<QByteArray, QByteArray> directives(const QByteArray& cacheControl)
{
    QHash<QByteArray, QByteArray> found;
    for (const QByteArray& item : cacheControl.split(',')) {
        const qsizetype equals = item.indexOf('=');
        // Without an equals sign the whole item is the name. An item such as max-age="600" becomes
        // max-age with the value 600, its quotes taken off below so that it reads as a number.
        const QByteArray name = item.left(equals < 0 ? item.size() : equals).trimmed().toLower();
        QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (!name.isEmpty())
            found.insert(name, value);
    }
    return found;
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT" and the older forms), read by Qt's own reader of such headers;
// invalid when the value is none.
QDateTime httpDate(const QByteArray& value)
{
    if (value.isEmpty())
        return {};
    QNetworkRequest reader;
    reader.setRawHeader("If-Modified-Since", value);
    return reader.header(QNetworkRequest::IfModifiedSinceHeader).toDateTime();
}

// Headers a 304 does not carry over to the stored answer: those that describe the stored body (a 304 has none of
// its own) and those that belong to one connection or one exchange.
bool keptFromTheStoredAnswer(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 13> kept = {
        "content-length", "content-encoding", "content-type", "content-range", "connection", "keep-alive",
        "proxy-authenticate", "proxy-authorization", "te", "trailer", "transfer-encoding", "upgrade", "set-cookie"};
    return std::any_of(kept.begin(), kept.end(),
                       [name](QByteArrayView k) { return k.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

StoredCopy::StoredCopy(QNetworkCacheMetaData metaData, QByteArray body)
    : m_metaData(std::move(metaData))
    , m_body(std::move(body))
{
}

// The request does not carry its operation, so the caller has to make sure that it is a GET. The
// cheap checks on the request come first, and the body is read only once the metadata says that
// the answer may be kept.
std::optional<StoredCopy> StoredCopy::of(QAbstractNetworkCache* cache, const QNetworkRequest& request)
{
    if (!cache)
        return std::nullopt;
    // A request without the attribute counts as PreferNetwork, which lets a copy be used.
    // AlwaysCache gives no copy either, as such a request must not lead to a question to the
    // server.
    const int load = request.attribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork).toInt();
    if (load == QNetworkRequest::AlwaysNetwork || load == QNetworkRequest::AlwaysCache)
        return std::nullopt;
    // A range is a part of the answer, and a request made conditional by its caller expects the server's 304.
    if (request.hasRawHeader("Range") || request.hasRawHeader("If-None-Match") || request.hasRawHeader("If-Modified-Since"))
        return std::nullopt;
    const QUrl url = request.url();
    QNetworkCacheMetaData metaData = cache->metaData(url);
    if (!metaData.isValid() || !metaData.saveToDisk())
        return std::nullopt;
    const std::unique_ptr<QIODevice> stored(cache->data(url));
    if (!stored)
        return std::nullopt;
    QByteArray body = stored->readAll();
    bool declared = false;
    const qint64 length = valueOf(metaData.rawHeaders(), "Content-Length").toLongLong(&declared);
    // With 1000 bytes declared and 400 stored, the entry is removed and the caller gets nothing.
    // Without a readable Content-Length there is nothing to compare, and the body is taken as it
    // is.
    if (declared && body.size() < length) {
        cache->remove(url);
        return std::nullopt;
    }
    return StoredCopy(std::move(metaData), std::move(body));
}

bool StoredCopy::isFresh(const QDateTime& now) const
{
    const Headers headers = m_metaData.rawHeaders();
    if (directives(valueOf(headers, "Cache-Control")).contains("no-cache"))
        return false;
    const QDateTime expiry = m_metaData.expirationDate();
    // A stored expiry settles the matter, and the estimate below serves only answers that have
    // none.
    if (expiry.isValid())
        return now <= expiry;
    const QDateTime lastModified = m_metaData.lastModified();
    const QDateTime date = httpDate(valueOf(headers, "Date"));
    if (!lastModified.isValid() || !date.isValid())
        return false;
    // An answer last modified 10 days (864000 s) before its Date gets a lifetime of 86400 s, so it
    // is fresh at an age of 20 hours and stale at 25.
    const qint64 lifetime = lastModified.secsTo(date) / 10;
    // The largest of the three counts: zero guards against a local clock that runs behind the
    // Date, and Age adds the time spent in caches on the way. A missing or unreadable Age reads as
    // 0.
    const qint64 age = std::max({qint64(0), date.secsTo(now), valueOf(headers, "Age").toLongLong()});
    return lifetime > age;
}

Response StoredCopy::response() const
{
    Response response;
    const int status = m_metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Metadata without a status attribute reads as 0, and such a copy is reported as a plain 200.
    response.status = status < 100 ? 200 : status;
    response.headers = m_metaData.rawHeaders();
    response.body = m_body;
    return response;
}

// A copy with neither an ETag nor a Last-Modified leaves the request unconditional, so the server
// sends a full answer.
void StoredCopy::askIfChanged(QNetworkRequest& request) const
{
    const QByteArray tag = valueOf(m_metaData.rawHeaders(), "ETag");
    if (!tag.isEmpty())
        request.setRawHeader("If-None-Match", tag);
    if (m_metaData.lastModified().isValid())
        request.setHeader(QNetworkRequest::IfModifiedSinceHeader, m_metaData.lastModified());
}

void StoredCopy::renew(const Headers& confirmation, const QDateTime& now)
{
    Headers headers = m_metaData.rawHeaders();
    for (const auto& [name, value] : confirmation) {
        if (keptFromTheStoredAnswer(name))
            continue;
        // The old value is removed before the new one is appended, since valueOf would otherwise
        // keep finding the old one first. Stored headers that the confirmation does not name stay
        // as they were.
        headers.removeIf([&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
        headers.append({name, value});
    }
    m_metaData.setRawHeaders(headers);
    // The directives come from the merged headers, so a stored max-age counts again from now when
    // the 304 does not repeat it.
    const QHash<QByteArray, QByteArray> control = directives(valueOf(headers, "Cache-Control"));
    bool counted = false;
    const qint64 maxAge = control.value("max-age").toLongLong(&counted);
    const QByteArray expires = valueOf(headers, "Expires");
    // A numeric max-age goes before Expires: max-age=600 confirmed at 12:00 gives an expiry of
    // 12:10. With neither of them the earlier expiry stays.
    if (counted) {
        m_metaData.setExpirationDate(now.addSecs(maxAge));
    } else if (!expires.isEmpty()) {
        // An Expires that is no date says the answer has expired already.
        const QDateTime date = httpDate(expires);
        m_metaData.setExpirationDate(date.isValid() ? date : now.addSecs(-1));
    }
    if (const QDateTime lastModified = httpDate(valueOf(headers, "Last-Modified")); lastModified.isValid())
        m_metaData.setLastModified(lastModified);
    // From here on putBack writes nothing for this copy.
    if (control.contains("no-store"))
        m_metaData.setSaveToDisk(false);
}

void StoredCopy::putBack(QAbstractNetworkCache* cache) const
{
    if (!m_metaData.saveToDisk())
        return;
    // The cache may decline by returning null, and then nothing is written. Otherwise insert
    // completes the entry and takes the device over, so it is not deleted here.
    QIODevice* device = cache->prepare(m_metaData);
    if (!device)
        return;
    device->write(m_body);
    cache->insert(device);
}

} // namespace http
