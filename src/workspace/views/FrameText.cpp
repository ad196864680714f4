/*
 * Turns stores, versions, failures and pull phases into the ready texts, symbols and flags that
 * the frame's widgets draw. The functions keep no state: each builds its result from its
 * arguments, the translations and, for the tools menu, a constant table. The banner builders start
 * from the defaults of Banner and set what differs, and two of them start from pushUnconfirmed().
 * Which buttons show and whether a banner floats is therefore decided here, while FailureBanner
 * only applies it.
 */
#include "workspace/views/FrameText.h"

#include "model/records/AppRecord.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/text/Text.h"
#include "sync/push/PushPhase.h"

#include <QCoreApplication>

namespace frametext {

namespace {

// Gives the free functions here a tr() whose context is WorkspaceFrameView. The table below marks
// its strings for that same context; if the two differed, the lookup would find no translation and
// show the source text.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WorkspaceFrameView)
};

// Holds plain literals, because the table is built before a translator can be relied on;
// toolsMenu() translates title and toolTip each time it runs.
struct Tool {
    FrameSheet sheet;
    const char* title;
    const char* symbol;
    const char* toolTip;
    const char* objectName;
};

// The tools in menu order, their titles and tooltips marked for translation in the frame's context.
const Tool kTools[] = {
    {FrameSheet::compare, QT_TRANSLATE_NOOP("WorkspaceFrameView", "Compare locales side-by-side"),
     "rectangle.split.2x1",
     QT_TRANSLATE_NOOP("WorkspaceFrameView", "Pick two locales and inspect every metadata field next to each other."),
     "compareToolItem"},
    {FrameSheet::lint, QT_TRANSLATE_NOOP("WorkspaceFrameView", "Consistency check"), "checkmark.seal",
     QT_TRANSLATE_NOOP("WorkspaceFrameView", "Find blocking issues and warnings across every locale before you push."),
     "lintToolItem"},
    {FrameSheet::competitors, QT_TRANSLATE_NOOP("WorkspaceFrameView", "Competitors"), "person.2",
     QT_TRANSLATE_NOOP("WorkspaceFrameView", "See the apps ranking alongside yours for tracked keywords."),
     "competitorsToolItem"},
    {FrameSheet::bulkURLs, QT_TRANSLATE_NOOP("WorkspaceFrameView", "Quick URLs across locales"), "link.badge.plus",
     QT_TRANSLATE_NOOP("WorkspaceFrameView", "Set privacy / marketing / support URLs across every locale at once."),
     "bulkURLsToolItem"},
    {FrameSheet::snapshots, QT_TRANSLATE_NOOP("WorkspaceFrameView", "Snapshots"), "camera.on.rectangle",
     QT_TRANSLATE_NOOP("WorkspaceFrameView",
                       "Save the current metadata as a named snapshot, or restore a previous one."),
     "snapshotsToolItem"},
    {FrameSheet::platformCapabilities, QT_TRANSLATE_NOOP("WorkspaceFrameView", "iOS vs Android — what differs…"),
     "rectangle.split.2x1",
     QT_TRANSLATE_NOOP("WorkspaceFrameView",
                       "Side-by-side feature matrix for App Store vs Google Play apps in Quorvix."),
     "platformCapabilitiesToolItem"},
};

} // namespace

QString storeSymbol(Storefront store)
{
    // Tests for the Play Store alone, here and in storeTint(), so another value of Storefront is
    // drawn as the App Store.
    return store == Storefront::playStore ? QStringLiteral("play.circle") : QStringLiteral("apple.logo");
}

ColorRole storeTint(Storefront store)
{
    return store == Storefront::playStore ? ColorRole::Green : ColorRole::Blue;
}

QString storeChipToolTip(Storefront store, int differingFeatures)
{
    return Text::tr("%1 app — %2 features differ from the other store. Click to see the matrix.")
        .arg(storefront::displayName(store))
        .arg(differingFeatures);
}

QString storeChipAccessibleName(Storefront store)
{
    return Text::tr("%1 app. Open iOS vs Android capability matrix.").arg(storefront::displayName(store));
}

QString copyBundleIdToolTip(const QString& bundleId)
{
    return Text::tr("Copy %1 to the clipboard").arg(bundleId);
}

QString copyBundleIdAccessibleName(bool copied)
{
    return copied ? Text::tr("Bundle id copied to clipboard") : Text::tr("Copy bundle id");
}

