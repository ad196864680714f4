/*
 * Holds one AI suggestion as a record with eight fields, read through getters and changed through
 * setters that go through assign(). The constructor takes an AIField, but setFieldRaw() accepts
 * any text, so code that turns it back with aifield::fromRaw() must handle no result.
 */
#pragma once

#include "model/Record.h"
#include "model/records/AIField.h"

#include <QDateTime>

#include <optional>

// A text the AI proposed for one listing field of one locale, kept with its model, prompt digest and whether
// the user took it. Names its app by ascId only, so it outlives the app.
class AISuggestion final : public Record {
public:
    // type() returns this same constant, so the answer for the class and for an object cannot
    // differ.
    static constexpr RecordType kType = RecordType::AISuggestion;

    // Leaves the member initializers below in force: a title suggestion for en-US, not accepted,
    // created now.
    AISuggestion() = default;
    AISuggestion(AIField field, const QString& locale, const QString& text, const QString& model,
                 const QString& promptHash, bool accepted, const QDateTime& createdAt,
                 const std::optional<QString>& appAscId);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& fieldRaw() const { return m_fieldRaw; }
    void setFieldRaw(const QString& v) { assign(m_fieldRaw, v); }
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& v) { assign(m_locale, v); }
    const QString& text() const { return m_text; }
    void setText(const QString& v) { assign(m_text, v); }
    const QString& model() const { return m_model; }
    void setModel(const QString& v) { assign(m_model, v); }
    const QString& promptHash() const { return m_promptHash; }
    void setPromptHash(const QString& v) { assign(m_promptHash, v); }
    bool accepted() const { return m_accepted; }
    void setAccepted(bool v) { assign(m_accepted, v); }
    const QDateTime& createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime& v) { assign(m_createdAt, v); }
    const std::optional<QString>& appAscId() const { return m_appAscId; }
    void setAppAscId(const std::optional<QString>& v) { assign(m_appAscId, v); }

private:
    // Equals the raw text of AIField::title; the two have to change together.
    QString m_fieldRaw = QStringLiteral("title");
    QString m_locale = QStringLiteral("en-US");
    QString m_text;
    QString m_model;
    QString m_promptHash;
    bool m_accepted = false;
    // Evaluated anew for each default-constructed object, in UTC. The other constructor sets the
    // time from its argument, so this initializer does not run there.
    QDateTime m_createdAt = QDateTime::currentDateTimeUtc();
    std::optional<QString> m_appAscId;
};
