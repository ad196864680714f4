#include "app/sidebar/AppRowMenu.h"

#include "model/records/AppRecord.h"
#include "nav/Shortcuts.h"
#include "nav/StoreLinks.h"

#include <QCoreApplication>

namespace approwmenu {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AppRowContextMenu", text);
}

Entry separator()
{
    return Entry{};
}

// Marks the texts for translation; tr() translates them where they are used.
#define MENU_TEXT(text) QT_TRANSLATE_NOOP("AppRowContextMenu", text)

Entry workspaceEntry(AppView view)
{
    const char* help = "";
    switch (view) {
    case AppView::overview: help = MENU_TEXT("Switch to this app and open the Overview action feed (%1)"); break;
    case AppView::markets: help = MENU_TEXT("Switch to this app and open the per-locale listing editor (%1)"); break;
    case AppView::research: help = MENU_TEXT("Switch to this app and open keyword research (%1)"); break;
    case AppView::releases: help = MENU_TEXT("Switch to this app and open versions + release notes (%1)"); break;
    case AppView::previews: help = MENU_TEXT("Switch to this app and open the screenshot generator (%1)"); break;
    case AppView::performance: help = MENU_TEXT("Switch to this app and open revenue + installs (%1)"); break;
    }
    Entry entry;
    entry.kind = Entry::Kind::openWorkspace;
    entry.title = tr("Open %1").arg(appview::title(view));
    entry.help = tr(help).arg(shortcuts::label(shortcuts::workspace(view)));
    entry.workspace = view;
    return entry;
}

#undef MENU_TEXT

Entry copyEntry(const QString& title, const QString& help, const QString& text)
{
    Entry entry;
    entry.kind = Entry::Kind::copyText;
    entry.title = title;
    entry.help = help;
    entry.text = text;
    return entry;
}

void addLink(QList<Entry>& list, const std::optional<QUrl>& url, const QString& title, const QString& help)
{
    if (!url)
        return;
    Entry entry;
    entry.kind = Entry::Kind::openWebPage;
    entry.title = title;
    entry.help = help;
    entry.url = *url;
    list.append(entry);
}

} // namespace

QList<Entry> entries(const AppRecord& app)
{
    const bool appStore = app.storefront() == Storefront::appStore;
    QList<Entry> list;
    for (AppView view : appview::kAll)
        list.append(workspaceEntry(view));

    list.append(separator());
    list.append(copyEntry(tr("Copy app name"), tr("Copy \"%1\" to the clipboard").arg(app.name()), app.name()));
    list.append(copyEntry(tr("Copy bundle id"), tr("Copy %1 to the clipboard").arg(app.bundleId()), app.bundleId()));
    if (appStore && app.itunesTrackId()) {
        list.append(copyEntry(tr("Copy iTunes track id"),
                              tr("Copy the App Store track id used for rank-tracking and search"),
                              QString::number(*app.itunesTrackId())));
    }

    list.append(separator());
    if (appStore) {
        addLink(list, storelinks::appStoreConnectURL(app), tr("Open in App Store Connect…"),
                tr("Open this app's metadata page in App Store Connect"));
        addLink(list, storelinks::appStoreListingURL(app), tr("Open public App Store listing…"),
                tr("Open the live App Store page users see"));
    } else {
        addLink(list, storelinks::playConsoleURL(app), tr("Open in Google Play Console…"),
                tr("Open this package in the Google Play Console"));
        addLink(list, storelinks::playListingURL(app), tr("Open public Play Store listing…"),
                tr("Open the live Play Store page users see"));
    }

    list.append(separator());
    if (appStore) {
        Entry refresh;
        refresh.kind = Entry::Kind::refresh;
        refresh.title = tr("Refresh from App Store Connect");
        refresh.help = tr("Pull the latest versions and localizations for every app from ASC");
        list.append(refresh);
    }
    return list;
}

} // namespace approwmenu
