#include "project/merging.h"

#include "record/boreholeblock.h"
#include "platform/textfile.h"
#include "project/opening.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace project {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Borehole numbers are one borehole when they agree once trimmed, letter case ignored.
QString numberKey(const QString& number)
{
    return number.trimmed().toCaseFolded();
}

// A number the project cannot hold because it reads as a fixed part or a block, which a suffix cures. A number
// reserved for what it holds (a path separator) stays as it is: renaming cannot help, and the borehole is kept.
bool curedBySuffix(const QString& number)
{
    return record::BoreholeBlock::isReservedNumber(number)
           && !record::BoreholeBlock::isReservedNumber(number + duplicateNumberSuffix());
}

QString linesText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + crlf;
    return out;
}

// Project 2's log-sheet groups under their merged numbers, each closed by "---zzt"; the "---zzt" that closes project
// 1's last group opens the first of them.
QString appendedGroups(const ProjectDocument& project2, const QHash<QString, QString>& renamed)
{
    QStringList lines;
    for (const QStringList& group : project2.logSheetGroups()) {
        for (const QString& number : group)
            lines.append(renamed.value(number, number));
        lines.append(ProjectDocument::logSheetMarker());
    }
    return linesText(lines);
}

// Project 2's sections, each closed by "---pmt", naming the merged numbers. The "---pmt" that closes project 1's
// last section opens the first of them, as one "---pmt" stands between any two sections.
QString appendedSections(const ProjectDocument& project2, const QHash<QString, QString>& renamed)
{
    QStringList lines;
    for (const ProjectDocument::Section& s : project2.sectionList()) {
        lines << s.number << s.horizontalScale << s.verticalScale;
        for (const ProjectDocument::SectionHole& hole : s.holes)
            lines << renamed.value(hole.number, hole.number) << hole.spacing << hole.elevation;
        lines.append(ProjectDocument::sectionMarker());
    }
    return linesText(lines);
}

// A record of project 2 under its merged number: the head and the number line (line 4) follow the rename.
QString appendedRecord(const ProjectDocument::Block& record, const QHash<QString, QString>& renamed)
{
    const auto found = renamed.constFind(record.number);
    if (found == renamed.constEnd())
        return record.text();
    QStringList lines = record.lines();
    lines[0] = QStringLiteral("**") + *found;
    if (lines.size() > 3 && lines[3].trimmed() == record.number.trimmed())
        lines[3] = *found;
    return linesText(lines);
}

// The block's text with `more` after it, closing the block's last entry by `marker` first when it is open, so
// that the appended entries are not read as part of it.
QString blockFollowedBy(const ProjectDocument::Block& block, const QString& marker, const QString& more)
{
    QString out = block.text();
    if (more.isEmpty())
        return out;
    if (block.lines().size() < 2 || block.lines().last() != marker)
        out += marker + crlf;
    return out + more;
}

} // namespace

QString duplicateNumberSuffix()
{
    return QStringLiteral("-重名");
}

QHash<QString, QString> mergedboreholenumbers(const ProjectDocument& project1, const ProjectDocument& project2)
{
    QSet<QString> taken;
    for (const QString& number : project1.boreholeNumbers() + project1.recordNumbers())
        taken.insert(numberKey(number));

    QStringList numbers = project2.boreholeNumbers();
    for (const QString& number : project2.recordNumbers())
        if (!numbers.contains(number))
            numbers.append(number);
    // A new number must not take the number of a later borehole of project 2 either.
    QSet<QString> project2Keys;
    for (const QString& number : numbers)
        project2Keys.insert(numberKey(number));

    QHash<QString, QString> renamed;
    QSet<QString> seen;
    for (const QString& number : numbers) {
        if (seen.contains(number))
            continue;
        seen.insert(number);
        if (!taken.contains(numberKey(number)) && !curedBySuffix(number)) {
            taken.insert(numberKey(number));
            continue;
        }
        QString merged = number + duplicateNumberSuffix();
        while (taken.contains(numberKey(merged)) || project2Keys.contains(numberKey(merged)) || curedBySuffix(merged))
            merged += duplicateNumberSuffix();
        taken.insert(numberKey(merged));
        renamed.insert(number, merged);
    }
    return renamed;
}

