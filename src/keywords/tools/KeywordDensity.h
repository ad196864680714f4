#pragma once

#include "model/records/KeywordTarget.h"

#include <QList>
#include <QString>

class AppRecord;
class Keyword;
class Localization;

// Where each keyword tracked in a locale's storefront already occurs in that locale's six listing texts. Pure:
// reads the records, never writes them.
namespace keywordtools {

struct DensityRow {
    QString term;  // as tracked
    bool isFavorite = false;
    KeywordTarget target = KeywordTarget::unknown;
    bool inTitle = false;
    bool inSubtitle = false;
    bool inKeywords = false;  // one entry of the keyword field is exactly the term
    bool inDescription = false;
    bool inPromo = false;
    bool inWhatsNew = false;

    bool appearsAnywhere() const
    {
        return inTitle || inSubtitle || inKeywords || inDescription || inPromo || inWhatsNew;
    }
    friend bool operator==(const DensityRow&, const DensityRow&) = default;
};

// The app's localizations, the primary locale's first, the others by code (code-point order).
QList<Localization*> densityLocalizations(const AppRecord& app);
// The chosen localization: the first with the code `localeFilter`, or with an empty filter the first in
// picker order; none when there is no such localization.
Localization* densityLocalization(const AppRecord& app, const QString& localeFilter);
// The app's keywords of the storefront of `localeFilter` (their country lower-cased), favourites first, then by
// term in code-point order of its composed form, case-sensitively; ties keep the app's order.
QList<Keyword*> keywordsForLocale(const AppRecord& app, const QString& localeFilter);
// One row per keyword, in the order given. A term is found in a text as a plain substring after both are
// lower-cased (canonically equivalent characters match, accents are not folded), and in the keyword field only
// as a whole comma-separated entry.
QList<DensityRow> buildDensityRows(const Localization& localization, const QList<Keyword*>& keywords);

} // namespace keywordtools
