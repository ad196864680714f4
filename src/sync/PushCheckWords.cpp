/*
 * Builds the sentences people read about store changes whose answer never came, and about removals
 * the store took only in part. The changes are first reduced to one Awaited by awaitedOf and,
 * where a new version may wait too, shownAwaited; the other functions pick a whole translatable
 * sentence by that value and fill in store, locales and version. Many end with a nextStep, itself
 * a finished sentence such as pullsToFindOut, pullsAgainLater or couldNotPull return. Nothing is
 * kept between calls: each looks its text up again, so it follows the translation installed at
 * that moment.
 */
#include "sync/PushCheckWords.h"

#include "platform/text/Text.h"
#include "sync/PushCheck.h"

#include <QCoreApplication>
#include <QStringList>

namespace pushcheck {

namespace {

// Gives the free functions below a tr() whose translation context is "PushCheck". Translations are
// found by this context and the exact source text, so changing either one leaves the existing
// translations unmatched until they are updated.
struct WordsText {
    Q_DECLARE_TR_FUNCTIONS(PushCheck)
};

// The wait is read from kSettleAfter rather than written into the sentences, so they follow the
// constant. Its bare count is labelled as minutes here: giving the constant another unit would
// need a change in this function too.
QString settleWait()
{
    return text::countedNoun(kSettleAfter.count(), WordsText::tr("minute"));
}

} // namespace

// Maps one kind to its namesake. Awaited::version and Awaited::mixed never come from here, since a
// Change is always about one locale.
Awaited awaitedOf(Change change)
{
    switch (change) {
    case Change::push: return Awaited::push;
    case Change::creation: return Awaited::creation;
    case Change::removal: return Awaited::removal;
    }
    // Reached only by a value outside the enum. With no default label in the switch, a compiler
    // can warn when a new kind is added and not handled.
    return Awaited::push;
}

// One kind stays itself and differing kinds become mixed: {removal, removal} gives removal, {push,
// removal} gives mixed. The order and number of changes do not matter otherwise. An app's new
// version cannot show up in this result; shownAwaited adds it.
Awaited awaitedOf(const QList<Change>& changes)
{
    if (changes.isEmpty())
        return Awaited::push;
    const Change first = changes.first();
    // One change that differs from the first is enough to settle the answer, so the loop stops
    // there; getting past it means all are equal and the first speaks for them.
    for (Change change : changes) {
        if (change != first)
            return Awaited::mixed;
    }
    return awaitedOf(first);
}

// Takes no store or locale, so it fits a place that names them elsewhere. A value outside the enum
// gives an empty string.
QString notConfirmedTitle(Awaited awaited)
{
    switch (awaited) {
    case Awaited::push: return WordsText::tr("Push not confirmed");
    case Awaited::creation: return WordsText::tr("Creation not confirmed");
    case Awaited::removal: return WordsText::tr("Removal not confirmed");
    case Awaited::version: return WordsText::tr("Version not confirmed");
    case Awaited::mixed: return WordsText::tr("Changes not confirmed");
    }
    return {};
}

// Kept as texts of their own instead of lowering the first letter of the titles: a translation may
// differ in more than that, as German keeps its nouns capitalised inside a line.
QString notConfirmedInLine(Awaited awaited)
{
    switch (awaited) {
    case Awaited::push: return WordsText::tr("push not confirmed");
    case Awaited::creation: return WordsText::tr("creation not confirmed");
    case Awaited::removal: return WordsText::tr("removal not confirmed");
    case Awaited::version: return WordsText::tr("version not confirmed");
    case Awaited::mixed: return WordsText::tr("changes not confirmed");
    }
    return {};
}

// The store stands in the middle of these sentences, so it has to be a name that reads well there.
QString notConfirmedWhether(Awaited awaited, const QString& store)
{
    switch (awaited) {
    // Push leaves the switch for the return at the end, which thereby also serves as the fallback
    // for a value outside the enum. The longer functions below use the same shape.
    case Awaited::push: break;
    case Awaited::creation:
        return WordsText::tr("Creation not confirmed: whether %1 took the creation is not known yet").arg(store);
    case Awaited::removal:
        return WordsText::tr("Removal not confirmed: whether %1 took the removal is not known yet").arg(store);
    case Awaited::version:
        return WordsText::tr("Version not confirmed: whether %1 made the new version is not known yet").arg(store);
    case Awaited::mixed:
        return WordsText::tr("Changes not confirmed: whether %1 took the last changes is not known yet").arg(store);
    }
    return WordsText::tr("Push not confirmed: whether %1 took the last push is not known yet").arg(store);
}

// Speaks of "the store" without naming it and takes a Change, not an Awaited, so it has no wording
// for a version or for mixed kinds.
QString notConfirmedNote(Change change, const QString& nextStep)
{
    switch (change) {
    case Change::push: break;
    case Change::creation:
        return WordsText::tr("Creation not confirmed — the store never answered it. %1").arg(nextStep);
    case Change::removal:
        return WordsText::tr("Removal not confirmed — the store never answered it. %1").arg(nextStep);
    }
    return WordsText::tr("Push not confirmed — the store never answered it. %1").arg(nextStep);
}

// The caller decides `several`; it is not worked out from `what`, so the two must agree. "App
// Store Connect", "de-DE" and false for a push give "App Store Connect never answered the last
// push of de-DE, so whether it took it is not known yet.", followed by nextStep.
QString neverAnswered(Awaited awaited, const QString& store, const QString& what, bool several,
                      const QString& nextStep)
{
    switch (awaited) {
    case Awaited::push:
        // The values go into one arg() call, which replaces all the markers in a single pass.
        // Chained calls would search the text already filled in, so a "%2" inside a name or a
        // failure message would be replaced as well.
        return several
            ? WordsText::tr("%1 never answered the last push of %2, so whether it took them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the last push of %2, so whether it took it is not known yet. %3")
                  .arg(store, what, nextStep);
    case Awaited::creation:
        return several
            ? WordsText::tr("%1 never answered the creation of %2, so whether it made them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the creation of %2, so whether it made it is not known yet. %3")
                  .arg(store, what, nextStep);
    case Awaited::removal:
        return several
            ? WordsText::tr("%1 never answered the removal of %2, so whether it removed them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the removal of %2, so whether it removed it is not known yet. %3")
                  .arg(store, what, nextStep);
    // `several` is not read here: a version is always one, and its sentence has no plural form.
    case Awaited::version:
        // `what` is the version string.
        return WordsText::tr("%1 never answered the creation of version %2, so whether it made it is not known yet. %3")
            .arg(store, what, nextStep);
    case Awaited::mixed:
        // Of several kinds, so of several locales.
        return WordsText::tr("%1 never answered the last changes of %2, so whether it made them is not known yet. %3")
            .arg(store, what, nextStep);
    }
    return {};
}

// Capitalised because it opens the sentence in neverAnswered. It would read wrongly where the
// store comes later, as in notConfirmedWhether.
QString theStore()
{
    return WordsText::tr("The store");
}

// With a version waiting, the kinds of the locales no longer count: push with 2 locales and a
// version gives mixed, and 0 locales with a version gives version. Without a version, `kinds`
// comes back as it is and `locales` is not looked at.
Awaited shownAwaited(Awaited kinds, int locales, bool version)
{
    if (!version)
        return kinds;
    return locales > 0 ? Awaited::mixed : Awaited::version;
}

// Joins up to two finished sentences, the locales' first. `version` is such a sentence and not a
// version number, and `kinds` is the kind of the locales alone: Awaited::version passed here would
// word the locales as a version. With no locales and an empty `version` the result is empty.
QString neverAnswered(Awaited kinds, const QString& store, const QString& what, int locales, const QString& nextStep,
                      const QString& version)
{
    QStringList said;
    // The count is above zero here, so `locales != 1` means more than one: 1 picks the singular
    // sentence, 2 the plural.
    if (locales > 0)
        said << neverAnswered(kinds, store, what, locales != 1, nextStep);
    if (!version.isEmpty())
        said << version;
    return said.join(u' ');
}

// The locales are %1 and the store is %2, the reverse of the parameter order. Both are strings, so
// the compiler would not notice a swap in arg().
QString nothingToPushUntilKnown(Awaited awaited, const QString& store, const QString& codes, const QString& nextStep)
{
    switch (awaited) {
    case Awaited::push: break;
    case Awaited::creation:
        // The adjacent literals are joined before tr() sees them, so the space at the end of the
        // first piece is part of the text. Where the split falls does not matter to translations;
        // the joined wording does.
        return WordsText::tr("Every change of this app is in the creation of %1, which %2 never answered, so there is "
                             "nothing to push until what it holds is known. %3")
            .arg(codes, store, nextStep);
    case Awaited::removal:
        return WordsText::tr("Every change of this app is in the removal of %1, which %2 never answered, so there is "
                             "nothing to push until what it holds is known. %3")
            .arg(codes, store, nextStep);
    case Awaited::version:  // not of a locale: told as changes
    case Awaited::mixed:
        return WordsText::tr("Every change of this app is in the last changes of %1, which %2 never answered, so "
                             "there is nothing to push until what it holds is known. %3")
            .arg(codes, store, nextStep);
    }
    return WordsText::tr("Every change of this app is in the last push of %1, which %2 never answered, so there is "
                         "nothing to push until what it holds is known. %3")
        .arg(codes, store, nextStep);
}

// Takes no nextStep: a refusal ends with its own fixed instruction, to refresh and then push what
// is left. Here the store is %1 and the locales %2, unlike in nothingToPushUntilKnown.
QString nothingSentUntilKnown(Awaited awaited, const QString& store, const QString& codes)
{
    switch (awaited) {
    case Awaited::push: break;
    case Awaited::creation:
        return WordsText::tr("Nothing was sent: %1 never answered the creation of %2, so what it holds is not known "
                             "yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    case Awaited::removal:
        return WordsText::tr("Nothing was sent: %1 never answered the removal of %2, so what it holds is not known "
                             "yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    case Awaited::version:  // not of a locale: told as changes
    case Awaited::mixed:
        return WordsText::tr("Nothing was sent: %1 never answered the last changes of %2, so what it holds is not "
                             "known yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    }
    return WordsText::tr("Nothing was sent: %1 never answered the last push of %2, so what it holds is not known "
                         "yet. Refresh the app to find out, then push what is still unpushed.")
        .arg(store, codes);
}

// The list of locales is a sentence of its own and the store opens the next one, so the words
// after it must refer back to the list with "its" or "their"; that is what `several` chooses.
QString notInThisPush(Awaited awaited, const QString& store, const QString& codes, bool several,
                      const QString& nextStep)
{
    switch (awaited) {
    case Awaited::push: break;
    case Awaited::creation:
        return several ? WordsText::tr("Not in this push: %1. %2 never answered their creation, so whether it made "
                                       "them is not known yet. %3")
                             .arg(codes, store, nextStep)
                       : WordsText::tr("Not in this push: %1. %2 never answered its creation, so whether it made it "
                                       "is not known yet. %3")
                             .arg(codes, store, nextStep);
    case Awaited::removal:
        return several ? WordsText::tr("Not in this push: %1. %2 never answered their removal, so whether it removed "
                                       "them is not known yet. %3")
                             .arg(codes, store, nextStep)
                       : WordsText::tr("Not in this push: %1. %2 never answered its removal, so whether it removed it "
                                       "is not known yet. %3")
                             .arg(codes, store, nextStep);
    // `several` is not read for these two: the sentence is plural only, as changes of more than
    // one kind belong to more than one locale.
    case Awaited::version:  // not of a locale: told as changes
    case Awaited::mixed:
        return WordsText::tr("Not in this push: %1. %2 never answered their last changes, so whether it made them is "
                             "not known yet. %3")
            .arg(codes, store, nextStep);
    }
    return several ? WordsText::tr("Not in this push: %1. %2 never answered their last push, so whether it took them "
                                   "is not known yet. %3")
                         .arg(codes, store, nextStep)
                   : WordsText::tr("Not in this push: %1. %2 never answered its last push, so whether it took it is "
                                   "not known yet. %3")
                         .arg(codes, store, nextStep);
}

// `counted` follows straight after "Not confirmed", so "2 locales" and "de-DE, fr-FR" begin the
// line as "Not confirmed 2 locales: de-DE, fr-FR." The number and the list both come from the
// caller and have to match.
QString pushNotConfirmedLine(const QString& counted, const QString& codes)
{
    return WordsText::tr("Not confirmed %1: %2. App Store Connect's answer never came, so whether it took the changes "
                         "is not known yet.")
        .arg(counted, codes);
}

// Speaks of the commit, since that is the request whose answer is missing, and leaves out what
// happens next; a caller that wants to say so adds it.
QString playPushNotConfirmed(const QString& codes, bool several)
{
    return several ? WordsText::tr("Google Play push not confirmed: the answer to the commit of %1 never came, so "
                                   "whether Google Play published them is not known yet.")
                         .arg(codes)
                   : WordsText::tr("Google Play push not confirmed: the answer to the commit of %1 never came, so "
                                   "whether Google Play published it is not known yet.")
                         .arg(codes);
}

// Names no kind of change, so the same sentence serves a push, a creation or a removal of the
// locale.
QString localeChangeNotKnown(const QString& code, const QString& nextStep)
{
    return WordsText::tr("Whether App Store Connect took the last change of %1 is not known yet, and nothing is sent "
                         "for it until that is known. %2")
        .arg(code, nextStep);
}

// Says that the locale stays here, because a removal with an unknown outcome must not look as if
// it were done.
QString removalNotKnown(const QString& code, const QString& nextStep)
{
    return WordsText::tr("App Store Connect's answer never came, so whether it removed %1 is not known yet, and it "
                         "stays here until that is known. %2")
        .arg(code, nextStep);
}

// Takes no code: "this locale" relies on the text being shown beside the locale it is about.
QString creationNotKnown(const QString& nextStep)
{
    return WordsText::tr("App Store Connect's answer never came, so whether it made this locale is not known yet, and "
                         "it is not sent again until that is known. %1")
        .arg(nextStep);
}

// Separate from creationNotKnown because on Google Play the missing answer is that of the commit,
// which publishes, and the thing created is called a language.
QString playCreationNotKnown(const QString& nextStep)
{
    return WordsText::tr("Google Play's answer to the commit never came, so whether it published this language is not "
                         "known yet, and it is not sent again until that is known. %1")
        .arg(nextStep);
}

// Three outcomes from two flags. Not kept means not made; kept with texts left means settled with
// something to push; kept with nothing left means made in full.
QString creationSettled(const QString& store, bool kept, bool leftToPush)
{
    // Tested first, so `leftToPush` has no effect for a locale that was not made.
    if (!kept)
        return WordsText::tr("The pull that checked found that %1 had not made it.").arg(store);
    if (leftToPush)
        return WordsText::tr("The pull that checked has settled it: the texts %1 does not hold are left to push.")
            .arg(store);
    return WordsText::tr("%1 had made it: the pull that checked found it there, and it is kept here.").arg(store);
}

// The first of three texts on one missing answer: this one while a pull is still to come,
// versionNotKnown when the pull failed, versionNotMade when it ran and found no version.
QString versionUnconfirmed(const QString& version, const QString& nextStep)
{
    return WordsText::tr("App Store Connect's answer to the creation of version %1 never came, so whether it made it "
                         "is not known yet. %2")
        .arg(version, nextStep);
}

// `why` stands between a colon and a further sentence, so it has to read as the end of one and the
// start of none; noCredentials has that form.
QString versionNotKnown(const QString& version, const QString& why)
{
    return WordsText::tr("App Store Connect's answer to the creation of version %1 never came, so whether it made it "
                         "is not known yet, and Quorvix could not pull the app to find out: %2 Refresh the app to see.")
        .arg(version, why);
}

// States a result instead of a doubt, so it may be used only after a pull that could have seen the
// version. That is also why it can suggest creating it again.
QString versionNotMade(const QString& version)
{
    return WordsText::tr("App Store Connect's answer to the creation of version %1 never came, and the pull that "
                         "checked did not find the version: it was not made. Create it again if it is still wanted.")
        .arg(version);
}

QString removalUnfinishedTitle()
{
    return WordsText::tr("Removal not finished");
}

QString removalUnfinishedInLine()
{
    return WordsText::tr("removal not finished");
}

// Lists what is gone and what remains, so that the advice to remove again makes sense: the version
// texts are the half still to be deleted.
QString removedInPart(const QString& store, const QString& what, bool several)
{
    return several ? WordsText::tr("%1 removed only part of %2: their names, subtitles and privacy policy URLs are "
                                   "gone, their version texts are still there. Remove the locales again to finish.")
                         .arg(store, what)
                   : WordsText::tr("%1 removed only part of %2: its name, subtitle and privacy policy URL are gone, its "
                                   "version texts are still there. Remove the locale again to finish.")
                         .arg(store, what);
}

// A short form for a spoken name: it gives neither the locales nor the way to finish, which
// removedInPart does.
QString removalUnfinishedSpoken(const QString& store, bool several)
{
    return several ? WordsText::tr("Removal not finished: %1 still holds part of locales that were removed").arg(store)
                   : WordsText::tr("Removal not finished: %1 still holds part of a locale that was removed").arg(store);
}

// Gives the reason along with the omission: pushing the locale would create again the half the
// store has already deleted. The arguments are swapped on purpose, as the locales come first in
// the sentence.
QString notInThisPushRemovedInPart(const QString& store, const QString& codes, bool several)
{
    return several ? WordsText::tr("Not in this push: %1. %2 removed only part of them, and a push would make again "
                                   "what was removed. Remove them again to finish.")
                         .arg(codes, store)
                   : WordsText::tr("Not in this push: %1. %2 removed only part of it, and a push would make again what "
                                   "was removed. Remove it again to finish.")
                         .arg(codes, store);
}

// Meant for the case where nothing else is left to push; with other changes waiting, its opening
// words would be untrue and notInThisPushRemovedInPart fits instead.
QString nothingToPushRemovedInPart(const QString& store, const QString& codes, bool several)
{
    return several ? WordsText::tr("Every change of this app is in %1, which %2 removed only in part, so there is "
                                   "nothing to push: a push would make again what was removed. Remove them again to "
                                   "finish.")
                         .arg(codes, store)
                   : WordsText::tr("Every change of this app is in %1, which %2 removed only in part, so there is "
                                   "nothing to push: a push would make again what was removed. Remove it again to "
                                   "finish.")
                         .arg(codes, store);
}

// Here the store is %1 and the locales %2, so the arguments keep the parameter order, unlike in
// the two functions above.
QString nothingSentRemovedInPart(const QString& store, const QString& codes, bool several)
{
    return several ? WordsText::tr("Nothing was sent: %1 removed only part of %2, and a push would make again what was "
                                   "removed. Remove them again to finish.")
                         .arg(store, codes)
                   : WordsText::tr("Nothing was sent: %1 removed only part of %2, and a push would make again what was "
                                   "removed. Remove it again to finish.")
                         .arg(store, codes);
}

// Warns before the last step: the version texts are what the store still holds of the locale, and
// this delete takes them too.
QString finishesRemoval(const QString& name, const QString& code)
{
    return WordsText::tr("Finishes the removal of %1 (%2): App Store Connect has deleted its name, subtitle and privacy "
                         "policy URL, and this deletes its version texts too — this cannot be undone.")
        .arg(name, code);
}

QString pullsToFindOut()
{
    return WordsText::tr("Quorvix pulls the app to find out.");
}

// For the time after a pull that came too soon to tell. Each sentence says what that pull saw,
// which differs by kind: texts from before a push, a creation not found, or a locale half still
// listed after a removal.
QString pullsAgainLater(Awaited awaited)
{
    switch (awaited) {
    case Awaited::push: break;
    // Shares the text of versionPullsAgainLater, so a version is told alike whether the caller
    // goes by an Awaited or asks for it directly.
    case Awaited::version: return versionPullsAgainLater();
    case Awaited::creation:
        return WordsText::tr("The last pull did not find the creation taken yet, and the store may take it a little "
                             "later; Quorvix pulls the app again %1 after the creation to find out.")
            .arg(settleWait());
    case Awaited::removal:
        return WordsText::tr("The last pull still found what the removal removes, and the store may take it a little "
                             "later; Quorvix pulls the app again %1 after the removal to find out.")
            .arg(settleWait());
    case Awaited::mixed:
        return WordsText::tr("The last pull did not find every change taken yet, and the store may take them a little "
                             "later; Quorvix pulls the app again %1 after the changes to find out.")
            .arg(settleWait());
    }
    return WordsText::tr("The last pull still found the texts from before it, and the store may take it a little "
                         "later; Quorvix pulls the app again %1 after the push to find out.")
        .arg(settleWait());
}

// The wait is counted from the request, since with no answer that is the only moment known.
QString versionPullsAgainLater()
{
    return WordsText::tr("The last pull did not find the version yet, and App Store Connect may make it a little "
                         "later; Quorvix pulls the app again %1 after the request to find out.")
        .arg(settleWait());
}

// `failure` follows a colon and ends the text, so it brings its own punctuation; nothing is added
// after it.
QString couldNotPull(const QString& failure)
{
    return WordsText::tr("Quorvix could not pull the app to find out: %1").arg(failure);
}

// Begins in lower case because it is put after a colon: inside couldNotPull, with "Google Play",
// it continues "to find out: no Google Play credentials are stored." and then says how to go on.
QString noCredentials(const QString& store)
{
    return WordsText::tr("no %1 credentials are stored. Add them in Settings, then refresh the app.").arg(store);
}

} // namespace pushcheck
