#pragma once

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>

namespace fake {

// Google on loopback: the OAuth token endpoint and the Android Publisher edits API.
//
// The token endpoint ("/token") takes exactly the JWT-bearer form body, checks the RS256 assertion with the
// test key's public half (header, "aud" = its own URL, "iss", "scope", a 2700 s life) and hands out a new
// token for each good one. The edits API (under "/androidpublisher/v3/applications/<package>/edits") wants
// a token it issued and has not revoked, and keeps state: an edit starts as a copy of the published
// listings, updates change only the edit, a commit publishes it, a delete drops it. Refusals carry Google's
// error documents and are listed in `refusals()`.
class FakeGoogle : public QObject {
    Q_OBJECT
public:
    explicit FakeGoogle(QObject* parent = nullptr);
    ~FakeGoogle() override;

    QString origin() const { return m_server.origin(); }
    QString tokenUrl() const { return origin() + QStringLiteral("/token"); }
    // Points QUORVIX_PLAY_ORIGIN and QUORVIX_GOOGLE_TOKEN_URL at this fake until it is destroyed.
    void installAsOrigin();
    FakeHttpServer& server() { return m_server; }

    static QString clientEmail();
    // A key file for the test RSA key (PKCS#8) as Google issues it; "token_uri" names this fake, or is left
    // out. `privateKeyPem` replaces the key text.
    QString serviceAccountJson(bool withTokenUri = true, const QByteArray& privateKeyPem = {}) const;

    // Token endpoint.
    void setExpectedScope(const QString& scope);  // default: the Android Publisher scope
    void acceptScopeToo(const QString& scope);    // a further scope tokens may be asked for
    void setExpiresIn(int seconds);               // default 3600
    void answerNextToken(Reply reply);            // instead of judging the next token request
    const QStringList& issuedTokens() const { return m_issued; }
    void revokeTokens();                          // every token issued so far gets 401 from now on
    // The scope a token was issued for, while it is valid; nothing for a token this fake did not issue.
    std::optional<QString> scopeOf(const QString& token) const;
    QList<RecordedRequest> tokenRequests() const;

    // Edits API.
    void addApp(const QString& packageName, const QList<QJsonObject>& listings = {});
    QList<QJsonObject> publishedListings(const QString& packageName) const;  // ordered by language
    int openEdits() const { return int(m_edits.size()); }
    int commits() const { return m_commits; }
    QList<RecordedRequest> apiRequests() const;
    // The n-th edits-API request from now (1: the next) gets `reply` instead of its answer; nothing changes.
    void answerNth(int n, Reply reply);
    // The n-th edits-API request from now is judged as any other (what it changes, it changes), and its answer is
    // sent `delay` later: a slow network, or a service that takes its time.
    void delayNth(int n, std::chrono::milliseconds delay);
    // The n-th edits-API request from now is judged as any other, and its answer held back until the test releases
    // or loses it (FakeHttpServer::releaseHeld, loseHeld): an answer that comes, or is lost, when the test says.
    void holdNth(int n);

    const QStringList& refusals() const { return m_refusals; }
    static QJsonObject listing(const QString& language, const QString& title, const QString& shortDescription = {},
                               const QString& fullDescription = {}, const QString& video = {});

private:
    struct Edit {
        QString packageName;
        QMap<QString, QJsonObject> listings;
    };
    struct Injection {
        int remaining;
        Reply reply;
    };
    struct Delay {
        int remaining;
        std::chrono::milliseconds delay;
        bool hold = false;
    };

    Reply answerToken(const RecordedRequest& request);
    Reply answerApi(const RecordedRequest& request);
    Reply route(const RecordedRequest& request);
    Reply insertEdit(const QString& packageName);
    Reply listListings(const Edit& edit);
    Reply updateListing(Edit& edit, const QString& language, const RecordedRequest& request);
    Reply commitEdit(const QString& editId);
    Reply refuse(const RecordedRequest& request, int status, const QString& message);

    FakeHttpServer m_server;
    QString m_expectedScope;
    QStringList m_otherScopes;
    int m_expiresIn = 3600;
    std::deque<Reply> m_tokenScript;
    QStringList m_issued;
    QSet<QString> m_valid;
    QHash<QString, QString> m_scopes;
    QMap<QString, QMap<QString, QJsonObject>> m_published;
    QMap<QString, Edit> m_edits;
    int m_editSequence = 0;
    int m_commits = 0;
    QList<Injection> m_injections;
    QList<Delay> m_delays;
    QStringList m_refusals;
    std::optional<QByteArray> m_previous[2];
    bool m_installed = false;
};

} // namespace fake
