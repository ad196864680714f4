#pragma once

#include "settings/CredentialServices.h"

class QWidget;

// The desktop's file chooser for the credentials form: one existing file of the kind's extension, shown
// window-modal over `parent`'s window and opened with open(), so no nested event loop runs while it is up.
namespace keyfiledialog {

// Gives the chosen path, or the empty text when the user cancels or `parent` has gone.
CredentialServices::FilePicker picker(QWidget* parent);

} // namespace keyfiledialog
