#pragma once

#include "model/records/ListingField.h"

#include <QList>
#include <QString>

class AppRecord;
class Localization;

// The rules of the locale comparison sheet, which shows two locales of one app side by side.
namespace localecomparison {

// The two codes the sheet compares; either may name no localization of the app.
struct Pair {
    QString left;
    QString right;

    bool operator==(const Pair&) const = default;
};

// The app's localizations, the primary locale's first, then the others by code point of their codes.
QList<Localization*> sortedLocalizations(const AppRecord& app);
// The first localization of the app with exactly this code; none for an empty code.
Localization* localizationOf(const AppRecord& app, const QString& code);

// The codes when the sheet is shown: nothing for an app without localizations; otherwise the primary locale
// on the left (whether or not the app has it) and, on the right, the first other locale of the sorted list, or
// the left code again when there is no other. A code already chosen is kept.
Pair seeded(const AppRecord& app, Pair chosen = {});
Pair swapped(const Pair& pair);
// Swapping needs both codes; whether they name localizations does not matter.
bool canSwap(const Pair& pair);

// What one picker entry reads: the code's flag, two spaces and its English name (the code when none is known).
QString pickerLabel(const QString& code);

// The compared texts in display order. Long rows show more lines; URL rows show no counts.
struct Row {
    enum class Kind { shortText, longText, url };
    const char* label;  // untranslated; the view translates it in the LocaleComparisonSheet context
    const char* key;    // names the row's widgets
    ListingField field;
    Kind kind;
};
const QList<Row>& rows();
// The row's store budget in UTF-16 code units; 0 for a URL row.
qint64 budgetOf(const Row& row);

// Equal as the store gets `field`'s two texts (listingfield::sentText, so two texts in which nothing reads are both
// none), as whole texts under canonical equivalence; no trimming, no case folding, no URL normalising.
bool matches(ListingField field, const QString& left, const QString& right);

} // namespace localecomparison
