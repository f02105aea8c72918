/*
 * Maps part names to cache file names inside one folder below the install root, and creates and
 * empties that folder. fileName percent-encodes the UTF-8 bytes of risky characters; when the
 * result passes 200 UTF-8 bytes, it is cut at a character boundary and "~" plus 16 hex digits of
 * the name's SHA-1 is added. filePath joins the file name to folder(). clear deletes only cache
 * files, and only after checking the folder lies below the root.
 */
#include "project/sectioncache.h"

#include "platform/installroot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace project {

namespace {

const QString suffix = QStringLiteral(".rtf");
// Below the 255 bytes a file name may have, with room for the digest and the suffix.
constexpr qsizetype longestKeptBytes = 200;

// True for a leading ".", the separators, wildcards, quotes, control characters and "%" itself,
// whose encoding keeps different names on different files.
bool mustEncode(QChar c, bool first)
{
    if (first && c == u'.')
        return true;
    switch (c.unicode()) {
    case u'%': case u'/': case u'\\': case u':': case u'*': case u'?':
    case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

// Each UTF-8 byte becomes "%" and two upper-case hex digits; quint8 keeps bytes above 0x7F
// positive, so "\" gives "%5C" and U+0085 gives "%C2%85".
void appendEncoded(QString& out, QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char b : bytes)
        out += QStringLiteral("%%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString SectionCache::folder()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\gcrtf\\");
}

QString SectionCache::fileName(QStringView partName)
{
    QString encoded;
    for (qsizetype i = 0; i < partName.size(); ++i) {
        // A surrogate pair is one character and never a dangerous one.
        const qsizetype width = (partName[i].isHighSurrogate() && i + 1 < partName.size()) ? 2 : 1;
        const QStringView c = partName.mid(i, width);
        if (width == 1 && mustEncode(c[0], i == 0))
            appendEncoded(encoded, c);
        else
            encoded += c;
        i += width - 1;
    }
    // Example: a 300-byte name keeps at most 200 bytes, then "~", 16 digits and ".rtf" bring it to
    // at most 221; the digest is of the raw name, so names sharing a prefix still differ.
    if (encoded.toUtf8().size() > longestKeptBytes) {
        const QByteArray digest =
            QCryptographicHash::hash(partName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        QString kept;
        // Adds whole characters, stopping before the one that would pass the limit, so no pair or
        // multi-byte character is split.
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            const qsizetype width = (encoded[i].isHighSurrogate() && i + 1 < encoded.size()) ? 2 : 1;
            const QString next = kept + encoded.mid(i, width);
            if (next.toUtf8().size() > longestKeptBytes)
                break;
            kept = next;
            i += width - 1;
        }
        encoded = kept + u'~' + QString::fromLatin1(digest);
    }
    return encoded + suffix;
}

QString SectionCache::filePath(QStringView partName)
{
    return folder() + fileName(partName);
}

bool SectionCache::ensureFolder(QString* error)
{
    const QString path = folder();
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return true;
    if (error)
        *error = QStringLiteral("无法建立文件夹：%1").arg(path);
    return false;
}

bool SectionCache::clear(QString* error)
{
    QString path = folder();
    // Without the trailing "/", the QFileInfo describes the folder entry itself, so isSymLink can
    // see a link there.
    if (path.endsWith(u'/'))
        path.chop(1);
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const QString root = QFileInfo(installroot::root()).canonicalFilePath();
    // Refuses when the root has no canonical path, and requires the folder to lie strictly below
    // root + "/".
    if (info.isSymLink() || !info.isDir() || root.isEmpty()
        || !info.canonicalFilePath().startsWith(root + u'/')) {
        if (error)
            *error = QStringLiteral("缓存文件夹不在数据目录中，未清空：%1").arg(path);
        return false;
    }

    bool ok = true;
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A page is written beside itself as "<page>.rtf.XXXXXX" and renamed over it; a write cut short by a crash
        // leaves that temporary behind, and it is as disposable as the page.
        const QString name = entry.fileName();
        // Example: "ZK1.rtf.ab12CD" has 14 characters, so tail is 3: ".rtf" starts there and "."
        // stands at 7.
        const qsizetype tail = name.size() - suffix.size() - 7;
        const bool unfinished = tail > 0 && name.at(tail + suffix.size()) == u'.'
            && QStringView(name).sliced(tail, suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
        if (!name.endsWith(suffix, Qt::CaseInsensitive) && !unfinished)
            continue;
        // Removing a link removes the link, never the file it points to.
        if (!QFile::remove(entry.absoluteFilePath())) {
            // Goes on after a failure so the other files are still removed; error names the last
            // file that failed.
            ok = false;
            if (error)
                *error = QStringLiteral("无法删除文件：%1").arg(entry.absoluteFilePath());
        }
    }
    return ok;
}

} // namespace project
