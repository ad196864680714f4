/*
 * Registers a factory for the frame's compare sheet; each call builds a new LocaleComparisonSheet
 * for the context's app.
 */
#include "locales/views/LocaleComparisonStep.h"

#include "locales/views/LocaleComparisonSheet.h"
#include "nav/WorkspaceRegistry.h"

namespace localecomparisonstep {

void add(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::compare, [](const WorkspaceContext& w, QWidget* parent) {
        return new LocaleComparisonSheet(w.app, parent);
    });
}

} // namespace localecomparisonstep
