#pragma once

#include "clients/google/PlayServiceAccount.h"
#include "platform/http/Http.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

// Turns the stored service-account key into an OAuth access token and keeps it until a minute before it
// expires, so one exchange serves every request of that time. Every owner builds its own service; tokens
// are not shared between services. Not a QObject: it lives on the main thread and its owner keeps it
// alive while a `token` call runs.
class PlayTokenService {
public:
    using AccountProvider = std::function<std::optional<PlayServiceAccount>()>;

    struct Cached {
        QString token;
        QDateTime expiresAt;
    };

    // What the Google Play listings need. Other users (earnings downloads from Cloud Storage) pass their own.
    static QString androidPublisherScope();
    // The key stored in the secret store, parsed; none when there is no entry or it does not parse.
    static std::optional<PlayServiceAccount> defaultAccountProvider();

    explicit PlayTokenService(http::Client http, QStringList scopes = {androidPublisherScope()},
                              AccountProvider accountProvider = &PlayTokenService::defaultAccountProvider);

    // The access token for "Authorization: Bearer". Answered from the cache while it expires more than
    // 60 s after `now`; otherwise the key is read, an assertion signed and exchanged. Throws
    // PlayServiceAccountError::missingFromKeychain (nothing is sent), PlayJWTError, or PlayAPIError
    // (transport, http, decoding). A failure leaves the cache as it was. Once `cancel` is cancelled no token is
    // asked for and one asked for is abandoned: http::Cancelled is thrown.
    QCoro::Task<QString> token(QDateTime now, http::Cancel cancel = {});
    // Drops the cached token, so the next `token` asks the endpoint again (after the API answered 401).
    void invalidate();

    // What `authorized` got: the answer that stands, and whether it came with a fresh token after a 401.
    struct Authorized {
        http::Response response;
        bool renewed = false;
    };
    // Runs `exchange` with a token; when the token is refused (401: revoked, or the key changed), once more with a
    // fresh one, and that answer stands, whatever it is. Throws what `token` and `exchange` throw.
    QCoro::Task<Authorized> authorized(std::function<QCoro::Task<http::Response>(QString token)> exchange,
                                       http::Cancel cancel = {});

    const QStringList& scopes() const { return m_scopes; }

private:
    static constexpr double kAssertionLifetime = 2700;
    static constexpr qint64 kRefreshMarginSeconds = 60;

    http::Client m_http;
    QStringList m_scopes;
    AccountProvider m_accountProvider;
    std::optional<Cached> m_cached;
};
