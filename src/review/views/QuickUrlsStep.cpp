/*
 * Registers a factory that makes a new BulkURLsSheet under the given parent each time it is
 * called.
 */
#include "review/views/QuickUrlsStep.h"

#include "nav/WorkspaceRegistry.h"
#include "review/views/BulkURLsSheet.h"

namespace quickurlsstep {

void add(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::bulkURLs, [](const WorkspaceContext& w, QWidget* parent) {
        return new BulkURLsSheet(w.app, w.context, w.nav, parent);
    });
}

} // namespace quickurlsstep
