#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppRecord;
class Keyword;

// For one locale of an app: how many of the terms tracked in its storefront country its App Store keyword
// field already holds, and which worthwhile ones are missing; and packing missing terms into the field
// without removing anything. Reads the app's records on the main thread; writes nothing.
namespace keywordcoverage {

struct Report {
    QString locale;                    // as asked for
    QString country;                   // countryForLocale(locale)
    QList<Keyword*> trackedTerms;      // the app's keywords of that country, in the app's order
    QSet<QString> deployedTerms;       // the field's entries, trimmed and lower-cased
    QList<Keyword*> missingFavorites;  // missing favourites
    QList<Keyword*> missingPriority;   // missing Easy Win, Hidden Gem, Sweet Spot and Good Target terms
    QList<Keyword*> missingOther;      // the other missing terms
    QList<Keyword*> allMissing;        // every missing keyword, by missingOrder
    qsizetype deployedCount = 0;       // tracked keywords whose term is deployed (Low Priority ones included)
    qsizetype totalCount = 0;          // tracked keywords

    friend bool operator==(const Report&, const Report&) = default;
};

struct Packed {
    QString field;      // the entries joined by "," without spaces
    QStringList added;  // in the order added

    friend bool operator==(const Packed&, const Packed&) = default;
};

// A keyword is missing when it is tracked, its lower-cased (untrimmed) term is not deployed, and it is not
// Low Priority. The locale is matched exactly against the app's localizations; without one the field reads
// as empty.
Report report(const AppRecord& app, const QString& locale);

// Appends each keyword's trimmed term, in the given order, unless the field already holds it (ignoring case)
// or it would not fit; a later, shorter term may still fit. The field is returned normalised (entries
// trimmed, empty ones gone); existing entries are never removed, reordered or re-cased. A packed field fits
// `limit` user-perceived characters and, whatever the limit, the store's 100 UTF-16 units, so a field the
// card calls full is never one the store would refuse.
Packed packMissing(const QString& field, const QList<Keyword*>& keywords, qsizetype limit);

// True when `a` goes before `b`: a favourite first, then the better class, then the higher popularity (none
// counts 0). Equal keywords keep their order.
bool missingOrder(const Keyword& a, const Keyword& b);

} // namespace keywordcoverage
