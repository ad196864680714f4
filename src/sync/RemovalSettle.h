#pragma once

#include "sync/PushCheckWords.h"

class Localization;
class QDateTime;

// How a pull settles the removal of an App Store Connect locale whose answer never came: by whether the store still
// lists the half of the locale whose delete went out (PushCheck.h).
namespace pushcheck {

// What the merged locale's ids tell of its removal: the merge has taken away the id of every half the store no longer
// lists.
Finding judgeRemoval(const Localization& merged, const QDateTime& readFrom);
// Settles the locale's removal by its finding, other than notYet: true when the store had removed the whole locale,
// which goes here too; one whose app-info half alone it removed is half removed. Saves nothing.
bool settleRemoval(Localization& localization, Finding finding);

// What a pull finds of a locale whose removal is half done (Localization::partlyRemovedAt), once it has merged the
// locale and nothing of it waits for a check: App Store Connect still lists part of it, lists all of it again (someone
// made it again there), or lists none of it (the rest was deleted there).
enum class HalfRemoval { stillPart, whole, gone };
HalfRemoval judgeHalfRemoved(const Localization& merged);

} // namespace pushcheck
