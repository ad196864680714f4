/*
 * Keeps one factory per workspace view and one per sheet kind, and runs the matching one when a
 * frame asks for a widget or dialog. Each build call makes a new one, and the registry keeps no
 * pointer to it.
 */
#include "workspace/views/WorkspaceRegistry.h"

WorkspaceRegistry& WorkspaceRegistry::shared()
{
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

// A frame reads this once, in its constructor, so a sheet added later is not in the set that frame
// was given.
QSet<FrameSheet> WorkspaceRegistry::sheets() const
{
    QSet<FrameSheet> kinds;
    for (auto it = m_sheets.cbegin(); it != m_sheets.cend(); ++it)
        kinds.insert(it.key());
    return kinds;
}

// Null when no factory is registered for the view; the frame then shows an empty page.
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
