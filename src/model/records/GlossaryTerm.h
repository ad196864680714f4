#pragma once

#include "model/Record.h"

#include <QDateTime>
#include <QMap>

class AppRecord;

// One rule of an app's translation glossary: keep a term as it is, or translate it (into a forced
// translation per locale where one is given). Deleted with its app.
class GlossaryTerm final : public Record {
public:
    static constexpr RecordType kType = RecordType::GlossaryTerm;

    GlossaryTerm() = default;

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    AppRecord* app() const;
    void setApp(AppRecord* app);

    const QString& term() const { return m_term; }
    void setTerm(const QString& v) { assign(m_term, v); }
    // "keep" or "translate"; readers treat any text other than exactly "translate" as "keep".
    const QString& modeRaw() const { return m_modeRaw; }
    void setModeRaw(const QString& v) { assign(m_modeRaw, v); }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& v) { assign(m_notes, v); }
    const QString& translationsJSON() const { return m_translationsJSON; }
    void setTranslationsJSON(const QString& v) { assign(m_translationsJSON, v); }
    const QDateTime& createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime& v) { assign(m_createdAt, v); }

    // Locale code → forced translation. Anything but a JSON object whose values are all strings gives the
    // empty map as a whole.
    QMap<QString, QString> translations() const;

private:
    QString m_term;
    QString m_modeRaw = QStringLiteral("keep");
    QString m_notes;
    QString m_translationsJSON = QStringLiteral("{}");
    QDateTime m_createdAt = QDateTime::currentDateTimeUtc();
};
