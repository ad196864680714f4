#pragma once

#include "clients/itunes/ITunesSearchResponse.h"
#include "clients/itunes/KeywordDataProvider.h"
#include "platform/http/Http.h"

#include <QList>
#include <QPair>
#include <QString>

class QNetworkAccessManager;

namespace keywords {

// The keyword data provider over the public iTunes Search and Lookup API (origins::itunes()). It needs no
// credentials, keeps no state between calls and never retries: one request per call, statuses outside
// 200–299 and undecodable answers surface as KeywordProviderError. Built on the shared network manager,
// which must outlive it; every place that builds one uses a search limit of 200.
class ITunesSearchProvider final : public KeywordDataProvider {
public:
    ITunesSearchProvider(QNetworkAccessManager* network, qint64 searchLimit);

    qint64 searchLimit() const { return m_searchLimit; }

    // GET /lookup?bundleId=…&country=…, both sent unchanged; the first result wins.
    QCoro::Task<std::optional<AppLookupResult>> lookupApp(QString bundleId, QString country) const override;

private:
    using Query = QList<QPair<QString, QString>>;
    QCoro::Task<ITunesSearchResponse> fetch(QString path, Query query) const;

    http::Client m_http;
    qint64 m_searchLimit;
};

} // namespace keywords
