/*
 * Maps a keyword class to the short text shown for it. Each named class is looked up in the
 * "KeywordTarget" translation context at the time of the call, so a label follows the translator
 * installed then. The unknown class leaves the switch and gives an em dash that is not translated.
 */
#include "keywords/engine/TargetLabel.h"

#include <QCoreApplication>

QString targetLabel(KeywordTarget target)
{
    switch (target) {
    case KeywordTarget::lowPriority: return QCoreApplication::translate("KeywordTarget", "Low Priority");
    case KeywordTarget::easyWin: return QCoreApplication::translate("KeywordTarget", "Easy Win");
    case KeywordTarget::hiddenGem: return QCoreApplication::translate("KeywordTarget", "Hidden Gem");
    case KeywordTarget::sweetSpot: return QCoreApplication::translate("KeywordTarget", "Sweet Spot");
    case KeywordTarget::goodTarget: return QCoreApplication::translate("KeywordTarget", "Good Target");
    case KeywordTarget::worthTrying: return QCoreApplication::translate("KeywordTarget", "Worth Trying");
    case KeywordTarget::competitive: return QCoreApplication::translate("KeywordTarget", "Competitive");
    case KeywordTarget::toughFight: return QCoreApplication::translate("KeywordTarget", "Tough Fight");
    case KeywordTarget::unknown: break;
    }
    return QStringLiteral("\u2014");
}
