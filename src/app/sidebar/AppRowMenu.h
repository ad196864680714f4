#pragma once

#include "nav/AppView.h"

#include <QList>
#include <QString>
#include <QUrl>

class AppRecord;

// The items of an app row's context menu, decided from the app alone; the sidebar turns them into a menu and
// carries out the chosen one.
namespace approwmenu {

struct Entry {
    enum class Kind {
        separator,
        openWorkspace,  // select the app, then open `workspace`
        copyText,       // put `text` on the clipboard
        openWebPage,    // open `url` in the browser
        refresh,        // pull both stores again
    };

    Kind kind = Kind::separator;
    QString title;
    QString help;
    AppView workspace = AppView::overview;
    QString text;
    QUrl url;
};

// Four groups, always with their three separators: the six workspaces; copy name, bundle id and track id;
// the store links; refresh (App Store apps only).
QList<Entry> entries(const AppRecord& app);

} // namespace approwmenu
