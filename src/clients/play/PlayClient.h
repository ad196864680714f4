#pragma once

#include "clients/StoreRoad.h"
#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayListing.h"
#include "platform/http/Http.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The Google Play Developer API (Android Publisher v3), as far as listings need it. Listings are read and
// changed only inside an edit; `fetchListings` and `pushListings` open, use and close one.
//
// Every request carries a token from the token service; a 401 answer gets one fresh token and one more
// try, a 429 answer waits and resends (at most `RetryPolicy::maxResends` times). Errors: PlayAPIError from
// this client; whatever the token service throws, unchanged. The client is cheap to copy (copies share the
// token service); the caller keeps it alive while a call runs.
//
// At quit (platform/system/QuitWindDown.h) an edit ends as a failure ends it: no edit is opened and no commit sent
// once the program is quitting, a read or an update under way is abandoned, and the edit is deleted; a commit
// already sent is awaited, so that its caller records what Google Play published. Each of these waits ends with
// the quit's patience for a store. A copy made `withStop` ends its edits the same way when its run is stopped (a
// sheet's Cancel), and announces its commit to that run as a change that cannot be taken back while it is out (one
// answered 429 was not taken); the commit is awaited until whoever stopped the run stops waiting too. No other wait
// outlasts the end: neither the wait for a token nor the one before a resend after a 429.
class PlayClient {
public:
    PlayClient(http::Client http, std::shared_ptr<PlayTokenService> tokens, http::RetryPolicy retryPolicy = {});

    // A copy whose requests end as a quit would end them once `stop` is stopped.
    PlayClient withStop(std::shared_ptr<WorkStop> stop) const;

    // <QUORVIX_PLAY_ORIGIN>/androidpublisher/v3; request paths follow it.
    static QString baseURL();

    // `cutOff` ends the request when it is cancelled (it throws http::Cancelled then). Opening an edit and
    // committing one are refused (http::Cancelled, nothing sent) once the program is quitting; reading and
    // updating inside an edit are abandoned when the quit begins.
    QCoro::Task<PlayEdit> insertEdit(QString packageName, http::Cancel cutOff = {});
    QCoro::Task<> commitEdit(QString packageName, QString editId, http::Cancel cutOff = {});
    QCoro::Task<> deleteEdit(QString packageName, QString editId, http::Cancel cutOff = {});
    QCoro::Task<QList<PlayListing>> listListings(QString packageName, QString editId);
    QCoro::Task<PlayListing> updateListing(QString packageName, QString editId, PlayListing listing);

    // Opens an edit, reads every listing and throws the edit away without waiting for that (its outcome
    // is dropped; a quit waits for it). Nothing is ever committed.
    QCoro::Task<QList<PlayListing>> fetchListings(QString packageName);
    // Opens an edit on the package, which proves that the account may change its listings, reads it and deletes it
    // again. Throws what opening the edit threw; what reading and deleting it give does not matter.
    QCoro::Task<> checkAccess(QString packageName);
    // All or nothing: one edit, one update per listing in order, one commit; the listings as Google Play
    // echoed them. On any failure after the edit opened, the edit is deleted (awaited, its own failure
    // dropped) and the first failure is thrown. No listings: no request at all. Only a commit that went out and
    // got no answer (timed out, dropped, or cut off by a quit) throws an error that says its answer was lost
    // (PlayAPIError::answerLost, http::Cancelled::sent): Google Play may have published the listings then.
    // Every other failure means nothing was published. `beforeCommit`, when given, is called with the echoes once
    // every update was taken and before the commit is sent; what it throws is thrown as a failure before the commit
    // (the edit is deleted, nothing is published).
    QCoro::Task<QList<PlayListing>> pushListings(QString packageName, QList<PlayListing> listings,
                                                 std::function<void(const QList<PlayListing>&)> beforeCommit = {});

    // The core every request goes through; the answer's body. `change` names a change that cannot be taken back
    // (a commit) to the run's stop while it is out.
    QCoro::Task<QByteArray> send(QByteArray method, QString path, std::optional<QByteArray> body = std::nullopt,
                                 http::Cancel cancel = {}, QString change = {});

private:
    QCoro::Task<http::Response> attempt(QByteArray method, QString path, std::optional<QByteArray> body,
                                        http::Cancel cancel, http::Cancel halt, QString change);
    QCoro::Task<http::Response> exchange(QByteArray method, QString path, std::optional<QByteArray> body,
                                         QString token, http::Cancel cancel, QString change);
    static QCoro::Task<> deleteInBackground(PlayClient client, QString packageName, QString editId,
                                            QuitWindDown::Hold hold);

    http::Client m_http;
    std::shared_ptr<PlayTokenService> m_tokens;
    http::RetryPolicy m_retryPolicy;
    QString m_baseUrl;
    StoreRoad m_road;
};
