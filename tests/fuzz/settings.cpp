// The settings file: whatever gcwz.txt holds, reading it neither crashes nor loses what it announced as kept, and
// what was read saves to a file that reads back the same (every value, and every kept line byte for byte).

#include "settings/settingsrecord.h"
#include "tests/fuzz/scratchfolder.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

using namespace settings;

namespace {

bool writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, qint64(size)) == qint64(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = fuzzScratchFolder("settings");
    const QString path = folder + QStringLiteral("/gcwz.txt");
    const QString again = folder + QStringLiteral("/again.txt");
    if (!writeFile(path, reinterpret_cast<const char*>(data), size))
        __builtin_trap();

    const SettingsRecord read = loadsettingsrecord(path);
    // Every line announced as kept is named in the start-up message.
    if (read.keptLines.empty() != keptLinesMessage(read, path).isEmpty())
        __builtin_trap();

    // A file that was read can always be saved again: a kept line goes back as it was read, any other value is
    // text the code page holds.
    QString error;
    QFile::remove(again);
    if (!writesettingsrecord(read, read.lastprojectpath, &error, again))
        __builtin_trap();
    const SettingsRecord reread = loadsettingsrecord(again);
    if (reread.options != read.options
        || settingsRecordLines(reread, reread.lastprojectpath) != settingsRecordLines(read, read.lastprojectpath))
        __builtin_trap();
    if (reread.keptLines.size() != read.keptLines.size())
        __builtin_trap();
    for (const auto& [line, kept] : read.keptLines) {
        const auto other = reread.keptLines.find(line);
        if (other == reread.keptLines.end() || other->second.bytes != kept.bytes)
            __builtin_trap();
    }
    return 0;
}
