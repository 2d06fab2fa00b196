#pragma once
// The interactive presenter of the dialog service: the program's task dialog
// (instruction line, content, expandable detail, verification box, footer,
// buttons or command links, always on top) and the plain message box used
// before the program's windows exist.

#include "platform/dialogs.h"

class QWidget;

namespace qrv {

// Shows the request modally and returns the user's answer. Closing the window
// answers 1 for a message and 0 (no button) otherwise.
DialogAnswer showTaskDialog(const DialogRequest& request);

// Makes showTaskDialog the dialog service's presenter.
void installTaskDialogPresenter();

// The window dialogs are centred on while it is visible (none: the screen).
void setDialogOwner(QWidget* owner);

} // namespace qrv
