// The knowledge-base catalogue reader: whatever a catalogue file holds, reading it neither crashes nor loses track
// of what it left out, and a catalogue read without damage writes lines that read back to the same tree.

#include "consult/catalogue.h"
#include "platform/textfile.h"

#include <cstddef>
#include <cstdint>

using namespace consult;

namespace {

QStringList titles(const Catalogue& catalogue)
{
    QStringList out;
    for (const CatalogueNode* node : catalogue.preorder())
        out << (node->parent ? node->parent->title : QString()) + u'\n' + node->title;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const textfile::Decoded text =
        textfile::decodeChecked(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CatalogueDamage damage;
    const Catalogue catalogue = Catalogue::fromLines(textfile::splitLines(text.text), &damage);
    if (damage.isDamaged() == damage.findings().isEmpty())
        __builtin_trap();

    // What was read is written as lines that read back to the same tree, undamaged.
    CatalogueDamage again;
    const Catalogue reread = Catalogue::fromLines(catalogue.lines(), &again);
    if (again.isDamaged() || titles(reread) != titles(catalogue))
        __builtin_trap();
    // Text read without undecodable bytes can be written in the code page and reads back the same.
    if (text.firstBad < 0) {
        const std::optional<QByteArray> bytes = textfile::encode(catalogue.lines().join(u'\n'));
        if (!bytes || textfile::decodeChecked(*bytes).text != catalogue.lines().join(u'\n'))
            __builtin_trap();
    }
    return 0;
}
