/*
 * Turns an app's locales and its awaited version into the numbers and sentences that its sidebar
 * row shows. pendingCounts gathers the facts in one struct, and the help functions word them,
 * leaving the sentences about unanswered or half-done pushes to pushcheck. Nothing is cached here,
 * so the counts are as fresh as the last call.
 */
#include "app/sidebar/AppRowFacts.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"

#include <QCoreApplication>

namespace approw {

namespace {

struct RowText {
    Q_DECLARE_TR_FUNCTIONS(AppRow)
};

} // namespace

PendingCounts pendingCounts(const AppRecord& app)
{
    PendingCounts counts;
    // The order of the tests decides where a locale counts: one that has edits and also awaits its
    // check adds 1 to unconfirmed and nothing to unpushed.
    for (const Localization* localization : app.localizations()) {
        if (localization->awaitsPushCheck())
            ++counts.unconfirmed;
        else if (localization->isPartlyRemoved())
            ++counts.partlyRemoved;
        else if (localization->isDirty())
            ++counts.unpushed;
    }
    // Counted outside the chain above, so a locale can be both out of sync and in one of the other
    // three counts.
    counts.outOfSync = int(Localization::outOfSyncWithPrimaryCount(app));
    if (counts.unconfirmed > 0) {
        counts.checkNextStep = pushcheck::nextStep(app);
        counts.unconfirmedKinds = pushcheck::awaited(app);
    }
    // Read even when no locale is unconfirmed, since a version can await its answer alone.
    counts.unconfirmedVersion = pushcheck::versionAwaiting(app).value_or(QString());
    return counts;
}

QString unpushedHelp(int count)
{
    // The singular and plural sentences are chosen here rather than by a translation's plural
    // forms, so the text is right with no translation loaded; %n becomes the count in both.
    const QString text = count == 1
        ? RowText::tr("%n locale has edits that haven't been pushed to the store yet — open this app and click Push.",
                      nullptr, count)
        : RowText::tr("%n locales have edits that haven't been pushed to the store yet — open this app and click "
                      "Push.",
                      nullptr, count);
    return text;
}

QString outOfSyncHelp(int count)
{
    return count == 1
        ? RowText::tr("%n locale hasn't been refreshed since the primary locale changed — translations may be out "
                      "of sync.",
                      nullptr, count)
        : RowText::tr("%n locales haven't been refreshed since the primary locale changed — translations may be "
                      "out of sync.",
                      nullptr, count);
}

QString unconfirmedHelp(int count, pushcheck::Awaited kinds, const QString& nextStep)
{
    return pushcheck::neverAnswered(kinds, pushcheck::theStore(), text::countedNoun(count, RowText::tr("locale")),
                                    count != 1, nextStep);
}

int unconfirmedCount(const PendingCounts& counts)
{
    // Two unconfirmed locales and an unconfirmed version give 3; the version adds 1 at most.
    return counts.unconfirmed + (counts.unconfirmedVersion.isEmpty() ? 0 : 1);
}

QString unconfirmedHelp(const PendingCounts& counts)
{
    return pushcheck::neverAnswered(counts.unconfirmedKinds, pushcheck::theStore(),
                                    text::countedNoun(counts.unconfirmed, RowText::tr("locale")), counts.unconfirmed,
                                    counts.checkNextStep, counts.unconfirmedVersion);
}

QString partlyRemovedHelp(int count)
{
    return pushcheck::removedInPart(pushcheck::theStore(), text::countedNoun(count, RowText::tr("locale")), count != 1);
}

QString initial(const QString& name)
{
    // Segmenting reads the whole text it is given; the first character is in the name's head, however long
    // the stored name is.
    return text::graphemePrefix(name.left(64), 1).toUpper();
}

} // namespace approw
