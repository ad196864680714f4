/*
 * Writes a flat JSON object as compact text with sorted keys and encodes it as a token part. The
 * text is put together by hand, so the same members give the same bytes to sign.
 */
#include "platform/crypto/Jwt.h"

#include "platform/crypto/Base64.h"

#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace jwt {

namespace {

QByteArray quoted(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

QByteArray value(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return quoted(v.toString());
    case QJsonValue::Bool: return v.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        // Below 9.0e15, just under 2^53, a double holds each whole number exactly. Other numbers
        // get 17 digits, enough to read back the same double.
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return QByteArray::number(v.toInteger());
        return QByteArray::number(d, 'g', 17);
    }
    // An array or object would also become null, so callers pass flat values only.
    default: return "null";
    }
}

} // namespace

QByteArray compactJson(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    QByteArray out = "{";
    for (const QString& key : keys) {
        if (out.size() > 1)
            out += ',';
        out += quoted(key) + ':' + value(object.value(key));
    }
    return out + '}';
}

QByteArray encodeSegment(const QJsonObject& object)
{
    return crypto::base64UrlEncode(compactJson(object));
}

qint64 wholeSeconds(double secondsSinceEpoch)
{
    return qint64(std::trunc(secondsSinceEpoch));
}

} // namespace jwt
