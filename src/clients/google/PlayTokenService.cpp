/*
 * Trades signed assertions for Google access tokens and caches the latest one. token() returns the
 * cached token while it has more than the refresh margin left; otherwise it reads the account,
 * signs an assertion, posts it to the account's token address and caches the answer. authorized()
 * runs a caller's request with a token and, on a 401, clears the cache and runs it once more.
 * token() replaces the cache only after the answer has been read in full, so a failed refresh
 * doesn't store anything.
 */
#include "clients/google/PlayTokenService.h"

#include "clients/google/PlayJWTGenerator.h"
#include "clients/play/PlayAPIError.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/http/Cancel.h"
#include "platform/json/Json.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

#include <cmath>

namespace {

struct TokenText {
    Q_DECLARE_TR_FUNCTIONS(PlayTokenService)
};

PlayTokenService::Cached readTokenResponse(const QByteArray& body, const QDateTime& now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw PlayAPIError::decoding(TokenText::tr("The token answer is not valid JSON (%1 at offset %2).")
                                         .arg(error.errorString())
                                         .arg(error.offset));
    if (!document.isObject())
        throw PlayAPIError::decoding(TokenText::tr("The token answer is not a JSON object."));
    const QJsonObject object = document.object();
    const QJsonValue token = object.value(QStringLiteral("access_token"));
    if (!token.isString())
        throw PlayAPIError::decoding(TokenText::tr("The token answer has no \"access_token\" text."));
    const QJsonValue expiresIn = object.value(QStringLiteral("expires_in"));
    const double seconds = expiresIn.toDouble(std::nan(""));
    // 3599 passes, while 3599.5 and the text "3599" don't. The bound keeps the cast to qint64 and
    // the date arithmetic in range. Zero or a negative number passes and gives an expiry no later
    // than `now`.
    if (!expiresIn.isDouble() || std::trunc(seconds) != seconds || std::abs(seconds) > 1e12)
        throw PlayAPIError::decoding(TokenText::tr("The token answer has no whole number \"expires_in\"."));
    // Only the type of this member is checked; its text is not used.
    std::optional<QString> type;
    if (!json::readOptional(object, QStringLiteral("token_type"), type))
        throw PlayAPIError::decoding(TokenText::tr("The value of \"token_type\" is not a string."));
    // `now` was taken before the request went out, so the wait for the answer shortens the time
    // the token is kept rather than stretching it.
    return {token.toString(), now.addSecs(qint64(seconds))};
}

} // namespace

QString PlayTokenService::androidPublisherScope()
{
    return QStringLiteral("https://www.googleapis.com/auth/androidpublisher");
}

std::optional<PlayServiceAccount> PlayTokenService::defaultAccountProvider()
{
    const std::optional<QString> text = KeychainStore::shared().string(KeychainStore::Key::playServiceAccountJSON);
    if (!text)
        return std::nullopt;
    try {
        return PlayServiceAccount::parse(*text);
    } catch (const PlayServiceAccountError&) {
        // A stored text that doesn't parse counts as no account, so token() reports
        // missingFromKeychain and the parser's reason is lost.
        return std::nullopt;
    }
}

PlayTokenService::PlayTokenService(http::Client http, QStringList scopes, AccountProvider accountProvider)
    : m_http(http)
    , m_scopes(std::move(scopes))
    , m_accountProvider(std::move(accountProvider))
{
}

QCoro::Task<QString> PlayTokenService::token(QDateTime now, http::Cancel cancel)
{
    // QCoro 0.8 moves from a non-const lvalue given to co_return, so the cached token is copied explicitly.
    if (m_cached && m_cached->expiresAt > now.addSecs(kRefreshMarginSeconds))
        co_return QString(m_cached->token);

    // The account is read only on a refresh: after the stored key changes, the earlier account's
    // token stays in use until it nears expiry or is invalidated.
    const std::optional<PlayServiceAccount> account = m_accountProvider();
    if (!account)
        throw PlayServiceAccountError::missingFromKeychain();
    const QString assertion = PlayJWTGenerator{*account, m_scopes, kAssertionLifetime}.token(now);

    QNetworkRequest request(account->tokenURI);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // Base64URL needs no form encoding, so the assertion goes in as it is.
    const QByteArray body = "grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=" + assertion.toLatin1();
    http::Response response;
    try {
        response = co_await m_http.send(request, "POST", body, std::move(cancel));
    } catch (const http::TransportError& e) {
        throw PlayAPIError::transport(e.description);
    } catch (const http::Cancelled&) {
        // Asking for a token changes nothing at a store, whether or not the request had gone out.
        throw http::Cancelled{};
    }
    // A refusal by the token endpoint is thrown, so authorized() can't mistake a 401 from here for
    // the exchange's own and repeat the request.
    if (!response.isSuccess())
        throw PlayAPIError::fromAnswer(response.status, response.body);
    // Calls that overlap while waiting each fetch a token, and the last answer stays cached.
    // Nothing suspends between these two lines, so each call returns the token it fetched.
    m_cached = readTokenResponse(response.body, now);
    co_return QString(m_cached->token);
}

QCoro::Task<PlayTokenService::Authorized>
PlayTokenService::authorized(std::function<QCoro::Task<http::Response>(QString token)> exchange, http::Cancel cancel)
{
    QString fresh = co_await token(QDateTime::currentDateTimeUtc(), cancel);
    http::Response response = co_await exchange(fresh);
    if (response.status != 401)
        co_return Authorized{std::move(response), false};
    // Without this token() would hand back the refused token, as its recorded expiry may still be
    // far off.
    invalidate();
    // The clock is read again because the first exchange may have taken long, and the new
    // assertion's times come from it.
    fresh = co_await token(QDateTime::currentDateTimeUtc(), cancel);
    response = co_await exchange(fresh);
    // The second answer is final whatever its status, even another 401, so a request is sent at
    // most twice here; `true` tells the caller that a second token was used.
    co_return Authorized{std::move(response), true};
}

void PlayTokenService::invalidate()
{
    m_cached.reset();
}
