#pragma once

#include <QList>
#include <QString>

#include <optional>

// The class of a keyword from its estimated popularity and difficulty. Declared in this order (which is also
// the order of allCases()); preferenceRank() gives the different order in which classes are better or worse.
enum class KeywordTarget {
    unknown,
    lowPriority,
    easyWin,
    hiddenGem,
    sweetSpot,
    goodTarget,
    worthTrying,
    competitive,
    toughFight,
};

namespace keywordtarget {

QList<KeywordTarget> allCases();
// The case name, which is also its raw text.
QString rawValue(KeywordTarget target);
// Exact and case-sensitive; any other text gives no value.
std::optional<KeywordTarget> fromRaw(const QString& raw);
// The first rule of the grid that holds; unknown when either value is missing. No rounding, no clamping.
KeywordTarget classify(std::optional<double> popularity, std::optional<double> difficulty);
// Lower is better: easyWin 0, hiddenGem 1, sweetSpot 2, goodTarget 3, worthTrying 4, competitive 5,
// toughFight 6, lowPriority 7, unknown 8.
int preferenceRank(KeywordTarget target);

} // namespace keywordtarget
