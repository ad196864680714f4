/*
 * Builds the summary, detail and activity kind that tell of a change whose answer from the store
 * never came. The caller brings a verdict it has already reached, and nothing here judges a pull,
 * changes a record or writes to the log. Some functions word the moment the answer is missed or
 * found missing at the next start, others what a later pull found. In the second group, `settled`
 * chooses a local function by kind of change, and that function chooses the text by finding. No
 * state is kept between calls, so they may come in any order.
 */
#include "sync/PushCheckLogWords.h"

#include "platform/text/Text.h"
#include "sync/PushCheck.h"

#include <QCoreApplication>

namespace pushcheck {

namespace {

// Gives these free functions a `tr` with the translation context "PushCheck". Translations are
// looked up by context and source text together, so renaming the context, or rewording a sentence,
// loses the translations made for it.
struct LogWordsText {
    Q_DECLARE_TR_FUNCTIONS(PushCheck)
};

// Why a change not found by a pull soon after it stays not confirmed.
QString stillWaiting()
{
    // `kSettleAfter` is a count of minutes, now 5, so the number can go into the sentence as it
    // is. Were the constant declared in seconds, the same span would count 300 and the text would
    // speak of 300 minutes.
    const int minutes = int(kSettleAfter.count());
    // The placeholder is filled here, before the result goes into another sentence's own
    // placeholder. The callers therefore insert finished text with a single `arg`.
    return LogWordsText::tr("A store may take a change a while after its answer was given up, so it stays not "
                            "confirmed until a pull made %1 after it tells.")
        .arg(text::countedNoun(minutes, LogWordsText::tr("minute")));
}

// Takes no `several`, because its sentences speak of the push, which is one thing however many
// locales `codes` lists. With the store "Google Play" and the codes "de-DE, fr-FR", a finding of
// `took` gives "Google Play had taken the push of de-DE, fr-FR".
LogText settledPush(Finding finding, const QString& store, const QString& codes)
{
    switch (finding) {
    case Finding::took:
        // No kind is given for a change that went through, so the entry gets the one `LogText` has
        // by default. The less happy findings below name theirs.
        return {LogWordsText::tr("%1 had taken the push of %2").arg(store, codes),
                LogWordsText::tr("Its answer never came; the pull that checked found the pushed texts there.")};
    case Finding::tookPart:
        // The texts can be called unpushed again because settling clears the locale's mark, and a
        // marked locale is not counted as unpushed. The texts the store lacks still differ from
        // the baselines the pull brought.
        return {LogWordsText::tr("%1 had taken only part of the push of %2").arg(store, codes),
                LogWordsText::tr("Its answer never came, and the pull that checked found some of the pushed texts "
                                 "there but not the others; those are unpushed again."),
                ActivityKind::tookPart};
    case Finding::tookNone:
        return {LogWordsText::tr("%1 had not taken the push of %2").arg(store, codes),
                LogWordsText::tr("Its answer never came, and the pull that checked found none of the pushed texts "
                                 "there; those edits are unpushed again."),
                ActivityKind::notTaken};
    case Finding::notYet:
        // The kind is `unconfirmed` and not `notTaken`, since the locale keeps its mark after this
        // finding. For the same reason the text must not call the edits unpushed again, as the
        // `tookNone` text does.
        return {LogWordsText::tr("%1 had not taken the push of %2 yet").arg(store, codes),
                LogWordsText::tr("Its answer never came, and the pull soon after it still found the texts from "
                                 "before the push. %1")
                    .arg(stillWaiting()),
                ActivityKind::unconfirmed};
    }
    // Reached only by a value that no case names, which gives an empty entry. Leaving out a
    // `default` label lets a compiler that checks switches over enums point out an enumerator
    // added without a text.
    return {};
}

// Singular and plural are written out as whole sentences, not put together from pieces, so that a
// translator can inflect each one as the language needs. `several` has to agree with the number of
// locales named in `codes`, as nothing here counts them.
LogText settledCreation(Finding finding, const QString& store, const QString& codes, bool several)
{
    switch (finding) {
    case Finding::took:
        return {LogWordsText::tr("%1 had made %2").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came; the pull that checked found the locales there with "
                                           "the texts that were sent.")
                        : LogWordsText::tr("Its answer never came; the pull that checked found the locale there with "
                                           "the texts that were sent.")};
    case Finding::tookPart:
        // The locale exists at the store in this case, so what remains is an ordinary push of the
        // missing texts, not another creation.
        return {LogWordsText::tr("%1 had made only part of %2").arg(store, codes),
                LogWordsText::tr("Its answer never came, and the pull that checked found some of the texts that were "
                                 "sent but not the others; those are left to push."),
                ActivityKind::tookPart};
    case Finding::tookNone:
        return {LogWordsText::tr("%1 had not made %2").arg(store, codes),
                LogWordsText::tr("Its answer never came, and the pull that checked found none of the texts that were "
                                 "sent; they are left to push."),
                ActivityKind::notTaken};
    case Finding::notYet:
        return {LogWordsText::tr("%1 had not made %2 yet").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came, and the pull soon after it did not find the "
                                           "locales. %1")
                              .arg(stillWaiting())
                        : LogWordsText::tr("Its answer never came, and the pull soon after it did not find the locale. "
                                           "%1")
                              .arg(stillWaiting()),
                ActivityKind::unconfirmed};
    }
    return {};
}

