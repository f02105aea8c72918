// A recovery copy: whatever a copy file holds after the project's text, reading it neither crashes nor takes a
// damaged copy for a whole one, and what it read writes back to a copy that reads the same.

#include "platform/crlf.h"
#include "platform/textfile.h"
#include "project/recoverycopy.h"

#include <cstddef>
#include <cstdint>

using namespace project::recovery;

namespace {

bool same(const Kept& a, const Kept& b)
{
    const auto& p = a.open.pending;
    const auto& q = b.open.pending;
    return a.project == b.project && a.occasion == b.occasion && a.time == b.time && a.writer == b.writer
           && a.stamp.exists == b.stamp.exists && a.stamp.size == b.stamp.size && a.stamp.modified == b.stamp.modified
           && a.stamp.digest == b.stamp.digest && a.open.index == b.open.index && a.open.name == b.open.name
           && a.open.caret == b.open.caret && a.open.rtf == b.open.rtf && p.typed() == q.typed()
           && p.layerInsert() == q.layerInsert() && p.numberPending() == q.numberPending()
           && p.layersUndivided() == q.layersUndivided() && p.discarded() == q.discarded() && p.isCopy() == q.isCopy()
           && (!p.isCopy() || (p.copy()->sourceNumber == q.copy()->sourceNumber
                               && p.copy()->sourceText == q.copy()->sourceText));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = textfile::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString error;
    const std::optional<Kept> kept = parsecopy(text, &error);
    if (!kept) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    // Written again behind a project's text, the copy reads back as it was read.
    const QString again = QStringLiteral("**end") + crlf + copytrailer(*kept, QStringLiteral("**end\r\n**恢复副本结束"));
    const std::optional<Kept> reread = parsecopy(again, &error);
    if (!reread || !same(*kept, *reread))
        __builtin_trap();
    return 0;
}
