#include "cad/soilnamelist.h"

#include "platform/crlf.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cad {

QStringList soilNamesOf(const QString& text)
{
    QStringList names;
    for (const QString& line : textfile::splitLines(text)) {
        if (line.trimmed().isEmpty() || line.startsWith(QStringLiteral("**")))
            continue;
        names << line;
    }
    return names;
}

std::optional<QStringList> readSoilNameList(const QString& path, QString* error)
{
    const auto text = textfile::read(path, error);
    if (!text)
        return std::nullopt;
    return soilNamesOf(*text);
}

QString soilNameListText(const QStringList& names)
{
    QString text = crlf;
    for (const QString& name : names)
        text += name + crlf;
    return text + QStringLiteral("**") + QString::number(names.size()) + crlf;
}

bool writeSoilNameList(const QString& path, const QStringList& names, QString* error)
{
    return textfile::write(path, soilNameListText(names), error);
}

bool isDrawableSoilName(const QString& name)
{
    const QString bare = name.trimmed();
    if (bare.isEmpty() || bare == u"." || bare == u"..")
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

void deletePatternDrawing(const QString& folder, const QString& name)
{
    if (!isDrawableSoilName(name))
        return;
    const QString drawing = QDir(folder).filePath(name + QStringLiteral(".dwg"));
    if (QFileInfo(drawing).isFile())
        QFile::remove(drawing);
}

} // namespace cad
