#pragma once
// The log of the program's commands: what a command could not do when the failure ends the command or one of its
// steps without a message of its own (the user sees the command stop; the log says why), and failures of
// conveniences such as remembering the window's place. Shown with QT_LOGGING_RULES="mirt.command=true".

#include <QLoggingCategory>

#include <exception>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcCommand)

namespace commandlog {

// Logs that `what` failed with `failure`.
void failed(const char* what, const std::exception& failure);
// Logs that `what` failed with something that is not an exception of the standard library.
void failed(const char* what);

// Runs `step`, one step of a command whose failure must not keep the steps after it from running; a failure is
// logged under `what`. False when it failed.
bool runStep(const char* what, const std::function<void()>& step);

} // namespace commandlog
