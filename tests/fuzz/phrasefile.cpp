// The phrase file: whatever directprompt.txt holds, the text the panel is shown saves to a file that shows the same
// text again, and a file of nothing but code-page text (or UTF-8 the code page holds, after a mark) can always be
// saved.

#include "entry/phrasefile.h"
#include "platform/textfile.h"
#include "tests/fuzz/scratchfolder.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = fuzzScratchFolder("phrasefile");
    const QString path = folder + QStringLiteral("/directprompt.txt");
    const QString saved = folder + QStringLiteral("/saved.txt");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            __builtin_trap();
    }
    const std::optional<QString> shown = entry::readphrasetext(path);
    if (!shown)
        __builtin_trap();
    QFile::remove(saved);
    QString error;
    const bool written = entry::writephrasetext(saved, *shown, &error);
    if (!written) {
        // Refused only for text the code page cannot hold, and then with a reason, the old file left alone.
        if (textfile::decodeChecked(bytes).firstBad < 0 || error.isEmpty() || QFile::exists(saved))
            __builtin_trap();
        return 0;
    }
    if (entry::readphrasetext(saved) != shown)
        __builtin_trap();
    return 0;
}
