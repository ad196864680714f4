#pragma once

#include "model/records/ActivityEvent.h"
#include "ui/theme/ColorRole.h"

#include <QString>

// How an activity type is drawn wherever events appear (the log, the overview's recent strip, the revenue chart's
// annotations): one label, one symbol and one colour per type, with no fallback row, since an unknown stored type
// already reads as sync.
namespace activitystyle {

QString label(ActivityType type);
// An event's label: its type's, unless it tells of a change whose answer never came that is not known yet ("Version
// not confirmed"), one the store had not made ("Version not created") or one it made only in part ("Removal not
// finished"), which its type's label would call done.
QString label(const ActivityEvent& event);
// A symbol name of the program's symbol table.
QString icon(ActivityType type);
ColorRole color(ActivityType type);
// The log marks every failed event red, whatever its type; elsewhere an event keeps its type's colour.
ColorRole logIconColor(const ActivityEvent& event);

} // namespace activitystyle
