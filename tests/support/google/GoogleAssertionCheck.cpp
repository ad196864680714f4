/*
 * Checks a recorded token request the way the token endpoint would, working from the outside in:
 * method and headers first, then the form body, the JWT's shape, its header, its claims and last
 * its signature. The first mismatch ends the check and comes back as a text that a test can print;
 * an empty optional means the request passed. The claims have a helper of their own, whose verdict
 * is handed on unchanged.
 */
#include "support/google/GoogleAssertionCheck.h"

#include "support/TestKeys.h"

#include <QByteArrayList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace fake {

namespace {

const QByteArray kGrantPrefix = "grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=";

std::optional<QString> checkClaims(const QJsonObject& claims, const AssertionExpectations& expected)
{
    // QJsonObject::keys() returns its keys sorted, so this list has to stay in alphabetical order.
    // Comparing whole lists refuses an extra claim as well as a missing one.
    const QStringList keys{QStringLiteral("aud"), QStringLiteral("exp"), QStringLiteral("iat"), QStringLiteral("iss"),
                           QStringLiteral("scope")};
    if (claims.keys() != keys)
        return QStringLiteral("claims are not exactly aud, exp, iat, iss, scope");
    if (claims.value(QStringLiteral("aud")).toString() != expected.audience)
        return QStringLiteral("aud is %1").arg(claims.value(QStringLiteral("aud")).toString());
    if (claims.value(QStringLiteral("iss")).toString() != expected.issuer)
        return QStringLiteral("iss is %1").arg(claims.value(QStringLiteral("iss")).toString());
    if (claims.value(QStringLiteral("scope")).toString() != expected.scope)
        return QStringLiteral("scope is %1").arg(claims.value(QStringLiteral("scope")).toString());
    const QJsonValue iat = claims.value(QStringLiteral("iat"));
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // Both must be JSON numbers, so "1000" as a string is refused. Only the distance counts: iat
    // 1000 with exp 3700 passes.
    if (!iat.isDouble() || !exp.isDouble() || exp.toInteger() - iat.toInteger() != 2700)
        return QStringLiteral("exp is not iat + 2700");
    return std::nullopt;
}

} // namespace

std::optional<QString> checkTokenRequest(const RecordedRequest& request, const AssertionExpectations& expected)
{
    if (request.method != "POST")
        return QStringLiteral("method %1").arg(QString::fromLatin1(request.method));
    if (request.header("Content-Type") != "application/x-www-form-urlencoded")
        return QStringLiteral("Content-Type is %1").arg(QString::fromLatin1(request.header("Content-Type")));
    if (!request.header("Authorization").isEmpty())
        return QStringLiteral("an Authorization header was sent");
    if (!request.body.startsWith(kGrantPrefix))
        return QStringLiteral("the form body does not start with the JWT-bearer grant");
    // All that follows the prefix counts as the assertion. A further form field would bring in '&'
    // and '=', which the pattern below doesn't allow.
    const QByteArray assertion = request.body.mid(kGrantPrefix.size());
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+$"));
    if (!shape.match(QString::fromLatin1(assertion)).hasMatch())
        return QStringLiteral("the assertion is not three base64url parts");

    // The pattern has made sure of three non-empty parts, so indexes 0 to 2 exist.
    const QByteArrayList parts = assertion.split('.');
    // Compared byte for byte: the same JSON with spaces or with typ first is refused.
    if (testkeys::decodeSegment(parts[0]) != R"({"alg":"RS256","typ":"JWT"})")
        return QStringLiteral("header is %1").arg(QString::fromUtf8(testkeys::decodeSegment(parts[0])));
    const QJsonDocument claims = QJsonDocument::fromJson(testkeys::decodeSegment(parts[1]));
    if (!claims.isObject())
        return QStringLiteral("claims are not a JSON object");
    if (std::optional<QString> wrong = checkClaims(claims.object(), expected))
        return wrong;
    // The signature covers the two encoded parts and the dot between them, as they were sent, not
    // the decoded JSON.
    if (!testkeys::verifyRs256(expected.publicPem, parts[0] + '.' + parts[1], testkeys::decodeSegment(parts[2])))
        return QStringLiteral("the signature does not verify");
    return std::nullopt;
}

} // namespace fake
