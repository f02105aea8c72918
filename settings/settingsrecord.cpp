#include "settings/settingsrecord.h"

#include "platform/installroot.h"
#include "platform/launcher.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace settings {

QString settingsRecordPath()
{
    return installroot::path(u"c:\\MIRT\\gcwz.txt");
}

QString defaultProjectFolder()
{
    return installroot::path(u"c:\\my documents\\");
}

const std::vector<SettingsLine>& settingsLines()
{
    using D = DrawingOptionSet;
    using R = SettingsRecord;
    constexpr SettingsKind text = SettingsKind::Text;
    constexpr SettingsKind flag = SettingsKind::Flag;
    constexpr SettingsKind style = SettingsKind::Style;
    static const std::vector<SettingsLine> table = {
        {1, "lastprojectpath", text, nullptr, &R::lastprojectpath},
        {2, "optlogundisturbed", flag, &D::optlogundisturbed, nullptr},
        {3, "optlogdisturbed", flag, &D::optlogdisturbed, nullptr},
        {4, "optlogspt", flag, &D::optlogspt, nullptr},
        {5, "optlogheavydpt", flag, &D::optlogheavydpt, nullptr},
        {6, "optlogwaterlevel", flag, &D::optlogwaterlevel, nullptr},
        {7, "optloggenesis", flag, &D::optloggenesis, nullptr},
        {8, "logsheetstyle", style, &D::logsheetstyle, nullptr},
        {9, "optsectionlayernumber", flag, &D::optsectionlayernumber, nullptr},
        {10, "optsectiongenesis", flag, &D::optsectiongenesis, nullptr},
        {11, "sectiontitlestyle", style, &D::sectiontitlestyle, nullptr},
        {12, "layerlabelstyle", style, &D::layerlabelstyle, nullptr},
        {13, "optsectionterrain", flag, &D::optsectionterrain, nullptr},
        {14, "optsectionlayerlines", flag, &D::optsectionlayerlines, nullptr},
        {15, "optsectionwaterline", flag, &D::optsectionwaterline, nullptr},
        {16, "optsectionundisturbed", flag, &D::optsectionundisturbed, nullptr},
        {17, "optsectiondisturbed", flag, &D::optsectiondisturbed, nullptr},
        {18, "optsectionspt", flag, &D::optsectionspt, nullptr},
        {19, "optsectionheavydpt", flag, &D::optsectionheavydpt, nullptr},
        {20, "optsectionlegend", flag, &D::optsectionlegend, nullptr},
        {21, "sectionsheetstyle", style, &D::sectionsheetstyle, nullptr},
        {22, "acaddir", text, nullptr, &R::acaddir},
        {23, "worddir", text, nullptr, &R::worddir},
        {24, "exceldir", text, nullptr, &R::exceldir},
        {25, "optlogsinglehole", flag, &D::optlogsinglehole, nullptr},
        {26, "hatchlibraryname", text, nullptr, &R::hatchlibraryname},
        {27, "settingsline27", text, nullptr, &R::settingsline27},
        {28, "optautocorrectspt", flag, &D::optautocorrectspt, nullptr},
        {29, "optautocorrectheavydpt", flag, &D::optautocorrectheavydpt, nullptr},
        {30, "optsectioncurves", flag, &D::optsectioncurves, nullptr},
        {31, "lastprojectfolder", text, nullptr, &R::lastprojectfolder},
        {32, "optplana4", flag, &D::optplana4, nullptr},
        {33, "optplancoordinates", flag, &D::optplancoordinates, nullptr},
        {34, "optloglayernumber", flag, &D::optloglayernumber, nullptr},
        {35, "optsymbolpalette", flag, &D::optsymbolpalette, nullptr},
        {36, "capacityautosave", text, nullptr, &R::capacityautosave},
        {37, "acadstartmode", text, nullptr, &R::acadstartmode},
        {38, "optheavydptwatercorrection", flag, &D::optheavydptwatercorrection, nullptr},
    };
    return table;
}

namespace {

// The file's lines as bytes, split as textfile::splitLines splits text.
QList<QByteArray> byteLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

} // namespace

