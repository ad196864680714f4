#include "model/records/TopAppSnapshot.h"

#include "model/records/JsonText.h"
#include "platform/json/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

QString TopAppSnapshot::encodeList(const QList<TopAppSnapshot>& apps)
{
    QStringList objects;
    for (const TopAppSnapshot& app : apps) {
        QString o = QStringLiteral("{\"trackId\":%1,\"name\":%2")
                        .arg(QString::number(app.trackId), jsontext::quoted(app.name));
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
        const QJsonValue trackId = o.value(QLatin1String("trackId"));
        const QJsonValue name = o.value(QLatin1String("name"));
        if (!json::isInteger(trackId) || !name.isString())
            return {};
        app.trackId = trackId.toInteger();
        app.name = name.toString();
        if (!json::readOptional(o, QStringLiteral("artistName"), app.artistName)
            || !json::readOptional(o, QStringLiteral("iconURL"), app.iconURL))
            return {};
        apps.append(app);
    }
    return apps;
}
