#include "review/ConsistencyAudit.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

void ConsistencyAudit::rerun(const AppRecord& app)
{
    m_findings = ConsistencyLinter::run(app);
    m_searchTexts.clear();
    m_searchTexts.reserve(m_findings.size());
    for (const Finding& f : std::as_const(m_findings)) {
        QString haystack = f.message + u'\n' + f.scope;
        if (f.detail)
            haystack += u'\n' + *f.detail;
        if (f.fix)
            haystack += u'\n' + *f.fix;
        m_searchTexts.append(haystack.toLower());
    }
    m_localeCodes.clear();
    for (const Localization* loc : app.localizations())
        m_localeCodes.insert(loc->locale());
}

QList<ConsistencyAudit::Finding> ConsistencyAudit::visibleFindings() const
{
    const QString needle = text::searchNeedle(m_query);
    if (!m_severityFilter && needle.isEmpty())
        return m_findings;
    QList<Finding> visible;
    for (qsizetype i = 0; i < m_findings.size(); ++i) {
        const Finding& f = m_findings[i];
        if (m_severityFilter && f.severity != *m_severityFilter)
            continue;
        if (!needle.isEmpty() && !(i < m_searchTexts.size() && m_searchTexts[i].contains(needle)))
            continue;
        visible.append(f);
    }
    return visible;
}

bool ConsistencyAudit::isFiltering() const
{
    return m_severityFilter.has_value() || !text::searchNeedle(m_query).isEmpty();
}

qsizetype ConsistencyAudit::severityCount(Severity severity) const
{
    return std::count_if(m_findings.cbegin(), m_findings.cend(),
                         [severity](const Finding& f) { return f.severity == severity; });
}

void ConsistencyAudit::toggleSeverity(Severity severity)
{
    if (m_severityFilter == severity)
        m_severityFilter.reset();
    else
        m_severityFilter = severity;
}

void ConsistencyAudit::resetFilters()
{
    m_severityFilter.reset();
    m_query.clear();
}

QString ConsistencyAudit::linkToolTip(const QString& scope)
{
    return tr("Open %1 in Markets to fix this.").arg(localenames::englishName(scope));
}

QString ConsistencyAudit::countText() const
{
    // The noun follows the total in both forms: "1 of 2 findings".
    const QString total = text::countedNoun(m_findings.size(), tr("finding"));
    if (!isFiltering())
        return total;
    return tr("%1 of %2 \u00B7 filtered").arg(QString::number(visibleFindings().size()), total);
}

QString ConsistencyAudit::noMatchesDescription() const
{
    if (m_query.isEmpty())
        return tr("Nothing at this severity. Clear the filter to see everything.");
    // The query is quoted as typed, spaces included, so a search of spaces alone shows what it was.
    if (m_severityFilter)
        return tr("No findings match \"%1\" at this severity. Try a different word, or reset the filters.").arg(m_query);
    return tr("No findings match \"%1\". Try a different word, or reset the filters.").arg(m_query);
}
