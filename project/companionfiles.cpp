#include "project/companionfiles.h"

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

QString companionpath(const QString& projectPath, const QString& suffix)
{
    if (projectPath.trimmed().isEmpty())
        return {};
    const qsizetype slash = std::max(projectPath.lastIndexOf(u'/'), projectPath.lastIndexOf(u'\\'));
    // Only the project extension is cut, and only from a file name that has more than it (".txt" alone is a name).
    const bool extension = projectPath.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
                           && projectPath.size() - 4 > slash + 1;
    return (extension ? projectPath.chopped(4) : projectPath) + suffix;
}

QString existingcompanionpath(const QString& projectPath, const QString& suffix)
{
    const QString path = companionpath(projectPath, suffix);
    return path.isEmpty() || !QFileInfo(path).isFile() ? QString() : path;
}

} // namespace project
