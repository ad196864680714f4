#pragma once

#include "model/records/KeywordTarget.h"
#include "ui/theme/ColorRole.h"

#include <QString>

// The display label of a keyword class ("Easy Win", "Tough Fight", "—" for unknown), as the planner's chips,
// the research block and the CSV export show it.
QString targetLabel(KeywordTarget target);

// The colour of a keyword class wherever its label or dot is drawn: secondary for unknown.
ColorRole targetColorRole(KeywordTarget target);
