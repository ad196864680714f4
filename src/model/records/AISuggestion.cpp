/*
 * Builds a suggestion from its parts and presents its fields to a visitor under fixed names. The
 * constructor turns the AIField into its raw text, so the record holds no enum value.
 */
#include "model/records/AISuggestion.h"

#include "model/FieldVisitor.h"

AISuggestion::AISuggestion(AIField field, const QString& locale, const QString& text, const QString& model,
                           const QString& promptHash, bool accepted, const QDateTime& createdAt,
                           const std::optional<QString>& appAscId)
    : m_fieldRaw(aifield::rawValue(field))
    , m_locale(locale)
    , m_text(text)
    , m_model(model)
    , m_promptHash(promptHash)
    , m_accepted(accepted)
    , m_createdAt(createdAt)
    , m_appAscId(appAscId)
{
}

void AISuggestion::visitFields(FieldVisitor& v)
{
    // A new member must be named here too, or visitors never see it.
    v.field("fieldRaw", m_fieldRaw);
    v.field("locale", m_locale);
    v.field("text", m_text);
    v.field("model", m_model);
    v.field("promptHash", m_promptHash);
    v.field("accepted", m_accepted);
    v.field("createdAt", m_createdAt);
    v.field("appAscId", m_appAscId);
}
