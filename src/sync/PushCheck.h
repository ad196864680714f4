#pragma once

#include "model/records/ListingField.h"
#include "sync/PushCheckWords.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class AppRecord;
class Localization;
class ModelContext;
class PlaySyncService;
class SyncService;

// What the program knows about a change of a locale between sending it and hearing what the store made of it: a
// push of its texts, its creation at the store, or its removal there.
//
// Before a change request goes out, the push records it on each locale it carries (Localization::pushSentAt and
// pushSentTexts: when, and each text it sends with the text it replaces) and saves that, so that a program killed
// before the answer leaves it on disk. A definite answer clears it: success moves the baselines, a refusal leaves the
// locale unpushed. When no answer comes (a timeout, a dropped connection, a quit that stopped waiting), or the
// program ended first (found at the next start), the locale is marked as not confirmed (unconfirmedPushAt) and is
// neither offered for pushing nor counted as unpushed, and a pull of the app finds out what the store holds: its
// merge keeps the user's texts and moves the baselines to the store's, and then `settle` compares those with what
// was sent.
//
// What a pull can tell: the store's texts equal to the sent ones say it took the push. The texts from before the push
// do not say it failed: a store may apply a change a while after its answer was given up (one was seen a minute and
// more after the transfer timeout), so a pull made soon after the push says only "not taken yet" and the locale stays
// not confirmed. A pull made once kSettleAfter has passed since the request went out settles it as not taken, and so
// does any pull that finds texts other than both the sent and the replaced ones (someone else changed them, so what
// the store holds is no longer the question). Main thread only.
//
// This file keeps the marks, the check and its state per app; the rule that settles each kind of change is beside it
// (PushSettle: the texts of a push or a creation; RemovalSettle: the halves of a removal; VersionSettle: a new
// version), and the words for all of them are in PushCheckWords.h and PushCheckLogWords.h.
namespace pushcheck {

// How long after a change went out a pull that still finds the texts it replaced counts it as not taken.
inline constexpr std::chrono::minutes kSettleAfter{5};

// One text a change sends, and the text it replaces (the baseline when it went out).
struct SentText {
    ListingField field = ListingField::title;
    QString sent;
    QString was;
    bool operator==(const SentText&) const = default;
};

// The texts recorded on a locale for the change it has under way; none for a locale without one, or one marked by
// an earlier version that kept no texts.
std::optional<QList<SentText>> sentTexts(const Localization& localization);
// Records that a change is about to go out at `at` carrying `fields` as `texts` (indexed by ListingField): each
// text that differs from its baseline, with that baseline. Saves nothing.
void noteSending(Localization& localization, const QList<ListingField>& fields,
                 const std::array<QString, kListingFieldCount>& texts, const QDateTime& at,
                 Change change = Change::push);
// Records that the delete of one half of the locale at App Store Connect (its app-info or its version localization)
// is about to go out at `at`. Saves nothing.
void noteRemoving(Localization& localization, StoreResource half, const QDateTime& at);
// App Store Connect has deleted the app-info half of the locale and still lists its version half: its removal is half
// done from `at` (Localization::partlyRemovedAt), and no push sends it until a removal has finished it. Saves nothing.
void markPartlyRemoved(Localization& localization, const QDateTime& at);
// What the locale's change under way does; a push for a locale without one.
Change changeOf(const Localization& localization);
// The change's answer came, or it certainly never left: the locale has nothing under way. Saves nothing.
void clearSending(Localization& localization);
// The change's answer never came: the locale is not confirmed from the time it went out, and keeps the texts it
// sent for the pull that settles it. Saves nothing.
void markUnconfirmed(Localization& localization);

// A new App Store version of the app is held to the same rule, on the app's record (AppRecord::versionSentString,
// versionSentAt, unconfirmedVersionAt): recorded before its request goes out, cleared by a definite answer, marked as
// not confirmed when none came, and settled by the next pull of the app. That pull finds it made when the edited
// version is the one asked for; not finding it says "not made" only once kSettleAfter has passed since it went out.
// Each saves nothing.
void noteCreatingVersion(AppRecord& app, const QString& version, const QDateTime& at);
void clearCreatingVersion(AppRecord& app);
void markVersionUnconfirmed(AppRecord& app);

// Marks as not confirmed every locale whose change was under way when the program last ended (killed, or crashed,
// between sending and the answer), and logs one warning for each app and kind; and so every new version whose
// creation was under way then. It leaves every change this program has out now (a push, a creation at either store, a
// removal, a new version), whichever window sent it: each window's start runs it. Saves when it marked any.
void recoverCutOff(ModelContext& context);

// The app has a locale whose last push, or a new version whose creation, waits for a check.
bool awaitsCheck(const AppRecord& app);
// Those locales' codes, in the app's order.
QStringList awaitingLocales(const AppRecord& app);
// What those locales' changes are, told together (PushCheckWords.h); a push when none waits.
Awaited awaited(const AppRecord& app);
// Every app of the context with such a locale, in the store's order.
QList<AppRecord*> appsAwaitingCheck(ModelContext& context);

// What a pull that began reading the store at `readFrom`, and has merged the locale, tells of its last change.
Finding judge(const Localization& merged, const QDateTime& readFrom);

// For a pull that began reading the store at `readFrom` and has just merged every listing text it holds of the app:
// judges each marked locale, and the app's new version not confirmed, says so in the activity log (one event for each
// kind of change and finding) and clears the marks of those it settles; a locale the store had not taken yet, or a
// version not found yet, stays marked. A removal the store took removes the locale here too; one it took in part
// leaves the locale half removed, for a removal to finish. A locale already half removed stays so while the store
// lists part of it; one it lists whole again is no longer half removed, and one it no longer lists at all is removed
// here too, logged as a finished removal. `versions` are the version strings of every App Store
// version the pull read, the one it edits or not: a new version found among them is made, whichever version is
// pinned. A settled version is told through PushCheckEvents::versionSettled. Saves nothing.
void settle(ModelContext& context, AppRecord& app, const QDateTime& readFrom, const QStringList& versions = {});

// Pulls the app from its store so that its marks settle: an App Store app through `sync`, a Google Play app through
// `play`. Does nothing for an app without marks, for one whose check runs already, and once the program is quitting.
// The outcome is the pull's own (its phase and its activity event); a pull that fails, or a missing service, leaves
// the marks and is kept as the app's check failure. When the pull found a change the store had not taken yet, the
// app is pulled again once kSettleAfter has passed since it went out, while the service lives.
QCoro::Task<> check(AppRecord* app, std::shared_ptr<SyncService> sync, std::shared_ptr<PlaySyncService> play);
// For every pull that has settled the app's marks, whoever asked for it (a check, a refresh, a full pull): when it
// found a change the store had not taken yet, the app is checked again once kSettleAfter has passed since that change
// went out, through the service that pulled it, while that service lives. One such later check per app at a time.
void checkLater(AppRecord* app, const std::shared_ptr<SyncService>& sync, const std::shared_ptr<PlaySyncService>& play);
// A check of the app runs now, by any caller.
bool isChecking(const AppRecord* app);
// Why the app's last check could not pull it, until a pull of it settles its marks.
std::optional<QString> checkFailure(const AppRecord& app);
// The sentence that ends every text about the app's not confirmed locales: what the program does to find out what
// the store made of them, or why it could not.
QString nextStep(const AppRecord& app);
// The same for the app's new version not confirmed.
QString versionNextStep(const AppRecord& app);
// What tells of the app's new version not confirmed wherever it shows (the frame, the push control, the sidebar, the
// Overview): its creation's answer never came, and what is done to find out, or why no pull could; none without one.
std::optional<QString> versionAwaiting(const AppRecord& app);

} // namespace pushcheck

// Tells views that an app's check state changed (a check started or ended, failed, or is to be made again), where no
// record changes to say so.
class PushCheckEvents : public QObject {
    Q_OBJECT
public:
    static PushCheckEvents& shared();

signals:
    void changed(const QString& appAscId);
    // A pull settled the app's new version whose answer never came: App Store Connect had made it, or had not.
    void versionSettled(const QString& appAscId, const QString& version, bool made);

private:
    PushCheckEvents() = default;
};
