#pragma once

#include "model/records/KeywordTarget.h"

#include <QString>

// The display label of a keyword class ("Easy Win", "Tough Fight", "—" for unknown), as the planner's chips,
// the research block and the CSV export show it.
QString targetLabel(KeywordTarget target);