SettingsRecord loadsettingsrecord(const QString& path)
{
    SettingsRecord record;
    QStringList lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> raw = byteLines(file.readAll());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A byte-order mark is the file's, at the start of line 1 only; any other line is code page 936 as
            // it stands, whatever its first bytes.
            const textfile::Decoded decoded = i == 0 ? textfile::decodeChecked(raw[i]) : textfile::decodeLine(raw[i]);
            if (decoded.firstBad >= 0 && i < settingsLineCount)
                record.keptLines[int(i) + 1].bytes = raw[i];
            lines.append(decoded.text);
        }
    }
    for (const SettingsLine& entry : settingsLines()) {
        if (entry.line > lines.size())
            break; // the file ended early: the remaining values keep their defaults
        const QString& value = lines[entry.line - 1];
        if (entry.kind == SettingsKind::Text) {
            record.*entry.text = value;
        } else if (const std::optional<int> number = runtime::toInteger(value)) {
            record.options.*entry.number = std::int16_t(*number);
        }
    }
    // Follows line 8 whether or not the file reached line 25.
    applySingleHoleRule(record.options);
    fillEmptyProgramPaths(record);
    if (!record.keptLines.empty()) {
        const QStringList values = settingsRecordLines(record, record.lastprojectpath);
        for (auto& [line, kept] : record.keptLines)
            kept.value = values[line - 1];
    }
    return record;
}

QStringList defaultProgramNames(ProgramKind kind)
{
    switch (kind) {
    case ProgramKind::Cad: return {QStringLiteral("librecad"), QStringLiteral("qcad")};
    case ProgramKind::Word:
        return {QStringLiteral("lowriter"), QStringLiteral("libreoffice"), QStringLiteral("soffice")};
    case ProgramKind::Spreadsheet:
        return {QStringLiteral("localc"), QStringLiteral("libreoffice"), QStringLiteral("soffice")};
    }
    return {};
}

QString defaultProgram(ProgramKind kind)
{
    for (const QString& name : defaultProgramNames(kind)) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void fillEmptyProgramPaths(SettingsRecord& record)
{
    if (record.acaddir.isEmpty())
        record.acaddir = defaultProgram(ProgramKind::Cad);
    if (record.worddir.isEmpty())
        record.worddir = defaultProgram(ProgramKind::Word);
    if (record.exceldir.isEmpty())
        record.exceldir = defaultProgram(ProgramKind::Spreadsheet);
}

QStringList settingsRecordLines(const SettingsRecord& record, const QString& projectFileName)
{
    QStringList lines;
    lines.reserve(settingsLineCount);
    for (const SettingsLine& entry : settingsLines()) {
        if (entry.line == 1)
            lines.append(projectFileName);
        else if (entry.kind == SettingsKind::Text)
            lines.append(record.*entry.text);
        else
            lines.append(QString::number(record.options.*entry.number));
    }
    return lines;
}

QString keptLinesMessage(const SettingsRecord& record, const QString& path)
{
    if (record.keptLines.empty())
        return {};
    QStringList numbers;
    for (const auto& [line, bytes] : record.keptLines)
        numbers << QString::number(line);
    return QStringLiteral("设置文件“%1”第%2行含有无法识别的字符，这些行将按原样保留。")
        .arg(path, numbers.join(QStringLiteral("、")));
}

bool writesettingsrecord(const SettingsRecord& record, const QString& projectFileName, QString* error,
                         const QString& path)
{
    const QStringList lines = settingsRecordLines(record, projectFileName);
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1Char('\r')) || lines[i].contains(QLatin1Char('\n'))) {
            if (error)
                *error = QStringLiteral("设置文件未保存：第%1行的内容含有换行符。\n%2").arg(i + 1).arg(lines[i]);
            return false;
        }
        const auto kept = record.keptLines.find(int(i) + 1);
        if (kept != record.keptLines.end() && kept->second.value == lines[i]) {
            bytes += kept->second.bytes;
        } else {
            QString why;
            const std::optional<QByteArray> line = textfile::encode(lines[i], &why);
            if (!line) {
                if (error)
                    *error = QStringLiteral("设置文件未保存：第%1行。\n%2").arg(i + 1).arg(why);
                return false;
            }
            // Line 1 begins the file: a value whose bytes begin as a byte-order mark goes behind a mark of its
            // own, which the reader drops. A kept line 1 is written as it was read, its mark included.
            bytes += i == 0 ? textfile::protectedStart(*line) : *line;
        }
        bytes += "\r\n";
    }
    return textfile::writeBytes(path, bytes, error);
}

bool isExecutableProgram(const QString& path)
{
    return launcher::isExecutableProgram(path);
}

bool isAcceptableProgramPath(const QString& path)
{
    return path.isEmpty() || isExecutableProgram(path);
}

} // namespace settings
