#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>

#include <cerrno>

#include <pwd.h>
#include <unistd.h>

namespace installroot {
namespace {

// Copies one file, saying why it could not be written (a full disk, say) in `reason`.
bool copyFile(const QString& from, const QString& to, QString* reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("无法读取文件：%1").arg(from);
        return false;
    }
    QFile out(to);
    auto failed = [&] {
        *reason = textfile::makingreason(QFileInfo(to).absolutePath(), textfile::systemreason(out.errorString()));
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError) {
            *reason = QStringLiteral("无法读取文件：%1").arg(from);
            return false;
        }
        // A write the disk took only part of says nothing; the write of the rest says why.
        for (qsizetype done = 0; done < chunk.size();) {
            const qint64 written = out.write(chunk.constData() + done, chunk.size() - done);
            if (written <= 0)
                return failed();
            done += written;
        }
    }
    if (!out.flush())
        return failed();
    out.close();
    if (out.error() != QFileDevice::NoError)
        return failed();
    // Shipped files may be read-only in the source tree; the user's copies are the user's own.
    out.setPermissions(in.permissions() | QFileDevice::WriteOwner);
    return true;
}

bool isBookkeeping(const QString& name, bool top)
{
    // The repository's own bookkeeping is no program data, nor is the seed's own description.
    static const QStringList bookkeeping = {QStringLiteral(".gitattributes"), QStringLiteral(".gitignore"),
                                            QStringLiteral(".keep")};
    return bookkeeping.contains(name) || (top && name == u"README.md");
}

// Copies the tree `from` into the folder `to`, made first. False with the reason (what stands in the way, or the
// system's reason) in `reason`.
bool copyTree(const QString& from, const QString& to, QString* reason)
{
    if (!QDir().mkpath(to)) {
        *reason = textfile::makingreason(to, textfile::systemreason(errno));
        return false;
    }
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (isBookkeeping(entry.fileName(), false))
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target, reason)
                          : !copyFile(entry.filePath(), target, reason))
            return false;
    }
    return true;
}

// Every folder ("a/b/") and file ("a/b/c.txt") of the shipped tree below `folder`, a folder before what it holds.
void listShipped(const QString& folder, const QString& prefix, QStringList* out)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (isBookkeeping(entry.fileName(), prefix.isEmpty()))
            continue;
        if (entry.isDir()) {
            *out << prefix + entry.fileName() + u'/';
            listShipped(entry.filePath(), prefix + entry.fileName() + u'/', out);
        } else {
            *out << prefix + entry.fileName();
        }
    }
}

// Whether `path` (which may not exist yet) lies inside `root` once every link on the way is followed: shipped data
// is never written through a link leading out of the root.
bool insideRoot(const QString& root, const QString& path)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString existing = path;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString up = QFileInfo(existing).path();
        if (up == existing)
            return false;
        existing = up;
    }
    // A link that leads nowhere may be made to lead anywhere.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty()
           && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/'));
}

// The entry of the root for a shipped path, each component by its letter case as the program resolves it.
QString resolve(const QString& root, const QString& shipped)
{
    QString path = root;
    for (const QString& part : shipped.split(u'/', Qt::SkipEmptyParts))
        path = findCaseInsensitive(path, part);
    return path;
}

