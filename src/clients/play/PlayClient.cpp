#include "clients/play/PlayClient.h"

#include "clients/play/PlayAPIError.h"
#include "clients/play/PlayWire.h"
#include "platform/http/Cancel.h"
#include "platform/system/Origins.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QUrl>

#include <exception>

namespace {

QString editsPath(const QString& packageName)
{
    return QStringLiteral("/applications/%1/edits").arg(playwire::pathSegment(packageName));
}

QString editPath(const QString& packageName, const QString& editId)
{
    return editsPath(packageName) + u'/' + playwire::pathSegment(editId);
}

// What a quit waits for, as the user is told it.
QString closingEdit(const QString& packageName)
{
    return QCoreApplication::translate("PlayClient", "Closing the Google Play edit of %1").arg(packageName);
}

// The failure of a request made before the commit: whether or not its answer came, Google Play published nothing,
// so it no longer says that a change may have been made.
std::exception_ptr publishedNothing(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const http::Cancelled&) {
        return std::make_exception_ptr(http::Cancelled{});
    } catch (const PlayAPIError& e) {
        if (e.answerLost())
            return std::make_exception_ptr(PlayAPIError::transport(e.detail()));
    } catch (...) {
    }
    return failure;
}

} // namespace

PlayClient::PlayClient(http::Client http, std::shared_ptr<PlayTokenService> tokens, http::RetryPolicy retryPolicy)
    : m_http(http)
    , m_tokens(std::move(tokens))
    , m_retryPolicy(retryPolicy)
    , m_baseUrl(baseURL())
    , m_road(QStringLiteral("PlayClient"), QStringLiteral("Google Play"))
{
}

PlayClient PlayClient::withStop(std::shared_ptr<WorkStop> stop) const
{
    PlayClient copy(*this);
    copy.m_road = m_road.withStop(std::move(stop));
    return copy;
}

QString PlayClient::baseURL()
{
    return origins::googlePlay() + QStringLiteral("/androidpublisher/v3");
}

QCoro::Task<PlayEdit> PlayClient::insertEdit(QString packageName, http::Cancel cutOff)
{
    // An edit opened now would only have to be deleted again.
    QuitWindDown::refuseWhileWindingDown(m_road.stop());
    const QByteArray body = co_await send("POST", editsPath(packageName), "{}", std::move(cutOff));
    co_return playwire::readEdit(body);
}

QCoro::Task<> PlayClient::commitEdit(QString packageName, QString editId, http::Cancel cutOff)
{
    // A quit ends an edit not yet committed as a failure does: it is deleted, and nothing of it is published.
    QuitWindDown::refuseWhileWindingDown(m_road.stop());
    co_await send("POST", editPath(packageName, editId) + QStringLiteral(":commit"), std::nullopt, std::move(cutOff),
                  QCoreApplication::translate("PlayClient", "Waiting for Google Play to publish the changes of %1")
                      .arg(packageName));
}

QCoro::Task<> PlayClient::deleteEdit(QString packageName, QString editId, http::Cancel cutOff)
{
    co_await send("DELETE", editPath(packageName, editId), std::nullopt, std::move(cutOff));
}

QCoro::Task<QList<PlayListing>> PlayClient::listListings(QString packageName, QString editId)
{
    const QByteArray body = co_await send("GET", editPath(packageName, editId) + QStringLiteral("/listings"),
                                          std::nullopt, QuitWindDown::windDownToken(m_road.stop()));
    co_return playwire::readListings(body);
}

QCoro::Task<PlayListing> PlayClient::updateListing(QString packageName, QString editId, PlayListing listing)
{
    const QByteArray body = co_await send(
        "PUT", editPath(packageName, editId) + QStringLiteral("/listings/") + playwire::pathSegment(listing.language),
        playwire::listingBody(listing), QuitWindDown::windDownToken(m_road.stop()));
    co_return playwire::readEchoedListing(body, listing.language);
}

