/*
 * Signs the RS256 assertion of a service account and digs the account's RSA key out of its PEM
 * text. token() encodes the header and claims, imports the key and signs the joined text. The
 * import drops the armour lines, decodes the Base64, and unwraps a PKCS#8 envelope if there is
 * one. The DER helpers share one position that moves forward through the bytes, and it may already
 * have moved when a helper reports failure.
 */
#include "clients/google/PlayJWTGenerator.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/PrivateKey.h"

#include <QJsonObject>

namespace {

// In a "\r\n" pair each character counts as a break; the empty line between them is dropped by
// derFromPEM().
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case 0x0B: case 0x0C: case 0x85: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}

// Moves past a tag byte and its length, giving the length. Positions are 64-bit, so a four-byte length
// never wraps.
bool enter(const QByteArray& der, qsizetype& i, char tag, quint32& length)
{
    if (i >= der.size() || der[i] != tag)
        return false;
    ++i;
    const std::optional<quint32> read = PlayJWTGenerator::readDERLength(der, i);
    if (!read)
        return false;
    // The length is not compared with the bytes that remain; the callers do that.
    length = *read;
    return true;
}

// Moves past a whole element with that tag; something must follow it.
bool skip(const QByteArray& der, qsizetype& i, char tag)
{
    quint32 length = 0;
    if (!enter(der, i, tag, length))
        return false;
    i += qsizetype(length);
    // A length that runs past the data leaves `i` beyond the end and fails here too.
    return i < der.size();
}

} // namespace

QByteArray PlayJWTGenerator::headerJson()
{
    return jwt::compactJson(QJsonObject{{QStringLiteral("alg"), QStringLiteral("RS256")},
                                        {QStringLiteral("typ"), QStringLiteral("JWT")}});
}

QByteArray PlayJWTGenerator::claimsJson(const QDateTime& now) const
{
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    // Each time is cut to whole seconds by itself: 1000.6 s with a ttl of 1.5 gives "exp" 1002,
    // while "iat" 1000 plus 1.5 would give 1001.
    return jwt::compactJson(QJsonObject{
        {QStringLiteral("aud"), account.tokenURI.toString(QUrl::FullyEncoded)},
        {QStringLiteral("exp"), jwt::wholeSeconds(seconds + ttl)},
        {QStringLiteral("iat"), jwt::wholeSeconds(seconds)},
        {QStringLiteral("iss"), account.clientEmail},
        {QStringLiteral("scope"), scopes.join(u' ')},
    });
}

QString PlayJWTGenerator::token(const QDateTime& now) const
{
    const QByteArray signingInput =
        crypto::base64UrlEncode(headerJson()) + '.' + crypto::base64UrlEncode(claimsJson(now));
    // The import throws its own invalidPrivateKey, so it stays outside the try that reports
    // signingFailed.
    const crypto::PrivateKey key = importPrivateKey(account.privateKeyPEM);
    try {
        return QString::fromLatin1(signingInput + '.' + crypto::base64UrlEncode(key.signRs256(signingInput)));
    } catch (const crypto::Error& e) {
        throw PlayJWTError(PlayJWTError::Kind::signingFailed, e.description);
    }
}

crypto::PrivateKey PlayJWTGenerator::importPrivateKey(const QString& pem)
{
    const QByteArray der = derFromPEM(pem);
    // Finding no envelope is not an error: in a PKCS#1 key the version is followed by another
    // INTEGER, not a SEQUENCE, so the unwrapping gives nothing and the bytes go on whole.
    const std::optional<QByteArray> pkcs1 = pkcs1FromPKCS8(der);
    try {
        return crypto::PrivateKey::fromRsaPkcs1Der(pkcs1 ? *pkcs1 : der);
    } catch (const crypto::Error& e) {
        throw PlayJWTError(PlayJWTError::Kind::invalidPrivateKey, e.description);
    }
}

QByteArray PlayJWTGenerator::derFromPEM(const QString& pem)
{
    QString body;
    qsizetype lineStart = 0;
    // `i` runs one past the last character so that the end of the text closes the last line: in
    // "AB\nC", position 2 closes "AB" and position 4 closes "C".
    for (qsizetype i = 0; i <= pem.size(); ++i) {
        if (i < pem.size() && !isLineBreak(pem[i]))
            continue;
        const QStringView line = QStringView(pem).mid(lineStart, i - lineStart);
        // Spaces inside a line stay in the body, for the strict decoder to judge.
        if (!line.isEmpty() && !line.startsWith(u"-----"))
            body += line;
        lineStart = i + 1;
    }
    // Non-ASCII letters can never be Base64; mapping them to '?' keeps them invalid.
    std::optional<QByteArray> der = crypto::base64DecodeStrict(body.toLatin1());
    if (!der)
        throw PlayJWTError(PlayJWTError::Kind::invalidPrivateKey);
    return *der;
}

std::optional<QByteArray> PlayJWTGenerator::pkcs1FromPKCS8(const QByteArray& der)
{
    // PrivateKeyInfo ::= SEQUENCE { INTEGER version, SEQUENCE algorithm, OCTET STRING privateKey }
    if (der.isEmpty() || der[0] != 0x30)
        return std::nullopt;
    qsizetype i = 1;
    // Called only to move `i`: for the bytes 30 82 04 BE it goes from 1 to 4, where the version's
    // tag is expected.
    readDERLength(der, i);  // the outer length is not trusted; the inner ones are checked instead
    if (!skip(der, i, 0x02) || !skip(der, i, 0x30))
        return std::nullopt;
    quint32 length = 0;
    if (!enter(der, i, 0x04, length))
        return std::nullopt;
    const qsizetype end = i + qsizetype(length);
    if (end > der.size())
        return std::nullopt;
    // Whatever follows the octet string, such as the optional PKCS#8 attributes, is left out.
    return der.mid(i, end - i);
}

std::optional<quint32> PlayJWTGenerator::readDERLength(const QByteArray& der, qsizetype& position)
{
    if (position >= der.size())
        return std::nullopt;
    // `char` may be signed; without the cast 0x82 would be negative and pass for a short length
    // below.
    const auto first = static_cast<unsigned char>(der[position++]);
    if (first < 0x80)
        return first;
    if (first == 0x80 || first >= 0x85)
        return std::nullopt;
    // In the long form the low bits count the length bytes, which come most significant first: 82
    // 04 BE means two bytes, 4 * 256 + 190 = 1214. At most four are accepted, so the value fits in
    // 32 bits.
    const qsizetype count = first - 0x80;
    if (position + count > der.size())
        return std::nullopt;
    quint32 length = 0;
    for (qsizetype k = 0; k < count; ++k)
        length = (length << 8) | static_cast<unsigned char>(der[position++]);
    return length;
}
