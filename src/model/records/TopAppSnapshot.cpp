#include "model/records/TopAppSnapshot.h"

#include "model/records/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// An integer JSON number: a value with a fraction, or past the range of 64 bits, is not one.
std::optional<qint64> integerOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const qint64 a = v.toInteger(0);
    if (a != v.toInteger(1))
        return std::nullopt;
    return a;
}

// Absent or null reads as none; any other type makes the element invalid.
bool optionalText(const QJsonObject& o, const char* key, std::optional<QString>& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

QString TopAppSnapshot::encodeList(const QList<TopAppSnapshot>& apps)
{
    QStringList objects;
    for (const TopAppSnapshot& app : apps) {
        QString o = QStringLiteral("{\"trackId\":%1,\"name\":%2").arg(app.trackId).arg(jsontext::quoted(app.name));
        if (app.artistName)
            o += QStringLiteral(",\"artistName\":") + jsontext::quoted(*app.artistName);
        if (app.iconURL)
            o += QStringLiteral(",\"iconURL\":") + jsontext::quoted(*app.iconURL);
        objects.append(o + u'}');
    }
    return u'[' + objects.join(u',') + u']';
}

QList<TopAppSnapshot> TopAppSnapshot::decodeList(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<TopAppSnapshot> apps;
    for (const QJsonValue& element : doc.array()) {
        if (!element.isObject())
            return {};
        const QJsonObject o = element.toObject();
        TopAppSnapshot app;
        const auto trackId = integerOf(o.value(QLatin1String("trackId")));
        const QJsonValue name = o.value(QLatin1String("name"));
        if (!trackId || !name.isString())
            return {};
        app.trackId = *trackId;
        app.name = name.toString();
        if (!optionalText(o, "artistName", app.artistName) || !optionalText(o, "iconURL", app.iconURL))
            return {};
        apps.append(app);
    }
    return apps;
}