// For a removal, `took` means that the pull no longer found the locale, and `tookNone` that it is
// still there. The findings thus read the other way round from a creation, where finding the
// locale is the success.
LogText settledRemoval(Finding finding, const QString& store, const QString& codes, bool several)
{
    switch (finding) {
    case Finding::took:
        // "Removed here too" describes what `settle` does with the local record. If that step
        // changes, this sentence has to change with it.
        return {LogWordsText::tr("%1 had removed %2").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came; the pull that checked found the locales gone, so "
                                           "they are removed here too.")
                        : LogWordsText::tr("Its answer never came; the pull that checked found the locale gone, so it "
                                           "is removed here too.")};
    case Finding::tookPart:
        // The two halves of a locale at App Store Connect are deleted separately. This text fits
        // one order only: the app-info half (name, subtitle, privacy policy URL) is gone and the
        // version half remains. Such a locale is held back from pushes until a removal finishes
        // it, which is why the user is told to remove it again.
        return {LogWordsText::tr("%1 had removed only part of %2").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came, and the pull that checked found their names, "
                                           "subtitles and privacy policy URLs gone but their version texts still "
                                           "there; no push sends them. Remove the locales again to finish.")
                        : LogWordsText::tr("Its answer never came, and the pull that checked found the name, subtitle "
                                           "and privacy policy URL gone but the version texts still there; no push "
                                           "sends it. Remove the locale again to finish."),
                ActivityKind::tookPart};
    case Finding::tookNone:
        return {LogWordsText::tr("%1 had not removed %2").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came, and the pull that checked found the locales still "
                                           "there; they stay as they were.")
                        : LogWordsText::tr("Its answer never came, and the pull that checked found the locale still "
                                           "there; it stays as it was."),
                ActivityKind::notTaken};
    case Finding::notYet:
        // Still finding the locale soon after the request proves nothing, as the store may yet
        // apply the delete. The entry therefore ends with the waiting sentence instead of saying
        // that the locale stays as it was.
        return {LogWordsText::tr("%1 had not removed %2 yet").arg(store, codes),
                several ? LogWordsText::tr("Their answer never came, and the pull soon after it still found the "
                                           "locales there. %1")
                              .arg(stillWaiting())
                        : LogWordsText::tr("Its answer never came, and the pull soon after it still found the locale "
                                           "there. %1")
                              .arg(stillWaiting()),
                ActivityKind::unconfirmed};
    }
    return {};
}

} // namespace

