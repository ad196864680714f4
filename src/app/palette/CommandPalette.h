#pragma once

#include "app/palette/PaletteItem.h"
#include "app/palette/PaletteRows.h"
#include "nav/AppIntent.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;

// The rows of the command palette, how a typed query scores them, and their order: pure functions over the
// store's records and the window's selection, so the view only draws the result and handles keys. Reads the
// store, writes nothing, cannot fail. Main thread only.
class CommandPalette {
    Q_DECLARE_TR_FUNCTIONS(CommandPalette)
public:
    // The most rows a result holds; the rest only count towards totalMatches.
    static constexpr int kCap = 80;

    // The rows for `query` as typed: the apps, the locales of the selected app (of every app without one), the
    // selected app's keywords each followed by its scan row, then the commands; only those that match, best
    // first, at most kCap. A `selectedAppId` naming no app of `apps` counts as no selection. Only the rows
    // of `offered` are built.
    static PaletteResults buildResults(const QList<AppRecord*>& apps, std::optional<AppId> selectedAppId,
                                       const QString& query,
                                       const PaletteRowSet& offered = PaletteRowSet::offeredNow());

    // A row's score for `query` as typed over its texts in order: 1 for a blank query, else the best of its
    // texts lower-cased: 1000 equal, 500 begins with, 200 contains, at least 120 when the query has two or
    // more words (split at U+0020 only) and the text holds each of them, 0 otherwise.
    static int score(const QString& query, const QStringList& texts);

    // The command rows for the selected app (or none). Commands that concern no app come first and are always
    // built; the app's commands only with one, and those its store does not have are left out.
    static QList<PaletteItem> actionItems(const AppRecord* selected,
                                          const PaletteRowSet& offered = PaletteRowSet::offeredNow());
};
