#pragma once

#include "model/records/Storefront.h"
#include "sync/PushCheckWords.h"
#include "sync/push/PushPhase.h"

#include <QString>

#include <optional>

// What the push control at the end of the workspace toolbar shows: a push under way, a failed one, a push
// that has just succeeded, "Up to date", or the button that sends the app's unpushed locales on (pushed at once
// for Google Play, through the review for the App Store, or to a new version when the App Store version is
// locked).
namespace pushbar {

struct Inputs {
    Storefront store = Storefront::appStore;
    std::optional<PushPhase> phase;  // none while the frame has no push service
    int dirtyCount = 0;              // locales with unpushed changes
    int checkingCount = 0;           // locales whose last push went unanswered, until a pull settles them
    pushcheck::Awaited checkingKinds = pushcheck::Awaited::push;  // what their changes are, told together
    int partlyRemovedCount = 0;      // locales App Store Connect removed only part of, which no push sends
    int justPushed = 0;              // locales of the push that has just succeeded; 0 once its notice is over
    bool hasLocalizations = false;
    bool versionLocked = false;
    bool reviewAvailable = false;    // whether the pre-push review can be opened
    QString pushShortcut;            // how the push command's shortcut is written ("Ctrl+Shift+P")
    bool pushRunning = false;        // some push of the app runs (this frame's, a locale card's, another window's)
    QString checkNextStep;           // what is done to settle the locales whose push is not confirmed (PushCheck.h)
    // What tells of the app's new version not confirmed (pushcheck::versionAwaiting): no other is asked for, and
    // nothing pending is not "Up to date".
    QString versionUnconfirmed;
};

struct State {
    enum class Kind {
        none,           // nothing: an app without any locale and nothing pending
        progress,       // `done` of `total` locales
        failed,         // "Push failed", the message in the tooltip
        unconfirmed,    // "Push not confirmed" (or of a creation, a removal, changes): the store's answer never came,
                        // and a pull has not settled it yet
        partlyRemoved,  // "Removal not finished": the store removed only part of a locale, which a removal finishes
        succeeded,      // the success chip
        upToDate,       // the "Up to date" chip
        pushNow,        // Google Play: pushes at once
        createVersion,  // App Store with a locked version: opens the create-version sheet
        review,         // App Store: opens the pre-push review
    };
    Kind kind = Kind::none;
    qint64 done = 0;
    qint64 total = 0;
    QString text;
    QString symbol;
    QString toolTip;
    QString accessibleName;
    bool enabled = true;
    bool operator==(const State&) const = default;
};

// The first rule that applies: a running push, a failed one, the success notice, nothing pending but locales whose
// push, or a new version whose creation, is not confirmed, nothing pending but locales half removed, nothing pending,
// the button. A push that ended unconfirmed shows only while some locale still waits for its check. The button that
// pushes is disabled while another push of the app runs.
State state(const Inputs& in);


} // namespace pushbar