QString mergedprojecttext(const ProjectDocument& project1, const ProjectDocument& project2)
{
    const QHash<QString, QString> renamed = mergedboreholenumbers(project1, project2);
    const ProjectDocument::Block* logSheets = project1.logSheets();
    const ProjectDocument::Block* sections = project1.sections();

    QString out;
    for (const ProjectDocument::Block& block : project1.blocks()) {
        if (&block == logSheets)
            out += blockFollowedBy(block, ProjectDocument::logSheetMarker(), appendedGroups(project2, renamed));
        else if (&block == sections)
            out += blockFollowedBy(block, ProjectDocument::sectionMarker(), appendedSections(project2, renamed));
        else
            out += block.text();
    }
    for (const ProjectDocument::Block* record : project2.records())
        out += appendedRecord(*record, renamed);
    return out + ProjectDocument::endHead() + crlf + crlf;
}

bool isSameProjectFile(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.canonicalFilePath();
    const QString cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    // A file that does not exist has no canonical path; its spelled-out absolute path is the best there is.
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

namespace {

// Reads and checks one project of the merge; nothing (with `result` filled) when it cannot be merged.
std::optional<ProjectDocument> readForMerge(const QString& path, MergeResult::Outcome unreadable,
                                            MergeResult::Outcome faulty, MergeResult& result)
{
    QString error;
    std::optional<ProjectDocument> document = ProjectDocument::read(path, &error);
    if (!document) {
        result.outcome = unreadable;
        result.detail = error;
        return std::nullopt;
    }
    QStringList refusing;
    for (const ProjectDocument::Problem& problem : document->problems())
        if (preventsOpening(problem.kind))
            refusing.append(problemText(problem));
    if (!refusing.isEmpty()) {
        result.outcome = faulty;
        result.detail = path + u'\n' + refusing.join(u'\n');
        return std::nullopt;
    }
    return document;
}

} // namespace

MergeResult mergeprojects(const QString& project1, const QString& project2, const QString& openProject)
{
    MergeResult result;
    if (project1.trimmed().isEmpty()) {
        result.outcome = MergeResult::Project1Missing;
        return result;
    }
    if (project2.trimmed().isEmpty()) {
        result.outcome = MergeResult::Project2Missing;
        return result;
    }
    if (isSameProjectFile(project1, openProject)) {
        result.outcome = MergeResult::Project1Open;
        return result;
    }
    if (isSameProjectFile(project1, project2)) {
        result.outcome = MergeResult::SameFile;
        return result;
    }

    const std::optional<ProjectDocument> first =
        readForMerge(project1, MergeResult::Project1Unreadable, MergeResult::Project1Faulty, result);
    if (!first)
        return result;
    result.project1Numbers = first->boreholeNumbers();
    const std::optional<ProjectDocument> second =
        readForMerge(project2, MergeResult::Project2Unreadable, MergeResult::Project2Faulty, result);
    if (!second)
        return result;

    result.renamed = mergedboreholenumbers(*first, *second);
    QString error;
    // Written through the link when project 1 was chosen as one, so the link stays a link.
    const QString target = QFileInfo(project1).canonicalFilePath();
    if (!textfile::write(target.isEmpty() ? project1 : target, mergedprojecttext(*first, *second), &error)) {
        result.outcome = MergeResult::WriteFailed;
        result.detail = error;
        return result;
    }
    result.outcome = MergeResult::Merged;
    return result;
}

QString mergeMessage(const MergeResult& result)
{
    switch (result.outcome) {
    case MergeResult::Merged:
    case MergeResult::SameFile: return QString();
    case MergeResult::Project1Missing: return QStringLiteral("工程1不能为空！");
    case MergeResult::Project2Missing: return QStringLiteral("工程2不能为空！");
    case MergeResult::Project1Open: return QStringLiteral("工程正在运行，请先关闭该工程！");
    case MergeResult::Project1Unreadable: return QStringLiteral("工程1无法读取！\n%1").arg(result.detail);
    case MergeResult::Project2Unreadable: return QStringLiteral("工程2无法读取！\n%1").arg(result.detail);
    case MergeResult::Project1Faulty: return QStringLiteral("工程1有误，不能合并！\n%1").arg(result.detail);
    case MergeResult::Project2Faulty: return QStringLiteral("工程2有误，不能合并！\n%1").arg(result.detail);
    case MergeResult::WriteFailed: return QStringLiteral("工程合并失败，工程1没有改变！\n%1").arg(result.detail);
    }
    return QString();
}

bool mergeClosesWindow(MergeResult::Outcome outcome)
{
    return outcome == MergeResult::Merged || outcome == MergeResult::Project1Open
           || outcome == MergeResult::SameFile;
}

} // namespace project
