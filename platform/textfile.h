#pragma once
// Text files as the program keeps them: code page 936 (platform/codepage936.h) with CR LF line ends, written
// atomically, so a failed write leaves the old file whole. Reading and writing use one table, so whatever is read
// can be written back. A UTF-8 byte-order mark that an editor put at the start of a file is recognised and
// dropped: what follows is read as UTF-8 when it is valid UTF-8, a character the code page cannot hold counting
// as undecodable. A mark is looked for at the very start of a whole file only, and a text whose own bytes begin as
// a mark does ("锘" and a character led by BF) is written with a mark before it, so that it reads back as itself.
//
// A byte sequence that is no text of the code page (and a NUL, or the byte-order mark of UTF-16 at the start)
// reads as U+FFFD and is reported: the lenient readers let a caller that only looks at the text go on, the checked
// reader refuses the file and names the first line that holds such bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace textfile {

struct Decoded {
    QString text;
    qsizetype firstBad = -1; // the byte offset of the first undecodable byte, -1 when every byte is text
    int firstBadLine = 0;    // its line, counted from 1; 0 when every byte is text
};
Decoded decodeChecked(const QByteArray& bytes);

// The text of bytes inside a file (one line of it, say), with no mark looked for: code page 936 only, undecodable
// bytes and a NUL as U+FFFD. `firstBadLine` is 1 when one is there.
Decoded decodeLine(QByteArrayView bytes);

// The text of bytes of code page 936, undecodable bytes as U+FFFD.
QString decode(const QByteArray& bytes);

// Encodes as code page 936. A character the code page cannot hold makes it fail; `error` then names it.
std::optional<QByteArray> encode(const QString& text, QString* error = nullptr);

// Why a file operation failed, in Chinese: from the error number the system gave (errno), or from the text Qt made
// of it (QFileDevice::errorString()). A reason the system gave without a number is a general one.
QString systemreason(int errorNumber);
QString systemreason(const QString& qtReason);

// The message for a write that was to rename a new file into the place of `path` and failed, the system's reason
// (systemreason) being `systemReason`: the reason is what stands in the way where it can be seen there
// ("该位置是一个文件夹", "文件夹不可写入", "文件夹不可写入：文件系统是只读的", "文件名太长"), the system's reason
// otherwise. writeBytes says the same,
// and "文件是只读的" for a read-only file, which it does not replace.
QString writefailure(const QString& path, const QString& systemReason);

// Why a folder could not be made at `path`, or a file copied to it, the system's reason (systemreason) being
// `systemReason`: what stands in the way where it can be seen (a file where one of the folders should be, "“/a/b”是
// 一个文件，不是文件夹"; a folder above that cannot be written to, as writefailure says it), the system's reason
// otherwise (a full disk, say).
QString makingreason(const QString& path, const QString& systemReason);

// `stem` + `suffix` as a file name the file system takes, and takes again when another program saves the file over:
// the stem cut, at a whole character, so that the name holds at most 248 bytes as the file system stores it (255
// less the seven of the temporary name such a replacement is written under first).
QString fittingfilename(const QString& stem, const QString& suffix);
// The same for a name that must leave more room beside it: at most `longest` bytes as the file system stores them.
// The suffix is kept whole even when it alone is longer.
QString fittingfilename(const QString& stem, const QString& suffix, qsizetype longest);

// The file's bytes as they are. Nothing when the file cannot be read (`error` says why).
std::optional<QByteArray> readBytes(const QString& path, QString* error = nullptr);

// The whole file as text, line ends kept as stored. Nothing when the file cannot be read (`error` says why).
std::optional<QString> read(const QString& path, QString* error = nullptr);

// As read, but a file holding bytes that are no text is refused too, `error` naming the file and the line.
std::optional<QString> readChecked(const QString& path, QString* error = nullptr);

// The lines of a text, split at CR LF (a lone LF or CR also ends a line). A text that ends with a line break
// has no empty last entry for it.
QStringList splitLines(const QString& text);

// The same lines handed one by one to `take(QStringView line)`, without a list; `take` returns false to stop.
template <class Take>
void forEachLine(QStringView text, Take&& take)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (!take(QStringView(data + start, i - start)))
            return;
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        take(QStringView(data + start, size - start));
}

// The lines of a file, split at CR LF (a lone LF or CR also ends a line). A file that ends with a line break has
// no empty last entry for it.
std::optional<QStringList> readLines(const QString& path, QString* error = nullptr);

// The message for a file whose line `line` holds bytes that are no text of the code page.
QString undecodableMessage(const QString& path, int line);

// Writes exactly `text` in code page 936, replacing the file atomically. False (with `error`) leaves the old file.
// `written`, when given, receives the bytes the file now holds.
bool write(const QString& path, const QString& text, QString* error = nullptr, QByteArray* written = nullptr);

// The bytes of a whole file that holds `encoded`, the code-page bytes of a text: the same bytes, after a mark
// when they begin as one does, so that the readers drop only that mark.
QByteArray protectedStart(QByteArray encoded);

// Writes the lines joined by CR LF and followed by one CR LF, so the file ends with an empty last line.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically (for files that are not text in code page 936, such as RTF): every byte is written and
// forced to the disk before the file takes the old one's place, so a write that fails (a full disk) leaves the old
// file byte for byte and `error` names the file and the reason (writefailure). The new bytes are written under a
// short private name beside the file, whatever the file's own, so that any name the file system takes is saved
// over again; the replaced file's rights stay, a link is followed to the file it leads to.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes bytes of a scratch file that lives only while the program runs: replaced whole like writeBytes (a reader
// never meets half a file, a failed write leaves the old one), but not forced to the disk, which a file that is
// never read after a crash does not need. Synced, a part switch would wait for the disk at every page it writes.
bool writeScratchBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes bytes the program keeps for itself (a copy it may have to offer back after a crash) at `path`, never
// through a link: a name held by anything but a plain file is refused, and nothing outside the folder of `path`
// changes. Whole or not at all, forced to the disk with the folder's entry. With `replace` false an existing file
// is never replaced either, so that two programs choosing the same free name do not take each other's file.
bool writeOwnBytes(const QString& path, const QByteArray& bytes, bool replace, QString* error = nullptr);

// Gives the file at `from` the name `to` only if nothing holds that name, also against an entry made meanwhile: 0,
// or the error number (EEXIST for a name taken). Where the file system cannot rename without replacing (some FUSE
// mounts answer EINVAL), a second name is linked and the first removed, which is as safe against a taken name.
int takefreename(const QByteArray& from, const QByteArray& to);

// Whether this process may make a file in `folder` now: tried, not judged by the rights, which a read-only file
// system, an immutable folder or a share's own rules overrule.
bool foldertakesfiles(const QString& folder);

// Whether `fileName` is a private name the writers above write new bytes under before the file takes its place: one
// that stays in a folder only when the program was killed in the middle of a write, and may be removed.
bool isprivatefilename(const QString& fileName);

// Removes the private files that writes of the file at `path` (a link followed) left beside it when their program
// was killed in the middle of one: only those named for that file, and none whose writer, by its process id,
// `writerRunning` says still runs (runfiles::processRunning). How many went.
int removeleftovers(const QString& path, const std::function<bool(qint64 pid)>& writerRunning);
// The same for the files at `paths`, each folder read once.
int removeleftovers(const QStringList& paths, const std::function<bool(qint64 pid)>& writerRunning);

} // namespace textfile
