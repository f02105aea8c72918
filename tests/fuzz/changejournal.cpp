// The journal of a knowledge-base change, which a reading of the category finds beside the catalogue and carries
// out: whatever the file holds, reading it neither crashes nor accepts a name outside the folder, and a journal read
// writes back to the same journal.

#include "consult/documentchange.h"
#include "consult/knowledgebase.h"

#include <cstddef>
#include <cstdint>

using namespace consult;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<DocumentChange::Journal> journal =
        DocumentChange::parseJournal(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!journal)
        return 0;
    // Only UTF-8 is a journal: bytes read leniently would name other files.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        __builtin_trap();
    // Every name is one file name of the category folder.
    if (!isValidTitle(journal->title) || (!journal->replaces.isEmpty() && !isValidTitle(journal->replaces)))
        __builtin_trap();
    for (const DocumentChange::Journal::Put& put : journal->puts) {
        if (!isValidTitle(put.staged) || !isValidTitle(put.target))
            __builtin_trap();
    }
    for (const QString& name : journal->drops) {
        if (!isValidTitle(name))
            __builtin_trap();
    }
    const std::optional<DocumentChange::Journal> again =
        DocumentChange::parseJournal(DocumentChange::journalBytes(*journal));
    if (!again || *again != *journal)
        __builtin_trap();
    return 0;
}