QCoro::Task<QList<PlayListing>> PlayClient::fetchListings(QString packageName)
{
    QuitWindDown::Hold hold = QuitWindDown::hold(QuitWindDown::kStorePatience, closingEdit(packageName));
    const PlayEdit edit = co_await insertEdit(packageName, QuitWindDown::cutOff(hold, m_road.stop()));
    QList<PlayListing> listings;
    std::exception_ptr failure;
    try {
        listings = co_await listListings(packageName, edit.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reading needs no commit, and the caller need not wait for the clean-up; a quit does.
    deleteInBackground(*this, packageName, edit.id, std::move(hold));
    if (failure)
        std::rethrow_exception(failure);
    co_return listings;
}

QCoro::Task<> PlayClient::checkAccess(QString packageName)
{
    const QuitWindDown::Hold hold = QuitWindDown::hold(QuitWindDown::kStorePatience, closingEdit(packageName));
    const http::Cancel cutOff = QuitWindDown::cutOff(hold, m_road.stop());
    const PlayEdit edit = co_await insertEdit(packageName, cutOff);
    try {
        co_await listListings(packageName, edit.id);
    } catch (...) {
    }
    try {
        co_await deleteEdit(packageName, edit.id, cutOff);
    } catch (...) {
    }
}

QCoro::Task<QList<PlayListing>> PlayClient::pushListings(QString packageName, QList<PlayListing> listings,
                                                         std::function<void(const QList<PlayListing>&)> beforeCommit)
{
    if (listings.isEmpty())
        co_return {};
    const QuitWindDown::Hold hold = QuitWindDown::hold(
        QuitWindDown::kStorePatience,
        QCoreApplication::translate("PlayClient", "Finishing the push of %1 to Google Play").arg(packageName));
    // The commit's answer, and the delete of an edit, are awaited until the quit or whoever stopped the run stops
    // waiting for them.
    const http::Cancel cutOff = QuitWindDown::cutOff(hold, m_road.stop());
    PlayEdit edit;
    try {
        edit = co_await insertEdit(packageName, cutOff);
    } catch (...) {
        std::rethrow_exception(publishedNothing(std::current_exception()));
    }
    QList<PlayListing> echoed;
    std::exception_ptr failure;
    bool committing = false;
    try {
        for (const PlayListing& listing : listings)
            echoed.append(co_await updateListing(packageName, edit.id, listing));
        if (beforeCommit)
            beforeCommit(echoed);
        committing = true;
        co_await commitEdit(packageName, edit.id, cutOff);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without a commit nothing of this edit is published, the updates that went through included. A commit whose
        // answer never came may have published it all the same; the edit is deleted anyway, which changes nothing
        // when it was. Whoever stopped waiting for the commit does not wait for the delete either: it goes on in the
        // background, as a read's does.
        if (m_road.stop() && m_road.stop()->hasStoppedWaiting() && !QuitWindDown::isWindingDown()) {
            deleteInBackground(*this, packageName, edit.id,
                               QuitWindDown::hold(QuitWindDown::kStorePatience, closingEdit(packageName)));
        } else {
            try {
                co_await deleteEdit(packageName, edit.id, cutOff);
            } catch (...) {
            }
        }
        std::rethrow_exception(committing ? failure : publishedNothing(failure));
    }
    co_return echoed;
}

QCoro::Task<QByteArray> PlayClient::send(QByteArray method, QString path, std::optional<QByteArray> body,
                                         http::Cancel cancel, QString change)
{
    // Once the quit or the run's stop has begun, nothing goes out but the delete of an edit: every wait (for a
    // token, before a resend) ends there and then. The delete ends only where `cancel` ends it.
    const http::Cancel halt
        = method == "DELETE" ? cancel : http::anyOf(cancel, QuitWindDown::windDownToken(m_road.stop()));
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>()> once = [this, method, path, body, cancel, halt, change] {
        return attempt(method, path, body, cancel, halt, change);
    };
    const http::Response response = co_await http::retryingOn429(std::move(once), m_retryPolicy, halt);
    if (!response.isSuccess())
        throw PlayAPIError::fromAnswer(response.status, response.body);
    co_return response.body;
}

QCoro::Task<http::Response> PlayClient::attempt(QByteArray method, QString path, std::optional<QByteArray> body,
                                                http::Cancel cancel, http::Cancel halt, QString change)
{
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>(QString)> withToken = [this, method, path, body, cancel,
                                                                     change](QString token) {
        return exchange(method, path, body, token, cancel, change);
    };
    PlayTokenService::Authorized authorized = co_await m_tokens->authorized(std::move(withToken), halt);
    // The answer after a fresh token stands, whatever it is: not even a 429 is asked again.
    if (authorized.renewed && !authorized.response.isSuccess())
        throw PlayAPIError::fromAnswer(authorized.response.status, authorized.response.body);
    co_return authorized.response;
}

QCoro::Task<http::Response> PlayClient::exchange(QByteArray method, QString path, std::optional<QByteArray> body,
                                                 QString token, http::Cancel cancel, QString change)
{
    // Asked for before the stop or the quit, sent after it (the token took its time): only the delete of an edit
    // still goes out.
    if (method != "DELETE")
        QuitWindDown::refuseWhileWindingDown(m_road.stop());
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (body)
        request.setRawHeader("Content-Type", "application/json");
    // Named, not temporaries in the co_await: g++ 12 may destroy a temporary argument of a co_await twice. No halt:
    // the stop and the quit were asked above, and the exchange under way ends only where `cancel` ends it.
    const QByteArray payload = body.value_or(QByteArray());
    const http::Cancel noHalt;
    try {
        co_return co_await m_road.exchange(m_http, request, method, payload, cancel, noHalt, change);
    } catch (const http::TransportError& e) {
        throw PlayAPIError::transport(e.description, e.sent);
    }
}

QCoro::Task<> PlayClient::deleteInBackground(PlayClient client, QString packageName, QString editId,
                                             QuitWindDown::Hold hold)
{
    try {
        co_await client.deleteEdit(packageName, editId, hold.cutOff());
    } catch (...) {
        // An edit left behind expires on its own; nobody is waiting to hear about it.
    }
}
