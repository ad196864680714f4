#pragma once

#include "model/records/KeywordTarget.h"
#include "ui/theme/ColorRole.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Keyword;
class Localization;

// Why a term earned its place in a proposed keyword field: it is a favourite (whatever its class), or its
// class.
struct InclusionReason {
    enum class Kind { target, favorite };

    Kind kind = Kind::target;
    KeywordTarget target = KeywordTarget::unknown;  // meaningful for Kind::target only

    static InclusionReason favorite() { return {Kind::favorite, KeywordTarget::unknown}; }
    static InclusionReason ofTarget(KeywordTarget target) { return {Kind::target, target}; }

    // "★ Favorite" or the class's label; the chip's colour role.
    QString label() const;
    ColorRole color() const;

    friend bool operator==(const InclusionReason& a, const InclusionReason& b)
    {
        return a.kind == b.kind && (a.kind == Kind::favorite || a.target == b.target);
    }
};

struct IncludedTerm {
    QString term;  // the tracked term trimmed of spaces and tabs, letter case as stored
    InclusionReason reason;

    friend bool operator==(const IncludedTerm&, const IncludedTerm&) = default;
};

// A proposal for one locale's App Store keyword field and how it differs from the field as it is.
// Lengths are UTF-16 code units, as the store counts the field's budget.
struct KeywordOptimizationPlan {
    QString proposedField;         // the included terms joined by "," without spaces
    qsizetype proposedLength = 0;
    QString currentField;          // exactly as stored
    qsizetype currentLength = 0;   // of what the store gets: 0 for keywords that are all blank
    QList<IncludedTerm> included;  // packing order
    QStringList added;             // included terms the field lacks (ignoring case), packing order
    QStringList dropped;           // field terms the proposal lacks (ignoring case), as written, field order
    QStringList droppedLowPriority;  // Low Priority tracked terms the field holds, as stored
    QStringList skippedForBudget;  // candidates that did not fit, as stored, candidate order
    qsizetype budgetSlack = 0;     // 100 − proposedLength, never below 0

    friend bool operator==(const KeywordOptimizationPlan&, const KeywordOptimizationPlan&) = default;
};

// The best use of a locale's 100-unit keyword field from what the user tracks in its storefront country:
// Low Priority terms and terms whose words the title and subtitle already carry are left out, favourites
// come first, then better classes, then more popular terms, then terms in reading order; the list is packed
// greedily, and a term that does not fit leaves room for a later, shorter one. Reads the app's records on the
// main thread; writes nothing.
namespace keywordfieldoptimizer {

inline constexpr qsizetype kBudget = 100;

// None when the app tracks no keyword in the locale's storefront country.
std::optional<KeywordOptimizationPlan> plan(const AppRecord& app, const Localization& localization);

// The lower-cased words of a text: split at every character that is not a letter, mark or digit of any
// script. "Photo-Editor Pro!" gives photo, editor, pro.
QSet<QString> tokens(const QString& text);

// The terms of a keyword field: split at ",", each trimmed of spaces and tabs (not line breaks), empty ones
// dropped; case, order and duplicates kept.
QStringList fieldTerms(const QString& field);

// True when `a` goes before `b` in a plan: a favourite first, then the better class, then the higher
// popularity (none counts −1), then the term in reading order ignoring case.
bool candidateOrder(const Keyword& a, const Keyword& b);

} // namespace keywordfieldoptimizer
