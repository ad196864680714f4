/*
 * Fetches one sales report from App Store Connect with a signed bearer token. A fetch fixes the
 * URL once, then builds the request anew for each attempt and sends it through the shared road,
 * under a retry loop for 429 answers. Missing credentials, a failed signing and a failed transport
 * surface as SalesReportsError; an HTTP error status does not throw here but is returned in the
 * response for the caller to check.
 */
#include "clients/salesreports/SalesReportsClient.h"

#include "clients/asc/ASCRequests.h"
#include "clients/asc/ASCSigningKey.h"
#include "clients/asc/JWTError.h"
#include "platform/system/Origins.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkRequest>

#include <functional>

namespace {

struct ClientText {
    Q_DECLARE_TR_FUNCTIONS(SalesReportsClient)
};

} // namespace

QString SalesReportsError::description() const
{
    switch (m_kind) {
    case Kind::missingCredentials: return ClientText::tr("ASC credentials missing.");
    case Kind::token:
    case Kind::transport: return m_detail;
    }
    return {};
}

SalesReportsClient::SalesReportsClient(QNetworkAccessManager* network, CredentialsProvider credentials)
    : m_http(network)
    , m_credentials(std::move(credentials))
    , m_baseUrl(origins::appStoreConnect() + QStringLiteral("/v1"))
    , m_signingKey(std::make_shared<ASCSigningKey>())
    , m_road(QStringLiteral("SalesReports"), QStringLiteral("App Store Connect"))
{
}

QList<QPair<QString, QString>> SalesReportsClient::queryItems(const SalesReportQuery& q)
{
    return {
        {QStringLiteral("filter[frequency]"), q.frequency},
        {QStringLiteral("filter[reportType]"), q.reportType},
        {QStringLiteral("filter[reportSubType]"), q.reportSubType},
        {QStringLiteral("filter[vendorNumber]"), q.vendorNumber},
        {QStringLiteral("filter[reportDate]"), q.reportDate},
        {QStringLiteral("filter[version]"), q.version},
    };
}

QCoro::Task<http::Response> SalesReportsClient::fetch(SalesReportQuery query)
{
    // The query goes into the URL before the first attempt, so a resend asks for exactly the same
    // report.
    const QUrl url = asc::requestUrl(m_baseUrl, QStringLiteral("/salesReports"), queryItems(query));
    // Called for every attempt, so a resend after 429 reads the credentials again and carries a fresh token.
    // Named, not temporaries in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    const std::function<QNetworkRequest()> makeRequest = [this, url] {
        const std::optional<ASCCredentials> credentials = m_credentials();
        if (!credentials) {
            // The signing key object belongs to the client and outlasts a single request, so it is
            // told to let go once the credentials are gone.
            m_signingKey->drop();
            throw SalesReportsError(SalesReportsError::Kind::missingCredentials, {});
        }
        QString token;
        try {
            token = m_signingKey->token(*credentials, QDateTime::currentDateTimeUtc());
        } catch (const JWTError& e) {
            // Thrown while an attempt is being built, this passes the transport handler below
            // untouched and keeps its own kind.
            throw SalesReportsError(SalesReportsError::Kind::token, e.description());
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Accept", "application/a-gzip, application/json");
        // A report asked for again must come from the service, never from a cache.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        return request;
    };
    const http::Cancel stop = m_road.readStop();
    // The lambda captures the client itself, so the client must stay alive until the fetch has
    // finished.
    std::function<QCoro::Task<http::Response>()> once = [this, makeRequest, stop] {
        return m_road.exchange(m_http, makeRequest(), "GET", {}, stop, stop);
    };
    try {
        // The same stop token goes to the exchange and to the retry loop, so it covers a request
        // under way as well as the pause before a resend.
        co_return co_await http::retryingOn429(std::move(once), m_retryPolicy, stop);
    } catch (const http::TransportError& e) {
        throw SalesReportsError(SalesReportsError::Kind::transport, e.description);
    }
}