// Builds the chip from the editable version, of which both the string and the state may be absent.
// The visible text then shows a dash, while the accessible name says "unknown", a word that can be
// read aloud. `locked` changes only the tooltip, which then points to Releases instead of offering
// to change the version.
VersionChip versionChip(const AppRecord& app, bool locked)
{
    VersionChip chip;
    chip.version = app.editableVersionString().value_or(QStringLiteral("—"));
    chip.stateLabel = AppRecord::versionStateLabel(app.editableVersionState());
    chip.toolTip = locked ? Text::tr("Version can't accept metadata edits — open Releases to create a new one")
                          : Text::tr("Change the App Store version being edited (raw ASC state: %1)")
                                .arg(app.editableVersionState().value_or(QString()));
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside the version string would stay as it is. The format has no full stop after the state,
    // which is why the label goes through text::sentence() first.
    chip.accessibleName = Text::tr("App Store version: %1 · %2 Click to change version.")
                              .arg(app.editableVersionString().value_or(Text::tr("unknown")),
                                   text::sentence(chip.stateLabel));
    return chip;
}

QString lockToolTip()
{
    return Text::tr("Version is locked — open Releases to create a new editable version.");
}

QString lockAccessibleName()
{
    return Text::tr("Version locked. Open Releases to resolve.");
}

// Keeps the defaults for the rest: Retry is offered and enabled, and the banner sits in the
// column. None of the banner builders here touches retryEnabled, so disabling Retry during a push
// is left to the caller.
Banner pullFailure(Storefront store, const QString& message)
{
    Banner banner;
    banner.role = ColorRole::Red;
    banner.symbol = QStringLiteral("xmark.octagon.fill");
    banner.title = store == Storefront::playStore ? Text::tr("Refresh from Google Play failed")
                                                  : Text::tr("Refresh from ASC failed");
    banner.message = message;
    banner.messageHeight = 100;
    return banner;
}

// A locked version is something the person can resolve, so it turns the banner orange and adds the
// button for a new version. Retry stays offered in both cases, since offersRetry keeps its
// default.
Banner pushFailure(const QString& message, bool needsNewVersion)
{
    Banner banner;
    banner.role = needsNewVersion ? ColorRole::Orange : ColorRole::Red;
    banner.symbol =
        needsNewVersion ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("xmark.octagon.fill");
    banner.title = Text::tr("Push to ASC failed");
    banner.message = message;
    banner.messageHeight = 120;
    banner.offersNewVersion = needsNewVersion;
    return banner;
}

// Also the base of the two "nothing to push" banners below, so a change to the role, the message
// height or the missing Retry reaches them as well.
Banner pushUnconfirmed(const QString& message)
{
    Banner banner;
    banner.role = ColorRole::Orange;
    banner.symbol = QStringLiteral("arrow.clockwise.icloud");
    banner.title = Text::tr("Push not confirmed");
    banner.message = message;
    banner.messageHeight = 120;
    banner.offersRetry = false;
    // It comes by itself, when the store's answer is given up on, perhaps while the person types.
    banner.floats = true;
    return banner;
}

// Differs from pushUnconfirmed() in the title and in staying in the column; it keeps the orange
// role, the cloud symbol and the missing Retry.
Banner nothingToPushUntilChecked(const QString& message)
{
    Banner banner = pushUnconfirmed(message);
    banner.title = Text::tr("Nothing to push yet");
    banner.floats = false;  // the answer to a push asked for
    return banner;
}

Banner nothingToPushRemovedInPart(const QString& message)
{
    Banner banner = pushUnconfirmed(message);
    banner.symbol = QStringLiteral("trash");
    banner.title = Text::tr("Nothing to push");
    banner.floats = false;
    return banner;
}

// Offers no Retry because a second push would only wait for the running one. The message height
// stays at the default of 100, not the 120 of the other push banners.
Banner pushUnderWay(Storefront store)
{
    Banner banner;
    banner.role = ColorRole::Blue;
    banner.symbol = QStringLiteral("icloud.and.arrow.up");
    banner.title = Text::tr("Push under way");
    banner.message = Text::tr("A push of this app to %1 is running; the push bar shows how far it has come. Push "
                              "what is left once it has ended.")
                         .arg(storefront::consoleName(store));
    banner.offersRetry = false;
    banner.floats = true;
    return banner;
}

