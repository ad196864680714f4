/*
 * Builds the context menu of an app row as plain data, so that what it offers can be decided
 * without a widget. The small helpers each fill one kind of entry, and entries() puts them in
 * order, choosing the store-specific ones by the app's storefront. Whatever a chosen entry needs,
 * be it a view, a text or an address, is copied into it. The app itself is not, so the caller has
 * to know which app the list was made for.
 */
#include "app/sidebar/AppRowMenu.h"

#include "model/records/AppRecord.h"
#include "nav/Shortcuts.h"
#include "nav/StoreLinks.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace approwmenu {

namespace {

// The menu's texts share the context of the menu that shows them.
struct RowMenuText {
    Q_DECLARE_TR_FUNCTIONS(AppRowContextMenu)
};

Entry separator()
{
    // A default Entry already has the kind separator.
    return Entry{};
}

Entry workspaceEntry(AppView view)
{
    // QT_TRANSLATE_NOOP only marks a literal for extraction and returns it untranslated; the
    // lookup happens in tr(help) below. The context named in each macro must therefore equal the
    // one RowMenuText declares, or the translation would not be found.
    const char* help = "";
    switch (view) {
    case AppView::overview:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open the Overview action feed (%1)");
        break;
    case AppView::markets:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open the per-locale listing editor (%1)");
        break;
    case AppView::research:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open keyword research (%1)");
        break;
    case AppView::releases:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open versions + release notes (%1)");
        break;
    case AppView::previews:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open the screenshot generator (%1)");
        break;
    case AppView::performance:
        help = QT_TRANSLATE_NOOP("AppRowContextMenu", "Switch to this app and open revenue + installs (%1)");
        break;
    }
    Entry entry;
    entry.kind = Entry::Kind::openWorkspace;
    entry.title = RowMenuText::tr("Open %1").arg(appview::title(view));
    // The shortcut label is filled in after translation, so a translated text must keep its %1.
    entry.help = RowMenuText::tr(help).arg(shortcuts::label(shortcuts::workspace(view)));
    entry.workspace = view;
    return entry;
}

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
    // Without an address the entry is left out altogether, so a link entry in the list holds one.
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

// With six views in kAll, an App Store app with a track id and both links gets 6 + 3 + 2 + 1
// entries and three separators, 15 in all. A Google Play app with both links gets 6 + 2 + 2 and
// three separators, 13 in all.
QList<Entry> entries(const AppRecord& app)
{
    const bool appStore = app.storefront() == Storefront::appStore;
    QList<Entry> list;
    for (AppView view : appview::kAll)
        list.append(workspaceEntry(view));

    list.append(separator());
    // The help shows the name as prepared for display, while the clipboard gets the stored name
    // unchanged.
    list.append(copyEntry(RowMenuText::tr("Copy app name"),
                          RowMenuText::tr("Copy \"%1\" to the clipboard").arg(text::isolated(text::shownName(app.name()))), app.name()));
    list.append(copyEntry(RowMenuText::tr("Copy bundle id"),
                          RowMenuText::tr("Copy %1 to the clipboard").arg(app.bundleId()), app.bundleId()));
    // The track id is optional and is dereferenced below only because this test has passed.
    if (appStore && app.itunesTrackId()) {
        list.append(copyEntry(RowMenuText::tr("Copy iTunes track id"),
                              RowMenuText::tr("Copy the App Store track id used for rank-tracking and search"),
                              QString::number(*app.itunesTrackId())));
    }

    list.append(separator());
    if (appStore) {
        addLink(list, storelinks::appStoreConnectURL(app), RowMenuText::tr("Open in App Store Connect…"),
                RowMenuText::tr("Open this app's metadata page in App Store Connect"));
        addLink(list, storelinks::appStoreListingURL(app), RowMenuText::tr("Open public App Store listing…"),
                RowMenuText::tr("Open the live App Store page users see"));
    } else {
        addLink(list, storelinks::playConsoleURL(app), RowMenuText::tr("Open in Google Play Console…"),
                RowMenuText::tr("Open this package in the Google Play Console"));
        addLink(list, storelinks::playListingURL(app), RowMenuText::tr("Open public Play Store listing…"),
                RowMenuText::tr("Open the live Play Store page users see"));
    }

    // Added whether or not a refresh entry follows, so the list of a Google Play app ends with a
    // separator.
    list.append(separator());
    if (appStore) {
        Entry refresh;
        refresh.kind = Entry::Kind::refresh;
        refresh.title = RowMenuText::tr("Refresh from App Store Connect");
        refresh.help = RowMenuText::tr("Pull the latest versions and localizations for every app from ASC");
        list.append(refresh);
    }
    return list;
}

} // namespace approwmenu
