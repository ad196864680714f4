#pragma once

class WorkspaceRegistry;

// The workspace frame's add-locale sheet: the App Store's or the Google Play one, by the app's store.
namespace addlocalesheets {

void add(WorkspaceRegistry& registry);

} // namespace addlocalesheets
