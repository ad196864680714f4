#include "nav/ShortcutTable.h"

#include "nav/AppView.h"
#include "nav/Shortcuts.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace shortcuttable {
namespace {

// The sheet's texts, under the sheet's own translation context.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(KeyboardShortcutsSheet)
public:
    static QList<Group> build();
};

// The cap of a key on its own, in the desktop's notation.
QString key(Qt::Key k)
{
    return shortcuts::label(QKeySequence(k));
}

QList<Group> Texts::build()
{
    using namespace shortcuts;
    const QString click = tr("click");
    const auto workspaceItem = [](AppView view, const QString& detail) {
        return Item{0, appview::title(view), detail, caps(workspace(view))};
    };
    const QList<Group> groups = {
        {tr("Global"),
         {{0, tr("Command palette"), tr("Jump to any app, locale, keyword, or action"), caps(commandPalette())},
          {0, tr("Keyboard shortcuts"), tr("Open this cheat sheet"), caps(keyboardShortcuts())},
          {0, tr("Getting Started"), tr("Open the workspace tour — what each tab does, plus power features"),
           caps(gettingStarted())},
          {0, tr("Settings"), tr("Open the Quorvix settings window (Credentials, AI, Auto-scan, Revenue)"),
           caps(settings())},
          {0, tr("Refresh"),
           tr("Pull this app from App Store Connect / Google Play. On Revenue, advances the revenue cursor instead."),
           caps(refresh())},
          {0, tr("Activity log"), tr("Show pushes, syncs, locale changes, and version creates for the current app"),
           caps(activityLog())},
          {0, tr("Find app in sidebar"), tr("Focus the apps filter in the sidebar — fastest way to jump between many apps"),
           caps(findAppInSidebar())},
          {0, tr("Review & push"), tr("Opens the pre-push review sheet for the current app (Play apps push directly)"),
           caps(pushToASC())},
          {0, tr("Edit app brief"),
           tr("Open the App Brief editor on Overview — the brief is the primary context every AI draft, translation, "
             "and keyword discovery pass uses"),
           caps(editAppBrief())},
          {0, tr("Toggle sidebar"), tr("Show or hide the apps sidebar"), caps(toggleSidebar())},
          {0, tr("New window"), tr("Open another main window"), caps(newWindow())},
          {0, tr("Close window"), tr("Close this window"), caps(closeWindow())},
          {0, tr("Quit"), tr("Close every window and quit Quorvix"), caps(quit())},
          {0, tr("Close a sheet or dialog"), tr("Cancel / dismiss without applying"), {key(Qt::Key_Escape)}}}},
        {tr("Switch workspace"),
         {workspaceItem(AppView::overview, tr("Prioritized action feed — what to do next")),
          workspaceItem(AppView::markets, tr("Per-locale editor with rail, plus bulk localize")),
          workspaceItem(AppView::research, tr("Keyword universe, ranks, AI discovery")),
          workspaceItem(AppView::releases, tr("Version timeline, release notes, submission readiness")),
          workspaceItem(AppView::previews, tr("Screenshots, app previews, exporters")),
          workspaceItem(AppView::performance, tr("Daily proceeds, installs, change-attribution"))}},
        {tr("Command palette"),
         {{0, tr("Move selection"), tr("Navigate up/down in the palette results"), {key(Qt::Key_Up), key(Qt::Key_Down)}},
          {0, tr("Pick highlighted result"), tr("Navigate / execute the focused item"), {key(Qt::Key_Return)}}}},
        {tr("Tables and lists"),
         {{0, tr("New keyword"), tr("Focuses the Add keyword field on the Research tab"), caps(newKeyword())},
          {0, tr("Multi-select"), tr("Build a selection for bulk actions (Keywords table)"),
           caps(QKeySequence(Qt::CTRL)) << click},
          {0, tr("Range-select"), tr("Select a span of rows"), caps(QKeySequence(Qt::SHIFT)) << click},
          {0, tr("Delete selected keywords"),
           tr("Removes the selected rows from the Keywords table — confirms before deleting"),
           {key(Qt::Key_Delete), key(Qt::Key_Backspace)}}}},
    };
    return groups;
}

bool matches(const Item& item, const QString& needle)
{
    return item.title.toLower().contains(needle) || item.detail.toLower().contains(needle)
        || item.keys.join(u' ').toLower().contains(needle);
}

} // namespace

QStringList caps(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return {};
    // A modifier alone ("Ctrl+") is written with a trailing separator; the key part is what follows the last
    // separator, so a "+" key itself survives.
    const QKeyCombination combination = sequence[0];
    QStringList list;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const QString text = shortcuts::label(sequence);
    const QStringList parts = text.split(u'+');
    const int modifierCount = int(bool(modifiers & Qt::ControlModifier)) + int(bool(modifiers & Qt::ShiftModifier))
        + int(bool(modifiers & Qt::AltModifier)) + int(bool(modifiers & Qt::MetaModifier));
    for (int i = 0; i < modifierCount && i < parts.size(); ++i)
        list << parts[i];
    const QString rest = text.section(u'+', modifierCount);
    if (!rest.isEmpty())
        list << rest;
    return list;
}

const QList<Group>& allGroups()
{
    static const QList<Group> table = [] {
        QList<Group> groups = Texts::build();
        int next = 1;
        for (Group& g : groups) {
            for (Item& item : g.items)
                item.id = next++;
        }
        return groups;
    }();
    return table;
}

QList<Group> filtered(const QString& query)
{
    const QString needle = text::searchNeedle(query);
    if (needle.isEmpty())
        return allGroups();
    QList<Group> shown;
    for (const Group& g : allGroups()) {
        Group kept{g.title, {}};
        for (const Item& item : g.items) {
            if (matches(item, needle))
                kept.items.append(item);
        }
        if (!kept.items.isEmpty())
            shown.append(kept);
    }
    return shown;
}

} // namespace shortcuttable
