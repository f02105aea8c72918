#pragma once
// Reading and writing a phrase file (entry/phrasepanel.h describes it), apart from the panel, so that the reader can
// be exercised on its own.

#include <QString>
#include <optional>

namespace entry {

// A phrase file as the panel shows it: every line followed by CR LF. Nothing when it cannot be read.
std::optional<QString> readphrasetext(const QString& path, QString* error = nullptr);

// Writes the panel text as a phrase file, atomically: a failed write keeps the old file (false, `error` says why).
bool writephrasetext(const QString& path, const QString& panelText, QString* error = nullptr);

} // namespace entry