// Maps the phase of a pull to one of three kinds. Error gives `failed` with its text and a button;
// Running and ListingApps give `pulling` with only a title, so symbol, description and button
// title stay empty. With no phase, or one of another type, control falls through to the
// invitation, which needs no kind set because `invite` is the default.
EmptyListing emptyListing(Storefront store, const std::optional<SyncService::Phase>& phase)
{
    const QString name = storefront::consoleName(store);
    EmptyListing shown;
    if (phase) {
        // std::get_if takes a pointer to the variant, hence `&*`; the check above makes sure that
        // the optional holds one.
        if (const auto* error = std::get_if<SyncService::Error>(&*phase)) {
            shown.kind = EmptyListing::Kind::failed;
            shown.symbol = QStringLiteral("exclamationmark.triangle.fill");
            shown.title = Text::tr("Couldn't pull localizations");
            shown.description = error->text;
            shown.buttonTitle = Text::tr("Try again");
            return shown;
        }
        if (const auto* running = std::get_if<SyncService::Running>(&*phase)) {
            shown.kind = EmptyListing::Kind::pulling;
            shown.title =
                Text::tr("Pulling localizations %1…").arg(pushphase::progressText(running->done, running->total));
            return shown;
        }
        if (std::holds_alternative<SyncService::ListingApps>(*phase)) {
            shown.kind = EmptyListing::Kind::pulling;
            shown.title = Text::tr("Pulling apps from App Store Connect…");
            return shown;
        }
    }
    shown.symbol = QStringLiteral("globe");
    shown.title = Text::tr("No localizations yet");
    shown.description = Text::tr("Pull this app's locales from %1.").arg(name);
    shown.buttonTitle = Text::tr("Pull from %1").arg(name);
    return shown;
}

QString overviewBadgeText(int count)
{
    return Text::tr("%1 on Overview").arg(count);
}

QString overviewBadgeToolTip(int count, const QString& overviewShortcut)
{
    // The singular is chosen by hand for exactly 1; 0 takes the plural form. The number is filled
    // in before the shortcut, so the shortcut's text is not searched for places again.
    return count == 1 ? Text::tr("%1 actionable item waiting on Overview — click to jump (%2).")
                            .arg(count)
                            .arg(overviewShortcut)
                      : Text::tr("%1 actionable items waiting on Overview — click to jump (%2).")
                            .arg(count)
                            .arg(overviewShortcut);
}

QString overviewBadgeAccessibleName(int count)
{
    return Text::tr("%1 actions waiting on Overview. Click to switch.").arg(count);
}

// Walks the table in order, drops what the store does not have and puts dividers between the
// groups. An App Store app gets six tools and four dividers, a Play Store app four tools and two
// dividers. `available` is called once for each tool that is listed and must hold a function, as
// calling an empty std::function throws.
QList<ToolsItem> toolsMenu(Storefront store, bool compact, const std::function<bool(FrameSheet)>& available)
{
    const bool appStore = store != Storefront::playStore;
    QList<ToolsItem> items;
    const auto divider = [&items] {
        ToolsItem item;
        item.divider = true;
        items.append(item);
    };
    for (const Tool& tool : kTools) {
        const bool appStoreOnly = tool.sheet == FrameSheet::competitors || tool.sheet == FrameSheet::bulkURLs;
        // Skipped before the divider is added, so a tool left out leaves no stray line behind.
        if (appStoreOnly && !appStore)
            continue;
        // The dividers go before competitors and quick URLs (App Store apps only), snapshots and the matrix.
        if (tool.sheet != FrameSheet::compare && tool.sheet != FrameSheet::lint)
            divider();
        ToolsItem item;
        item.sheet = tool.sheet;
        // Titles hold characters beyond Latin-1, such as the long dash, and tr() reads them as
        // UTF-8; the symbol and object names are plain ASCII, so fromLatin1() is enough for them.
        item.title = Text::tr(tool.title);
        item.symbol = QString::fromLatin1(tool.symbol);
        item.objectName = QString::fromLatin1(tool.objectName);
        item.enabled = available(tool.sheet);
        // The compact menu keeps only the first two tooltips; a tool not ready yet always says so.
        const bool keepsToolTip = !compact || tool.sheet == FrameSheet::compare || tool.sheet == FrameSheet::lint;
        // Checked first, so that a disabled tool explains itself in the compact menu too, where an
        // enabled one beyond the first two is left without a tooltip.
        if (!item.enabled)
            item.toolTip = WorkspaceRegistry::notAvailableYet(item.title);
        else if (keepsToolTip)
            item.toolTip = Text::tr(tool.toolTip);
        items.append(item);
    }
    return items;
}

} // namespace frametext
