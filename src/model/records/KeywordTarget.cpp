/*
 * Sorts popularity and difficulty into one class, and turns classes into text, back again and into
 * a preference order. The text table is indexed by the enum's numeric value, and parsing searches
 * the same table through the list of cases, so enum and table have to change together.
 */
#include "model/records/KeywordTarget.h"

namespace {

constexpr const char* kTargetRaw[] = {"unknown",    "lowPriority", "easyWin",     "hiddenGem", "sweetSpot",
                                "goodTarget", "worthTrying", "competitive", "toughFight"};

} // namespace

namespace keywordtarget {

QList<KeywordTarget> allCases()
{
    QList<KeywordTarget> all;
    // toughFight is the upper bound, so a case declared after it would be left out here and
    // fromRaw would not find it.
    for (int i = 0; i <= int(KeywordTarget::toughFight); ++i)
        all.append(static_cast<KeywordTarget>(i));
    return all;
}

QString rawValue(KeywordTarget target)
{
    return QString::fromLatin1(kTargetRaw[int(target)]);
}

std::optional<KeywordTarget> fromRaw(const QString& raw)
{
    for (KeywordTarget t : allCases()) {
        if (rawValue(t) == raw)
            return t;
    }
    return std::nullopt;
}

KeywordTarget classify(std::optional<double> popularity, std::optional<double> difficulty)
{
    if (!popularity || !difficulty)
        return KeywordTarget::unknown;
    const double p = *popularity;
    const double d = *difficulty;
    if (p < 30)
        return KeywordTarget::lowPriority;
    if (d < 20 && p >= 40)
        return KeywordTarget::easyWin;
    if (d < 35 && p >= 70)
        return KeywordTarget::hiddenGem;
    if (d < 35 && p >= 50)
        return KeywordTarget::sweetSpot;
    if (d < 55 && p >= 50)
        return KeywordTarget::goodTarget;
    if (d >= 65 && p >= 70)
        return KeywordTarget::toughFight;
    // Popularity is between 30 and 50 when this holds: 45 with difficulty 40 gives worthTrying,
    // and so does 35 with 10, since easyWin needs at least 40.
    if (d < 55)
        return KeywordTarget::worthTrying;
    // Difficulty is at least 55 here: popularity 65 with difficulty 80 is competitive, while 75
    // with 80 was already taken as toughFight.
    if (p >= 60)
        return KeywordTarget::competitive;
    return KeywordTarget::toughFight;
}

int preferenceRank(KeywordTarget target)
{
    switch (target) {
    case KeywordTarget::easyWin: return 0;
    case KeywordTarget::hiddenGem: return 1;
    case KeywordTarget::sweetSpot: return 2;
    case KeywordTarget::goodTarget: return 3;
    case KeywordTarget::worthTrying: return 4;
    case KeywordTarget::competitive: return 5;
    case KeywordTarget::toughFight: return 6;
    case KeywordTarget::lowPriority: return 7;
    case KeywordTarget::unknown: break;
    }
    return 8;
}

} // namespace keywordtarget
