#include "platform/textfile.h"
#include "platform/codepage936.h"
#include "platform/crlf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {
namespace {

// The reasons a user meets when a file cannot be written, read or replaced.
struct Reason {
    int number;
    const char16_t* text;
};
constexpr Reason reasons[] = {
    {ENOENT, u"文件或文件夹不存在"},
    {EACCES, u"没有访问权限"},
    {EPERM, u"操作不被允许"},
    {ENAMETOOLONG, u"文件名太长"},
    {ENOSPC, u"磁盘空间不足"},
    {EDQUOT, u"超出磁盘配额"},
    {EROFS, u"文件系统是只读的"},
    {EEXIST, u"文件已存在"},
    {EISDIR, u"这是一个文件夹"},
    {ENOTDIR, u"路径中有一部分不是文件夹"},
    {EMFILE, u"打开的文件太多"},
    {ENFILE, u"系统中打开的文件太多"},
    {EIO, u"读写设备出错"},
    {EBUSY, u"文件或设备正被使用"},
    {ETXTBSY, u"文件正被使用"},
    {EXDEV, u"不能跨文件系统移动文件"},
    {EINVAL, u"文件名或参数无效"},
    {ELOOP, u"路径中的符号链接太多"},
    {EFBIG, u"文件太大"},
    {ENODEV, u"设备不存在"},
    {ENXIO, u"设备不存在"},
    {ENOTEMPTY, u"文件夹不是空的"},
    {ESTALE, u"网络文件已失效"},
    {EAGAIN, u"资源暂时不可用，请稍后再试"},
    {EINTR, u"操作被中断"},
    {ENOMEM, u"内存不足"},
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

int lineAt(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

} // namespace

Decoded decodeChecked(const QByteArray& bytes)
{
    Decoded out;
    QByteArrayView body(bytes);
    qsizetype skipped = 0;
    if (body.startsWith("\xEF\xBB\xBF")) {
        skipped = 3;
        body = body.sliced(3);
    }
    // A second mark is no start of a UTF-8 text: it is "锘" and a character led by BF in the code page, which the
    // writer put a mark before (protectedStart).
    if (skipped == 3 && !body.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(body);
        if (!utf8.hasError() && !text.contains(QChar(0))) {
            // What is read must be writable: a character the code page cannot hold counts as undecodable.
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i].unicode() >= 0x80 && !codepage936::code(text[i].unicode())) {
                    out.firstBad = skipped + text.left(i).toUtf8().size();
                    out.firstBadLine = lineAt(bytes, out.firstBad);
                    break;
                }
            }
            out.text = std::move(text);
            return out;
        }
    }
    codepage936::Decoded decoded = codepage936::decode(body);
    out.text = std::move(decoded.text);
    if (decoded.firstBad >= 0)
        out.firstBad = decoded.firstBad + skipped;
    // A NUL is no character of a text file, and a file that starts with the byte-order mark of UTF-16 was saved in
    // another encoding, whatever its bytes happen to decode to.
    const qsizetype nul = out.text.indexOf(QChar(0));
    if (nul >= 0) {
        out.text.replace(QChar(0), QChar::ReplacementCharacter);
        const qsizetype nulByte = bytes.indexOf('\0');
        if (out.firstBad < 0 || nulByte < out.firstBad)
            out.firstBad = nulByte;
    }
    if (skipped == 0 && (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")))
        out.firstBad = 0;
    if (out.firstBad >= 0)
        out.firstBadLine = lineAt(bytes, out.firstBad);
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decodeChecked(bytes).text;
}

std::optional<QByteArray> encode(const QString& text, QString* error)
{
    qsizetype bad = -1;
    std::optional<QByteArray> bytes = codepage936::encode(text, &bad);
    if (!bytes) {
        const qsizetype n = text[bad].isHighSurrogate() && bad + 1 < text.size() ? 2 : 1;
        setError(error, QStringLiteral("文字“%1”无法以GBK编码保存。").arg(text.mid(bad, n)));
    }
    return bytes;
}

QString systemreason(int errorNumber)
{
    for (const Reason& r : reasons)
        if (r.number == errorNumber)
            return QString::fromUtf16(r.text);
    return QStringLiteral("系统错误，错误代码 %1").arg(errorNumber);
}

QString systemreason(const QString& qtReason)
{
    // Qt words a system error as qt_error_string(errno) does; the number is found again by that text.
    const QString reason = qtReason.trimmed();
    for (int number = 1; number < 200; ++number)
        if (qt_error_string(number) == reason)
            return systemreason(number);
    return QStringLiteral("系统未能完成文件操作");
}

QString fittingfilename(const QString& stem, const QString& suffix)
{
    // Other programs replace a file by way of a temporary file beside it, named after it with ".XXXXXX" behind, so
    // the name itself leaves room for those seven bytes.
    return fittingfilename(stem, suffix, 255 - 7);
}

QString fittingfilename(const QString& stem, const QString& suffix, qsizetype longest)
{
    QString kept = stem;
    while (!kept.isEmpty() && QFile::encodeName(kept + suffix).size() > longest)
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    return kept + suffix;
}

std::optional<QByteArray> readBytes(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取文件：%1").arg(path));
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QString> read(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

QString undecodableMessage(const QString& path, int line)
{
    return QStringLiteral("文件“%1”第%2行含有无法识别的字符：它不是GBK编码的文本。").arg(path).arg(line);
}

std::optional<QString> readChecked(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    Decoded decoded = decodeChecked(*bytes);
    if (decoded.firstBad >= 0) {
        setError(error, undecodableMessage(path, decoded.firstBadLine));
        return std::nullopt;
    }
    return std::move(decoded.text);
}

QStringList splitLines(const QString& t)
{
    QStringList lines;
    forEachLine(t, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

std::optional<QStringList> readLines(const QString& path, QString* error)
{
    std::optional<QString> text = read(path, error);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

namespace {
// The safe writes go through a file of their own beside the target and give the name at the end; a name the file
// system cannot hold then reads as some other failure, so it is told by its length.
bool nametoolong(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).fileName()).size() > 255;
}

// Whether new entries can be made in an existing folder: empty when they can, else why not. Checked as the
// program's own user, for whom root's rights hold too. A folder on a file system mounted read-only stops a write as
// surely, whatever its rights, and only the mount can be changed for it.
QString folderreason(const QByteArray& folder)
{
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    if (errno == EACCES)
        return QStringLiteral("文件夹不可写入");
    if (errno == EROFS)
        return QStringLiteral("文件夹不可写入：") + systemreason(EROFS);
    return {};
}

// Qt refuses a folder in the file's place and a read-only file in words of its own, and a folder that cannot be
// written to reads as a bare "permission denied"; a user can act only on what stands in the way. So once a write
// has failed, the place is looked at: what there stops a write is the reason, and the system's reason otherwise
// (a full disk, say, where the place itself is fine).
QString placereason(const QString& path, bool readOnlyFileStops)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat there;
    if (::stat(file.constData(), &there) == 0 && S_ISDIR(there.st_mode))
        return QStringLiteral("该位置是一个文件夹");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat above;
    if (::stat(folder.constData(), &above) != 0 || !S_ISDIR(above.st_mode))
        return {};
    if (QString reason = folderreason(folder); !reason.isEmpty())
        return reason;
    if (readOnlyFileStops && ::stat(file.constData(), &there) == 0 && S_ISREG(there.st_mode)
        && ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return QStringLiteral("文件是只读的");
    return {};
}

// Qt's safe file refuses to replace a file that is read-only; a file renamed into place replaces it all the same.
QString failuremessage(const QString& path, const QString& systemReason, bool readOnlyFileStops)
{
    QString reason = nametoolong(path) ? systemreason(ENAMETOOLONG) : placereason(path, readOnlyFileStops);
    if (reason.isEmpty())
        reason = systemReason;
    return QStringLiteral("无法写入文件：%1（%2）").arg(path, reason);
}
} // namespace

QString writefailure(const QString& path, const QString& systemReason)
{
    return failuremessage(path, systemReason, false);
}

QString makingreason(const QString& path, const QString& systemReason)
{
    // Up from the path to the nearest entry there is: the folders above it that are missing are what was to be made.
    QString at = QFileInfo(path).absoluteFilePath();
    struct stat there;
    while (::stat(QFile::encodeName(at).constData(), &there) != 0) {
        const QString above = QFileInfo(at).absolutePath();
        if ((errno != ENOENT && errno != ENOTDIR) || above == at)
            return systemReason;
        at = above;
    }
    if (!S_ISDIR(there.st_mode))
        return QStringLiteral("“%1”是一个文件，不是文件夹").arg(at);
    const QString reason = folderreason(QFile::encodeName(at));
    return reason.isEmpty() ? systemReason : reason;
}

namespace {

// The first half of the private names of the files written for `target`: of its name, so that what a write cut
// short left is told apart from what the writes of other files in the folder left.
QString privateprefix(const QString& target)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(target).fileName()), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

// The file a link at `path` leads to, or `path` itself.
QString followedlink(const QString& path)
{
    QFileInfo existing(path);
    for (int depth = 0; depth < 128 && existing.isSymLink(); ++depth)
        existing.setFile(existing.symLinkTarget());
    return existing.isSymLink() ? path : existing.filePath();
}

// A new file beside `target`, open for writing, under a private name: short, whatever the target's own, so that a
// file whose name the file system just takes is replaced as surely as any (a name made from the target's, as
// "<name>.XXXXXX", would be too long for it, and the file could be saved once and never again). The name is the
// target's prefix (privateprefix), the writing process's id in eight hexadecimal digits and eight random ones, so
// that a later run can tell a write cut short from one still at work. Made with the rights a new file gets (those
// the process's mask leaves of rw-rw-rw-). The descriptor, or -1 with errno set.
int openprivatefile(const QString& target, QByteArray* name)
{
    const QString folder = QFileInfo(target).absolutePath();
    const QString writer = QStringLiteral("%1%2").arg(privateprefix(target)).arg(quint32(::getpid()), 8, 16, QChar(u'0'));
    for (int attempt = 0;; ++attempt) {
        *name = QFile::encodeName(
            folder + QStringLiteral("/.%1%2.tmp").arg(writer, QUuid::createUuid().toString(QUuid::Id128).left(8)));
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100)
            return fd;
    }
}

bool writeall(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
    }
    return true;
}

// Writes `bytes` into a new private file beside `target` (openprivatefile) and closes it; `finish`, when given,
// works on the open file after the bytes (its rights, forcing it to the disk) and says whether it could. 0, with
// the file's name in `written`, or the error number of what failed, the private file removed.
int writeprivatefile(const QString& target, const QByteArray& bytes, const std::function<bool(int)>& finish,
                     QByteArray* written)
{
    const int fd = openprivatefile(target, written);
    if (fd < 0)
        return errno;
    const bool whole = writeall(fd, bytes) && (!finish || finish(fd));
    int failure = whole ? 0 : errno;
    if (::close(fd) != 0 && whole)
        failure = errno;
    if (failure != 0)
        ::unlink(written->constData());
    return failure;
}

} // namespace

int takefreename(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool foldertakesfiles(const QString& folder)
{
    QByteArray name;
    const int fd = openprivatefile(folder + QStringLiteral("/x"), &name);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

bool isprivatefilename(const QString& fileName)
{
    // ".<32 hexadecimal digits>.tmp", as openprivatefile names them.
    static const QRegularExpression privateName(QStringLiteral("^\\.[0-9a-f]{32}\\.tmp$"));
    return privateName.match(fileName).hasMatch();
}

int removeleftovers(const QString& path, const std::function<bool(qint64 pid)>& writerRunning)
{
    return removeleftovers(QStringList{path}, writerRunning);
}

int removeleftovers(const QStringList& paths, const std::function<bool(qint64 pid)>& writerRunning)
{
    // The targets by folder, each folder read once.
    QHash<QString, QStringList> prefixes;
    for (const QString& path : paths) {
        const QString target = followedlink(path);
        prefixes[QFileInfo(target).absolutePath()].append(privateprefix(target));
    }
    int removed = 0;
    for (auto folder = prefixes.cbegin(); folder != prefixes.cend(); ++folder) {
        for (const QString& name : QDir(folder.key()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!isprivatefilename(name))
                continue;
            const QString prefix = name.mid(1, 16);
            if (!folder.value().contains(prefix))
                continue;
            // A write of a program still running (this one too) is at work: only an ended writer's file goes.
            bool read = false;
            const qint64 writer = name.mid(1 + prefix.size(), 8).toLongLong(&read, 16);
            if (!read || writerRunning(writer))
                continue;
            if (QFile::remove(folder.key() + u'/' + name))
                ++removed;
        }
    }
    return removed;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [&](int number) {
        setError(error, failuremessage(path, systemreason(number), true));
        return false;
    };
    // A link is followed: the file it leads to is replaced, and the link stays a link.
    const QByteArray target = QFile::encodeName(followedlink(path));
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return fail(EISDIR);
    // A file the user made read-only is not replaced behind the user's back.
    if (replacing && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return fail(EACCES);
    if (nametoolong(QFile::decodeName(target)))
        return fail(ENAMETOOLONG);

    // The bytes are written and forced to the disk under the private name, where a failure (a full disk) still
    // leaves the old file; only then the new file takes its place, with the old one's rights.
    QByteArray written;
    if (const int failure = writeprivatefile(QFile::decodeName(target), bytes,
                                             [&](int fd) {
                                                 return (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0)
                                                        && ::fsync(fd) == 0;
                                             },
                                             &written))
        return fail(failure);
    if (std::rename(written.constData(), target.constData()) != 0) {
        const int renaming = errno;
        ::unlink(written.constData());
        return fail(renaming);
    }
    return true;
}

bool writeScratchBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [&](int number) {
        setError(error, writefailure(path, systemreason(number)));
        return false;
    };
    if (nametoolong(path))
        return fail(ENAMETOOLONG);
    // Written beside the file and renamed over it, so that the replacement is whole or not at all.
    QByteArray written;
    if (const int failure = writeprivatefile(path, bytes, {}, &written))
        return fail(failure);
    const QByteArray target = QFile::encodeName(path);
    // A page that is there already changes places with the new one, and the old page leaves under the temporary
    // name (removed with it). A rename over it would do the same, but the file system then starts writing the new
    // file out to the disk, as it does for a file saved by rename, and a part switch would wait for that at every
    // page, a few milliseconds on a busy disk. A file system that cannot exchange names takes the rename.
    struct stat old;
    if (::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)
        && ::renameat2(AT_FDCWD, written.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(written.constData());
        return true;
    }
    if (std::rename(written.constData(), target.constData()) != 0) {
        const int renaming = errno;
        ::unlink(written.constData());
        return fail(renaming);
    }
    return true;
}

bool writeOwnBytes(const QString& path, const QByteArray& bytes, bool replace, QString* error)
{
    auto fail = [&](int number) {
        setError(error, writefailure(path, systemreason(number)));
        return false;
    };
    if (nametoolong(path))
        return fail(ENAMETOOLONG);
    const QByteArray target = QFile::encodeName(path);
    struct stat old;
    if (::lstat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            setError(error, QStringLiteral("无法写入文件：%1\n该名称不是一个普通文件，不会写入。").arg(path));
            return false;
        }
        if (!replace)
            return fail(EEXIST);
    }
    QByteArray written;
    if (const int failure = writeprivatefile(path, bytes, [](int fd) { return ::fsync(fd) == 0; }, &written))
        return fail(failure);
    // A rename replaces the entry itself, a link included, and never writes where one leads.
    const int renaming = replace ? (::rename(written.constData(), target.constData()) == 0 ? 0 : errno)
                                 : takefreename(written, target);
    if (renaming != 0) {
        ::unlink(written.constData());
        return fail(renaming);
    }
    // The new name is on the disk too, not only the bytes.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool write(const QString& path, const QString& text, QString* error, QByteArray* written)
{
    QString encodeError;
    std::optional<QByteArray> bytes = encode(text, &encodeError);
    if (!bytes) {
        setError(error, QStringLiteral("无法写入文件：%1\n%2").arg(path, encodeError));
        return false;
    }
    QByteArray whole = protectedStart(std::move(*bytes));
    if (!writeBytes(path, whole, error))
        return false;
    if (written)
        *written = std::move(whole);
    return true;
}

QByteArray protectedStart(QByteArray encoded)
{
    if (encoded.startsWith("\xEF\xBB\xBF"))
        encoded.prepend("\xEF\xBB\xBF");
    return encoded;
}

Decoded decodeLine(QByteArrayView bytes)
{
    codepage936::Decoded decoded = codepage936::decode(bytes);
    Decoded out;
    out.text = std::move(decoded.text);
    out.firstBad = decoded.firstBad;
    if (const qsizetype nul = out.text.indexOf(QChar(0)); nul >= 0) {
        out.text.replace(QChar(0), QChar::ReplacementCharacter);
        const qsizetype nulByte = bytes.indexOf('\0');
        if (out.firstBad < 0 || nulByte < out.firstBad)
            out.firstBad = nulByte;
    }
    if (out.firstBad >= 0)
        out.firstBadLine = 1;
    return out;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    return write(path, lines.join(crlf) + crlf, error);
}

} // namespace textfile
