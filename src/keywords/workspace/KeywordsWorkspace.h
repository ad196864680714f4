#pragma once

class WorkspaceRegistry;

// How the tracked-keywords screen joins the workspace frame: added once at start-up as the Research workspace,
// it takes the keyword requests (scan all, scan one, CSV export) for its app and offers the new-keyword field.
namespace keywordsworkspace {

void add(WorkspaceRegistry& registry);

} // namespace keywordsworkspace