// `nextStep` is placed after a full stop, so it must be a complete sentence. It comes from the
// caller because it can differ: either what is done to find out, or why that could not be done.
// Inside this function the parameter hides the `pushcheck::nextStep` function.
LogText unanswered(Change change, const QString& what, bool several, const QString& store, const QString& nextStep)
{
    switch (change) {
    case Change::push:
        return {LogWordsText::tr("Push of %1 not confirmed").arg(what),
                LogWordsText::tr("%1's answer never came, so whether it took the changes is not known yet. %2")
                    .arg(store, nextStep),
                ActivityKind::unconfirmed};
    case Change::creation:
        return {LogWordsText::tr("Creation of %1 not confirmed").arg(what),
                several ? LogWordsText::tr("%1's answer never came, so whether it made them is not known yet. %2")
                              .arg(store, nextStep)
                        : LogWordsText::tr("%1's answer never came, so whether it made it is not known yet. %2")
                              .arg(store, nextStep),
                ActivityKind::unconfirmed};
    case Change::removal:
        return {LogWordsText::tr("Removal of %1 not confirmed").arg(what),
                several ? LogWordsText::tr("%1's answer never came, so whether it removed them is not known yet. %2")
                              .arg(store, nextStep)
                        : LogWordsText::tr("%1's answer never came, so whether it removed it is not known yet. %2")
                              .arg(store, nextStep),
                ActivityKind::unconfirmed};
    }
    return {};
}

// The summary names only the store, so the detail has to open with the codes. The commit is the
// step in question because Google Play publishes an edit's changes only when it is committed.
LogText playPushUnanswered(const QString& codes, bool several)
{
    return {LogWordsText::tr("Push to Google Play not confirmed"),
            several ? LogWordsText::tr("%1: the answer to the commit never came, so whether Google Play published them "
                                       "is not known yet; Quorvix pulls the app to find out.")
                          .arg(codes)
                    : LogWordsText::tr("%1: the answer to the commit never came, so whether Google Play published it "
                                       "is not known yet; Quorvix pulls the app to find out.")
                          .arg(codes),
                ActivityKind::unconfirmed};
}

// Unlike the push text above, this one names the locales in the summary and takes its closing
// sentence from the caller.
LogText playCreationUnanswered(const QString& codes, bool several, const QString& nextStep)
{
    return {LogWordsText::tr("Creation of %1 not confirmed").arg(codes),
            several ? LogWordsText::tr("Google Play's answer to the commit never came, so whether it published them is "
                                       "not known yet. %1")
                          .arg(nextStep)
                    : LogWordsText::tr("Google Play's answer to the commit never came, so whether it published it is "
                                       "not known yet. %1")
                          .arg(nextStep),
                ActivityKind::unconfirmed};
}

LogText versionUnanswered(const QString& version)
{
    return {LogWordsText::tr("Creation of version %1 not confirmed").arg(version),
            LogWordsText::tr("App Store Connect's answer never came, so whether it made the version is not known yet; "
                             "Quorvix pulls the app to find out."),
            ActivityKind::unconfirmed};
}

// For a change found still under way at the next start, when the program ended between sending and
// the answer. The cause differs from that in `unanswered`, where the program was running and got
// no answer. The closing sentence is fixed here, so the caller passes none.
LogText cutOff(Change change, const QString& codes, bool several, const QString& store)
{
    switch (change) {
    case Change::push:
        return {LogWordsText::tr("Push of %1 not confirmed").arg(codes),
                LogWordsText::tr("Quorvix ended after sending it and before %1 answered, so whether it took the "
                                 "changes is not known yet; Quorvix pulls the app to find out.")
                    .arg(store),
                ActivityKind::unconfirmed};
    case Change::creation:
        return {LogWordsText::tr("Creation of %1 not confirmed").arg(codes),
                several ? LogWordsText::tr("Quorvix ended after sending it and before %1 answered, so whether it made "
                                           "them is not known yet; Quorvix pulls the app to find out.")
                              .arg(store)
                        : LogWordsText::tr("Quorvix ended after sending it and before %1 answered, so whether it made "
                                           "it is not known yet; Quorvix pulls the app to find out.")
                              .arg(store),
                ActivityKind::unconfirmed};
    case Change::removal:
        return {LogWordsText::tr("Removal of %1 not confirmed").arg(codes),
                several ? LogWordsText::tr("Quorvix ended after sending it and before %1 answered, so whether it "
                                           "removed them is not known yet; Quorvix pulls the app to find out.")
                              .arg(store)
                        : LogWordsText::tr("Quorvix ended after sending it and before %1 answered, so whether it "
                                           "removed it is not known yet; Quorvix pulls the app to find out.")
                              .arg(store),
                ActivityKind::unconfirmed};
    }
    return {};
}

