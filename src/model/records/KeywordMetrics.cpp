/*
 * Hands popularity and difficulty estimates to a visitor under fixed names, and keeps the link to
 * the keyword as the base record's owner rather than in a field of its own.
 */
#include "model/records/KeywordMetrics.h"

#include "model/FieldVisitor.h"
#include "model/records/Keyword.h"

KeywordMetrics::KeywordMetrics(std::optional<double> popularity, std::optional<double> difficulty,
                               const QString& source, const QDateTime& updatedAt)
    : m_popularity(popularity)
    , m_difficulty(difficulty)
    , m_source(source)
    , m_updatedAt(updatedAt)
{
}

void KeywordMetrics::visitFields(FieldVisitor& v)
{
    v.field("popularity", m_popularity);
    v.field("difficulty", m_difficulty);
    v.field("source", m_source);
    v.field("updatedAt", m_updatedAt);
}

Keyword* KeywordMetrics::keyword() const
{
    return static_cast<Keyword*>(owner());
}

void KeywordMetrics::setKeyword(Keyword* keyword)
{
    setOwner(keyword);
}
