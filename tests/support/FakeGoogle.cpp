/*
 * Plays Google's OAuth token endpoint and the Play publisher API's edits on one loopback server,
 * told apart by the path "/token". A token request has its assertion checked and gets a numbered
 * token, which is remembered with its scope; API requests must then present a token that is still
 * valid. Scripted replies, delays and holds are counted down per API request before that check. An
 * edit works on its own copy of the published listings, and only a commit writes the copy back.
 * Other fakes can ask scopeOf() about the tokens issued here.
 */
#include "support/FakeGoogle.h"

#include "support/TestKeys.h"
#include "support/google/GoogleAssertionCheck.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace fake {

namespace {

// The order matters: index 0 receives the server origin and index 1 the token URL, and m_previous
// uses the same indexes.
constexpr const char* kVariables[2] = {"QUORVIX_PLAY_ORIGIN", "QUORVIX_GOOGLE_TOKEN_URL"};

Reply googleError(int status, const QString& message, const QString& statusName)
{
    const QJsonObject error{{QStringLiteral("code"), status},
                            {QStringLiteral("message"), message},
                            {QStringLiteral("status"), statusName}};
    return Reply::json(status, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}));
}

QString statusName(int status)
{
    switch (status) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 401: return QStringLiteral("UNAUTHENTICATED");
    case 404: return QStringLiteral("NOT_FOUND");
    default: return QStringLiteral("FAILED_PRECONDITION");
    }
}

QJsonObject editResource(const QString& id)
{
    // The expiry is only reported, one hour ahead and as a string, the way Google's JSON writes
    // 64-bit integers. Nothing in this file enforces it; an edit lasts until it is deleted or
    // committed.
    const qint64 expiry = QDateTime::currentSecsSinceEpoch() + 3600;
    return {{QStringLiteral("id"), id}, {QStringLiteral("expiryTimeSeconds"), QString::number(expiry)}};
}

} // namespace

FakeGoogle::FakeGoogle(QObject* parent)
    : QObject(parent)
    , m_expectedScope(QStringLiteral("https://www.googleapis.com/auth/androidpublisher"))
{
    m_server.setFallback([this](const RecordedRequest& request) {
        if (request.path == QLatin1String("/token"))
            return answerToken(request);
        return answerApi(request);
    });
}

FakeGoogle::~FakeGoogle()
{
    if (!m_installed)
        return;
    for (int i = 0; i < 2; ++i) {
        if (m_previous[i])
            qputenv(kVariables[i], *m_previous[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

void FakeGoogle::installAsOrigin()
{
    // The old values are saved once, so a repeated call cannot replace them with this fake's own
    // addresses.
    if (!m_installed) {
        for (int i = 0; i < 2; ++i)
            m_previous[i] = qEnvironmentVariableIsSet(kVariables[i]) ? std::optional(qgetenv(kVariables[i])) : std::nullopt;
        m_installed = true;
    }
    qputenv(kVariables[0], origin().toUtf8());
    qputenv(kVariables[1], tokenUrl().toUtf8());
}

QString FakeGoogle::clientEmail()
{
    return QStringLiteral("publisher@quorvix-test.iam.gserviceaccount.com");
}

// By default the key is the test RSA key whose public half answerToken() hands to the assertion
// check. Passing another PEM gives a well-formed account file whose key does not match that public
// half.
QString FakeGoogle::serviceAccountJson(bool withTokenUri, const QByteArray& privateKeyPem) const
{
    QJsonObject key{
        {QStringLiteral("type"), QStringLiteral("service_account")},
        {QStringLiteral("project_id"), QStringLiteral("quorvix-test")},
        {QStringLiteral("private_key_id"), QStringLiteral("0123456789abcdef")},
        {QStringLiteral("private_key"),
         QString::fromLatin1(privateKeyPem.isEmpty() ? testkeys::rsa2048().privatePem : privateKeyPem)},
        {QStringLiteral("client_email"), clientEmail()},
        {QStringLiteral("client_id"), QStringLiteral("100000000000000000001")},
        {QStringLiteral("auth_uri"), QStringLiteral("https://accounts.google.com/o/oauth2/auth")},
    };
    if (withTokenUri)
        key.insert(QStringLiteral("token_uri"), tokenUrl());
    return QString::fromUtf8(QJsonDocument(key).toJson());
}

void FakeGoogle::setExpectedScope(const QString& scope) { m_expectedScope = scope; }
void FakeGoogle::acceptScopeToo(const QString& scope) { m_otherScopes.append(scope); }
void FakeGoogle::setExpiresIn(int seconds) { m_expiresIn = seconds; }
// Scripted replies queue up and are used in the order they were added, one per token request.
void FakeGoogle::answerNextToken(Reply reply) { m_tokenScript.push_back(std::move(reply)); }
// Only validity is cleared. The issued list and the scopes stay, so later tokens get new numbers.
void FakeGoogle::revokeTokens() { m_valid.clear(); }

std::optional<QString> FakeGoogle::scopeOf(const QString& token) const
{
    // Validity must be tested first, because m_scopes still has entries for revoked tokens.
    if (!m_valid.contains(token))
        return std::nullopt;
    return m_scopes.value(token);
}
// n counts API requests from now, token requests excluded, and starts at 1: the counter is
// decremented before it is compared with 0.
void FakeGoogle::answerNth(int n, Reply reply) { m_injections.append({n, std::move(reply)}); }

void FakeGoogle::delayNth(int n, std::chrono::milliseconds delay) { m_delays.append({n, delay}); }

// A hold shares the countdown list with delays, with a delay of zero and the hold flag set.
void FakeGoogle::holdNth(int n) { m_delays.append({n, std::chrono::milliseconds(0), true}); }

QList<RecordedRequest> FakeGoogle::tokenRequests() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : m_server.requests()) {
        if (r.path == QLatin1String("/token"))
            found.append(r);
    }
    return found;
}

QList<RecordedRequest> FakeGoogle::apiRequests() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : m_server.requests()) {
        if (r.path != QLatin1String("/token"))
            found.append(r);
    }
    return found;
}

