#include "tables/bearingparameters.h"

#include "platform/crlf.h"
#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QFileInfo>

namespace tables {
namespace {
const QString kDash = QStringLiteral("——");

// The lines of a text from line 2 on, up to the first line that begins with a comma, without the lines after the
// last one that holds a comma: the data lines every assignment reader scans. Line positions are kept, so line 2
// stays entry 0 even when an empty line stands between data lines.
QStringList dataLines(const QString& text)
{
    QStringList lines = text.split(crlf);
    QStringList result;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(u','))
            break;
        result.append(lines[i]);
    }
    while (!result.isEmpty() && !result.last().contains(u','))
        result.removeLast();
    return result;
}

// Removes every line that begins with `start` (found after a CR LF), from its CR LF up to the next CR LF or the
// end of the text.
void removeLines(QString& text, const QString& start)
{
    for (;;) {
        const qsizetype at = text.indexOf(crlf + start);
        if (at < 0)
            return;
        qsizetype end = text.indexOf(crlf, at + 2);
        if (end < 0)
            end = text.size();
        text.remove(at, end - at);
    }
}

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

QString parameterFilePath(const QString& fileName)
{
    return installroot::path(QStringLiteral("c:\\MIRT\\Quorvane\\计算参数表\\") + fileName);
}

std::optional<QString> readParameterFile(const QString& fileName, QString* error)
{
    const QString path = parameterFilePath(fileName);
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("找不到承载力参数文件%1，请检查程序的数据目录。").arg(path);
        return std::nullopt;
    }
    QString why;
    std::optional<QString> text = textfile::read(path, &why);
    if (!text) {
        if (error)
            *error = QStringLiteral("不能读取承载力参数文件%1：%2").arg(path, why);
        return std::nullopt;
    }
    if (text->isEmpty()) {
        if (error)
            *error = QStringLiteral("承载力参数文件%1是空文件，请检查该文件。").arg(path);
        return std::nullopt;
    }
    text->replace(crlf, QStringLiteral("\n"));
    text->replace(u'\r', u'\n');
    text->replace(QStringLiteral("\n"), crlf);
    return text;
}

bool writeAssignmentFile(const QString& fileName, const QString& text, QString* error)
{
    // The file always ends with one line break; adding one to a text that has it would let empty lines pile up
    // at the end, one per opening of the assignment dialog.
    return textfile::write(parameterFilePath(fileName), text.endsWith(crlf) ? text : text + crlf, error);
}

QString nameFault(const QString& name, const QString& what)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("%1不能为空。").arg(what);
    if (name.contains(u','))
        return QStringLiteral("%1“%2”含有逗号“,”，不能保存到承载力参数文件中。").arg(what, name);
    if (name.contains(kDash))
        return QStringLiteral("%1“%2”含有“——”，不能保存到承载力参数文件中。").arg(what, name);
    if (name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("%1“%2”含有换行，不能保存到承载力参数文件中。").arg(what, name);
    return {};
}

QStringList labTableNames(const QString& tgczlText)
{
    QStringList names;
    const QStringList tables = tgczlText.split(QStringLiteral("**"));
    for (qsizetype k = 1; k < tables.size(); ++k) {
        QString title = tables[k].section(crlf, 0, 0);
        names.append(title.section(u',', 0, 0).trimmed());
    }
    return names;
}

std::optional<QString> labTableForLookup(const QString& tgczlText, int k)
{
    const QStringList tables = tgczlText.split(QStringLiteral("**"));
    if (k < 1 || k >= tables.size())
        return std::nullopt;
    QStringList lines = tables[k].split(crlf);
    lines.removeFirst(); // the title line
    if (lines.isEmpty())
        return QString();
    const qsizetype comma = lines[0].indexOf(u',');
    lines[0] = QStringLiteral("0") + (comma < 0 ? QString() : lines[0].mid(comma));
    return lines.join(crlf);
}

QStringList penetrationRowNames(const QString& tableText)
{
    QStringList names;
    const QStringList lines = tableText.split(crlf);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(u',') || !line.contains(u','))
            break;
        names.append(line.section(u',', 0, 0).trimmed());
    }
    return names;
}

std::optional<QString> penetrationRow(const QString& tableText, const QString& name)
{
    const QString text = tableText.endsWith(crlf) ? tableText : tableText + crlf;
    const qsizetype at = text.indexOf(crlf + name + u',');
    if (name.isEmpty() || at < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(crlf, at + 2);
    return text.mid(at + 2, end - at - 2);
}

LabTableAssignment labTableOfSoil(const QString& zbtgczlText, const QString& soil)
{
    const QStringList lines = dataLines(zbtgczlText);
    const QString field = u',' + soil + u',';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(field))
            return {int(i + 1), lines[i].section(u',', 0, 0)};
    }
    return {};
}

QStringList labTableSoils(const QString& zbtgczlText, int k)
{
    const QStringList lines = dataLines(zbtgczlText);
    if (k < 1 || k > lines.size())
        return {};
    QStringList soils = lines[k - 1].split(u',').mid(1);
    soils.removeAll(QString());
    return soils;
}

