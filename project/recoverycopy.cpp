/*
 * Reads and writes the part of a recovery copy that follows the project text. copytrailer writes
 * it as a head marker, one key=value line per field, then the shown typing and an end marker.
 * parsecopy locates that block, gathers its values and checks each one before it returns a Kept.
 * pendingline and pendingfrom turn a PendingEntry into one field and back.
 */
#include "project/recoverycopy.h"

#include "platform/crlf.h"
#include "platform/rtf.h"
#include "platform/textfile.h"

#include <QHash>
#include <QTextDocument>

namespace project::recovery {

namespace {

// The project text's last line, after which its reader reads nothing: what the copy says of itself follows it.
const QString projectEnd = QStringLiteral("**end");
// Starts the copy's own lines; parsecopy accepts it only right after a projectEnd line.
const QString trailerHead = QStringLiteral("**恢复副本");
// Closes the key=value lines; parsecopy stops collecting values when it reaches this line.
const QString typedHead = QStringLiteral("**正在输入的内容");
// Last line of every whole copy; a text not ending in it followed by crlf is treated as cut short.
const QString trailerEnd = QStringLiteral("**恢复副本结束");

// parsecopy maps signal and session back and any other word to Periodic.
QString occasionword(Occasion occasion)
{
    switch (occasion) {
    case Occasion::Signal: return QStringLiteral("signal");
    case Occasion::Session: return QStringLiteral("session");
    case Occasion::Periodic: return QStringLiteral("periodic");
    }
    return {};
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Names and texts go through UTF-8 base64, so spaces, semicolons, '=' or line breaks in them
// cannot split the field they are written in.
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString unbase64(QStringView text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

// Three ';'-separated fields: the entry kind with its values, the layer insert, and the typed
// flag. For example "new 1 0;3;1" is a new borehole whose number was refused, with an insert of 3,
// typed.
QString pendingline(const PendingEntry& pending)
{
    QString entry = QStringLiteral("none");
    if (const auto* fresh = std::get_if<PendingEntry::NewBorehole>(&pending.entry()))
        entry = QStringLiteral("new %1 %2").arg(int(fresh->numberRefused)).arg(int(fresh->layersUndivided));
    else if (const PendingEntry::Copy* copy = pending.copy())
        entry = QStringLiteral("copy %1 %2").arg(base64(copy->sourceNumber), base64(copy->sourceText));
    else if (pending.discarded())
        entry = QStringLiteral("discarded");
    return QStringLiteral("%1;%2;%3").arg(entry).arg(pending.layerInsert()).arg(int(pending.typed()));
}

// The inverse of pendingline. It gives nothing for a wrong field count, an unknown kind, or an
// insert that is not a number.
std::optional<PendingEntry> pendingfrom(const QString& line)
{
    const QStringList sides = line.split(u';');
    if (sides.size() != 3)
        return std::nullopt;
    const QStringList entry = sides[0].split(u' ');
    PendingEntry::Entry restored;
    // The size checks keep entry[1] and entry[2] in range; split always yields at least entry[0].
    if (entry[0] == u"new" && entry.size() == 3)
        restored = PendingEntry::NewBorehole{entry[1] == u"1", entry[2] == u"1"};
    else if (entry[0] == u"copy" && entry.size() == 3)
        restored = PendingEntry::Copy{unbase64(entry[1]), unbase64(entry[2])};
    else if (entry[0] == u"discarded")
        restored = PendingEntry::Discarded{};
    else if (entry[0] != u"none")
        return std::nullopt;
    bool read = false;
    const int insert = sides[1].toInt(&read);
    if (!read)
        return std::nullopt;
    PendingEntry pending;
    // An insert of zero or below comes back as no layer edit.
    pending.restore(restored,
                    insert > 0 ? PendingEntry::LayerEdit(PendingEntry::LayerInsert{insert}) : PendingEntry::LayerEdit(),
                    sides[2] == u"1");
    return pending;
}

} // namespace

// Times are written as UTC ISO with milliseconds. A missing modified time is written as -1 and a
// missing digest as '-', and parsecopy leaves both unset. The caller has to place this after
// project text that ends in the projectEnd line, because parsecopy looks for that line just before
// the head.
QString copytrailer(const Kept& kept, const QString& shownText)
{
    const ProjectDocument::FileStamp& stamp = kept.stamp;
    QStringList lines{
        trailerHead,
        QStringLiteral("project=") + base64(kept.project),
        QStringLiteral("occasion=") + occasionword(kept.occasion),
        QStringLiteral("time=") + kept.time.toUTC().toString(Qt::ISODateWithMs),
        QStringLiteral("writer=") + QString::number(kept.writer),
        QStringLiteral("run=") + kept.run,
        QStringLiteral("stamp=%1 %2 %3 %4")
            .arg(int(stamp.exists))
            .arg(stamp.size)
            .arg(stamp.modified.isValid() ? stamp.modified.toMSecsSinceEpoch() : -1)
            .arg(stamp.digest.isEmpty() ? QStringLiteral("-") : hex(stamp.digest)),
        QStringLiteral("part=%1 %2").arg(kept.open.index).arg(base64(kept.open.name)),
        QStringLiteral("caret=%1").arg(kept.open.caret),
        QStringLiteral("pending=") + pendingline(kept.open.pending),
        QStringLiteral("rtf=") + QString::fromLatin1(kept.open.rtf.toBase64()),
        typedHead,
    };
    QString text = lines.join(crlf) + crlf;
    // parsecopy never reads these lines back; the typed part is restored from the rtf field.
    for (const QString& line : textfile::splitLines(shownText))
        // A line of the typing never reads as one of the copy's own.
        text += (line.startsWith(u"**") ? QStringLiteral(" ") + line : line) + crlf;
    return text + trailerEnd + crlf;
}

// Any failure returns nothing and, if `error` is given, stores the reason there.
std::optional<Kept> parsecopy(const QString& text, QString* error)
{
    auto damaged = [&](const QString& why) -> std::optional<Kept> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString head = projectEnd + crlf + trailerHead + crlf;
    const qsizetype at = text.indexOf(head);
    // The match must start a line, so "**end" at the end of a longer line does not count.
    if (at < 0 || (at > 0 && text.mid(at - 2, 2) != crlf) || !text.endsWith(crlf + trailerEnd + crlf))
        return damaged(QStringLiteral("恢复副本不完整（可能在写入时被中断）。"));
    Kept kept;
    bool whole = true;
    QHash<QString, QString> values;
    const QStringList lines = textfile::splitLines(text.mid(at + head.size()));
    for (const QString& line : lines) {
        if (line == typedHead)
            break;
        // Lines with no '=' or starting with one are skipped; a repeated key keeps its last value,
        // since QHash::insert replaces.
        const qsizetype is = line.indexOf(u'=');
        if (is > 0)
            values.insert(line.left(is), line.mid(is + 1));
    }
    // run is not required; a copy without it reads with an empty run.
    for (const char* key : {"project", "occasion", "time", "writer", "stamp", "part", "caret", "pending", "rtf"})
        whole = whole && values.contains(QString::fromLatin1(key));
    if (!whole)
        return damaged(QStringLiteral("恢复副本缺少记录的内容。"));
    kept.project = unbase64(values.value(QStringLiteral("project")));
    const QString occasion = values.value(QStringLiteral("occasion"));
    kept.occasion = occasion == u"signal"    ? Occasion::Signal
                    : occasion == u"session" ? Occasion::Session
                                             : Occasion::Periodic;
    kept.time = QDateTime::fromString(values.value(QStringLiteral("time")), Qt::ISODateWithMs);
    // A writer that is not a number reads as 0.
    kept.writer = values.value(QStringLiteral("writer")).toLongLong();
    kept.run = values.value(QStringLiteral("run"));
    const QStringList stamp = values.value(QStringLiteral("stamp")).split(u' ');
    if (stamp.size() != 4)
        return damaged(QStringLiteral("恢复副本缺少记录的内容。"));
    kept.stamp.exists = stamp[0] == u"1";
    kept.stamp.size = stamp[1].toLongLong();
    if (const qint64 modified = stamp[2].toLongLong(); modified >= 0)
        kept.stamp.modified = QDateTime::fromMSecsSinceEpoch(modified);
    if (stamp[3] != u"-")
        kept.stamp.digest = QByteArray::fromHex(stamp[3].toLatin1());
    const QString part = values.value(QStringLiteral("part"));
    // With no space, left(-1) yields the whole field as the index and the name stays empty.
    const qsizetype space = part.indexOf(u' ');
    bool read = false;
    kept.open.index = part.left(space).toInt(&read);
    // An index of -1 is accepted and skips the RTF and caret checks below.
    if (!read || kept.open.index < -1)
        return damaged(QStringLiteral("恢复副本记录的正在输入的部分有误。"));
    kept.open.name = space < 0 ? QString() : unbase64(QStringView(part).mid(space + 1));
    kept.open.caret = values.value(QStringLiteral("caret")).toInt(&read);
    if (!read)
        return damaged(QStringLiteral("恢复副本记录的光标位置有误。"));
    const std::optional<PendingEntry> pending = pendingfrom(values.value(QStringLiteral("pending")));
    if (!pending)
        return damaged(QStringLiteral("恢复副本缺少记录的内容。"));
    kept.open.pending = *pending;
    kept.open.rtf = QByteArray::fromBase64(values.value(QStringLiteral("rtf")).toLatin1());
    if (kept.open.index >= 0) {
        // The part is put back into the editor as it was typed: what the editor could not show, or a caret it has no
        // place for, is no part the user typed.
        QTextDocument typed;
        QString why;
        if (!rtf::read(typed, kept.open.rtf, &why))
            return damaged(QStringLiteral("恢复副本中正在输入的部分不是可读的RTF文本：%1").arg(why));
        const int length = rtf::editorlength(typed);
        // For example, a typed part of 12 characters accepts carets 0 through 12 and rejects 13.
        if (kept.open.caret < 0 || kept.open.caret > length)
            return damaged(QStringLiteral("恢复副本记录的光标位置（%1）不在正在输入的部分之内（共%2个字符）。")
                               .arg(kept.open.caret)
                               .arg(length));
    }
    return kept;
}


} // namespace project::recovery
