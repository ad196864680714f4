/*
 * Condenses a locale's field health and sync flags into what one row shows. One pass over the
 * fields counts the missing, empty and over-long texts; those counts and the flags then decide the
 * dot, the badges and the score separately. The dot shows just the gravest condition, while the
 * badges name each one that applies.
 */
#include "markets/LocaleRailSnapshot.h"

#include "editor/LocaleHealth.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "sync/PushCheck.h"

#include <QStringList>

LocaleRailSnapshot LocaleRailSnapshot::of(const Localization& localization, Storefront storefront,
                                          const QString& primary)
{
    const LocaleHealth health(storefront, localization);
    int missing = 0;
    int empty = 0;
    int over = 0;
    for (const LocaleHealth::FieldSnapshot& field : health.fields()) {
        if (field.isEmpty()) {
            // A required empty text counts in both totals. With one of them, two optional empty
            // texts, one over-long text and unpushed edits, the score is 100 + 50 + 25 + 3 = 178.
            ++empty;
            if (field.isRequired)
                ++missing;
        }
        if (field.isOver())
            ++over;
    }
    const bool dirty = localization.isUnpushed();
    const bool unconfirmed = localization.awaitsPushCheck();
    // While a push awaits its check, an unfinished removal is not reported, so the two badges
    // never appear together.
    const bool partlyRemoved = !unconfirmed && localization.isPartlyRemoved();
    const bool outOfSync = localization.isOutOfSyncWithPrimary();

    LocaleRailSnapshot snapshot;
    snapshot.locale = localization.locale();
    snapshot.displayName = localenames::englishName(snapshot.locale);
    snapshot.flag = localeflag::flagEmoji(snapshot.locale);
    snapshot.isPrimary = snapshot.locale == primary;
    // The first match wins, so a locale with a missing text and unpushed edits is red, not orange.
    if (missing > 0 || over > 0 || partlyRemoved)
        snapshot.dotColor = ColorRole::Red;
    else if (dirty)
        snapshot.dotColor = ColorRole::Orange;
    else if (unconfirmed)
        snapshot.dotColor = ColorRole::Secondary;
    else if (outOfSync)
        snapshot.dotColor = ColorRole::Yellow;
    else
        snapshot.dotColor = ColorRole::Green;

    QStringList badges;
    if (missing > 0)
        badges << tr("%1 missing").arg(missing);
    if (over > 0)
        badges << tr("%1 over").arg(over);
    if (dirty)
        badges << tr("unpushed");
    // An awaited check gets a badge and perhaps the dot, but adds nothing to the score.
    if (unconfirmed)
        badges << pushcheck::notConfirmedInLine(pushcheck::awaitedOf(pushcheck::changeOf(localization)));
    if (partlyRemoved)
        badges << pushcheck::removalUnfinishedInLine();
    if (outOfSync)
        badges << tr("out of sync");
    // Left unset when there is no badge, which lets the help text say "all clean" and the
    // accessibility text "ready".
    if (!badges.isEmpty())
        snapshot.badgeSummary = badges.join(QStringLiteral(" · "));
    snapshot.helpText = tr("%1 — %2").arg(snapshot.displayName, snapshot.badgeSummary.value_or(tr("all clean")));
    // A removal to finish stands with the over-budget texts: the store holds half a locale until it is done.
    snapshot.healthScore = 100 * missing + 50 * over + (partlyRemoved ? 50 : 0) + (dirty ? 25 : 0) + (outOfSync ? 10 : 0)
        + empty;
    return snapshot;
}

QString LocaleRailSnapshot::accessibilityText() const
{
    QStringList parts{displayName};
    if (isPrimary)
        parts << tr("primary locale");
    parts << badgeSummary.value_or(tr("ready"));
    return parts.join(QStringLiteral(", "));
}