std::optional<QString> penetrationAssignmentLine(const QString& assignmentText, const QString& soil)
{
    // Line 1 is the heading, whatever its length: a soil's line is one that a line break begins.
    const qsizetype at = assignmentText.indexOf(crlf + soil + u',');
    if (soil.isEmpty() || at < 0)
        return std::nullopt;
    qsizetype end = assignmentText.indexOf(crlf, at + 2);
    if (end < 0)
        end = assignmentText.size();
    return assignmentText.mid(at + 2, end - at - 2);
}

QString penetrationRowOfSoil(const QString& assignmentText, const QString& soil)
{
    // The report's lookup finds a soil's line wherever it stands, also after a line that begins with a comma; the
    // dialog shows what the report uses.
    const std::optional<QString> line = penetrationAssignmentLine(assignmentText, soil);
    return line ? line->section(u',', 1, 1) : QString();
}

QList<EmpiricalItem> empiricalItems(const QString& zbjyczlText, const QString& soil)
{
    QList<EmpiricalItem> items;
    const QStringList lines = zbjyczlText.split(crlf);
    // Every line counts, as for hasEmpiricalItem: an item saved after a line that begins with "——" is listed too.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype dash = line.indexOf(kDash);
        if (dash < 0 || line.left(dash) != soil)
            continue;
        const QString rest = line.mid(dash + kDash.size());
        const qsizetype comma = rest.indexOf(u',');
        items.append(comma < 0 ? EmpiricalItem{rest, QString()} : EmpiricalItem{rest.left(comma), rest.mid(comma + 1)});
    }
    return items;
}

bool hasEmpiricalItem(const QString& zbjyczlText, const QString& soil, const QString& item)
{
    return zbjyczlText.contains(crlf + soil + kDash + item + u',');
}

bool assignLabTable(QString& zbtgczlText, const QString& soil, const QString& table, QString* reason)
{
    if (const QString fault = nameFault(soil, QStringLiteral("岩土名称")); !fault.isEmpty()) {
        setReason(reason, fault);
        return false;
    }
    QString text = zbtgczlText;
    // A soil stands on one line only: it leaves every line it stood in (the comma before it stays).
    const QString field = u',' + soil + u',';
    for (qsizetype at = text.indexOf(field); at >= 0; at = text.indexOf(field))
        text.remove(at + 1, soil.size() + 1);
    if (!text.startsWith(crlf))
        text.prepend(crlf);
    const QString start = crlf + table + u',';
    const qsizetype line = text.indexOf(start);
    if (table.isEmpty() || line < 0) {
        setReason(reason, QStringLiteral("%1中没有承载力表“%2”的行，未保存。").arg(kLabAssignmentFile, table));
        return false;
    }
    // A table's number is its line's place among the lines the readers scan: a line after the end of the scan
    // would hold the soil where neither the dialog nor the report finds it.
    const int number = int(text.left(line).count(crlf));
    if (number > int(dataLines(text).size())) {
        setReason(reason, QStringLiteral("%1中承载力表“%2”的行在空行或以逗号开头的行之后，未保存。")
                              .arg(kLabAssignmentFile, table));
        return false;
    }
    text.insert(line + start.size(), soil + u',');
    zbtgczlText = text;
    return true;
}

bool assignPenetrationRow(QString& assignmentText, const QString& tableText, const QString& soil,
                          const QString& rowName, QString* reason)
{
    if (const QString fault = nameFault(soil, QStringLiteral("岩土名称")); !fault.isEmpty()) {
        setReason(reason, fault);
        return false;
    }
    const std::optional<QString> row = penetrationRow(tableText, rowName);
    if (!row) {
        setReason(reason, QStringLiteral("承载力表中没有名为“%1”的行，未保存。").arg(rowName));
        return false;
    }
    if (assignmentText.isEmpty()) {
        setReason(reason, QStringLiteral("承载力配置文件没有标题行，未保存。"));
        return false;
    }
    QString text = assignmentText;
    removeLines(text, soil + u',');
    if (!text.endsWith(crlf))
        text += crlf;
    text += soil + u',' + *row;
    assignmentText = text;
    return true;
}

bool setEmpiricalItem(QString& zbjyczlText, const QString& soil, const QString& item, const QString& value,
                      QString* reason)
{
    const QString name = item.trimmed();
    const QString number = value.trimmed();
    QString fault = nameFault(soil, QStringLiteral("岩土名称"));
    if (fault.isEmpty())
        fault = nameFault(name, QStringLiteral("项目名称"));
    if (fault.isEmpty() && (number.contains(u'\r') || number.contains(u'\n')))
        fault = QStringLiteral("数值含有换行，不能保存到承载力参数文件中。");
    if (!fault.isEmpty()) {
        setReason(reason, fault);
        return false;
    }
    QString text = zbjyczlText;
    if (!text.endsWith(crlf))
        text += crlf;
    removeLines(text, soil + kDash + name + u',');
    if (!text.endsWith(crlf))
        text += crlf;
    text += soil + kDash + name + u',' + number;
    zbjyczlText = text;
    return true;
}

} // namespace tables
