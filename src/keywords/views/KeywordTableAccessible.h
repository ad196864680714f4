#pragma once

// The keywords table as assistive tools see it: a table of cells (with the header row and column the item views
// count, so the views' own focus and selection notices name the right child), in which each cell lists the
// controls its delegate paints (heart, tag chips, tag editing, suggestions, inspect, scan, remove, note) as named
// children that can be pressed. The stock table interface has cells without children, so painted controls would
// be invisible to a screen reader.
namespace keywordtableaccessible {

// Makes the keywords table use this interface; safe to call more than once.
void install();

} // namespace keywordtableaccessible
