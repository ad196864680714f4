#pragma once

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace fake {

class FakeGoogle;

// Cloud Storage's JSON API on loopback, for object downloads ("GET /storage/v1/b/<bucket>/o/<object>?alt=media",
// bucket and object each one percent-encoded path segment) and object listings ("GET /storage/v1/b/<bucket>/o"
// with `prefix`, `maxResults` and `pageToken`: {"kind": "storage#objects", "items": [...], "nextPageToken"}, the
// names in lexicographic order, no "items" at all when none match). A request must carry a token that `google`
// issued and has not revoked, for read access to storage: any other token is refused 401, one for another scope
// 403, as the service does. A bucket exists once it was added or holds an object; any request about another
// answers 404 "The specified bucket does not exist.", and a missing object of an existing one 404 "No such
// object: <bucket>/<object>", as the service does. Refusals are listed in `refusals()`.
class FakeCloudStorage : public QObject {
    Q_OBJECT
public:
    static QString readOnlyScope() { return QStringLiteral("https://www.googleapis.com/auth/devstorage.read_only"); }

    explicit FakeCloudStorage(FakeGoogle& google, QObject* parent = nullptr);
    ~FakeCloudStorage() override;

    QString origin() const { return m_server.origin(); }
    // Points QUORVIX_GCS_ORIGIN at this fake until it is destroyed.
    void installAsOrigin();
    FakeHttpServer& server() { return m_server; }

    // An empty bucket of that name exists from now on.
    void addBucket(const QString& bucket) { m_buckets.insert(bucket); }
    void putObject(const QString& bucket, const QString& object, const QByteArray& bytes);
    // Every request for the object gets `reply` from now on, token or not.
    void answerObject(const QString& object, Reply reply);
    // The next `times` downloads are refused 401 as for an expired token.
    void refuseNextTokens(int times) { m_refuseTokens = times; }

    // Every request, listings included.
    QList<RecordedRequest> downloads() const { return m_server.requests(); }
    // The object names asked for, decoded, in order.
    QStringList requestedObjects() const;
    // The listing requests, in order.
    QList<RecordedRequest> listings() const;
    const QStringList& refusals() const { return m_refusals; }

private:
    Reply answer(const RecordedRequest& request);
    Reply list(const QString& bucket, const RecordedRequest& request);
    Reply error(int status, const QString& message, bool refusal);

    FakeHttpServer m_server;
    FakeGoogle& m_google;
    QHash<QString, QByteArray> m_objects;  // "bucket/object" → bytes
    QSet<QString> m_buckets;
    QHash<QString, Reply> m_answers;
    int m_refuseTokens = 0;
    QStringList m_refusals;
    std::optional<QByteArray> m_previousOrigin;
    bool m_installed = false;
};

} // namespace fake
