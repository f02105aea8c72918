// The data root's record of the shipped files copied into it: whatever the file holds, reading it neither crashes
// nor accepts a path leaving the root, and a record read writes back to the same record.

#include "platform/installroot.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QStringList> paths =
        installroot::parseSeededList(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!paths)
        return 0;
    for (const QString& path : *paths) {
        if (path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral("..")))
            __builtin_trap();
    }
    const std::optional<QStringList> again = installroot::parseSeededList(installroot::seededListBytes(*paths));
    if (!again || *again != *paths)
        __builtin_trap();
    return 0;
}
