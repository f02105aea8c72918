#pragma once
// The main window's log: what a command or the window itself could not do when that failure is not the user's to
// answer (it goes to the log instead of a message box) or is reported and also worth a trace.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
