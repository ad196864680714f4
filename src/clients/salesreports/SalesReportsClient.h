#pragma once

#include "clients/StoreRoad.h"
#include "clients/asc/ASCResources.h"
#include "platform/http/Http.h"
#include "platform/system/UserFacingError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ASCSigningKey;
class QNetworkAccessManager;
class WorkStop;

// A failure before a sales report's answer: no credentials, no token, no HTTP answer.
class SalesReportsError : public UserFacingError {
public:
    enum class Kind { missingCredentials, token, transport };
    SalesReportsError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind kind() const { return m_kind; }
    // The token maker's or the transport's own sentence.
    const QString& detail() const { return m_detail; }
    QString description() const override;

private:
    Kind m_kind;
    QString m_detail;
};

// One daily, weekly, … report of the App Store Connect sales-reports resource ("/v1/salesReports").
struct SalesReportQuery {
    QString frequency;      // "DAILY"
    QString reportType;     // "SALES", "SUBSCRIPTION_EVENT", "SUBSCRIPTION"
    QString reportSubType;  // "SUMMARY"
    QString vendorNumber;
    QString reportDate;     // "2024-03-10"
    QString version;        // "1_1", "1_3"
};

// Downloads sales reports, signed like every App Store Connect request (a fresh ES256 token per attempt, the key
// read from the credentials once while they hold the same text: ASCSigningKey) and resent after 429 answers under
// the shared retry policy. Gives every HTTP answer back as it is, so the caller
// decides what a status means; throws SalesReportsError otherwise, and http::Cancelled once its run is stopped.
class SalesReportsClient {
public:
    using CredentialsProvider = std::function<std::optional<ASCCredentials>()>;

    SalesReportsClient(QNetworkAccessManager* network, CredentialsProvider credentials);

    void setRetryPolicy(const http::RetryPolicy& policy) { m_retryPolicy = policy; }
    void setHttpLimits(const http::Limits& limits) { m_http.setLimits(limits); }
    // Its requests belong to the run `stop` from now on: once it is stopped the download under way is abandoned and
    // nothing is sent again after a 429 (http::Cancelled).
    void setStop(std::shared_ptr<WorkStop> stop) { m_road = m_road.withStop(std::move(stop)); }

    // The request's query items, in the order the resource documents them.
    static QList<QPair<QString, QString>> queryItems(const SalesReportQuery& query);

    QCoro::Task<http::Response> fetch(SalesReportQuery query);

private:
    http::Client m_http;
    CredentialsProvider m_credentials;
    QString m_baseUrl;
    http::RetryPolicy m_retryPolicy;
    std::shared_ptr<ASCSigningKey> m_signingKey;
    StoreRoad m_road;
};
