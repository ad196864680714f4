#pragma once

#include <QList>
#include <QString>

// The words for changes whose answer never came, wherever the program tells of them (PushCheck.h says what such a
// change is): the push bar, the frame, the sheets, the review, the Releases rows and the refusals of what waits for a
// check. The activity log's words are beside these (PushCheckLogWords.h). A place that speaks of one locale names its
// change; one that speaks of several names their kind when they share one, and calls them changes when they do not: a
// creation or a removal called a push would have the person look for texts that were never sent. Each text is one
// whole sentence per kind and per one or several, so that a translation can say each as its language does.
namespace pushcheck {

// What the change under way does to its locale. A creation is checked as a push is, by its texts; a removal by whether
// the store still lists the half of the locale whose delete went out. Each is told in its own words.
enum class Change { push, creation, removal };

// What the changes waiting for a check are, told together: all of one kind, or of several. `version` is an App Store
// app's new version alone; beside changes of its locales it makes them `mixed`. The words for locales only (what is
// pushed or left out of a push) tell a version as changes.
enum class Awaited { push, creation, removal, version, mixed };

// What a pull that began reading the store after a change went out, and has merged it, tells of that change.
enum class Finding {
    took,      // every sent text is there (for a removal: the locale is gone; for a version: it is there)
    tookPart,  // some are, others not
    tookNone,  // none is: the store holds other texts, or still the replaced ones long enough after the change
    notYet,    // the replaced texts are still there, too soon after the change to say it was not taken
};

// Of one change.
Awaited awaitedOf(Change change);
// Of these changes; a push for none.
Awaited awaitedOf(const QList<Change>& changes);

// "Push not confirmed", "Creation not confirmed", "Removal not confirmed", "Changes not confirmed": as a title or a
// status of its own.
QString notConfirmedTitle(Awaited awaited);
// The same inside a line: "push not confirmed", …
QString notConfirmedInLine(Awaited awaited);
// "Push not confirmed: whether App Store Connect took the last push is not known yet": the push bar's spoken name.
QString notConfirmedWhether(Awaited awaited, const QString& store);
// "Creation not confirmed — the store never answered it. Quorvix pulls the app to find out.": of one locale.
QString notConfirmedNote(Change change, const QString& nextStep);
// "App Store Connect never answered the last push of 2 locales, so whether it took them is not known yet. Quorvix
// pulls the app to find out." in the words of the changes: `store` names who never answered (theStore() where the
// store is not named), `what` the locales ("de-DE", "2 locales"), `several` whether they are more than one, and
// `nextStep` ends it (pushcheck::nextStep).
QString neverAnswered(Awaited awaited, const QString& store, const QString& what, bool several,
                      const QString& nextStep);
// "The store", to begin neverAnswered where no store is named.
QString theStore();
// What an app's changes not confirmed are shown as together: those of its `locales` locales (of `kinds`), its new
// version alone when `version`, or changes when both wait.
Awaited shownAwaited(Awaited kinds, int locales, bool version);
// The texts that tell of them together: neverAnswered of the locales (`what` names them, "2 locales"), then `version`,
// what tells of its new version not confirmed (pushcheck::versionAwaiting), when not empty.
QString neverAnswered(Awaited kinds, const QString& store, const QString& what, int locales, const QString& nextStep,
                      const QString& version);

// A push asked for when every change of the app is in changes not confirmed: `codes` names their locales.
QString nothingToPushUntilKnown(Awaited awaited, const QString& store, const QString& codes, const QString& nextStep);
// The push service's refusal of the same: nothing was sent.
QString nothingSentUntilKnown(Awaited awaited, const QString& store, const QString& codes);
// The review's note on the locales it leaves out because their changes are not confirmed.
QString notInThisPush(Awaited awaited, const QString& store, const QString& codes, bool several,
                      const QString& nextStep);
// The line of a push's failure that names the locales whose answer never came: `counted` is "2 locales".
QString pushNotConfirmedLine(const QString& counted, const QString& codes);
// A Google Play push whose commit's answer never came; `several` whether `codes` are more than one.
QString playPushNotConfirmed(const QString& codes, bool several);

// A locale's change the store never answered keeps another from being sent for it until a pull tells.
QString localeChangeNotKnown(const QString& code, const QString& nextStep);
// The removal sheet's word when its own delete's answer never came.
QString removalNotKnown(const QString& code, const QString& nextStep);
// The creation sheets' word on a locale whose request's answer never came.
QString creationNotKnown(const QString& nextStep);
QString playCreationNotKnown(const QString& nextStep);
// Their word on it once a pull has settled it: `store` had made it (`kept`: the locale is here) with every text sent
// (none `leftToPush`) or some; or it had not made it at all.
QString creationSettled(const QString& store, bool kept, bool leftToPush);

// A new version's creation whose answer never came: while it waits for the pull that tells (`nextStep` says what is
// done to find out); when no pull could tell (`why` ends with a full stop); and once the pull that checked did not
// find the version.
QString versionUnconfirmed(const QString& version, const QString& nextStep);
QString versionNotKnown(const QString& version, const QString& why);
QString versionNotMade(const QString& version);

// A locale whose removal App Store Connect took for one half only (Localization::partlyRemovedAt): its name,
// subtitle and privacy policy URL are gone there, its version texts still listed. No push sends it (that would make
// again what the person removed), and removing it again finishes the removal. `what` names the locales ("de-DE",
// "2 locales"), `codes` their codes, `several` whether they are more than one.
// "Removal not finished": as a title or a status of its own; the same inside a line.
QString removalUnfinishedTitle();
QString removalUnfinishedInLine();
// "App Store Connect removed only part of de-DE: … Remove the locale again to finish."
QString removedInPart(const QString& store, const QString& what, bool several);
// The push bar's spoken name when nothing else is to push.
QString removalUnfinishedSpoken(const QString& store, bool several);
// The review's note on the locales it leaves out for it.
QString notInThisPushRemovedInPart(const QString& store, const QString& codes, bool several);
// A push asked for when every change of the app is in such locales.
QString nothingToPushRemovedInPart(const QString& store, const QString& codes, bool several);
// The push service's refusal of a push that names such a locale: nothing was sent.
QString nothingSentRemovedInPart(const QString& store, const QString& codes, bool several);
// The removal sheet's line under its title for such a locale: the removal finishes the one begun. `name` is the
// locale's language name.
QString finishesRemoval(const QString& name, const QString& code);

// What ends every text about not confirmed changes (pushcheck::nextStep): the pull that finds out; the pull again once
// the settle time has passed since the changes, after one soon after them found them not taken yet; the failure that
// kept the check from pulling.
QString pullsToFindOut();
QString pullsAgainLater(Awaited awaited);
QString versionPullsAgainLater();
QString couldNotPull(const QString& failure);
// Why a check could not pull: no credentials of the app's store are stored.
QString noCredentials(const QString& store);

} // namespace pushcheck
