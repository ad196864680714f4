/*
 * Builds the palette's command rows as plain PaletteItem values whose actions run only when a row
 * is picked. The rows pass through one CommandList, which drops those not offered and keeps the
 * others in the order added. Rows about an app get their action from forApp, which wraps the
 * command's own step in a deletion check, a selection and an optional change of view; storeIntent
 * narrows that step to posting an AppIntent. CommandPalette then scores the rows against the query
 * and sorts them, so the order here settles only ties of score and title.
 */
#include "app/palette/PaletteCommands.h"

#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "nav/Shortcuts.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "sync/push/PushService.h"

#include <optional>

namespace {

using Action = std::function<void(AppNavigationModel&)>;

// Collects rows for one call of PaletteCommands::items. The check against the offered set sits in
// add(), so callers can name a row without asking first.
class CommandList {
public:
    explicit CommandList(const PaletteRowSet& offered)
        : m_offered(offered)
    {
    }

    // The caller has already built the texts and the action when the row is tested, so building an
    // action must have no effect of its own; the work belongs inside the lambda.
    void add(PaletteRow row, const QString& title, const QString& subtitle, const QString& icon, Action action,
             const std::optional<QKeySequence>& shortcut = std::nullopt)
    {
        if (!m_offered.contains(row))
            return;
        // The id and score stay at their defaults here: CommandPalette's Builder::makeItem writes
        // both into its copy of each row it shows.
        PaletteItem item;
        item.title = title;
        item.subtitle = subtitle;
        item.icon = icon;
        item.kind = PaletteItem::Kind::action;
        item.action = std::move(action);
        // Without a shortcut the item's field stays nullopt rather than holding an empty label.
        if (shortcut)
            item.shortcut = shortcuts::label(*shortcut);
        m_items.append(item);
    }

    void addWorkspace(PaletteRow row, AppView view, const QString& title, const QString& subtitle)
    {
        // The view is captured by value, since the action runs long after this call has returned.
        add(row, title, subtitle, appview::symbol(view), [view](AppNavigationModel& nav) { nav.setActiveView(view); },
            shortcuts::workspace(view));
    }

    // Moves the rows out, so it must be the last call on the list.
    QList<PaletteItem> take() { return std::move(m_items); }

private:
    PaletteRowSet m_offered;
    QList<PaletteItem> m_items;
};

// Selects the app again (unless it has been deleted since the row was built), opens `view` when there is
// one, then runs `then`.
Action forApp(const AppRecord* app, std::optional<AppView> view, std::function<void(AppNavigationModel&)> then)
{
    // Holds the record by pointer, not a copy, so the deleted flag is read when the row is picked.
    // The record object must therefore still exist then, even if marked deleted.
    return [app, view, then = std::move(then)](AppNavigationModel& nav) {
        if (app->isDeleted())
            return;
        // Selection comes first, then the view, then the command's step, so that an intent or
        // request is posted with its app and view already set.
        nav.setSelectedAppId(app);
        if (view)
            nav.setActiveView(*view);
        // Called with no test for emptiness, so `then` must hold a function: an empty
        // std::function would throw here.
        then(nav);
    };
}

Action storeIntent(const AppRecord* app, AppIntent::Kind kind, std::optional<AppView> view = std::nullopt)
{
    return forApp(app, view, [app, kind](AppNavigationModel& nav) { nav.setPendingIntent(AppIntent::forApp(kind, app)); });
}

} // namespace

