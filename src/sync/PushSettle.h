#pragma once

#include "sync/PushCheckWords.h"

class Localization;
class QDateTime;

// How a pull settles a push or a creation of a locale whose answer never came: by the texts it sent (PushCheck.h).
namespace pushcheck {

// What the merged locale's baselines tell of the texts its change sent.
Finding judgeTexts(const Localization& merged, const QDateTime& readFrom);

} // namespace pushcheck
