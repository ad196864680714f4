/*
 * Judges an app's locales in one pass, either into the issue sets themselves or into counts that
 * form a cheap change key. key does the formatting alone, so a caller that keeps its own counts
 * gets the same text as keyOf.
 */
#include "editor/AttentionSets.h"

#include "editor/LocaleHealth.h"
#include "editor/LocaleOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QHash>

AttentionSets AttentionSets::of(const AppRecord& app)
{
    AttentionSets sets;
    const Storefront store = app.storefront();
    for (const Localization* loc : app.localizations()) {
        const LocaleHealth health(store, *loc);
        const bool missing = health.missesRequired();
        if (missing)
            sets.missingRequiredLocales.append(loc->locale());
        // One reason is enough, and a locale with several still enters the set once.
        if (loc->isDirty() || loc->isHeldFromPush() || loc->isOutOfSyncWithPrimary() || missing
            || health.overLimitCount() > 0)
            sets.attentionLocales.insert(loc->locale());
    }
    localeorder::sortCodes(sets.missingRequiredLocales, app.primaryLocale());
    return sets;
}

QString AttentionSets::keyOf(const AppRecord& app)
{
    qsizetype dirty = 0, missing = 0, over = 0;
    const Storefront store = app.storefront();
    for (const Localization* loc : app.localizations()) {
        const LocaleHealth health(store, *loc);
        dirty += loc->isDirty() ? 1 : 0;
        missing += health.missesRequired() ? 1 : 0;
        over += health.overLimitCount() > 0 ? 1 : 0;
    }
    return key(app, app.localizations().size(), dirty, Localization::outOfSyncWithPrimaryCount(app), missing, over);
}

QString AttentionSets::key(const AppRecord& app, qsizetype locales, qsizetype dirty, qsizetype outOfSync,
                           qsizetype missingRequired, qsizetype overLimit)
{
    // The first number hashes the object's address, so it is good only within one run of the
    // program. Twelve locales, two dirty and one missing a text end the key in "-12-2-0-1-0".
    return QStringLiteral("%1-%2-%3-%4-%5-%6")
        .arg(qHash(&app))
        .arg(locales)
        .arg(dirty)
        .arg(outOfSync)
        .arg(missingRequired)
        .arg(overLimit);
}
