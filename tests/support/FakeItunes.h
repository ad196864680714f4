#pragma once

#include "model/records/KeywordTarget.h"
#include "support/FakeHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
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

// A loopback iTunes Search and Lookup API. Answers come in the real API's shape
// ({"resultCount":n,"results":[…]}, status 200). A country is matched without regard to case and defaults
// to "us", as the real API does. Point QUORVIX_ITUNES_ORIGIN at origin(). For drops, hangs or odd bodies,
// script server().
// - GET /lookup?bundleId=…&country=… lists the apps added per bundle id and country (none for an unknown app).
// - GET /search?term=…&country=…&limit=… lists the results set for that exact term and country, at most
//   `limit` of them (none for an unknown term). Like the real API it marks every search answer cacheable for
//   a day, so a client that lets its HTTP cache answer would never see a new rank.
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

    // The results of the search for `term` in `country`, in store order; replaces what was set before.
    void setSearchResults(const QString& term, const QString& country, const QJsonArray& results);
    // The searches for `term` (every search when `term` is empty) answer `status` with the API's error body
    // until cleared; a status of 0 drops the connection without an answer.
    void failSearch(const QString& term, int status) { m_searchFailures.insert(term, status); }
    void clearSearchFailures() { m_searchFailures.clear(); }

    // One search result with every member the estimates read: a title, a developer, both artworks, a genre,
    // 1,280 ratings averaging 4.5, a release date with fractional seconds and a short description.
    static QJsonObject searchResult(qint64 trackId, const QString& trackName);
    // Search results of these titles only, in order (track ids from 501), as a title search reads them.
    static QJsonArray titledResults(const QStringList& names);
    // The artwork address searchResult gives: on this machine, at a port where nothing listens, so a view that
    // loads it fails at once and no test ever reaches out of the machine.
    static QString artworkAddress(qint64 trackId, int side);
    // Results whose estimates put `term` in a known class, for an app that is not among them: easyWin,
    // goodTarget, worthTrying or toughFight; any other class gives Low Priority (popularity 0).
    static QJsonArray resultsClassedAs(const QString& term, KeywordTarget target);

    QList<RecordedRequest> lookups() const;
    QList<RecordedRequest> searches() const;

private:
    Reply answer(const RecordedRequest& request) const;
    Reply answerSearch(const RecordedRequest& request) const;

    FakeHttpServer m_server;
    QHash<QString, QList<ItunesApp>> m_apps;  // by "bundleId|country"
    std::optional<int> m_failure;
    QHash<QString, QJsonArray> m_searches;    // by "term|country"
    QHash<QString, int> m_searchFailures;     // by term; "" for every search
};

} // namespace fake