QList<PaletteItem> PaletteCommands::items(const AppRecord* selected, const PaletteRowSet& offered)
{
    CommandList list(offered);
    list.add(PaletteRow::syncFromASC, tr("Sync from App Store Connect"), tr("Pull apps + localizations"),
             QStringLiteral("arrow.clockwise.icloud"),
             [](AppNavigationModel& nav) { nav.setPendingIntent(AppIntent::syncFromASC()); });
    list.addWorkspace(PaletteRow::overview, AppView::overview, appview::title(AppView::overview),
                      tr("Action feed for the selected app"));
    list.addWorkspace(PaletteRow::openMarkets, AppView::markets, tr("Open Markets"), tr("Per-locale listing editor"));
    list.addWorkspace(PaletteRow::openResearch, AppView::research, tr("Open Research"),
                      tr("Keyword universe and competitive view"));
    list.addWorkspace(PaletteRow::openReleases, AppView::releases, tr("Open Releases"),
                      tr("Versions, release notes, submission state"));
    list.addWorkspace(PaletteRow::openPreviews, AppView::previews, tr("Open Previews"),
                      tr("Screenshot editor and exporter"));
    list.addWorkspace(PaletteRow::openRevenue, AppView::performance, tr("Open Revenue"),
                      tr("Daily proceeds and installs"));
    // With no app selected the list ends here; the code below reads `selected` without another
    // null check.
    if (!selected)
        return list.take();

    const AppRecord* app = selected;
    const Storefront store = app->storefront();
    // Set among our own words, so isolated: a name that turns right-to-left never turns them too.
    const QString name = text::isolated(text::shownName(app->name()));
    // Queries are scored over subtitles too, so an app's name finds its tools: "notes" is
    // contained in "for Notes" and gives those rows 200.
    const QString forName = tr("for %1").arg(name);
    using Kind = AppIntent::Kind;
    // A tool the app's store does not have is not offered (the frame would refuse its intent).
    const auto tool = [&](PaletteRow row, Kind kind, const QString& title, const QString& icon,
                          std::optional<AppView> view = std::nullopt,
                          const std::optional<QKeySequence>& shortcut = std::nullopt) {
        // The lambda captures this function's locals by reference, which holds because it is
        // called only before items() returns. The stored action comes from storeIntent, which
        // copies the pointer and the kind.
        if (AppIntent::appliesTo(kind, store))
            list.add(row, title, forName, icon, storeIntent(app, kind, view), shortcut);
    };

    // Added through list.add rather than `tool`, so this row does not depend on appliesTo; only
    // the offered set can drop it.
    list.add(PaletteRow::addLocale, tr("Add locale…"), tr("to %1").arg(name), QStringLiteral("plus.circle"),
             storeIntent(app, Kind::addLocale, AppView::markets));
    // Not offered while a push of the app runs, as the palette offers nothing it cannot do now: the push would wait
    // for that one or be refused.
    if (!PushService::isPushing(app))
        list.add(PaletteRow::push,
                 store == Storefront::playStore ? tr("Push to Google Play") : tr("Push to App Store Connect"),
                 tr("for %1 · review and ship unpushed locale edits").arg(name), QStringLiteral("icloud.and.arrow.up"),
                 storeIntent(app, Kind::reviewAndPush), shortcuts::pushToASC());
    tool(PaletteRow::scanAllKeywords, Kind::scanAllKeywords, tr("Scan all keywords"), QStringLiteral("magnifyingglass"));
    // Posts no intent: it opens the markets view and then clears the locale selected there.
    // Clearing after the view is set means the action ends with no single locale selected,
    // whatever was selected before.
    list.add(PaletteRow::bulkLocalize, tr("Bulk localize from primary"),
             tr("Markets · fill empty fields in every locale from %1").arg(app->primaryLocale()),
             QStringLiteral("globe.badge.chevron.backward"),
             forApp(app, AppView::markets, [](AppNavigationModel& nav) { nav.setMarketsSelectedLocale(std::nullopt); }));
    // Also works without an intent, by adding an edit request to the navigation model once the
    // overview is the active view.
    list.add(PaletteRow::editAppBrief, tr("Edit app brief"), tr("Overview · primary context for every AI generation"),
             QStringLiteral("sparkles"),
             forApp(app, AppView::overview, [](AppNavigationModel& nav) { nav.addBriefEditRequest(); }),
             shortcuts::editAppBrief());
    tool(PaletteRow::lint, Kind::openLint, tr("Lint listing"), QStringLiteral("checklist"));
    tool(PaletteRow::competitors, Kind::openCompetitors, tr("Competitors"), QStringLiteral("person.2"));
    tool(PaletteRow::compareLocales, Kind::openCompareLocales, tr("Compare locales"),
         QStringLiteral("rectangle.split.2x1"));
    tool(PaletteRow::snapshots, Kind::openSnapshots, tr("Snapshots"), QStringLiteral("archivebox"));
    tool(PaletteRow::quickURLs, Kind::openBulkURLs, tr("Quick URLs"), QStringLiteral("link"));
    // The nullopt fills the view's place so that a shortcut can follow it; picking this row leaves
    // the active view as it is.
    tool(PaletteRow::activityLog, Kind::openActivityLog, tr("Activity log"), QStringLiteral("clock.arrow.circlepath"),
         std::nullopt, shortcuts::activityLog());
    tool(PaletteRow::countryScan, Kind::openCountryScan, tr("Country scan"), QStringLiteral("globe"),
         AppView::research);
    tool(PaletteRow::keywordDensity, Kind::openKeywordDensity, tr("Keyword density"), QStringLiteral("tablecells"),
         AppView::research);
    tool(PaletteRow::exportKeywordsCSV, Kind::exportKeywordsCSV, tr("Export keywords CSV"),
         QStringLiteral("square.and.arrow.up"), AppView::research);
    // Tested against the store directly instead of through `tool`, because the subtitle varies
    // with the app's state and `tool` gives each row the same one.
    if (store != Storefront::playStore) {
        // One whose creation the store never answered may have made it: the sheet holds a new one until that is known.
        const QString subtitle = app->awaitsVersionCheck()
            ? tr("for %1 · creation of version %2 not confirmed by the store")
                  .arg(name, app->versionSentString().value_or(QString()))
            : tr("for %1 · unlock metadata edits and ship").arg(name);
        // The subtitle's two-argument arg() fills both places in one pass, so an app name that
        // itself contains "%2" is not taken for the version's place. A version string that is
        // absent becomes empty text.
        list.add(PaletteRow::createVersion, tr("Create new App Store version…"), subtitle,
                 QStringLiteral("plus.square.on.square"), storeIntent(app, Kind::createVersion));
    }
    return list.take();
}
