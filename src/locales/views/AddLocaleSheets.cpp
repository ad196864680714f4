/*
 * Registers a factory, not a finished sheet: the storefront is read when the lambda runs, and any
 * value other than playStore gets the App Store sheet.
 */
#include "locales/views/AddLocaleSheets.h"

#include "locales/views/AddLocaleSheet.h"
#include "model/records/AppRecord.h"
#include "nav/WorkspaceRegistry.h"

namespace addlocalesheets {

void add(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::addLocale, [](const WorkspaceContext& w, QWidget* parent) -> QDialog* {
        if (w.app.storefront() == Storefront::playStore)
            return new AddPlayLocaleSheet(w.app, w.context, parent);
        return new AddLocaleSheet(w.app, w.context, parent);
    });
}

} // namespace addlocalesheets
