#pragma once

#include <QStyle>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QLayout;

// The look every small notice of ours shares, as a desktop alert reads: the style's alert icon at its top left,
// the texts beside it, the buttons under both.
namespace alertlayout {

// The style's standard icon `kind` at the size the style gives a message box's icon.
QLabel* icon(QStyle::StandardPixmap kind, QDialog* box);

// Lays `icon` beside `texts` over `buttons` at the size the content asks, held to the screen it opens on, and lets
// the buttons' accept and reject roles close the box.
void arrange(QDialog* box, QLabel* icon, QLayout* texts, QDialogButtonBox* buttons);

} // namespace alertlayout
