#pragma once
// The folder a harness writes its inputs into: one per run, removed when the run ends (libFuzzer ends a run with
// exit(), which destroys it), so a suite run leaves nothing behind in the temporary folder.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QString fuzzScratchFolder(const char* harness)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/mirt-fuzz-%1-XXXXXX").arg(QLatin1String(harness)));
    if (!folder.isValid())
        __builtin_trap();
    return folder.path();
}
