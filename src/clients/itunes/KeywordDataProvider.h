#pragma once

#include "model/records/TopAppSnapshot.h"
#include "platform/http/Cancel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <optional>

namespace keywords {

// What a search tells about one term in one storefront. The two estimates are both present or both absent;
// they are absent exactly when the search found nothing (then there is no rank and no top app either).
struct KeywordScanResult {
    std::optional<qint64> rank;       // 1-based position of the app among all results
    QList<::TopAppSnapshot> topApps;    // the first results, at most 4
    std::optional<double> popularity; // 0 to 100
    std::optional<double> difficulty; // 0 to 100
    QString source = QStringLiteral("itunes-search-heuristic");

    friend bool operator==(const KeywordScanResult&, const KeywordScanResult&) = default;
};

// An app found by bundle id.
struct AppLookupResult {
    qint64 trackId = 0;
    std::optional<QString> iconURL;   // the 100-pixel artwork, else the 60-pixel one

    friend bool operator==(const AppLookupResult&, const AppLookupResult&) = default;
};

// The engine's one seam to the public store search. Every operation sends exactly one request, never
// retries and throws only KeywordProviderError, or http::Cancelled once its cancel token is cancelled (the
// request under way is then aborted). Operations are independent and remember nothing between calls, so they
// may run concurrently. The provider must outlive the tasks it hands out.
class KeywordDataProvider {
public:
    virtual ~KeywordDataProvider() = default;

    // Where the app (by its store track id) ranks for `term` in `country`, the leading apps and the two
    // estimates. The term and the country are sent as given: no trimming, no change of case.
    virtual QCoro::Task<KeywordScanResult> scan(QString term, QString country, qint64 appTrackId,
                                                http::Cancel cancel = {}) const = 0;

    // None when the store knows no app with that bundle id in that country; that is not an error.
    virtual QCoro::Task<std::optional<AppLookupResult>> lookupApp(QString bundleId, QString country,
                                                                  http::Cancel cancel = {}) const = 0;

    // Up to 20 titles of the store search for `term`, in result order, each one line without control, line-break
    // or direction characters; results without a title are skipped.
    virtual QCoro::Task<QStringList> searchTitles(QString term, QString country, http::Cancel cancel = {}) const = 0;
};

} // namespace keywords
