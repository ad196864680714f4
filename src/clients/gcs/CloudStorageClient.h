#pragma once

#include "clients/StoreRoad.h"
#include "clients/google/PlayTokenService.h"
#include "platform/http/Http.h"
#include "platform/system/UserFacingError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class WorkStop;

// A Cloud Storage download that got no HTTP answer.
class CloudStorageError : public UserFacingError {
public:
    explicit CloudStorageError(QString reason) : m_reason(std::move(reason)) {}
    // The transport's own sentence.
    const QString& reason() const { return m_reason; }
    QString description() const override { return m_reason; }

private:
    QString m_reason;
};

// Downloads and lists objects through the Cloud Storage JSON API with the stored Google service account. Its token
// service is its own, asking for read access to storage: a token made for the Play Developer API alone is
// refused by Cloud Storage. Copies share the token service, so a copy given another run's stop asks for no token
// of its own.
class CloudStorageClient {
public:
    static QString readOnlyScope();

    explicit CloudStorageClient(QNetworkAccessManager* network,
                                PlayTokenService::AccountProvider accounts = &PlayTokenService::defaultAccountProvider);

    void setRetryPolicy(const http::RetryPolicy& policy) { m_retryPolicy = policy; }
    void setHttpLimits(const http::Limits& limits) { m_http.setLimits(limits); }
    // Its requests belong to the run `stop` from now on: once it is stopped the download or listing under way is
    // abandoned, no token is asked for and nothing is sent again after a 429 (http::Cancelled).
    void setStop(std::shared_ptr<WorkStop> stop) { m_road = m_road.withStop(std::move(stop)); }

    // "…/storage/v1/b/<bucket>/o/<object>?alt=media", the bucket and the object each one percent-encoded path
    // segment (the object's slashes become %2F).
    static QUrl mediaUrl(const QString& bucket, const QString& object);

    // "…/storage/v1/b/<bucket>/o?prefix=<prefix>&maxResults=<n>": the names of the bucket's objects that begin
    // with `prefix`, at most `maxResults` of them.
    static QUrl listUrl(const QString& bucket, const QString& prefix, int maxResults);

    // The object's answer, whatever its status. A 401 is answered once with a fresh token; 429 answers are
    // resent under the shared retry policy. Throws CloudStorageError when no answer came, http::Cancelled once the
    // run is stopped, and the token service's errors unchanged.
    QCoro::Task<http::Response> download(QString bucket, QString object);
    // The listing's answer, whatever its status, as `download` gets it; its body is bounded as any API answer's.
    QCoro::Task<http::Response> list(QString bucket, QString prefix, int maxResults);

    // The answer is the service's word that the bucket itself does not exist (a 404 that names the bucket, not
    // the object). Its wording is the service's own, in English.
    static bool saysNoSuchBucket(const http::Response& response);
    // The object names of a listing's answer; none for an answer that is not a listing.
    static std::optional<QStringList> listedNames(const http::Response& response);

private:
    QCoro::Task<http::Response> fetch(QUrl url, const http::Client& client);
    QCoro::Task<http::Response> attempt(QUrl url, const http::Client& client);
    QCoro::Task<http::Response> exchange(QUrl url, QString token, const http::Client& client);

    http::Client m_http;
    http::Client m_api;  // listings: the bounds of an API answer, not of an archive
    std::shared_ptr<PlayTokenService> m_tokens;
    http::RetryPolicy m_retryPolicy;
    StoreRoad m_road;
};
