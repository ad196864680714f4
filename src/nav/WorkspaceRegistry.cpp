/*
 * Maps workspaces and sheets to the factories that build them, in two hash tables of one
 * process-wide object. Registrations fill the tables, and the build methods look a factory up and
 * call it. The questions about which sheets exist and which intents are offered read the same
 * tables, so whether a control is enabled agrees with what can be built.
 */
#include "nav/WorkspaceRegistry.h"

#include <QCoreApplication>

WorkspaceRegistry& WorkspaceRegistry::shared()
{
    // Constructed on the first call, so a caller finds it ready whatever the order of static
    // initialisation.
    static WorkspaceRegistry registry;
    return registry;
}

void WorkspaceRegistry::addWorkspace(AppView view, WorkspaceFactory factory)
{
    m_workspaces.insert(view, std::move(factory));
}

void WorkspaceRegistry::addSheet(FrameSheet sheet, SheetFactory factory)
{
    m_sheets.insert(sheet, std::move(factory));
}

QSet<FrameSheet> WorkspaceRegistry::sheets() const
{
    QSet<FrameSheet> kinds;
    for (auto it = m_sheets.cbegin(); it != m_sheets.cend(); ++it)
        kinds.insert(it.key());
    return kinds;
}

bool WorkspaceRegistry::offers(AppIntent::Kind kind) const
{
    using Kind = AppIntent::Kind;
    // There is no default label, so a compiler can warn when a new kind is left out; a value that
    // matches no case falls through to false.
    switch (kind) {
    case Kind::addLocale: return m_sheets.contains(FrameSheet::addLocale);
    case Kind::openLint: return m_sheets.contains(FrameSheet::lint);
    case Kind::openCompetitors: return m_sheets.contains(FrameSheet::competitors);
    case Kind::openCompareLocales: return m_sheets.contains(FrameSheet::compare);
    case Kind::openSnapshots: return m_sheets.contains(FrameSheet::snapshots);
    case Kind::openBulkURLs: return m_sheets.contains(FrameSheet::bulkURLs);
    case Kind::openActivityLog: return m_sheets.contains(FrameSheet::activityLog);
    case Kind::scanAllKeywords:
    case Kind::scanKeyword:
    case Kind::openKeywordDensity:
    case Kind::exportKeywordsCSV:
    case Kind::openCountryScan: return m_workspaces.contains(AppView::research);
    // The frame pushes (a Google Play app without review) and creates versions itself; the root view pulls.
    case Kind::reviewAndPush:
    case Kind::createVersion:
    case Kind::syncFromASC: return true;
    }
    return false;
}

QWidget* WorkspaceRegistry::buildWorkspace(AppView view, const WorkspaceContext& workspace, QWidget* parent) const
{
    const auto found = m_workspaces.constFind(view);
    return found == m_workspaces.cend() ? nullptr : (*found)(workspace, parent);
}

QDialog* WorkspaceRegistry::buildSheet(FrameSheet sheet, const WorkspaceContext& workspace, QWidget* parent) const
{
    const auto found = m_sheets.constFind(sheet);
    return found == m_sheets.cend() ? nullptr : (*found)(workspace, parent);
}

QString WorkspaceRegistry::notAvailableYet(const QString& feature)
{
    // Trimmed twice: "Activity log …" loses its ellipsis and then the space that stood before it.
    // Three separate dots are not treated as an ellipsis and stay.
    QString name = feature.trimmed();
    if (name.endsWith(QChar(0x2026)))
        name.chop(1);
    return QCoreApplication::translate("WorkspaceRegistry", "%1 is not available yet.").arg(name.trimmed());
}
