#pragma once

#include "clients/salesreports/SalesReportsClient.h"
#include "revenue/providers/RevenueProvider.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace revenue {

// Revenue of App Store apps from Apple's daily reports, walked day by day: per day the sales report, the
// subscription-event report and the subscription (summary) report, downloaded for the whole vendor and cut down
// to the app. Reports are decoded and parsed on a worker thread. At most kMaxDays days per pull.
//
// A 404 is a day without data. For the newest two days of the range it means "not published yet" and ends the
// walk; for an older day it is a quiet day (Apple publishes no report for a day without sales), which is complete
// and passed over, so one quiet day never stops every later pull there.
class AppleSalesReportProvider : public RevenueProvider {
public:
    static constexpr int kMaxDays = 60;

    AppleSalesReportProvider(QNetworkAccessManager* network, SalesReportsClient::CredentialsProvider credentials);

    RevenueSource source() const override { return RevenueSource::appStore; }
    // Read once at the start of each pull.
    void setVendorNumber(const std::optional<QString>& vendorNumber) { m_vendorNumber = vendorNumber; }
    SalesReportsClient& client() { return m_client; }

    QCoro::Task<RevenuePullResult> pull(QString appKey, QString appSku, QDate since, QDate until) override;

    // The `filter[reportDate]` text of a walk day: the day's own date.
    static QString reportDateString(QDate day);
    // "Title — Detail" of the first error of an App Store Connect error document; nothing for any other text.
    static std::optional<QString> ascErrorText(const QString& body);

private:
    // The still compressed report. Throws RevenueProviderError.
    QCoro::Task<QByteArray> fetchReport(QString vendorNumber, QString reportType, QString reportSubType,
                                        QString version, QDate day);

    SalesReportsClient m_client;
    SalesReportsClient::CredentialsProvider m_credentials;
    std::optional<QString> m_vendorNumber;
};

} // namespace revenue
