#include "workspace/PushBar.h"

#include "platform/text/Text.h"

#include <QCoreApplication>

namespace pushbar {

namespace {

struct BarText {
    Q_DECLARE_TR_FUNCTIONS(PushBar)
};

QString locales(qint64 count)
{
    return text::countedNoun(count, BarText::tr("locale"), BarText::tr("locales"));
}

State succeeded(qint64 count, const QString& store)
{
    State s;
    s.kind = State::Kind::succeeded;
    s.symbol = QStringLiteral("checkmark.circle.fill");
    s.text = BarText::tr("Pushed %1").arg(locales(count));
    s.toolTip = count == 1 ? BarText::tr("Sent %1 locale's changes to %2.").arg(count).arg(store)
                           : BarText::tr("Sent %1 locales' changes to %2.").arg(count).arg(store);
    s.accessibleName = BarText::tr("Pushed %1 to %2 successfully").arg(locales(count), store);
    return s;
}

// Nothing to offer for pushing, only locales whose last change the store never answered, or a new version whose
// creation it never answered: "Up to date" would claim what is not known, and the push button would offer again what
// the store may hold.
State unconfirmed(const Inputs& in)
{
    const QString store = storefront::consoleName(in.store);
    const pushcheck::Awaited shown =
        pushcheck::shownAwaited(in.checkingKinds, in.checkingCount, !in.versionUnconfirmed.isEmpty());
    State s;
    s.kind = State::Kind::unconfirmed;
    s.symbol = QStringLiteral("arrow.clockwise.icloud");
    s.text = pushcheck::notConfirmedTitle(shown);
    s.toolTip = pushcheck::neverAnswered(in.checkingKinds, store, locales(in.checkingCount), in.checkingCount,
                                         in.checkNextStep, in.versionUnconfirmed);
    s.accessibleName = pushcheck::notConfirmedWhether(shown, store);
    return s;
}

// Nothing to offer for pushing, and locales App Store Connect removed only in part: "Up to date" would hide them, and a
// push would make again what the person removed. A removal finishes them.
State partlyRemoved(const Inputs& in)
{
    const QString store = storefront::consoleName(in.store);
    const bool several = in.partlyRemovedCount != 1;
    State s;
    s.kind = State::Kind::partlyRemoved;
    s.symbol = QStringLiteral("trash");
    s.text = pushcheck::removalUnfinishedTitle();
    s.toolTip = pushcheck::removedInPart(store, locales(in.partlyRemovedCount), several);
    s.accessibleName = pushcheck::removalUnfinishedSpoken(store, several);
    return s;
}

State button(const Inputs& in)
{
    const int n = in.dirtyCount;
    State s;
    s.symbol = QStringLiteral("icloud.and.arrow.up");
    s.text = BarText::tr("Push %1").arg(locales(n));
    if (in.store == Storefront::playStore) {
        s.kind = State::Kind::pushNow;
        s.toolTip = BarText::tr("Push %1 with unpushed changes to Google Play").arg(locales(n));
    } else if (in.versionLocked) {
        s.kind = State::Kind::createVersion;
        s.symbol = QStringLiteral("lock.fill");
        s.text = BarText::tr("Create new version to push");
        s.toolTip = n == 1 ? BarText::tr("The current version is locked — App Store Connect won't accept metadata "
                                         "edits. Create a new editable version to push your %1 unpushed locale "
                                         "change.")
                                 .arg(n)
                           : BarText::tr("The current version is locked — App Store Connect won't accept metadata "
                                         "edits. Create a new editable version to push your %1 unpushed locale "
                                         "changes.")
                                 .arg(n);
        s.accessibleName = BarText::tr("Create a new version to unlock pushing");
        // Another creation could make a second version while the last one may have been made.
        if (!in.versionUnconfirmed.isEmpty()) {
            s.enabled = false;
            s.toolTip = in.versionUnconfirmed;
        }
        return s;
    } else {
        s.kind = State::Kind::review;
        s.toolTip = BarText::tr("Review and push %1 with unpushed changes to App Store Connect (%2)")
                        .arg(locales(n), in.pushShortcut);
        s.enabled = in.reviewAvailable;
    }
    s.accessibleName = s.text;
    return s;
}

} // namespace

State state(const Inputs& in)
{
    if (in.phase) {
        if (const auto* running = std::get_if<PushPhase::Running>(&*in.phase)) {
            State s;
            s.kind = State::Kind::progress;
            s.done = running->done;
            s.total = running->total;
            s.text = pushphase::progressText(running->done, running->total);
            s.accessibleName = BarText::tr("Pushing: %1 of %2 locales").arg(running->done).arg(running->total);
            return s;
        }
        if (const auto* error = std::get_if<PushPhase::Error>(&*in.phase); error && !error->unconfirmed) {
            State s;
            s.kind = State::Kind::failed;
            s.symbol = QStringLiteral("exclamationmark.triangle.fill");
            s.text = BarText::tr("Push failed");
            s.toolTip = error->message;
            s.accessibleName = s.text;
            return s;
        }
    }
    if (in.justPushed >= 1)
        return succeeded(in.justPushed, storefront::consoleName(in.store));
    if (in.dirtyCount < 1 && (in.checkingCount >= 1 || !in.versionUnconfirmed.isEmpty()))
        return unconfirmed(in);
    if (in.dirtyCount < 1 && in.partlyRemovedCount >= 1)
        return partlyRemoved(in);
    if (in.dirtyCount < 1) {
        if (!in.hasLocalizations)
            return {};
        State s;
        s.kind = State::Kind::upToDate;
        s.symbol = QStringLiteral("checkmark.seal.fill");
        s.text = BarText::tr("Up to date");
        s.toolTip = BarText::tr("Every locale matches %1 — nothing pending to push.")
                        .arg(storefront::consoleName(in.store));
        s.accessibleName = BarText::tr("Up to date — no unpushed changes");
        return s;
    }
    State s = button(in);
    // Another push of the app (a locale card's, another window's) is under way: this one would wait or be refused.
    if (in.pushRunning && s.kind != State::Kind::createVersion) {
        s.enabled = false;
        s.toolTip = BarText::tr("A push of this app is under way; push the rest once it has ended.");
    }
    return s;
}

} // namespace pushbar
