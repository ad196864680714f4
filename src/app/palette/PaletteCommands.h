#pragma once

#include "app/palette/PaletteItem.h"
#include "app/palette/PaletteRows.h"

#include <QCoreApplication>
#include <QList>

class AppRecord;

// The palette's command rows: the pull and the six workspaces whatever is selected, then the selected app's
// commands, each of which selects that app again before it acts (the palette may have been opened over
// another). A command the app's store does not have is left out. Main thread only.
class PaletteCommands {
    Q_DECLARE_TR_FUNCTIONS(PaletteCommands)
public:
    static QList<PaletteItem> items(const AppRecord* selected, const PaletteRowSet& offered);
};
