#pragma once

#include <QString>

class QLabel;

// A label that is given its text already cut to its room (a clamped paragraph, a bundle id short of its middle)
// shows the cut text, and Qt names it by what it shows. A screen reader has no tooltip to hover, so every such
// label sets its text through here and is named by the whole text while it shows cut.
namespace shortenedlabel {

// Shows `shown`, which is `whole` or a shortened form of it, in `label`. While the two differ the label's accessible
// name is `whole`; once it shows whole again, the label is named by its text as before. A name the label was given
// by anyone else stays.
void setShown(QLabel& label, const QString& whole, const QString& shown);

} // namespace shortenedlabel
