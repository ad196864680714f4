#pragma once

#include "clients/asc/ASCResources.h"
#include "support/FakeHttpServer.h"
#include "support/asc/AscResourceStore.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace fake {

class AscRequestHandler;
class AscTokenVerifier;

// A stateful App Store Connect on loopback: apps, app infos and their localizations, versions and their
// localizations; listed (with next-page links), created, updated and deleted under the service's rules.
// Every request is judged as the service judges it, in this order: the bearer token (ES256 by the accepted
// key, kid, iss, aud "appstoreconnect-v1", exp at most 20 minutes away), the method and path, the query
// parameters and the JSON:API body (against the published API description), then the rules of the resource
// (parents exist, known locales, no duplicate locale, locked versions and app infos accept no changes but
// promotional text, the primary language is never deleted). Refusals carry the service's error documents.
//
// Ids are made by the fake; seeding returns them. Versions are created with the whole-second "createdDate" the
// service writes, and start with the localizations of the previous version of their platform, what's new
// left empty.
class FakeAppStoreConnect : public QObject {
    Q_OBJECT
public:
    // Accepts the tokens of `credentials()`: the test P-256 key with a fixed key id and issuer id.
    explicit FakeAppStoreConnect(QObject* parent = nullptr);
    ~FakeAppStoreConnect() override;

    // What a client (or the secret store) must hold to be let in.
    static ASCCredentials credentials();

    QString origin() const { return m_server.origin(); }
    // Points QUORVIX_ASC_ORIGIN at this fake until it is destroyed, for code that builds its own client.
    void installAsOrigin();
    FakeHttpServer& server() { return m_server; }

    // Seeding; each returns the new resource's id.
    QString addApp(const QString& name, const QString& bundleId, const QString& primaryLocale = QStringLiteral("en-US"),
                   const QString& sku = {});
    QString addAppInfo(const QString& appId, const QString& state = QStringLiteral("PREPARE_FOR_SUBMISSION"));
    QString addVersion(const QString& appId, const QString& versionString,
                       const QString& state = QStringLiteral("PREPARE_FOR_SUBMISSION"),
                       const QString& platform = QStringLiteral("IOS"), const QString& createdDate = {});
    QString addAppInfoLocalization(const QString& appInfoId, const QString& locale, const QJsonObject& attributes = {});
    QString addVersionLocalization(const QString& versionId, const QString& locale, const QJsonObject& attributes = {});
    // Overwrites attributes of any resource, for example a version's "appStoreState".
    void setAttributes(const QString& id, const QJsonObject& attributes);
    void remove(const QString& id); // with everything below it
    void addLocale(const QString& locale);

    // Inspection.
    std::optional<AscResource> resource(const QString& id) const;
    QList<AscResource> apps() const;
    QList<AscResource> appInfos(const QString& appId) const;
    QList<AscResource> versions(const QString& appId) const;
    QList<AscResource> appInfoLocalizations(const QString& appInfoId) const;
    QList<AscResource> versionLocalizations(const QString& versionId) const;
    const QList<RecordedRequest>& requests() const { return m_server.requests(); }
    QList<RecordedRequest> requests(const QByteArray& method, const QString& pathPattern = QStringLiteral(".*")) const;
    void clearRequests() { m_server.clearRequests(); }
    // One line per refused request ("PATCH /v1/… → 409 STATE_ERROR: …"), for failure messages.
    const QStringList& refusals() const { return m_refusals; }

    // Behaviour.
    void setPageSize(int pageSize); // lists answer at most this many per page (0: as many as "limit" asks)
    // The next `times` requests are answered 429, with this Retry-After header when given.
    void throttle(int times, std::optional<QByteArray> retryAfter = std::nullopt);
    // The n-th request from now (1: the next) — or the n-th that matches method and path pattern — gets `reply`
    // instead of its answer.
    void answerNth(int n, Reply reply);
    void answerNth(int n, const QByteArray& method, const QString& pathPattern, Reply reply);

    // An error document as the service writes it.
    static Reply errorReply(int status, const QString& code, const QString& title, const QString& detail);

    // Sales reports ("/v1/salesReports"): served gzip-compressed, per report type, sub-type, version and date, to
    // requests whose parameters the published API description accepts and whose vendor number is this one's. A
    // report not added answers 404 as the service does for a day without sales.
    static QString vendorNumber() { return QStringLiteral("85012345"); }
    void addSalesReport(const QString& reportType, const QString& reportSubType, const QString& version,
                        const QString& reportDate, const QByteArray& tsv);
    // Every request for this report type and date gets `reply`, until replaced.
    void answerSalesReport(const QString& reportType, const QString& reportDate, Reply reply);
    // The 404 the service gives for a day whose reports it has not published yet (they come the next morning,
    // and can be late); every report type of that date gets it.
    void notPublishedYet(const QString& reportDate);
    static Reply notPublishedYetReply();
    QList<RecordedRequest> salesReportRequests() const { return requests("GET", QStringLiteral("^/v1/salesReports$")); }

private:
    struct Injection {
        int remaining;
        QByteArray method;
        QRegularExpression path;
        Reply reply;
    };
    Reply answer(const RecordedRequest& request);
    Reply judge(const RecordedRequest& request);
    std::optional<Reply> authorize(const RecordedRequest& request);
    Reply serveSalesReport(const RecordedRequest& request);
    std::optional<Reply> injected(const RecordedRequest& request);

    FakeHttpServer m_server;
    AscResourceStore m_store;
    std::unique_ptr<AscTokenVerifier> m_verifier;
    std::unique_ptr<AscRequestHandler> m_handler;
    QList<Injection> m_injections;
    int m_throttled = 0;
    std::optional<QByteArray> m_retryAfter;
    QStringList m_refusals;
    QHash<QString, QByteArray> m_salesReports;      // "type|subType|version|date" → gzip bytes
    QHash<QString, Reply> m_salesReportAnswers;     // "type|date" → reply
    std::optional<QByteArray> m_previousOrigin;
    bool m_installed = false;
    int m_versionSequence = 0;
};

} // namespace fake

namespace testsupport {

// Puts the keys fake::FakeAppStoreConnect accepts into the program's secret store.
void storeAscCredentials();

} // namespace testsupport