LogText versionCutOff(const QString& version)
{
    return {LogWordsText::tr("Creation of version %1 not confirmed").arg(version),
            LogWordsText::tr("Quorvix ended after sending it and before App Store Connect answered, so whether it made "
                             "the version is not known yet; Quorvix pulls the app to find out."),
            ActivityKind::unconfirmed};
}

// The one way from outside to the three local functions above. For example, a removal of "de-DE"
// at App Store Connect with the finding `notYet` goes to `settledRemoval` and gives "App Store
// Connect had not removed de-DE yet", with the kind `unconfirmed`.
LogText settled(Change change, Finding finding, const QString& store, const QString& codes, bool several)
{
    switch (change) {
    case Change::push: return settledPush(finding, store, codes);
    case Change::creation: return settledCreation(finding, store, codes, several);
    case Change::removal: return settledRemoval(finding, store, codes, several);
    }
    return {};
}

LogText versionSettled(Finding finding, const QString& version)
{
    switch (finding) {
    case Finding::took:
    // A version is either among those the pull read or not, so there is no partial result to word,
    // and `tookPart` shares the text of `took`.
    case Finding::tookPart:
        return {LogWordsText::tr("App Store Connect had made version %1").arg(version),
                LogWordsText::tr("Its answer never came; the pull that checked found the version there.")};
    case Finding::tookNone:
        return {LogWordsText::tr("App Store Connect had not made version %1").arg(version),
                LogWordsText::tr("Its answer never came, and the pull that checked did not find the version."),
                ActivityKind::notTaken};
    case Finding::notYet:
        return {LogWordsText::tr("App Store Connect had not made version %1 yet").arg(version),
                LogWordsText::tr("Its answer never came, and the pull soon after it did not find the version. %1")
                    .arg(stillWaiting()),
                ActivityKind::unconfirmed};
    }
    return {};
}

// `why` tells two endings apart. Without a value, the second delete never went out; with one, it
// was sent or tried and failed for that reason.
LogText removalLeftHalfDone(const QString& code, const QString& appName, const QString& store,
                            const std::optional<QString>& why)
{
    const QString summary = LogWordsText::tr("Removed only part of %1 from %2").arg(code, appName);
    // Tests whether a reason was passed, not whether it has any text. An empty string still counts
    // as a failure, and the detail would then end right after "failed:".
    if (!why) {
        return {summary, LogWordsText::tr("%1 deleted its name, subtitle and privacy policy URL, and the removal stopped "
                                          "before the delete of its version texts went out, so they are still there "
                                          "and no push sends the locale. Remove it again to finish.")
                             .arg(store),
                ActivityKind::tookPart};
    }
    // The reason comes last and nothing follows it, so its own punctuation closes the entry.
    return {summary, LogWordsText::tr("%1 deleted its name, subtitle and privacy policy URL, but its version texts are "
                                      "still there and no push sends the locale. Remove it again to finish. The delete "
                                      "of its version texts failed: %2")
                         .arg(store, *why),
            ActivityKind::tookPart};
}

// For a locale already known to be half removed, of which a later pull finds nothing left. It is
// told as a finished removal, so it names no kind, like the `took` texts.
LogText removalFinishedAtStore(const QString& code, const QString& appName, const QString& store)
{
    return {LogWordsText::tr("Removed %1 from %2").arg(code, appName),
            LogWordsText::tr("Its removal was not finished, and the pull that followed found none of it left at %1, so "
                             "it is removed here too.")
                .arg(store)};
}

} // namespace pushcheck
