#pragma once

#include "model/Record.h"
#include "model/records/TopAppSnapshot.h"

#include <QDateTime>

#include <optional>

class Keyword;

// One scan of a keyword: when it ran, where the app stood (none when not found) and the leading apps.
class KeywordRank final : public Record {
public:
    static constexpr RecordType kType = RecordType::KeywordRank;

    KeywordRank() = default;
    KeywordRank(const QDateTime& scannedAt, std::optional<qint64> position, const QString& topAppsJSON);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    Keyword* keyword() const;
    // Adds the rank to the keyword's history (and takes it out of its previous keyword's).
    void setKeyword(Keyword* keyword);

    const QDateTime& scannedAt() const { return m_scannedAt; }
    void setScannedAt(const QDateTime& v) { assign(m_scannedAt, v); }
    std::optional<qint64> position() const { return m_position; }
    void setPosition(std::optional<qint64> v) { assign(m_position, v); }
    const QString& topAppsJSON() const { return m_topAppsJSON; }
    void setTopAppsJSON(const QString& v) { assign(m_topAppsJSON, v); }

    // The decoded top apps; empty when the text does not decode.
    QList<TopAppSnapshot> topApps() const { return TopAppSnapshot::decodeList(m_topAppsJSON); }

    // The one rule for "the newest scan" used everywhere: newest scannedAt first; among equal dates the scan
    // that comes first in the given list (a keyword's history, in the order scans were added) counts as newer.
    static QList<KeywordRank*> newestFirst(QList<KeywordRank*> ranks);

private:
    QDateTime m_scannedAt = QDateTime::currentDateTimeUtc();
    std::optional<qint64> m_position;
    QString m_topAppsJSON = QStringLiteral("[]");
};
