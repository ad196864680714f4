#pragma once

#include "model/records/Storefront.h"
#include "nav/FrameSheet.h"
#include "sync/pull/SyncService.h"
#include "ui/theme/ColorRole.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppRecord;

// The texts of the workspace frame's header, failure banners, empty-listing placeholder, Overview badge and
// tools menu, as pure functions of what they show, so the widgets only draw them.
namespace frametext {

// The header's store chip (its name is storefront::displayName), and the colour the store is drawn in wherever
// it is named.
QString storeSymbol(Storefront store);
ColorRole storeTint(Storefront store);
QString storeChipToolTip(Storefront store, int differingFeatures);
QString storeChipAccessibleName(Storefront store);
QString copyBundleIdToolTip(const QString& bundleId);
QString copyBundleIdAccessibleName(bool copied);

// The chip of the App Store version being edited.
struct VersionChip {
    QString version;     // "—" when the app has no version string
    QString stateLabel;
    QString toolTip;
    QString accessibleName;
};
VersionChip versionChip(const AppRecord& app, bool locked);
QString lockToolTip();
QString lockAccessibleName();

// A failure line under the header: what failed, the service's message as it wrote it, and how tall the message
// may grow before it scrolls.
struct Banner {
    ColorRole role = ColorRole::Red;
    QString symbol;
    QString title;
    QString message;
    int messageHeight = 100;
    bool offersNewVersion = false;  // the store refused because the version is locked
    bool offersRetry = true;        // false when nothing failed that a retry would send
    bool retryEnabled = true;       // false while a push of the app runs, which a retry would wait for
    // A passing word that goes by itself, not a failure to deal with: laid over the top of the workspace, so that
    // nothing the person is working in moves when it comes or goes.
    bool floats = false;
};
Banner pullFailure(Storefront store, const QString& message);
Banner pushFailure(const QString& message, bool needsNewVersion);
// A push whose answer never came, while a pull has not settled what the store made of it.
Banner pushUnconfirmed(const QString& message);
// A push asked for (by its shortcut or the menu) when every change of the app is in a change not confirmed (a push,
// a creation, a removal): the message says so (pushcheck::nothingToPushUntilKnown).
Banner nothingToPushUntilChecked(const QString& message);
// The same when every change of the app is in locales App Store Connect removed only part of
// (pushcheck::nothingToPushRemovedInPart).
Banner nothingToPushRemovedInPart(const QString& message);
// A push asked for (by its shortcut or the menu) while one of the app runs, which it would only wait for.
Banner pushUnderWay(Storefront store);

// What Overview and Markets show while the app has no locale: the failed pull, the pull under way, or the
// invitation to pull.
struct EmptyListing {
    enum class Kind { failed, pulling, invite };
    Kind kind = Kind::invite;
    QString symbol;
    QString title;        // the pulling message for `pulling`
    QString description;
    QString buttonTitle;
};
EmptyListing emptyListing(Storefront store, const std::optional<SyncService::Phase>& phase);

// The badge that counts the work waiting on the Overview.
QString overviewBadgeText(int count);
QString overviewBadgeToolTip(int count, const QString& overviewShortcut);
QString overviewBadgeAccessibleName(int count);

// The app tools menu, in order; a divider has no sheet. A tool whose sheet cannot be opened yet is listed
// disabled, its tooltip saying that it is not available yet.
struct ToolsItem {
    bool divider = false;
    FrameSheet sheet = FrameSheet::compare;
    QString title;
    QString symbol;
    QString toolTip;
    QString objectName;
    bool enabled = true;
};
QList<ToolsItem> toolsMenu(Storefront store, bool compact, const std::function<bool(FrameSheet)>& available);

} // namespace frametext
