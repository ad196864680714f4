#pragma once

#include "clients/StoreRoad.h"
#include "clients/asc/ASCRequests.h"
#include "clients/asc/ASCResources.h"
#include "platform/http/Http.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ASCSigningKey;
class QNetworkAccessManager;
class WorkStop;

namespace asc {
template <typename T> struct Page;
}

// The only door to the App Store Connect API for listings. Every request reads the credentials afresh and is
// signed with a new token, so a key saved in the settings takes effect on the next request. Every failure is
// thrown as ASCError. The one thing the client keeps between requests is the private key read from the credentials'
// PEM text (ASCSigningKey), while they hold that text; its copies (withStop) share it. Callers keep the client alive
// while a task runs.
//
// At quit (platform/system/QuitWindDown.h) a change (any request but a GET) is refused with http::Cancelled once
// the program is quitting, and one under way is awaited, within the quit's patience for a store, so that its caller
// records what the store did; reads go on as long as the program does. A copy made `withStop` ends the same way when
// its run is stopped (a sheet's Cancel), its reads abandoned as well, and announces each change to that run as one
// that cannot be taken back while it is out (one answered 429 was not taken); the change under way is awaited until
// whoever stopped the run stops waiting too. Either way no wait outlasts the end: the wait before a resend after a
// 429 ends there, and the resend is never sent.
//
// Lists follow the service's next-page links to the end, so a caller always gets the whole list; a list that
// has not ended after `listPageBound()` pages fails as a decoding error rather than pull for ever.
class ASCClient {
public:
    // Called at the start of every request, resends included; nothing means "no credentials stored".
    using CredentialsProvider = std::function<std::optional<ASCCredentials>()>;

    explicit ASCClient(QNetworkAccessManager* network, CredentialsProvider credentials = defaultCredentialsProvider());

    // Reads key id, issuer id and private key from the secret store, in that order; nothing unless all three are
    // stored (an empty stored text counts as stored).
    static CredentialsProvider defaultCredentialsProvider();

    // How 429 answers are resent; tests shorten the waits through `secondUnit`.
    void setRetryPolicy(const http::RetryPolicy& policy) { m_retryPolicy = policy; }
    // The deadline and answer size of every request; tests shorten them.
    void setHttpLimits(const http::Limits& limits) { m_http.setLimits(limits); }
    static constexpr int kListPageBound = 1000;
    int listPageBound() const { return m_listPageBound; }
    void setListPageBound(int pages) { m_listPageBound = pages; }
    const QString& baseUrl() const { return m_baseUrl; }
    // A copy whose requests end as a quit would end them once `stop` is stopped.
    ASCClient withStop(std::shared_ptr<WorkStop> stop) const;

    QCoro::Task<QList<ASCApp>> listApps();
    QCoro::Task<QList<ASCAppInfo>> listAppInfos(QString appId);
    QCoro::Task<QList<ASCAppInfoLocalization>> listAppInfoLocalizations(QString appInfoId);
    QCoro::Task<QList<ASCAppStoreVersion>> listAppStoreVersions(QString appId);
    QCoro::Task<QList<ASCAppStoreVersionLocalization>> listAppStoreVersionLocalizations(QString versionId);

    // The new version's id.
    QCoro::Task<QString> createAppStoreVersion(QString appId, QString versionString, QString platform);

    // Creates the localization; when the service answers that the locale already exists, adopts the existing
    // one instead (found in `appInfoId` first, then in the app's other app infos) without writing `attributes`
    // to it. Not found: the duplicate error is thrown; a failing look-up throws its own error.
    QCoro::Task<LocalizationUpsertResult> upsertAppInfoLocalization(QString appId, QString appInfoId, QString locale,
                                                                    asc::Attributes attributes);
    QCoro::Task<LocalizationUpsertResult> upsertAppStoreVersionLocalization(QString versionId, QString locale,
                                                                            asc::Attributes attributes);

    // The first localization of `locale` (exact match) among the app's app infos in the service's order; the
    // app info `preferredAppInfoId`, when given, is searched first.
    QCoro::Task<std::optional<ASCAppInfoLocalization>> findAppInfoLocalization(QString appId, QString locale,
                                                                               QString preferredAppInfoId = {});

    // An empty attribute map sends nothing and succeeds.
    QCoro::Task<> updateAppInfoLocalization(QString localizationId, asc::Attributes attributes);
    QCoro::Task<> updateAppStoreVersionLocalization(QString localizationId, asc::Attributes attributes);
    QCoro::Task<> deleteAppInfoLocalization(QString localizationId);
    QCoro::Task<> deleteAppStoreVersionLocalization(QString localizationId);

    // The request core: path below "/v1", query items in order, an optional JSON body. Gives the body of a
    // 2xx answer (possibly empty).
    QCoro::Task<QByteArray> send(QByteArray method, QString path, asc::QueryItems query,
                                 std::optional<QByteArray> body = std::nullopt);

private:
    QCoro::Task<QByteArray> sendTo(QByteArray method, QUrl url, std::optional<QByteArray> body);
    QCoro::Task<QByteArray> send(asc::Request request);
    template <typename T> QCoro::Task<QList<T>> listAll(asc::Request first, asc::Page<T> (*read)(const QByteArray&));
    QUrl nextPageUrl(const QString& link) const;

    http::Client m_http;
    CredentialsProvider m_credentials;
    http::RetryPolicy m_retryPolicy;
    int m_listPageBound = kListPageBound;
    QString m_baseUrl;
    std::shared_ptr<ASCSigningKey> m_signingKey;
    StoreRoad m_road;
};
