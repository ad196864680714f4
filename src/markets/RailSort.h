#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

struct LocaleRailSnapshot;

// The orders of the markets rail. The stored preference holds the raw value ("Health", "Name",
// "Primary first"); any other stored text reads as the health order.
enum class RailSort { health, alphabetical, primaryFirst };

class RailSortText {
    Q_DECLARE_TR_FUNCTIONS(RailSortText)
public:
    static QString label(RailSort sort);    // the segment: "Issues first"
    static QString help(RailSort sort);     // the picker's tooltip
    static QString caption(RailSort sort);  // the line under the picker
};

namespace railsort {

QList<RailSort> allCases();
QString rawValue(RailSort sort);
// Exact match of a raw value; none for any other text.
std::optional<RailSort> fromRaw(const QString& raw);
// What a stored preference means: its case, or the health order.
RailSort fromStored(const QString& stored);

// Whether `a` comes before `b`. Health: the primary locale first, then the higher score, then the name.
// Name: the name only. Primary first: the primary locale, then the name. Names compare by code point,
// case-sensitive, as every locale list does. Two primary snapshots are not ordered against each other.
bool isBefore(const LocaleRailSnapshot& a, const LocaleRailSnapshot& b, RailSort sort);
// A stable sort: snapshots no order separates keep the order they came in.
void sort(QList<LocaleRailSnapshot>& snapshots, RailSort sort);

} // namespace railsort
