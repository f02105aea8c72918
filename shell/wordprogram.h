#pragma once
// The scheme and report items that only hand the user over to the word processor: it is started as a program of
// its own, with no document and no arguments, and nothing is waited for or read back.

#include <QString>

// Starts `program`, the word processor of the settings; false, after a message, when it could not be started.
bool startwordprogram(const QString& program);
