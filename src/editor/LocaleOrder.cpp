/*
 * Runs both sorts, over records and over bare codes, through one comparison, so the two lists
 * cannot disagree on order.
 */
#include "editor/LocaleOrder.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace localeorder {

bool isBefore(const QString& a, const QString& b, const QString& primary)
{
    // Two entries of the primary code keep their order, so the sort sees a strict order.
    if (a == primary)
        return b != primary;
    // Here `a` is not the primary, so it cannot come before it: with primary "ja", ("ja", "de")
    // gives true and ("de", "ja") false.
    if (b == primary)
        return false;
    return text::codePointLess(localenames::englishName(a), localenames::englishName(b));
}

QList<Localization*> sorted(const AppRecord& app)
{
    // Sorting works on this local list of pointers, so the order the app keeps its records in is
    // left alone.
    QList<Localization*> locales = app.localizations();
    const QString primary = app.primaryLocale();
    std::stable_sort(locales.begin(), locales.end(), [&primary](const Localization* a, const Localization* b) {
        return isBefore(a->locale(), b->locale(), primary);
    });
    return locales;
}

void sortCodes(QStringList& codes, const QString& primary)
{
    std::stable_sort(codes.begin(), codes.end(),
                     [&primary](const QString& a, const QString& b) { return isBefore(a, b, primary); });
}

} // namespace localeorder
