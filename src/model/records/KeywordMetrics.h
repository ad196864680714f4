#pragma once

#include "model/Record.h"

#include <QDateTime>

#include <optional>

class Keyword;

// The latest popularity and difficulty estimate of a keyword (0–100 each, either may be missing).
class KeywordMetrics final : public Record {
public:
    static constexpr RecordType kType = RecordType::KeywordMetrics;

    KeywordMetrics() = default;
    KeywordMetrics(std::optional<double> popularity, std::optional<double> difficulty, const QString& source,
                   const QDateTime& updatedAt);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    Keyword* keyword() const;
    // Makes this the keyword's metrics; metrics the keyword had before lose their keyword.
    void setKeyword(Keyword* keyword);

    std::optional<double> popularity() const { return m_popularity; }
    void setPopularity(std::optional<double> v) { assign(m_popularity, v); }
    std::optional<double> difficulty() const { return m_difficulty; }
    void setDifficulty(std::optional<double> v) { assign(m_difficulty, v); }
    const QString& source() const { return m_source; }
    void setSource(const QString& v) { assign(m_source, v); }
    const QDateTime& updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime& v) { assign(m_updatedAt, v); }

private:
    std::optional<double> m_popularity;
    std::optional<double> m_difficulty;
    QString m_source = QStringLiteral("itunes-search");
    QDateTime m_updatedAt = QDateTime::currentDateTimeUtc();
};
