#pragma once

#include "clients/gcs/CloudStorageClient.h"
#include "revenue/providers/RevenueProvider.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class WorkStop;

namespace revenue {

class RevenueProviderError;

// Revenue of Google Play apps from the monthly earnings archives in the developer's Cloud Storage bucket
// ("earnings/earnings_yyyyMM.zip", calendar months): every month the range touches is downloaded, its CSV files
// read on a worker, and the app's transactions kept, one draft each. A month without an archive is passed over:
// its file is not exported yet. A bucket that does not exist fails the pull, naming it; a pull that finds no
// archive in any of its months lists the bucket once, and when it holds no earnings file at all says so in the
// result's notice (a new account has none yet), without failing.
class GooglePlayEarningsProvider : public RevenueProvider {
public:
    explicit GooglePlayEarningsProvider(QNetworkAccessManager* network,
                                        PlayTokenService::AccountProvider accounts = &PlayTokenService::defaultAccountProvider);

    RevenueSource source() const override { return RevenueSource::playStore; }
    // Read once at the start of each pull.
    void setBucket(const std::optional<QString>& bucket) { m_bucket = bucket; }
    // The run the next pull's requests belong to (none: the client's own); read once at the start of each pull, so
    // that two pulls under way never share one. Once it is stopped the pull sends nothing more and throws
    // http::Cancelled.
    void setStop(std::shared_ptr<WorkStop> stop) { m_stop = std::move(stop); }
    CloudStorageClient& client() { return m_client; }

    // Every kept row of every fetched month, the days of the first and last month outside the range included;
    // `coversThrough` is the latest row date. A row dated after `until`, or outside its file's month by more than
    // a few days, is passed over. A file that cannot be read fails the pull, so its month stays open.
    QCoro::Task<RevenuePullResult> pull(QString appKey, QString appSku, QDate since, QDate until) override;

    // "earnings/earnings_202403.zip" for any day of March 2024.
    static QString objectName(QDate month);

private:
    static RevenueProviderError noSuchBucket(const QString& bucket);
    // Whether the bucket holds any monthly earnings file. Throws as a download does.
    static QCoro::Task<bool> holdsEarnings(CloudStorageClient& client, QString bucket);

    CloudStorageClient m_client;
    std::optional<QString> m_bucket;
    std::shared_ptr<WorkStop> m_stop;
};

} // namespace revenue
