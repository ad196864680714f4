#pragma once

#include "clients/salesreports/SalesReportsClient.h"
#include "revenue/providers/RevenueProvider.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class WorkStop;

namespace revenue {

// Revenue of App Store apps from Apple's daily reports, walked day by day: per day the sales report, the
// subscription-event report and the subscription (summary) report, downloaded for the whole vendor and cut down
// to the app. Reports are decoded and parsed on a worker thread. At most kMaxDays days per pull.
//
// A 404 is a day without data. When its detail says there were no sales, or the day is more than kSettledDays
// before `until`, the day is complete and passed over, so one quiet day never stops every later pull there. Any
// other 404 (a report not published yet, or late) ends the walk before that day, so the next pull asks again.
// The days are US Pacific calendar days, the reports' own (reportZone()).
class AppleSalesReportProvider : public RevenueProvider {
public:
    static constexpr int kMaxDays = 60;
    // Days after which a report Apple still does not have is taken as never coming.
    static constexpr int kSettledDays = 7;

    AppleSalesReportProvider(QNetworkAccessManager* network, SalesReportsClient::CredentialsProvider credentials);

    RevenueSource source() const override { return RevenueSource::appStore; }
    // Read once at the start of each pull.
    void setVendorNumber(const std::optional<QString>& vendorNumber) { m_vendorNumber = vendorNumber; }
    // The run the next pull's requests belong to (none: the client's own); read once at the start of each pull, so
    // that two pulls under way never share one. Once it is stopped the pull sends nothing more and throws
    // http::Cancelled.
    void setStop(std::shared_ptr<WorkStop> stop) { m_stop = std::move(stop); }
    SalesReportsClient& client() { return m_client; }

    QCoro::Task<RevenuePullResult> pull(QString appKey, QString appSku, QDate since, QDate until) override;

    // The `filter[reportDate]` text of a walk day: the day's own date.
    static QString reportDateString(QDate day);
    // The zone whose calendar names the reports' days (invalid when the system has no data for it), and the latest
    // day of `zone` that can have a report at `now`: a day is published only after it ended there.
    static QTimeZone reportZone();
    static QDate lastReportDay(const QDateTime& now, const QTimeZone& zone = reportZone());
    // Whether a 404 with this detail lets the walk pass `day` of a pull through `until`.
    static bool mayPass(const QString& notFoundDetail, QDate day, QDate until);
    // The "detail" of the first error of an App Store Connect error document; nothing for any other text.
    static std::optional<QString> ascErrorDetail(const QString& body);
    // "Title — Detail" of the first error of an App Store Connect error document; nothing for any other text.
    static std::optional<QString> ascErrorText(const QString& body);

private:
    // The still compressed report. Throws RevenueProviderError.
    QCoro::Task<QByteArray> fetchReport(SalesReportsClient& client, QString vendorNumber, QString reportType,
                                        QString reportSubType, QString version, QDate day);

    SalesReportsClient m_client;
    SalesReportsClient::CredentialsProvider m_credentials;
    std::optional<QString> m_vendorNumber;
    std::shared_ptr<WorkStop> m_stop;
};

} // namespace revenue