// Gives the root what is shipped and it never had: every shipped folder and file that is not on the root's record
// of what was copied into it before and that it lacks (by the name's letter case as the program resolves it). What
// the record names stays as the user left it, renamed, deleted or edited; a file the root holds is never touched.
// Each file is copied under a temporary name and renamed, so an interrupted start never leaves half a file behind a
// shipped name. What is given or found is added to the record.
void addNeverSeeded(const QString& seed, const QString& root, QStringList* seeded)
{
    QStringList shipped;
    listShipped(seed, QString(), &shipped);
    const QSet<QString> before(seeded->begin(), seeded->end());
    QStringList passedOver; // folders standing where the root has something else: nothing is added below them
    for (const QString& entry : shipped) {
        if (before.contains(entry))
            continue;
        if (std::any_of(passedOver.begin(), passedOver.end(), [&](const QString& f) { return entry.startsWith(f); }))
            continue;
        const QString target = resolve(root, entry);
        const QFileInfo existing(target);
        if (!insideRoot(root, existing.path())) {
            if (entry.endsWith(u'/'))
                passedOver << entry;
            continue;
        }
        if (entry.endsWith(u'/')) {
            if (existing.isSymLink() || (existing.exists() && !existing.isDir())) {
                passedOver << entry;
                continue;
            }
            if (!existing.exists() && !QDir().mkpath(target))
                continue;
        } else if (!existing.exists() && !existing.isSymLink()) {
            // A folder the user removed is made again only for a file it never had.
            if (!QDir().mkpath(existing.path()))
                continue;
            const QString staged = target + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128);
            if (!QFile::copy(seed + u'/' + entry, staged))
                continue;
            QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::WriteOwner);
            if (!QFile::rename(staged, target)) {
                QFile::remove(staged);
                continue;
            }
        }
        *seeded << entry;
    }
}

} // namespace

QString userHome()
{
    // Started through sudo, the program runs as root, but the documents are the user's who asked for it.
    const QByteArray sudoUser = qgetenv("SUDO_USER");
    if (::geteuid() == 0 && !sudoUser.isEmpty() && sudoUser != "root") {
        if (const passwd* entry = ::getpwnam(sudoUser.constData()); entry && entry->pw_dir && *entry->pw_dir) {
            const QString home = QString::fromLocal8Bit(entry->pw_dir);
            if (QFileInfo(home).isDir())
                return home;
        }
    }
    return QDir::homePath();
}

QString root()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRT_ROOT");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/MIRT");
}

QString findCaseInsensitive(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (name.isEmpty() || QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return exact;
}

QString path(QStringView windowsPath)
{
    QString p = windowsPath.toString();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailingSlash = p.endsWith(QLatin1Char('/'));

    static const QString myDocuments = QStringLiteral("c:/my documents");
    if (p.startsWith(myDocuments, Qt::CaseInsensitive)
        && (p.size() == myDocuments.size() || p[myDocuments.size()] == QLatin1Char('/'))) {
        QString rest = p.mid(myDocuments.size());
        return userHome() + rest;
    }

    static const QString mirt = QStringLiteral("c:/mirt");
    if (!p.startsWith(mirt, Qt::CaseInsensitive)
        || (p.size() > mirt.size() && p[mirt.size()] != QLatin1Char('/')))
        return p;

    const QString base = root();
    const QStringList parts = p.mid(mirt.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path that exists as written is what the search by letter case finds at every step: one look at the file
    // system instead of one per part, for the fixed paths asked again and again.
    QString resolved = base;
    for (const QString& part : parts)
        resolved += QLatin1Char('/') + part;
    if (parts.isEmpty() || !QFileInfo::exists(resolved)) {
        resolved = base;
        for (const QString& part : parts)
            resolved = findCaseInsensitive(resolved, part);
    }
    if (trailingSlash)
        resolved += QLatin1Char('/');
    return resolved;
}

QString seededListName()
{
    return QStringLiteral(".shipped-files");
}

std::optional<QStringList> parseSeededList(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    QStringList paths;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = QStringView(line).endsWith(u'/') ? line.chopped(1).split(u'/') : line.split(u'/');
        const bool relative = std::all_of(parts.begin(), parts.end(), [](const QString& part) {
            return !part.isEmpty() && part != u"." && part != u".."
                   && std::none_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x20; });
        });
        if (!relative)
            return std::nullopt;
        paths << line;
    }
    return paths;
}

QByteArray seededListBytes(const QStringList& paths)
{
    return paths.isEmpty() ? QByteArray() : (paths.join(u'\n') + u'\n').toUtf8();
}

