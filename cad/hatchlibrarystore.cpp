#include "cad/hatchlibrarystore.h"

#include "platform/installroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cad {
namespace {

const QString patternFolderName = QStringLiteral("岩土花纹");
const QString soilListName = QStringLiteral("标准岩土名称.txt");

// Copies one file; what went wrong, naming the file, in `why`.
bool copyFile(const QString& from, const QString& to, QString* why)
{
    QFile source(from);
    if (source.copy(to))
        return true;
    *why = QStringLiteral("无法写入文件：%1（%2）").arg(to, source.errorString());
    return false;
}

// Copies the files of `from` into a new folder `to` (one level: a library's drawings lie directly in its folder).
bool copyFolderFiles(const QString& from, const QString& to, QString* why)
{
    if (!QDir().mkpath(to)) {
        *why = QStringLiteral("无法创建文件夹：%1").arg(to);
        return false;
    }
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files)
        if (!copyFile(file.filePath(), to + QLatin1Char('/') + file.fileName(), why))
            return false;
    // The copy is checked before anything gives way to it.
    return QDir(to).entryList(QDir::Files | QDir::NoDotAndDotDot).size() == files.size();
}

// Moves the sub-folders of the replaced drawings folder into the new one. A folder that cannot be moved keeps
// the replaced folder where it is, under its ".old" name, so nothing of the user's is lost.
bool carrySubfolders(const QString& from, const QString& to)
{
    bool all = true;
    for (const QFileInfo& sub : QDir(from).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        all = QDir().rename(sub.filePath(), to + QLatin1Char('/') + sub.fileName()) && all;
    return all;
}

// Puts the staged drawings folder and list in place of `folder`/岩土花纹 and `list`; with `keepSubfolders` the
// replaced drawings folder's sub-folders move into the new one.
bool swapIn(const QString& stagedFolder, const QString& folder, const QString& stagedList, const QString& list,
            bool keepSubfolders = false)
{
    const QString oldFolder = folder + QStringLiteral(".old");
    QDir(oldFolder).removeRecursively();
    if (QFileInfo::exists(folder) && !QDir().rename(folder, oldFolder))
        return false;
    if (!QDir().rename(stagedFolder, folder)) {
        QDir().rename(oldFolder, folder);
        return false;
    }
    QFile::remove(list + QStringLiteral(".old"));
    if (QFileInfo::exists(list) && !QFile::rename(list, list + QStringLiteral(".old"))) {
        QDir(folder).removeRecursively();
        QDir().rename(oldFolder, folder);
        return false;
    }
    if (!QFile::rename(stagedList, list)) {
        QFile::rename(list + QStringLiteral(".old"), list);
        QDir(folder).removeRecursively();
        QDir().rename(oldFolder, folder);
        return false;
    }
    if (!keepSubfolders || carrySubfolders(oldFolder, folder))
        QDir(oldFolder).removeRecursively();
    QFile::remove(list + QStringLiteral(".old"));
    return true;
}

bool stage(const QString& fromFolder, const QString& fromList, const QString& stagedFolder, const QString& stagedList,
           QString* why)
{
    QDir(stagedFolder).removeRecursively();
    QFile::remove(stagedList);
    if (copyFolderFiles(fromFolder, stagedFolder, why) && copyFile(fromList, stagedList, why))
        return true;
    QDir(stagedFolder).removeRecursively();
    QFile::remove(stagedList);
    return false;
}

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString workingPatternFolder()
{
    return installroot::root() + QLatin1Char('/') + patternFolderName;
}

QString workingSoilNameList()
{
    return installroot::root() + QLatin1Char('/') + soilListName;
}

bool isValidLibraryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed() != name)
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

bool isUnsavedLibraryName(const QString& name)
{
    return name.trimmed().isEmpty() || name == QString::fromUtf16(unsavedLibraryName);
}

bool hasLibrary(const QString& root, const QString& name)
{
    if (!isValidLibraryName(name))
        return false;
    const QString folder = QDir(root).filePath(name);
    return QFileInfo(folder + QLatin1Char('/') + patternFolderName).isDir()
           && QFileInfo(folder + QLatin1Char('/') + soilListName).isFile();
}

bool storeWorkingLibrary(const QString& root, const QString& name, LibraryRest rest, QString* error)
{
    if (!isValidLibraryName(name)) {
        fail(error, QStringLiteral("岩土花纹名称不能用作文件夹名：%1").arg(name));
        return false;
    }
    const QString library = QDir(root).filePath(name);
    if (!QFileInfo(library).isDir()) {
        fail(error, QStringLiteral("岩土花纹文件夹不存在：%1").arg(library));
        return false;
    }
    const QString folder = library + QLatin1Char('/') + patternFolderName;
    const QString list = library + QLatin1Char('/') + soilListName;
    const QString stagedFolder = library + QStringLiteral("/.") + patternFolderName + QStringLiteral(".new");
    const QString stagedList = library + QStringLiteral("/.") + soilListName + QStringLiteral(".new");
    const bool keepFolders = rest == LibraryRest::KeepFolders;
    QString why;
    if (!stage(workingPatternFolder(), workingSoilNameList(), stagedFolder, stagedList, &why)
        || !swapIn(stagedFolder, folder, stagedList, list, keepFolders)) {
        const QString reason = why.isEmpty() ? QString() : QStringLiteral("\n") + why;
        fail(error, QStringLiteral("无法保存岩土花纹到：%1").arg(library) + reason);
        return false;
    }
    if (keepFolders) {
        // The files lying in the library folder are the old library's: only the list just stored stays.
        for (const QFileInfo& file : QDir(library).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            if (file.fileName() != soilListName)
                QFile::remove(file.filePath());
    } else {
        // The library folder holds its drawings folder and no other.
        for (const QFileInfo& sub : QDir(library).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (sub.fileName() != patternFolderName)
                QDir(sub.filePath()).removeRecursively();
    }
    return true;
}

bool loadLibrary(const QString& root, const QString& name, QString* error)
{
    if (!hasLibrary(root, name)) {
        fail(error, QStringLiteral("岩土花纹库不存在或不完整：%1").arg(QDir(root).filePath(name)));
        return false;
    }
    const QString library = QDir(root).filePath(name);
    const QString stagedFolder = installroot::root() + QStringLiteral("/.") + patternFolderName + QStringLiteral(".new");
    const QString stagedList = installroot::root() + QStringLiteral("/.") + soilListName + QStringLiteral(".new");
    QString why;
    if (!stage(library + QLatin1Char('/') + patternFolderName, library + QLatin1Char('/') + soilListName, stagedFolder,
               stagedList, &why)
        || !swapIn(stagedFolder, workingPatternFolder(), stagedList, workingSoilNameList())) {
        const QString reason = why.isEmpty() ? QString() : QStringLiteral("\n") + why;
        fail(error, QStringLiteral("无法调入岩土花纹：%1").arg(library) + reason);
        return false;
    }
    return true;
}

} // namespace cad
