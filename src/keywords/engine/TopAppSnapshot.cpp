/*
 * Turns a list of leading apps into stored JSON text and back, and hashes single apps. Encoding
 * joins the members by hand and borrows Qt's encoder for the strings; decoding parses with Qt and
 * yields either the whole list or nothing.
 */
#include "keywords/engine/TopAppSnapshot.h"

#include "keywords/engine/JsonFields.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace keywords {

namespace {

// A JSON string literal with the encoder's own escaping.
QByteArray jsonString(const QString& s)
{
    // Qt writes a one-element array as the literal between two brackets, so cutting the first and
    // last byte leaves the quoted string: a"b encodes to the 8 bytes ["a\"b"], and mid(1, 6) keeps
    // "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

size_t hashOptional(const std::optional<QString>& value, size_t seed)
{
    // The flag goes into the hash so that an absent value and an empty text are told apart, as
    // operator== tells them apart.
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

size_t qHash(const TopAppSnapshot& app, size_t seed) noexcept
{
    seed = qHashMulti(seed, app.trackId, app.name);
    return hashOptional(app.iconURL, hashOptional(app.artistName, seed));
}

QByteArray encodeTopApps(const QList<TopAppSnapshot>& apps)
{
    // Written by hand because QJsonObject sorts its members, and the stored order is the field order.
    QByteArray out = "[";
    // A size above 1 means an app already follows the "[", so commas stand only between apps.
    for (const TopAppSnapshot& app : apps) {
        if (out.size() > 1)
            out += ',';
        out += "{\"trackId\":" + QByteArray::number(app.trackId) + ",\"name\":" + jsonString(app.name);
        if (app.artistName)
            out += ",\"artistName\":" + jsonString(*app.artistName);
        if (app.iconURL)
            out += ",\"iconURL\":" + jsonString(*app.iconURL);
        out += '}';
    }
    return out + ']';
}

std::optional<QList<TopAppSnapshot>> decodeTopApps(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<TopAppSnapshot> apps;
    for (const QJsonValue& entry : document.array()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue trackId = object.value(QLatin1String("trackId"));
        const QJsonValue name = object.value(QLatin1String("name"));
        // toObject() gives an empty object for any other kind of value, so the look-ups above
        // simply find nothing and the kind can be tested here. One bad entry discards the whole
        // list.
        if (!entry.isObject() || !json::isInteger(trackId) || !name.isString())
            return std::nullopt;
        TopAppSnapshot app{trackId.toInteger(), name.toString(), {}, {}};
        if (!json::readOptional(object, QStringLiteral("artistName"), app.artistName)
            || !json::readOptional(object, QStringLiteral("iconURL"), app.iconURL))
            return std::nullopt;
        apps.append(app);
    }
    return apps;
}

} // namespace keywords
