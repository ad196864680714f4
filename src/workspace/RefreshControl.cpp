/*
 * Turns the pull's phase, the store and the layout flags into plain values for the toolbar to
 * draw, keeping nothing between calls. A hidden control wins over any phase; next come the phases
 * with a look of their own, and whatever remains falls through to the ordinary refresh button.
 * Compact layouts drop the words but keep the accessible name, so an icon alone can still be
 * announced.
 */
#include "workspace/RefreshControl.h"

#include "sync/push/PushPhase.h"

#include <QCoreApplication>

namespace refreshcontrol {

namespace {

struct RefreshText {
    Q_DECLARE_TR_FUNCTIONS(RefreshControl)
};

// Reached with no phase as well as with one that is neither a pull under way nor an error.
State refreshButton(const Inputs& in)
{
    const bool play = in.store == Storefront::playStore;
    State s;
    s.kind = State::Kind::refresh;
    s.text = in.compact ? QString() : RefreshText::tr("Refresh");
    if (in.compact) {
        s.toolTip = play ? RefreshText::tr("Refresh from Google Play (%1)").arg(in.shortcut)
                         : RefreshText::tr("Refresh from App Store Connect (%1)").arg(in.shortcut);
    } else {
        s.toolTip = play ? RefreshText::tr("Pull this app's listings from Google Play (%1)").arg(in.shortcut)
                         : RefreshText::tr("Pull the latest apps, versions, and localizations from App Store "
                                           "Connect (%1)")
                               .arg(in.shortcut);
    }
    s.accessibleName =
        play ? RefreshText::tr("Refresh from Google Play") : RefreshText::tr("Refresh from App Store Connect");
    return s;
}

} // namespace

State state(const Inputs& in)
{
    // Tested before the phase, so even a running or failed pull shows nothing here.
    if (in.hidden)
        return {};
    if (in.phase) {
        if (std::holds_alternative<SyncService::ListingApps>(*in.phase)) {
            State s;
            s.kind = State::Kind::listingApps;
            s.text = in.compact ? QString() : RefreshText::tr("Pulling apps…");
            s.accessibleName = RefreshText::tr("Pulling apps…");
            return s;
        }
        if (const auto* running = std::get_if<SyncService::Running>(&*in.phase)) {
            State s;
            s.kind = State::Kind::progress;
            s.done = running->done;
            s.total = running->total;
            const QString count = pushphase::progressText(running->done, running->total);
            // Unlike the other states, compact keeps a text here: the bare count, without the word
            // around it.
            s.text = in.compact ? count : RefreshText::tr("Syncing %1").arg(count);
            s.accessibleName = RefreshText::tr("Syncing %1").arg(count);
            return s;
        }
        if (std::holds_alternative<SyncService::Error>(*in.phase)) {
            State s;
            s.kind = State::Kind::retry;
            s.text = in.compact ? QString() : RefreshText::tr("Retry");
            s.toolTip = RefreshText::tr("Retry the failed refresh (%1) — see banner for the underlying error.")
                            .arg(in.shortcut);
            s.accessibleName = RefreshText::tr("Retry refresh");
            return s;
        }
    }
    return refreshButton(in);
}

// True for just the two phases that `state` shows without a button; an error or an absent phase
// gives false. It takes no account of `hidden`.
bool isPulling(const std::optional<SyncService::Phase>& phase)
{
    return phase
        && (std::holds_alternative<SyncService::ListingApps>(*phase)
            || std::holds_alternative<SyncService::Running>(*phase));
}

} // namespace refreshcontrol
