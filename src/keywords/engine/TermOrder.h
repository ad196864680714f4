#pragma once

#include "platform/text/ReadingOrder.h"

#include <QString>

// The order in which people read keyword terms: a comparison that follows the user's language and ignores
// letter case. Main thread only (the collator behind it is made once and shared).
namespace termorder {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compare(const QString& a, const QString& b);

// The order itself, for sorts that make each term's key once (ReadingOrder::keyOf) and compare keyed terms.
const text::ReadingOrder& order();

} // namespace termorder
