#include "model/records/MetadataSnapshot.h"

#include "model/FieldVisitor.h"
#include "model/records/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    // Written into one string sized up front: a payload holds every text of every locale, descriptions of
    // thousands of characters among them.
    qsizetype size = 2;
    for (const LocalizationSnapshotPayload& p : payloads) {
        size += 2;
        for (const Key& k : kKeys)
            size += qsizetype(qstrlen(k.name)) + (p.*k.member).size() + 6;
    }
    QString out;
    out.reserve(size);
    out += u'[';
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        if (i > 0)
            out += u',';
        out += u'{';
        bool first = true;
        for (const Key& k : kKeys) {
            if (!first)
                out += u',';
            first = false;
            jsontext::appendQuoted(out, QString::fromLatin1(k.name));
            out += u':';
            jsontext::appendQuoted(out, payloads[i].*k.member);
        }
        out += u'}';
    }
    out += u']';
    return out;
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
