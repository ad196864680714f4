#pragma once

#include "clients/itunes/ITunesSearchResponse.h"
#include "clients/itunes/KeywordDataProvider.h"
#include "platform/http/Http.h"

#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace keywords {

// The keyword data provider over the public iTunes Search and Lookup API (origins::itunes()). It needs no
// credentials, keeps no state between calls and never retries: one request per call, statuses outside
// 200–299 and undecodable answers surface as KeywordProviderError. Built on the shared network manager,
// which must outlive it; every place that builds one uses a search limit of 200.
//
// Searches always go to the network and are not kept in the HTTP cache: a rank is worth something only as
// of the moment it was scanned, and the store marks its answers cacheable.
class ITunesSearchProvider final : public KeywordDataProvider {
public:
    using Clock = std::function<QDateTime()>;

    // `now` dates the difficulty estimate's freshness test; the current time when not given.
    ITunesSearchProvider(QNetworkAccessManager* network, qint64 searchLimit, Clock now = {});

    qint64 searchLimit() const { return m_searchLimit; }

    // GET /search?term=…&entity=software&country=…&limit=<searchLimit>&lang=<searchLanguage(country)>.
    QCoro::Task<KeywordScanResult> scan(QString term, QString country, qint64 appTrackId,
                                        http::Cancel cancel = {}) const override;
    // GET /lookup?bundleId=…&country=…, both sent unchanged; the first result wins.
    QCoro::Task<std::optional<AppLookupResult>> lookupApp(QString bundleId, QString country,
                                                          http::Cancel cancel = {}) const override;
    // GET /search?term=…&entity=software&country=…&limit=20; titles cleaned and cut as a scan's names are (a title
    // that leaves nothing counts as none).
    QCoro::Task<QStringList> searchTitles(QString term, QString country, http::Cancel cancel = {}) const override;

    // The scan result of a search answer: the app's first position among all results, the first four
    // results (names and developers as one line, text::outsideTextLine trimmed of white space, as text::shownName
    // keeps them: cut between characters with "…" past what any view shows; an artwork address over 2,048
    // dropped), and the two estimates dated `now`. Pure.
    static KeywordScanResult evaluateScan(const QString& term, const QList<ITunesSearchResult>& results,
                                          qint64 appTrackId, const QDateTime& now);

private:
    using Query = QList<QPair<QString, QString>>;
    QCoro::Task<ITunesSearchResponse> fetch(QString path, Query query, QNetworkRequest::CacheLoadControl cache,
                                            http::Cancel cancel) const;

    http::Client m_http;
    qint64 m_searchLimit;
    Clock m_now;
};

} // namespace keywords
