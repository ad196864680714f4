#include "model/records/MetadataSnapshot.h"

#include "model/FieldVisitor.h"
#include "model/records/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

using Member = QString LocalizationSnapshotPayload::*;

struct Key {
    const char* name;
    Member member;
};

const Key kKeys[] = {
    {"locale", &LocalizationSnapshotPayload::locale},
    {"title", &LocalizationSnapshotPayload::title},
    {"subtitle", &LocalizationSnapshotPayload::subtitle},
    {"keywords", &LocalizationSnapshotPayload::keywords},
    {"appDescription", &LocalizationSnapshotPayload::appDescription},
    {"promoText", &LocalizationSnapshotPayload::promoText},
    {"whatsNew", &LocalizationSnapshotPayload::whatsNew},
    {"privacyPolicyUrl", &LocalizationSnapshotPayload::privacyPolicyUrl},
    {"marketingUrl", &LocalizationSnapshotPayload::marketingUrl},
    {"supportUrl", &LocalizationSnapshotPayload::supportUrl},
};

} // namespace

MetadataSnapshot::MetadataSnapshot(const QString& name, const QString& appAscId,
                                   const QList<LocalizationSnapshotPayload>& payloads, const QDateTime& createdAt)
    : m_name(name)
    , m_appAscId(appAscId)
    , m_createdAt(createdAt)
    , m_payloadJSON(encodePayloads(payloads))
{
}

void MetadataSnapshot::visitFields(FieldVisitor& v)
{
    v.field("name", m_name);
    v.field("appAscId", m_appAscId);
    v.field("createdAt", m_createdAt);
    v.field("payloadJSON", m_payloadJSON);
}

QString MetadataSnapshot::encodePayloads(const QList<LocalizationSnapshotPayload>& payloads)
{
    QStringList objects;
    for (const LocalizationSnapshotPayload& p : payloads) {
        QStringList members;
        for (const Key& k : kKeys)
            members.append(jsontext::quoted(QString::fromLatin1(k.name)) + u':' + jsontext::quoted(p.*k.member));
        objects.append(u'{' + members.join(u',') + u'}');
    }
    return u'[' + objects.join(u',') + u']';
}

QList<LocalizationSnapshotPayload> MetadataSnapshot::payloads(const QString& payloadJSON)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payloadJSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<LocalizationSnapshotPayload> list;
    for (const QJsonValue& element : doc.array()) {
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        LocalizationSnapshotPayload p;
        for (const Key& k : kKeys) {
            const QJsonValue v = object.value(QLatin1String(k.name));
            if (!v.isString())
                return {};
            p.*k.member = v.toString();
        }
        list.append(p);
    }
    return list;
}
