/*
 * Works out from an app's records what the rail lists and which locale is chosen, and keeps no
 * state between calls. Snapshots are measured one locale at a time and then put in order, while
 * the signature needs only counts, so a caller can compare two signatures before it pays for any
 * measuring. The filter takes rows that are already sorted and leaves their order alone.
 */
#include "markets/MarketsRules.h"

#include "editor/LocaleFilter.h"
#include "editor/LocaleOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QSet>

namespace markets {

QList<LocaleRailSnapshot> snapshots(const AppRecord& app)
{
    QList<LocaleRailSnapshot> rail;
    rail.reserve(app.localizations().size());
    const Storefront store = app.storefront();
    for (const Localization* loc : app.localizations())
        rail.append(LocaleRailSnapshot::of(*loc, store, app.primaryLocale()));
    return rail;
}

QList<LocaleRailSnapshot> sortedSnapshots(const AppRecord& app, RailSort sort)
{
    QList<LocaleRailSnapshot> rail = snapshots(app);
    railsort::sort(rail, sort);
    return rail;
}

QString railSignature(const AppRecord& app, RailSort sort)
{
    int dirty = 0;
    int unconfirmed = 0;
    int partlyRemoved = 0;
    for (const Localization* loc : app.localizations()) {
        dirty += loc->isUnpushed() ? 1 : 0;
        unconfirmed += loc->awaitsPushCheck() ? 1 : 0;
        partlyRemoved += loc->isPartlyRemoved() ? 1 : 0;
    }
    const qsizetype outOfSync = Localization::outOfSyncWithPrimaryCount(app);
    // The hyphens keep neighbouring counts apart: 1 and 12 give "1-12", 11 and 2 give "11-2". Only
    // totals go in, so one locale becoming unpushed while another stops being so leaves the text
    // unchanged; MarketsRail::follow therefore still looks at each changed locale.
    return QStringList{QString::number(qHash(app.ascId())), app.primaryLocale(),
                       QString::number(app.localizations().size()), QString::number(dirty),
                       QString::number(unconfirmed), QString::number(partlyRemoved), QString::number(outOfSync),
                       railsort::rawValue(sort)}
        .join(u'-');
}

QList<LocaleRailSnapshot> filtered(const QList<LocaleRailSnapshot>& rows, const QString& typed)
{
    const QString query = LocaleFilter::normalizedQuery(typed);
    if (query.isEmpty())
        return rows;
    QList<LocaleRailSnapshot> kept;
    for (const LocaleRailSnapshot& row : rows) {
        if (LocaleFilter::matches(row.locale, query))
            kept.append(row);
    }
    return kept;
}

std::optional<QString> chooseSelection(const AppRecord& app, const std::optional<QString>& current,
                                       const std::optional<QString>& pending, bool force)
{
    QSet<QString> codes;
    for (const Localization* loc : app.localizations())
        codes.insert(loc->locale());
    // `force` skips this step only: the current code can still be the answer below, as the pending
    // or the primary one.
    if (current && codes.contains(*current) && !force)
        return current;
    if (pending && codes.contains(*pending))
        return pending;
    // The primary code is checked like the others, because it may name a locale that the app holds
    // no record of.
    if (codes.contains(app.primaryLocale()))
        return app.primaryLocale();
    const QList<Localization*> ordered = localeorder::sorted(app);
    if (ordered.isEmpty())
        return std::nullopt;
    return ordered.first()->locale();
}

} // namespace markets
