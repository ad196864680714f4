#pragma once

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace fake {

// One app as the look-up lists it.
struct ItunesApp {
    qint64 trackId = 0;
    QString trackName;
    QString artistName;
    std::optional<QString> artworkUrl60;
    std::optional<QString> artworkUrl100;
};

// A loopback iTunes look-up: GET /lookup?bundleId=…&country=… answers in the real API's shape
// ({"resultCount":n,"results":[…]}, status 200, no result for an unknown app) for the apps added per
// bundle id and country. A country is matched without regard to case and defaults to "us", as the real
// API does. Point QUORVIX_ITUNES_ORIGIN at origin(). For drops, hangs or odd bodies, script server().
class FakeItunes {
public:
    FakeItunes();

    QString origin() const { return m_server.origin(); }
    FakeHttpServer& server() { return m_server; }

    // A second app under the same bundle id and country becomes a second result.
    void addApp(const QString& bundleId, const QString& country, const ItunesApp& app);
    // Every look-up answers `status` with the API's error body until cleared.
    void failWith(int status) { m_failure = status; }
    void clearFailure() { m_failure.reset(); }

    QList<RecordedRequest> lookups() const;

private:
    Reply answer(const RecordedRequest& request) const;

    FakeHttpServer m_server;
    QHash<QString, QList<ItunesApp>> m_apps;  // by "bundleId|country"
    std::optional<int> m_failure;
};

} // namespace fake