QString seedFolder()
{
    // An installed program keeps its data beside it; a program run from the build tree uses the source tree.
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mirt/data");
    if (QCoreApplication::instance() && QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
#ifdef MIRT_DATA_SOURCE_DIR
    return QStringLiteral(MIRT_DATA_SOURCE_DIR);
#else
    return QString();
#endif
}

bool ensure(const QString& seed, QString* error, QString* notice)
{
    const QString r = root();
    if (!QFileInfo::exists(r)) {
        if (!QFileInfo(seed).isDir()) {
            if (error)
                *error = QStringLiteral("找不到程序数据文件夹：%1").arg(seed);
            return false;
        }
        // Copy beside the root and rename, so an interrupted copy never passes for a complete root. The user
        // knows the root (MIRT_ROOT, or ~/MIRT) and the cause, never the name the copy is made under.
        const QString staging = r + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128);
        const auto failed = [&](const QString& reason) {
            QDir(staging).removeRecursively();
            if (error)
                *error = QStringLiteral("无法建立程序数据文件夹：%1（%2）").arg(r, reason);
            return false;
        };
        QString reason;
        if (!copyTree(seed, staging, &reason))
            return failed(reason);
        QFile::remove(staging + QStringLiteral("/README.md")); // the seed's own description, not program data
        // What was copied is recorded: a later start gives the root only what it never had.
        QStringList shipped;
        listShipped(seed, QString(), &shipped);
        if (!textfile::writeBytes(staging + u'/' + seededListName(), seededListBytes(shipped), &reason))
            return failed(reason);
        if (!QDir().rename(staging, r))
            return failed(textfile::makingreason(r, textfile::systemreason(errno)));
    } else if (QFileInfo(seed).isDir()) {
        // A root gains what is shipped since it was made: templates, tables, phrases, documents. A root made before
        // the record was kept gains every shipped file it lacks, once.
        const QString record = r + u'/' + seededListName();
        const QFileInfo recordInfo(record);
        std::optional<QStringList> seeded = QStringList();
        if (recordInfo.exists() || recordInfo.isSymLink()) {
            // Read only as a plain file of the root: a link may lead anywhere, a pipe would keep the start waiting.
            const std::optional<QByteArray> bytes =
                recordInfo.isFile() && !recordInfo.isSymLink() ? textfile::readBytes(record) : std::nullopt;
            seeded = bytes ? parseSeededList(*bytes) : std::nullopt;
        }
        bool restarted = false;
        if (!seeded) {
            // The user's renames and deletions are never undone on a guess: what is shipped now counts as given,
            // whether the root still holds it or not, and only what is shipped later is added.
            const QString aside = r + u'/' + seededListName() + QStringLiteral(".无法读取-")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QString name = aside;
            for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
                name = aside + u'-' + QString::number(n);
            if (QDir().rename(record, name)) {
                seeded = QStringList();
                listShipped(seed, QString(), &*seeded);
                restarted = true;
                if (notice)
                    *notice = QStringLiteral("程序数据文件夹中记录已装入文件的“%1”无法读取，已原样移到“%2”，并按现在随程序提供的"
                                             "文件重新记录：已删除或改名的文件不会再次装入，以后新提供的文件照常装入。")
                                  .arg(seededListName(), QFileInfo(name).fileName());
            }
        }
        if (seeded) {
            const qsizetype known = seeded->size();
            addNeverSeeded(seed, r, &*seeded);
            if (restarted || seeded->size() != known || !QFileInfo::exists(record))
                textfile::writeBytes(record, seededListBytes(*seeded));
        }
    }
    // The section cache is never shipped with content.
    const QString cache = path(u"c:\\MIRT\\Quorvane\\gcrtf");
    if (!QDir().mkpath(cache)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹：%1（%2）")
                         .arg(cache, textfile::makingreason(cache, textfile::systemreason(errno)));
        return false;
    }
    return true;
}

} // namespace installroot
