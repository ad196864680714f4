#pragma once

class WorkspaceRegistry;

// How the tracked-keywords screen joins the workspace frame on its own, as the Research workspace, taking the
// keyword requests (scan all, scan one, CSV export) for its app and offering the new-keyword field. The program
// adds Research's full workspace after it (researchworkspace::add), which holds this screen as its Tracked section.
namespace keywordsworkspace {

void add(WorkspaceRegistry& registry);

} // namespace keywordsworkspace
