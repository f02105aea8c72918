#include "project/companionfiles.h"

#include <algorithm>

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
    const qsizetype dot = projectPath.lastIndexOf(u'.');
    // A dot that begins the file name (".txt") is no extension.
    const bool extension = dot > slash + 1 && projectPath.size() - dot <= 4;
    return (extension ? projectPath.left(dot) : projectPath) + suffix;
}
