#pragma once

#include "model/Record.h"
#include "model/records/LocalizationSnapshotPayload.h"

#include <QDateTime>

// A named, dated copy of the App Store texts of every locale of one app, kept as one JSON text. Names its app
// by ascId only, so it stays when the app is deleted.
class MetadataSnapshot final : public Record {
public:
    static constexpr RecordType kType = RecordType::MetadataSnapshot;

    MetadataSnapshot() = default;
    MetadataSnapshot(const QString& name, const QString& appAscId, const QList<LocalizationSnapshotPayload>& payloads,
                     const QDateTime& createdAt);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& name() const { return m_name; }
    void setName(const QString& v) { assign(m_name, v); }
    const QString& appAscId() const { return m_appAscId; }
    void setAppAscId(const QString& v) { assign(m_appAscId, v); }
    const QDateTime& createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime& v) { assign(m_createdAt, v); }
    const QString& payloadJSON() const { return m_payloadJSON; }
    void setPayloadJSON(const QString& v) { assign(m_payloadJSON, v); }

    // A compact JSON array of objects with exactly the ten members, in field order; forward slashes escaped,
    // non-ASCII written as is.
    static QString encodePayloads(const QList<LocalizationSnapshotPayload>& payloads);
    // All or nothing: anything but an array of objects that each carry the ten members as strings gives the
    // empty list. Other members are ignored.
    static QList<LocalizationSnapshotPayload> payloads(const QString& payloadJSON);
    // payloads(payloadJSON()), without reading the text again while it is the one this snapshot was made with.
    QList<LocalizationSnapshotPayload> decodedPayloads() const;

private:
    QString m_name;
    QString m_appAscId;
    QDateTime m_createdAt = QDateTime::currentDateTimeUtc();
    QString m_payloadJSON = QStringLiteral("[]");
    // What the payload was made from, and a share of the text it was written to: any later text, read from the
    // store or set, is another string. The texts are shared with the locales they came from until those change.
    QList<LocalizationSnapshotPayload> m_made;
    QString m_madeText;
};
