#pragma once

#include "settings/CredentialServices.h"

class QWidget;

// The desktop's file chooser for the credentials form: one existing file of the kind's extension, opened over
// `parent`'s window as every chooser of the program is (desktopchooser: window-modal, no nested event loop, the
// keyboard handed back once it closes).
namespace keyfiledialog {

// Gives the chosen path, or the empty text when the user cancels or `parent` has gone.
CredentialServices::FilePicker picker(QWidget* parent);

} // namespace keyfiledialog
