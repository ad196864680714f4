/*
 * Serves object downloads and bucket listings from in-memory maps over a loopback HTTP server. The
 * handler works on the raw request target, then applies scripted replies, forced token refusals,
 * the token and scope check, and the bucket check, in that order, before it reads an object or
 * builds a list. Tokens are looked up in the FakeGoogle given at construction, which is held by
 * reference and so must outlive this object. Inspection methods parse the server's request log
 * again and keep no record of their own.
 */
#include "support/FakeCloudStorage.h"

#include "support/FakeGoogle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace fake {

namespace {

constexpr const char* kVariable = "QUORVIX_GCS_ORIGIN";

// The bucket and object of a raw request target, each still percent-encoded; nothing when the target has
// another shape (an object name with a bare slash among them: the service reads that as another path).
std::optional<std::pair<QByteArray, QByteArray>> splitTarget(const QByteArray& target)
{
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const QByteArray prefix = "/storage/v1/b/";
    if (!path.startsWith(prefix))
        return std::nullopt;
    // Splitting happens before percent-decoding: "b1/o/a%2Fb.zip" gives three parts, while
    // "b1/o/a/b.zip" gives four and is rejected. Decoding first would make the two look the same.
    const QList<QByteArray> parts = path.mid(prefix.size()).split('/');
    if (parts.size() != 3 || parts[1] != "o" || parts[0].isEmpty() || parts[2].isEmpty())
        return std::nullopt;
    return std::pair(parts[0], parts[2]);
}

// The bucket of a listing's raw request target ("/storage/v1/b/<bucket>/o"), still percent-encoded.
std::optional<QByteArray> listedBucket(const QByteArray& target)
{
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const QByteArray prefix = "/storage/v1/b/";
    if (!path.startsWith(prefix))
        return std::nullopt;
    // A listing has exactly two parts, so no target satisfies both this function and splitTarget.
    // "b1/o/" satisfies neither, because its third part is empty.
    const QList<QByteArray> parts = path.mid(prefix.size()).split('/');
    if (parts.size() != 2 || parts[1] != "o" || parts[0].isEmpty())
        return std::nullopt;
    return parts[0];
}

} // namespace

FakeCloudStorage::FakeCloudStorage(FakeGoogle& google, QObject* parent)
    : QObject(parent)
    , m_google(google)
{
    m_server.setFallback([this](const RecordedRequest& request) { return answer(request); });
}

FakeCloudStorage::~FakeCloudStorage()
{
    if (!m_installed)
        return;
    // A variable that was unset is removed again rather than set to an empty value.
    if (m_previousOrigin)
        qputenv(kVariable, *m_previousOrigin);
    else
        qunsetenv(kVariable);
}

void FakeCloudStorage::installAsOrigin()
{
    // Only the first call saves the old value. A second call would otherwise save this fake's own
    // origin, and the destructor would restore that.
    if (!m_installed) {
        m_previousOrigin = qEnvironmentVariableIsSet(kVariable) ? std::optional(qgetenv(kVariable)) : std::nullopt;
        m_installed = true;
    }
    qputenv(kVariable, origin().toUtf8());
}

void FakeCloudStorage::putObject(const QString& bucket, const QString& object, const QByteArray& bytes)
{
    m_buckets.insert(bucket);
    m_objects.insert(bucket + u'/' + object, bytes);
}

void FakeCloudStorage::answerObject(const QString& object, Reply reply)
{
    // The key is the decoded object name without its bucket, so the reply applies to that name in
    // whichever bucket is asked.
    m_answers.insert(object, std::move(reply));
}

QStringList FakeCloudStorage::requestedObjects() const
{
    QStringList names;
    for (const RecordedRequest& r : m_server.requests()) {
        // Listings and malformed targets are skipped; downloads that were refused still count.
        if (const auto parts = splitTarget(r.target))
            names.append(QUrl::fromPercentEncoding(parts->second));
    }
    return names;
}

QList<RecordedRequest> FakeCloudStorage::listings() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : m_server.requests()) {
        if (listedBucket(r.target))
            found.append(r);
    }
    return found;
}

Reply FakeCloudStorage::error(int status, const QString& message, bool refusal)
{
    // Callers pass false for outcomes a test sets up or expects, such as a forced 401 or a missing
    // bucket or object, so these stay out of refusals().
    if (refusal)
        m_refusals.append(QStringLiteral("%1: %2").arg(status).arg(message));
    const QJsonObject body{{QStringLiteral("error"),
                            QJsonObject{{QStringLiteral("code"), status},
                                        {QStringLiteral("message"), message},
                                        {QStringLiteral("errors"), QJsonArray{QJsonObject{
                                                                       {QStringLiteral("message"), message}}}}}}};
    return Reply::json(status, QJsonDocument(body));
}

