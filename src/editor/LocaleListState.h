#pragma once

#include "editor/LocaleFilter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppRecord;
class Localization;

// What the full locale list of the listing editor holds between its redraws: which cards are open and the
// filter the toolbar sets. Pure rules over the app's current locales; the caller says when to apply them.
struct LocaleListState {
    QSet<QString> expandedLocales;
    bool didSeedExpansion = false;
    LocaleFilter filter;

    // The first seeding opens the primary, the dirty and the out-of-sync locales; later ones run only with
    // `force`, which keeps what is open and adds those again (a locale was added or removed).
    void seedExpansion(const AppRecord& app, bool force);
    void toggleExpansion(const QString& code);
    // Exactly the visible locales open: a card the filter hides is closed too.
    void expandAllVisible(const QList<Localization*>& visible);
    void collapseAll() { expandedLocales.clear(); }
    // True when nothing is visible; false when nothing is open.
    bool allVisibleExpanded(const QList<Localization*>& visible) const;

    // The search emptied, then the switch off.
    void clearFilters();
    // The missing-required shortcut: opens `locales` and turns the switch on; the search stays.
    void expandAndFilterTo(const QList<Localization*>& locales);

    // For each code, in order, the first of the app's locales (stored order) with that code; codes the app has
    // no locale of are left out.
    static QList<Localization*> localesOf(const AppRecord& app, const QStringList& codes);
};
