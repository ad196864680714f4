/*
 * Reads the text of a service-account key file into a PlayServiceAccount. parse() checks that the
 * text has a UTF-8 form, then that it is a JSON object, and then takes the members one by one. The
 * member readers throw the local ReadFailure, which parse() turns into
 * PlayServiceAccountError::decoding. The first failure ends the reading, so no half-filled account
 * is returned.
 */
#include "clients/google/PlayServiceAccount.h"

#include "platform/json/Json.h"
#include "platform/system/Origins.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

namespace {

// Gives the free functions here a tr() in the PlayServiceAccount translation context.
struct AccountText {
    Q_DECLARE_TR_FUNCTIONS(PlayServiceAccount)
};

// The JSON reader's complaint about one member.
struct ReadFailure {
    QString reason;
};

// A null value is present, so it is reported as not a string rather than as missing. An empty
// string is accepted.
QString requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw ReadFailure{AccountText::tr("The key \"%1\" is missing.").arg(key)};
    if (!value.isString())
        throw ReadFailure{AccountText::tr("The value of \"%1\" is not a string.").arg(key)};
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    std::optional<QString> text;
    // False means a value of the wrong type; an absent or null member succeeds and leaves `text`
    // without a value.
    if (!json::readOptional(object, key, text))
        throw ReadFailure{AccountText::tr("The value of \"%1\" is not a string.").arg(key)};
    return text;
}

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QUrl tokenEndpoint(const QJsonObject& object)
{
    const std::optional<QString> text = optionalString(object, QStringLiteral("token_uri"));
    if (!text)
        return QUrl(origins::googleTokenUrl());
    // The address of every token request: only a whole absolute URL will do.
    const QUrl url(*text, QUrl::StrictMode);
    // Only the sentence of invalidJSON is borrowed; parse() still reports this failure with the
    // kind `decoding`.
    if (text->isEmpty() || !url.isValid() || url.isRelative())
        throw ReadFailure{PlayServiceAccountError::invalidJSON().description()};
    // The signed assertion sent there is as good as the key for an hour: it never travels in clear text,
    // except to this machine itself.
    if (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && isLoopback(url)))
        throw ReadFailure{AccountText::tr("The token address \"%1\" is not an https address.").arg(*text)};
    return url;
}

} // namespace

PlayServiceAccount PlayServiceAccount::parse(const QString& text)
{
    // Stateless makes an unpaired surrogate at the very end of the text an error at once, instead
    // of being held back for a next call.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw PlayServiceAccountError::invalidJSON();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw PlayServiceAccountError::decoding(AccountText::tr("The text is not valid JSON (%1 at offset %2).")
                                                    .arg(parseError.errorString())
                                                    .arg(parseError.offset));
    if (!document.isObject())
        throw PlayServiceAccountError::decoding(AccountText::tr("The JSON text is not an object."));
    const QJsonObject object = document.object();
    // The order decides which fault is reported when a file has several: an absent "client_email"
    // hides a bad "token_uri".
    try {
        PlayServiceAccount account;
        account.clientEmail = requiredString(object, QStringLiteral("client_email"));
        account.privateKeyPEM = requiredString(object, QStringLiteral("private_key"));
        account.tokenURI = tokenEndpoint(object);
        account.projectId = optionalString(object, QStringLiteral("project_id"));
        return account;
    } catch (const ReadFailure& failure) {
        throw PlayServiceAccountError::decoding(failure.reason);
    }
}

size_t qHash(const PlayServiceAccount& account, size_t seed)
{
    // An absent project id and an empty one put the same text into the hash; has_value() adds the
    // difference that operator== sees.
    return qHashMulti(seed, account.clientEmail, account.privateKeyPEM, account.tokenURI,
                      account.projectId.value_or(QString()), account.projectId.has_value());
}