void FakeGoogle::addApp(const QString& packageName, const QList<QJsonObject>& listings)
{
    // operator[] creates the entry even when no listings are given, and that entry is what makes
    // route() accept the package. Calling again adds languages and replaces those already there.
    QMap<QString, QJsonObject>& published = m_published[packageName];
    for (const QJsonObject& l : listings)
        published.insert(l.value(QStringLiteral("language")).toString(), l);
}

QList<QJsonObject> FakeGoogle::publishedListings(const QString& packageName) const
{
    return m_published.value(packageName).values();
}

QJsonObject FakeGoogle::listing(const QString& language, const QString& title, const QString& shortDescription,
                                const QString& fullDescription, const QString& video)
{
    QJsonObject object{{QStringLiteral("language"), language},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("shortDescription"), shortDescription},
                       {QStringLiteral("fullDescription"), fullDescription}};
    // An empty video leaves the key out instead of storing an empty string.
    if (!video.isEmpty())
        object.insert(QStringLiteral("video"), video);
    return object;
}

Reply FakeGoogle::answerToken(const RecordedRequest& request)
{
    // A scripted reply skips the assertion check and registers no token, so a token inside it is
    // refused by the API unless it was issued separately.
    if (!m_tokenScript.empty()) {
        Reply reply = m_tokenScript.front();
        m_tokenScript.pop_front();
        return reply;
    }
    AssertionExpectations expected{tokenUrl(), clientEmail(), m_expectedScope, testkeys::rsa2048().publicPem};
    std::optional<QString> wrong = checkTokenRequest(request, expected);
    // The main scope is tried first, then the others until one passes. The expectations that
    // passed replace `expected`, so the scope stored with the token is the one that matched. If
    // none passes, the error reported is the one for the main scope.
    for (const QString& other : m_otherScopes) {
        if (!wrong)
            break;
        AssertionExpectations alternative = expected;
        alternative.scope = other;
        if (!checkTokenRequest(request, alternative)) {
            expected = alternative;
            wrong.reset();
        }
    }
    if (wrong) {
        m_refusals.append(QStringLiteral("POST /token → 400: ") + *wrong);
        return Reply::json(400, QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                                                          {QStringLiteral("error_description"), *wrong}}));
    }
    // The number comes from the count of issued tokens, which revoking does not reduce: after
    // token 1 is revoked, the next is "ya29.fake-token-2" and not the old string again.
    const QString token = QStringLiteral("ya29.fake-token-%1").arg(m_issued.size() + 1);
    m_issued.append(token);
    m_valid.insert(token);
    m_scopes.insert(token, expected.scope);
    return Reply::json(200, QJsonDocument(QJsonObject{{QStringLiteral("access_token"), token},
                                                      {QStringLiteral("expires_in"), m_expiresIn},
                                                      {QStringLiteral("token_type"), QStringLiteral("Bearer")}}));
}

Reply FakeGoogle::answerApi(const RecordedRequest& request)
{
    std::optional<Reply> injected;
    // Each API request counts down every pending entry, including requests that end up refused.
    // With entries at 1 and 3, the first request takes the first entry and the third request takes
    // the other. If two reach zero together, both are removed and the later one added wins.
    for (auto it = m_injections.begin(); it != m_injections.end();) {
        if (--it->remaining == 0) {
            injected = it->reply;
            it = m_injections.erase(it);
        } else {
            ++it;
        }
    }
    std::chrono::milliseconds delay{0};
    bool held = false;
    for (auto it = m_delays.begin(); it != m_delays.end();) {
        if (--it->remaining == 0) {
            // When several delays fall due on one request, the longest applies, and one hold is
            // enough to hold the reply.
            delay = std::max(delay, it->delay);
            held = held || it->hold;
            it = m_delays.erase(it);
        } else {
            ++it;
        }
    }
    // Returned only after both countdowns have run, so they stay in step. The injected reply needs
    // no valid token and goes out with its own timing.
    if (injected)
        return *injected;
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer ") || !m_valid.contains(QString::fromLatin1(authorization.mid(7))))
        return refuse(request, 401, QStringLiteral("Request had invalid authentication credentials."));
    Reply reply = route(request);
    // A delay can lengthen what the reply already carries but not shorten it.
    if (delay > reply.delay)
        reply.delay = delay;
    reply.held = reply.held || held;
    return reply;
}

