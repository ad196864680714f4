/*
 * Carries out App Store Connect operations as signed HTTP exchanges. A public method builds its
 * request with asc, and a single call goes through send() to sendTo(), while a list goes through
 * listAll(), which calls sendTo() once for each page. sendTo() is where the credentials, the
 * token, the rules for a stop or a quit, the resends and the turning of failed answers into
 * ASCError come together. The upserts combine a create with a look-up through the list methods.
 * Copies share one signing key, but each has its own road, and the road decides which run can stop
 * its requests.
 */
#include "clients/asc/ASCClient.h"

#include "clients/asc/ASCError.h"
#include "clients/asc/ASCResourceReader.h"
#include "clients/asc/ASCSigningKey.h"
#include "clients/asc/JWTError.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/http/Cancel.h"
#include "platform/http/ErrorBody.h"
#include "platform/system/Origins.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkRequest>
#include <QSet>

namespace {

// Failures of signing leave as ASCError, so callers need not know JWTError. Its handler comes
// first to keep its own description; other standard exceptions give their what() text.
QString makeToken(const ASCCredentials& credentials, ASCSigningKey& signingKey)
{
    try {
        return signingKey.token(credentials, QDateTime::currentDateTimeUtc());
    } catch (const JWTError& e) {
        throw ASCError::jwtFailed(e.description());
    } catch (const std::exception& e) {
        throw ASCError::jwtFailed(QString::fromUtf8(e.what()));
    }
}

QNetworkRequest makeRequest(const QUrl& url, const QByteArray& method, bool hasBody, const QString& token)
{
    QNetworkRequest request(url);
    // Qt takes an int of milliseconds here and aborts a transfer in which no bytes move for that
    // long; it is not a limit on the whole exchange.
    request.setTransferTimeout(int(std::chrono::milliseconds(http::kDefaultTimeout).count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (method == "GET") {
        // A list must show what the service holds now, never an answer kept from an earlier pull.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setRawHeader("Cache-Control", "no-store, no-cache, must-revalidate");
        request.setRawHeader("Pragma", "no-cache");
    }
    if (hasBody)
        request.setRawHeader("Content-Type", "application/json");
    return request;
}

// The first exact match wins. It is returned as a copy, so callers may pass a list that is itself
// a temporary, as the upsert and the look-up below do.
template <typename T> std::optional<T> findLocale(const QList<T>& localizations, const QString& locale)
{
    for (const T& localization : localizations) {
        if (localization.locale == locale)
            return localization;
    }
    return std::nullopt;
}

} // namespace

ASCClient::ASCClient(QNetworkAccessManager* network, CredentialsProvider credentials)
    : m_http(network)
    , m_credentials(std::move(credentials))
    , m_baseUrl(origins::appStoreConnect() + QStringLiteral("/v1"))
    , m_signingKey(std::make_shared<ASCSigningKey>())
    , m_road(QStringLiteral("ASC"), QStringLiteral("App Store Connect"))
{
}

ASCClient ASCClient::withStop(std::shared_ptr<WorkStop> stop) const
{
    // Only the copy joins the run: stopping it leaves the requests of this client alone.
    ASCClient copy(*this);
    copy.m_road = m_road.withStop(std::move(stop));
    return copy;
}

ASCClient::CredentialsProvider ASCClient::defaultCredentialsProvider()
{
    // The store is read inside the lambda, at each call, not when the provider is made. A missing
    // entry ends the reading, so credentials are handed out complete or not at all.
    return []() -> std::optional<ASCCredentials> {
        KeychainStore& store = KeychainStore::shared();
        const auto keyId = store.string(KeychainStore::Key::ascKeyId);
        if (!keyId)
            return std::nullopt;
        const auto issuerId = store.string(KeychainStore::Key::ascIssuerId);
        if (!issuerId)
            return std::nullopt;
        const auto privateKey = store.string(KeychainStore::Key::ascPrivateKey);
        if (!privateKey)
            return std::nullopt;
        return ASCCredentials{*keyId, *issuerId, *privateKey};
    };
}

QCoro::Task<QByteArray> ASCClient::send(QByteArray method, QString path, asc::QueryItems query,
                                        std::optional<QByteArray> body)
{
    co_return co_await sendTo(std::move(method), asc::requestUrl(m_baseUrl, path, query), std::move(body));
}

QCoro::Task<QByteArray> ASCClient::send(asc::Request request)
{
    co_return co_await send(std::move(request.method), std::move(request.path), std::move(request.query), std::move(request.body));
}

// Parameters are taken by value because they must live in the coroutine's frame: prepare refers to
// method and url across every wait, and a caller's own objects may be gone by then.
QCoro::Task<QByteArray> ASCClient::sendTo(QByteArray method, QUrl url, std::optional<QByteArray> body)
{
    // Called again for every resend after a 429: the credentials are read and a token made each time.
    const auto prepare = [this, &method, &url, hasBody = body.has_value()] {
        const std::optional<ASCCredentials> credentials = m_credentials();
        if (!credentials) {
            // Without credentials makeToken() is not reached, so the kept private key is let go
            // here; otherwise it would outlast the credentials it was read from.
            m_signingKey->drop();
            throw ASCError::missingCredentials();
        }
        return makeRequest(url, method, hasBody, makeToken(*credentials, *m_signingKey));
    };
    // A change goes to the store only while the program is not quitting, and a quit waits a while for the answer to
    // one under way, so that what the store did with it is recorded. Reads are left to end with the program.
    QuitWindDown::Hold hold;
    // Stays empty for a GET, which is how StoreRoad::exchange knows that there is nothing to
    // announce to the run.
    QString change;
    // A stopped run has no use for what it reads: the read under way is abandoned, and nothing is read after it.
    http::Cancel cancel = m_road.readStop();
    http::Cancel halt = cancel;
    if (method != "GET") {
        // Comes before the hold is taken, so a refused change leaves nothing for a quit to wait
        // for.
        QuitWindDown::refuseWhileWindingDown(m_road.stop());
        change = QCoreApplication::translate("ASCClient", "Waiting for App Store Connect to confirm a change");
        // Assigned to the variable declared outside this block, so the hold lasts over the
        // exchange and its resends rather than ending before anything is sent.
        hold = QuitWindDown::hold(QuitWindDown::kStorePatience, change);
        // The change under way is answered unless the quit, or whoever stopped the run, stops waiting; but once
        // either has begun, nothing more goes out: not a resend after a 429, however its wait was going.
        cancel = QuitWindDown::cutOff(hold, m_road.stop());
        halt = QuitWindDown::windDownToken(m_road.stop());
    }
    // No body and an empty body both send no bytes, but they differ in the headers: hasBody was
    // taken from the optional, so an empty body that is present still gets a Content-Type.
    const QByteArray payload = body.value_or(QByteArray());
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<http::Response>()> once = [this, &prepare, method, payload, cancel, halt, change] {
        // prepare() runs at each call, before the exchange begins. Method and payload are passed
        // as copies because a resend needs them again.
        return m_road.exchange(m_http, prepare(), method, payload, cancel, halt, change);
    };
    http::Response response;
    try {
        // http::Cancelled is not caught below, so it reaches the caller as itself and a stop can
        // be told from a failure.
        response = co_await http::retryingOn429(std::move(once), m_retryPolicy, http::anyOf(cancel, halt));
    } catch (const http::TransportError& e) {
        // The road has already cleared `sent` for a GET, so the error says that an answer was lost
        // only for a change that went out.
        throw ASCError::transport(e.description, e.sent);
    }
    if (!response.isSuccess()) {
        // If strictUtf8 gives nothing, the error carries an empty body, and isDuplicate() is then
        // false even for a 409.
        const QString answered = text::strictUtf8(response.body).value_or(QString());
        // The message quotes what the answer says to a person; the log keeps the answer as it came.
        http::logErrorBody(QStringLiteral("ASC"), response.status, answered);
        throw ASCError::http(response.status, answered);
    }
    co_return response.body;
}

QUrl ASCClient::nextPageUrl(const QString& link) const
{
    const QUrl base(m_baseUrl);
    // Resolved before the check, so that a full URL is compared: a link with only a path takes
    // scheme and host from the base, while one starting with two slashes names its own host and
    // must match.
    const QUrl next = base.resolved(QUrl(link));
    // The token goes wherever the link points, so a link may never lead away from the service.
    if (!next.isValid() || !http::sameOrigin(next, base))
        throw ASCError::decoding(QStringLiteral("links.next leads away from App Store Connect"));
    return next;
}

// Pages are read one after another, since each next link is known only from the page before. Items
// keep the order of the pages. If a page fails, the error leaves and the items gathered so far are
// dropped, so no caller takes a partial list for a whole one.
template <typename T>
QCoro::Task<QList<T>> ASCClient::listAll(asc::Request first, asc::Page<T> (*read)(const QByteArray&))
{
    QList<T> items;
    QUrl url = asc::requestUrl(m_baseUrl, first.path, first.query);
    // A next link back to a page already read would make the pull ask for ever.
    QSet<QUrl> fetched;
    for (;;) {
        // New cursors on every page would otherwise keep the pull asking for ever.
        if (fetched.size() == m_listPageBound) {
            // With a bound of 3, a third page without a next link still completes the list; a
            // third page with one ends here, before a fourth request.
            throw ASCError::decoding(
                QStringLiteral("the list did not end after %1 pages; links.next kept leading on").arg(m_listPageBound));
        }
        // The first page's URL is recorded too, so a link back to the start is caught. URLs are
        // compared whole: a loop whose links differ each time is left to the page bound.
        fetched.insert(url);
        const QByteArray body = co_await sendTo("GET", url, std::nullopt);
        asc::Page<T> page = read(body);
        items.append(std::move(page.items));
        if (page.next.isEmpty())
            co_return items;
        url = nextPageUrl(page.next);
        if (fetched.contains(url))
            throw ASCError::decoding(QStringLiteral("links.next leads back to a page already read"));
    }
}

QCoro::Task<QList<ASCApp>> ASCClient::listApps()
{
    // The item type is deduced from the reader. The compiler checks it against the return type,
    // but not that the request asks for that resource, so change the two together.
    co_return co_await listAll(asc::listAppsRequest(), &asc::readApps);
}

QCoro::Task<QList<ASCAppInfo>> ASCClient::listAppInfos(QString appId)
{
    co_return co_await listAll(asc::listAppInfosRequest(appId), &asc::readAppInfos);
}

QCoro::Task<QList<ASCAppInfoLocalization>> ASCClient::listAppInfoLocalizations(QString appInfoId)
{
    co_return co_await listAll(asc::listAppInfoLocalizationsRequest(appInfoId), &asc::readAppInfoLocalizations);
}

QCoro::Task<QList<ASCAppStoreVersion>> ASCClient::listAppStoreVersions(QString appId)
{
    co_return co_await listAll(asc::listAppStoreVersionsRequest(appId), &asc::readAppStoreVersions);
}

QCoro::Task<QList<ASCAppStoreVersionLocalization>> ASCClient::listAppStoreVersionLocalizations(QString versionId)
{
    co_return co_await listAll(asc::listAppStoreVersionLocalizationsRequest(versionId),
                               &asc::readAppStoreVersionLocalizations);
}

QCoro::Task<QString> ASCClient::createAppStoreVersion(QString appId, QString versionString, QString platform)
{
    // A version that already exists is not adopted, unlike in the upserts: the service's refusal
    // reaches the caller as an ASCError.
    const QByteArray body = co_await send(asc::createAppStoreVersionRequest(appId, versionString, platform));
    co_return asc::readCreatedAppStoreVersion(body).id;
}

QCoro::Task<LocalizationUpsertResult> ASCClient::upsertAppInfoLocalization(QString appId, QString appInfoId,
                                                                           QString locale, asc::Attributes attributes)
{
    // Kept outside the handler because C++ allows no co_await inside a catch block; the look-up
    // has to wait until the handler is left.
    std::optional<ASCError> duplicate;
    try {
        const QByteArray body = co_await send(asc::createAppInfoLocalizationRequest(appInfoId, locale, attributes));
        co_return LocalizationUpsertResult{asc::readCreatedAppInfoLocalization(body).id, false, {}, {}};
    } catch (const ASCError& e) {
        if (!e.isDuplicate())
            throw;
        duplicate = e;
    }
    const auto existing = co_await findAppInfoLocalization(appId, locale, appInfoId);
    // The service's own refusal is thrown, since it says more than a look-up that found nothing.
    if (!existing)
        throw *duplicate;
    // True marks an adopted localization. The existing one goes in the third field here and in the
    // fourth for a version's localization, so a caller can compare its texts with those it wanted
    // to write.
    co_return LocalizationUpsertResult{existing->id, true, existing, {}};
}

QCoro::Task<LocalizationUpsertResult> ASCClient::upsertAppStoreVersionLocalization(QString versionId, QString locale,
                                                                                   asc::Attributes attributes)
{
    std::optional<ASCError> duplicate;
    try {
        const QByteArray body
            = co_await send(asc::createAppStoreVersionLocalizationRequest(versionId, locale, attributes));
        co_return LocalizationUpsertResult{asc::readCreatedAppStoreVersionLocalization(body).id, false, {}, {}};
    } catch (const ASCError& e) {
        if (!e.isDuplicate())
            throw;
        duplicate = e;
    }
    // Only this version is searched, as the create named it; there is no wider search as for app
    // infos.
    const auto existing = findLocale(co_await listAppStoreVersionLocalizations(versionId), locale);
    if (!existing)
        throw *duplicate;
    co_return LocalizationUpsertResult{existing->id, true, {}, existing};
}

QCoro::Task<std::optional<ASCAppInfoLocalization>> ASCClient::findAppInfoLocalization(QString appId, QString locale,
                                                                                      QString preferredAppInfoId)
{
    if (!preferredAppInfoId.isEmpty()) {
        if (auto found = findLocale(co_await listAppInfoLocalizations(preferredAppInfoId), locale))
            co_return found;
    }
    // Asked only once the preferred app info has given no match, so a hit there saves this
    // request. With app infos A, B, C and B preferred, the order is B, A, C.
    const QList<ASCAppInfo> infos = co_await listAppInfos(appId);
    for (const ASCAppInfo& info : infos) {
        if (info.id == preferredAppInfoId)
            continue;
        if (auto found = findLocale(co_await listAppInfoLocalizations(info.id), locale))
            co_return found;
    }
    co_return std::nullopt;
}

QCoro::Task<> ASCClient::updateAppInfoLocalization(QString localizationId, asc::Attributes attributes)
{
    // Returns before sendTo(), so an empty map succeeds even without credentials or during a quit.
    if (attributes.isEmpty())
        co_return;
    co_await send(asc::updateAppInfoLocalizationRequest(localizationId, attributes));
}

QCoro::Task<> ASCClient::updateAppStoreVersionLocalization(QString localizationId, asc::Attributes attributes)
{
    if (attributes.isEmpty())
        co_return;
    co_await send(asc::updateAppStoreVersionLocalizationRequest(localizationId, attributes));
}

QCoro::Task<> ASCClient::deleteAppInfoLocalization(QString localizationId)
{
    // Any answer outside 2xx throws, a 404 for a localization already gone included; a caller that
    // accepts that must handle it.
    co_await send(asc::deleteAppInfoLocalizationRequest(localizationId));
}

QCoro::Task<> ASCClient::deleteAppStoreVersionLocalization(QString localizationId)
{
    co_await send(asc::deleteAppStoreVersionLocalizationRequest(localizationId));
}
