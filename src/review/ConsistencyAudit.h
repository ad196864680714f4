#pragma once

#include "review/ConsistencyLinter.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;

// What the consistency audit sheet shows: the findings of its last run, narrowed by at most one severity chip
// and a search that matches, case aside, any part of a finding's message, locale code, detail or fix. The
// findings stay as the last run left them until the next run; the chip and the search survive a run. The search
// texts and the app's locale codes are made once per run, so typing only scans them. Main thread only.
class ConsistencyAudit {
    Q_DECLARE_TR_FUNCTIONS(ConsistencyAudit)
public:
    using Finding = ConsistencyLinter::Finding;
    using Severity = ConsistencyLinter::Severity;

    // Lints the app again; the chip and the search stay.
    void rerun(const AppRecord& app);

    const QList<Finding>& findings() const { return m_findings; }
    // The findings that pass the chip and the search, in the linter's order.
    QList<Finding> visibleFindings() const;
    bool isFiltering() const;
    // All findings of that severity, whatever the chip and the search.
    qsizetype severityCount(Severity severity) const;

    std::optional<Severity> severityFilter() const { return m_severityFilter; }
    const QString& query() const { return m_query; }
    // One chip at most: the active chip again clears it, another replaces it.
    void toggleSeverity(Severity severity);
    void setQuery(const QString& query) { m_query = query; }
    void resetFilters();
    void clearSearch() { m_query.clear(); }

    // A finding leads into the editor when its scope was one of the app's locales at the last run.
    bool isLink(const QString& scope) const { return m_localeCodes.contains(scope); }
    static QString linkToolTip(const QString& scope);

    // "12 findings", or "2 of 7 findings · filtered" while a chip or a search narrows the list.
    QString countText() const;
    // The "No matches" description, for a filter that leaves nothing of a non-empty list.
    QString noMatchesDescription() const;

private:
    QList<Finding> m_findings;
    std::optional<Severity> m_severityFilter;
    QString m_query;
    QStringList m_searchTexts;    // per finding, same index: message, scope, detail, fix; lower-cased
    QSet<QString> m_localeCodes;
};
