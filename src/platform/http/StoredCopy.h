#pragma once

#include "platform/http/Http.h"

#include <QByteArray>
#include <QNetworkCacheMetaData>

#include <optional>

class QAbstractNetworkCache;
class QDateTime;
class QNetworkRequest;

namespace http {

// A whole answer that the network manager's HTTP cache holds for a GET, read out of it, so that the client itself
// judges it: while it is fresh it is the answer, and once it is stale the server is asked whether it still holds.
// Qt would ask as well, but it answers the server's 304 with the stored copy and puts the same copy in place of a
// 5xx answer, and nothing tells the two apart; asked by us, with the copy out of the cache, the server's own status
// comes back, and a 304 is the confirmation it is.
class StoredCopy {
public:
    // The copy of `request`'s answer, when the request lets a cache answer it (a GET that asks for neither the
    // network alone nor a range, and is not conditional already) and `cache` holds all of it. A copy shorter than
    // its declared length is removed: it is of no use to anyone.
    static std::optional<StoredCopy> of(QAbstractNetworkCache* cache, const QNetworkRequest& request);

    // Whether the copy may be used without asking the server, by the rules Qt's own cache follows: never when it was
    // stored with "no-cache"; until its expiry when it has one; otherwise for a tenth of the age its Last-Modified
    // had when it was stored.
    bool isFresh(const QDateTime& now) const;
    // The stored answer: its status, its headers, its body.
    Response response() const;
    // Makes `request` ask whether the copy still holds: If-None-Match from its ETag, If-Modified-Since from its
    // Last-Modified.
    void askIfChanged(QNetworkRequest& request) const;
    // The copy as the server's 304 renews it: the answer's headers replace the stored ones (but for those that
    // describe the body), and its expiry is worked out from them again.
    void renew(const Headers& confirmation, const QDateTime& now);
    // Writes the copy into `cache` again, in place of whatever it holds for the address by now (Qt stores a server
    // error as readily as an answer), unless the copy may no longer be stored.
    void putBack(QAbstractNetworkCache* cache) const;

private:
    StoredCopy(QNetworkCacheMetaData metaData, QByteArray body);

    QNetworkCacheMetaData m_metaData;
    QByteArray m_body;
};

} // namespace http