Reply FakeGoogle::route(const RecordedRequest& request)
{
    // For ".../edits/17000000001/listings/en-US" the captures are the package, "17000000001",
    // "/listings/en-US" and "en-US". The id excludes ':' so that ":commit" lands in the action. A
    // bare ".../edits" leaves id and action empty.
    static const QRegularExpression pattern(
        QStringLiteral("^/androidpublisher/v3/applications/([^/]+)/edits(?:/([^/:]+)(:commit|/listings(?:/([^/]+))?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(request.path);
    if (!m.hasMatch())
        return refuse(request, 404, QStringLiteral("Not found."));
    const QString packageName = m.captured(1);
    const QString editId = m.captured(2);
    const QString action = m.captured(3);
    const QByteArray& method = request.method;
    if (!m_published.contains(packageName))
        return refuse(request, 404, QStringLiteral("Package not found: %1.").arg(packageName));
    if (editId.isEmpty())
        return method == "POST" ? insertEdit(packageName) : refuse(request, 404, QStringLiteral("Not found."));
    // An id belonging to another package is refused just like one that was deleted, committed or
    // never created.
    auto edit = m_edits.find(editId);
    if (edit == m_edits.end() || edit->packageName != packageName)
        return refuse(request, 404, QStringLiteral("This Edit has been deleted."));
    if (action.isEmpty() && method == "DELETE") {
        // Discards the edit's copy; the published listings were never touched.
        m_edits.erase(edit);
        return Reply::noContent();
    }
    if (action == QLatin1String(":commit") && method == "POST")
        return commitEdit(editId);
    if (action == QLatin1String("/listings") && method == "GET")
        return listListings(*edit);
    if (action.startsWith(QLatin1String("/listings/")) && method == "PUT")
        return updateListing(*edit, m.captured(4), request);
    return refuse(request, 404, QStringLiteral("Not found."));
}

Reply FakeGoogle::insertEdit(const QString& packageName)
{
    // Ids count up from 17000000001, beyond the 32-bit range, hence the LL literal.
    const QString id = QString::number(17'000'000'000LL + ++m_editSequence);
    // The edit takes a snapshot: listings published afterwards do not appear in it.
    m_edits.insert(id, Edit{packageName, m_published.value(packageName)});
    return Reply::json(200, QJsonDocument(editResource(id)));
}

Reply FakeGoogle::listListings(const Edit& edit)
{
    QJsonObject answer{{QStringLiteral("kind"), QStringLiteral("androidpublisher#listingsListResponse")}};
    // Google leaves "listings" out when there are none.
    if (!edit.listings.isEmpty()) {
        QJsonArray listings;
        for (const QJsonObject& l : edit.listings)
            listings.append(l);
        answer.insert(QStringLiteral("listings"), listings);
    }
    return Reply::json(200, QJsonDocument(answer));
}

Reply FakeGoogle::updateListing(Edit& edit, const QString& language, const RecordedRequest& request)
{
    const QJsonDocument body = request.json();
    if (!request.header("Content-Type").startsWith("application/json") || !body.isObject())
        return refuse(request, 400, QStringLiteral("The request body is not a listing."));
    // The stored listing is built anew, so a field missing from the body, or not a string, is
    // dropped rather than kept from before. The language comes from the path; one in the body is
    // ignored.
    QJsonObject stored{{QStringLiteral("language"), language}};
    for (const char* key : {"title", "shortDescription", "fullDescription", "video"}) {
        const QJsonValue value = body.object().value(QLatin1String(key));
        if (value.isString())
            stored.insert(QLatin1String(key), value);
    }
    edit.listings.insert(language, stored);
    return Reply::json(200, QJsonDocument(stored));
}

Reply FakeGoogle::commitEdit(const QString& editId)
{
    // Taking the edit out ends it, so a second commit of the same id is answered 404.
    const Edit edit = m_edits.take(editId);
    // Replaces the package's whole set. Of two edits opened together, the one committed last wins,
    // even for languages it did not change.
    m_published[edit.packageName] = edit.listings;
    ++m_commits;
    return Reply::json(200, QJsonDocument(editResource(editId)));
}

Reply FakeGoogle::refuse(const RecordedRequest& request, int status, const QString& message)
{
    // Every refusal made through here leaves one line with method, path, status and message, so a
    // failing test can show why a request was turned down.
    m_refusals.append(QStringLiteral("%1 %2 → %3: %4")
                          .arg(QString::fromLatin1(request.method), request.path)
                          .arg(status)
                          .arg(message));
    return googleError(status, message, statusName(status));
}

} // namespace fake