Reply FakeCloudStorage::answer(const RecordedRequest& request)
{
    const auto parts = splitTarget(request.target);
    const auto listed = listedBucket(request.target);
    if (request.method != "GET" || (!parts && !listed))
        return error(404, QStringLiteral("Not Found"), true);
    const QString bucket = QUrl::fromPercentEncoding(parts ? parts->first : *listed);
    const QString object = parts ? QUrl::fromPercentEncoding(parts->second) : QString();
    // Runs before the forced refusals, so a scripted object does not use up one of them, and it
    // needs neither a token nor an existing bucket.
    if (parts) {
        if (const auto it = m_answers.constFind(object); it != m_answers.cend())
            return *it;
    }
    // The countdown covers listings as well as downloads, and refuses even a request whose token
    // is valid.
    if (m_refuseTokens > 0) {
        --m_refuseTokens;
        return error(401, QStringLiteral("Invalid Credentials"), false);
    }
    const QByteArray authorization = request.header("Authorization");
    // mid(7) drops "Bearer ". An absent header, an unknown token and a revoked token all end as no
    // scope, hence 401.
    const std::optional<QString> scope = authorization.startsWith("Bearer ")
        ? m_google.scopeOf(QString::fromLatin1(authorization.mid(7)))
        : std::nullopt;
    if (!scope)
        return error(401, QStringLiteral("Invalid Credentials"), true);
    // Full control includes read access, so that scope is accepted besides the read-only one.
    if (*scope != readOnlyScope() && *scope != QLatin1String("https://www.googleapis.com/auth/devstorage.full_control"))
        return error(403, QStringLiteral("Provided scope(s) are not authorized"), true);
    if (!m_buckets.contains(bucket))
        return error(404, QStringLiteral("The specified bucket does not exist."), false);
    if (listed)
        return list(bucket, request);
    if (request.queryValue(QStringLiteral("alt")) != QLatin1String("media"))
        return error(400, QStringLiteral("Only media downloads are served here (alt=media)."), true);
    const auto it = m_objects.constFind(bucket + u'/' + object);
    if (it == m_objects.cend())
        return error(404, QStringLiteral("No such object: %1/%2").arg(bucket, object), false);
    Reply reply(200);
    reply.body = *it;
    return reply.withHeader("Content-Type", "application/zip");
}

Reply FakeCloudStorage::list(const QString& bucket, const RecordedRequest& request)
{
    const QString prefix = request.queryValue(QStringLiteral("prefix"));
    // The page token is the last name of the previous page, so the next page starts strictly after
    // it and no cursor has to be kept between requests.
    const QString after = request.queryValue(QStringLiteral("pageToken"));
    int maxResults = 1000;
    if (const QString asked = request.queryValue(QStringLiteral("maxResults")); !asked.isEmpty()) {
        bool ok = false;
        maxResults = asked.toInt(&ok);
        if (!ok || maxResults < 1)
            return error(400, QStringLiteral("Invalid value for maxResults: %1").arg(asked), true);
        // Larger requests are capped, not refused: 5000 becomes 1000, while 0 or "abc" was
        // answered 400 above.
        maxResults = std::min(maxResults, 1000);
    }
    QStringList names;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        const QString name = it.key().mid(bucket.size() + 1);
        if (it.key().startsWith(bucket + u'/') && name.startsWith(prefix) && (after.isEmpty() || name > after))
            names.append(name);
    }
    // The hash has no order of its own; paging by name works only on a sorted list.
    std::sort(names.begin(), names.end());
    QJsonObject body{{QStringLiteral("kind"), QStringLiteral("storage#objects")}};
    QJsonArray items;
    for (const QString& name : names.mid(0, maxResults)) {
        items.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("storage#object")},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("bucket"), bucket},
                                 {QStringLiteral("size"), QString::number(m_objects.value(bucket + u'/' + name).size())}});
    }
    if (!items.isEmpty())
        body.insert(QStringLiteral("items"), items);
    // With a, b, c and maxResults 2, the page holds a and b and the token is "b"; the next page
    // finds only c and carries no token. An exact fit gets no token either. The index is valid
    // because maxResults is at least 1.
    if (names.size() > maxResults)
        body.insert(QStringLiteral("nextPageToken"), names.at(maxResults - 1));
    return Reply::json(200, QJsonDocument(body));
}

} // namespace fake
