#include "project/companionfiles.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace project {

QString labResultsSuffix()
{
    return QStringLiteral("—土工试验成果汇总表.xls");
}

QString waterAnalysisSuffix()
{
    return QStringLiteral("—水质分析成果.xls");
}

namespace {
// The project path without its extension; the position of its last folder separator in `slash`.
QString projectstem(const QString& projectPath, qsizetype* slash)
{
    *slash = std::max(projectPath.lastIndexOf(u'/'), projectPath.lastIndexOf(u'\\'));
    // Only the project extension is cut, and only from a file name that has more than it (".txt" alone is a name).
    const bool extension = projectPath.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
                           && projectPath.size() - 4 > *slash + 1;
    return extension ? projectPath.chopped(4) : projectPath;
}
} // namespace

QString companionpath(const QString& projectPath, const QString& suffix)
{
    if (projectPath.trimmed().isEmpty())
        return {};
    qsizetype slash = -1;
    const QString stem = projectstem(projectPath, &slash);
    // A workbook is copied in under ".<name>.XXXXXX" first, and the spreadsheet program keeps a lock file named
    // ".~lock.<name>#" beside it: a project name the file system just takes leaves no room for those, and the
    // project's part of the name gives way. One put there by hand under the whole name is still the project's.
    constexpr qsizetype longestName = 255 - 8;
    const QString fitted = stem.left(slash + 1) + textfile::fittingfilename(stem.mid(slash + 1), suffix, longestName);
    const QString whole = stem + suffix;
    return fitted != whole && QFileInfo(whole).isFile() ? whole : fitted;
}

QString existingcompanionpath(const QString& projectPath, const QString& suffix)
{
    const QString path = companionpath(projectPath, suffix);
    return path.isEmpty() || !QFileInfo(path).isFile() ? QString() : path;
}

QString missingcompanionnote(const QString& suffix, const QString& workbookPath, const QString& consequence)
{
    const bool water = suffix == waterAnalysisSuffix();
    QString note = (water ? QStringLiteral("水质分析成果表不存在！\n") : QStringLiteral("土工试验成果汇总表不存在！\n"))
                   + QDir::toNativeSeparators(workbookPath);
    if (!consequence.isEmpty())
        note += u'\n' + consequence;
    // The workbook is looked for under the project's own name only: the way to supply it is a command of the menu
    // that puts it there, or a copy put there by hand (a workbook left under the project's old name).
    note += water ? QStringLiteral("\n请把水质分析成果表放到上面的位置，或用“勘察报告 > 水质分析成果输入”建立并填写，再生成。")
                  : QStringLiteral("\n请用“勘察报告 > 土工试验成果调入”把土工试验成果汇总表调入到上面的位置"
                                   "（或用“勘察报告 > 土工试验成果输入”建立并填写），再生成。");
    return note;
}

} // namespace project
