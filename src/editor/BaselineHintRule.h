#pragma once

#include <QString>

// What the hint under a changed field says about the value last pulled or pushed (its baseline), and when a
// long baseline gets a "Show full" toggle.
namespace baselinehint {

// A baseline longer than this many visible characters (grapheme clusters, not UTF-16 units) can be shown in
// full; anything shorter is only ever cut after its third line.
inline constexpr qsizetype kToggleAfterCharacters = 180;

bool hasToggle(const QString& baseline);
// "Last synced: " and the baseline (an oversized one by its first part and "…"), or "no previous value" for an
// empty one.
QString lastSyncedText(const QString& baseline);
QString toggleTitle(bool expanded);
// The Restore button's help and accessibility texts, which say whether restoring clears the field.
QString restoreToolTip(const QString& baseline);
QString restoreAccessibleText(const QString& baseline);

} // namespace baselinehint
