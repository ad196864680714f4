/*
 * Holds one optimizer proposal for a localization's keyword field and lets it be applied and taken
 * back. recompute() makes the plan, apply() stores the old field and date before writing the
 * proposed text, and undo() puts both back. Each of them checks first that the localization is not
 * deleted.
 */
#include "keywords/tools/KeywordOptimizerSession.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"

#include <algorithm>

KeywordOptimizerSession::KeywordOptimizerSession(AppRecord& app, Localization& localization, ModelContext& context)
    : m_app(app), m_localization(localization), m_context(context)
{
}

// False without a plan as well, so callers have to test for a plan separately. The text is
// compared too, because the same terms in another order are still a change.
bool KeywordOptimizerSession::changesNothing() const
{
    return m_plan && m_plan->added.isEmpty() && m_plan->dropped.isEmpty() && m_plan->proposedField == m_plan->currentField;
}

QString KeywordOptimizerSession::country() const
{
    return keywords::countryForLocale(m_localization.locale());
}

qsizetype KeywordOptimizerSession::poolSize() const
{
    const QString code = country();
    const QList<Keyword*> all = m_app.keywords();
    return std::count_if(all.cbegin(), all.cend(), [&code](const Keyword* k) { return k->country().toLower() == code; });
}

void KeywordOptimizerSession::recompute()
{
    m_applied = false;
    m_previousKeywords.reset();
    m_previousUpdatedAt.reset();
    m_plan = m_localization.isDeleted() ? std::nullopt : keywordfieldoptimizer::plan(m_app, m_localization);
}

bool KeywordOptimizerSession::apply()
{
    if (!m_plan || changesNothing() || m_localization.isDeleted())
        return false;
    // Both old values must be read before the setters below overwrite them; undo() has no other
    // source.
    m_previousKeywords = m_localization.keywords();
    m_previousUpdatedAt = m_localization.updatedAt();
    m_localization.setKeywords(m_plan->proposedField);
    m_localization.setUpdatedAt(QDateTime::currentDateTimeUtc());
    m_context.saveLeavingFailure();
    m_applied = true;
    return true;
}

bool KeywordOptimizerSession::undo()
{
    if (!m_previousKeywords || m_localization.isDeleted())
        return false;
    m_localization.setKeywords(*m_previousKeywords);
    if (m_previousUpdatedAt)
        m_localization.setUpdatedAt(*m_previousUpdatedAt);
    m_context.saveLeavingFailure();
    // The plan stays, so the same proposal can be applied again after an undo.
    m_applied = false;
    m_previousKeywords.reset();
    m_previousUpdatedAt.reset();
    return true;
}
