/*
 * Tracks which locale cards are open and adjusts the list's filter; open cards are held as locale
 * codes, so the set keeps no pointer to a record between calls.
 */
#include "editor/LocaleListState.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <algorithm>

void LocaleListState::seedExpansion(const AppRecord& app, bool force)
{
    // Once seeded, an unforced call changes nothing, so a card closed since then stays closed.
    if (didSeedExpansion && !force)
        return;
    // A forced run starts from the open cards and only adds, yet it reopens a primary or dirty
    // locale that was closed by hand.
    QSet<QString> seeded = force ? expandedLocales : QSet<QString>();
    for (const Localization* loc : app.localizations()) {
        if (loc->locale() == app.primaryLocale() || loc->isDirty() || loc->isOutOfSyncWithPrimary())
            seeded.insert(loc->locale());
    }
    expandedLocales = seeded;
    didSeedExpansion = true;
}

void LocaleListState::toggleExpansion(const QString& code)
{
    // remove() returns false when the code was not in the set, meaning the card was closed and
    // must open.
    if (!expandedLocales.remove(code))
        expandedLocales.insert(code);
}

void LocaleListState::expandAllVisible(const QList<Localization*>& visible)
{
    expandedLocales.clear();
    for (const Localization* loc : visible)
        expandedLocales.insert(loc->locale());
}

bool LocaleListState::allVisibleExpanded(const QList<Localization*>& visible) const
{
    if (visible.isEmpty())
        return true;
    if (expandedLocales.isEmpty())
        return false;
    // Open cards outside the visible list have no influence here.
    return std::all_of(visible.cbegin(), visible.cend(),
                       [this](const Localization* loc) { return expandedLocales.contains(loc->locale()); });
}

void LocaleListState::clearFilters()
{
    filter.setSearchQuery(QString());
    filter.needsAttentionOnly = false;
}

void LocaleListState::expandAndFilterTo(const QList<Localization*>& locales)
{
    for (const Localization* loc : locales)
        expandedLocales.insert(loc->locale());
    filter.needsAttentionOnly = true;
}

QList<Localization*> LocaleListState::localesOf(const AppRecord& app, const QStringList& codes)
{
    QList<Localization*> found;
    for (const QString& code : codes) {
        if (Localization* loc = app.localization(code))
            found.append(loc);
    }
    return found;
}
