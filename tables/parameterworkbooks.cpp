#include "tables/parameterworkbooks.h"

#include "platform/launcher.h"
#include "tables/bearingparameters.h"

#include <QDir>
#include <QFileInfo>

namespace tables {

const std::vector<ParameterWorkbook>& parameterWorkbooks()
{
    static const std::vector<ParameterWorkbook> workbooks = {
        {"mnubgjz", u"bgjzxs.xls"},  {"mnuzejz", u"zejzxs.xls"},   {"czlcstgb", u"tgczl.xls"},
        {"czlbgcsb", u"bgczl.xls"},  {"czlczcsb", u"czczl.xls"},   {"czlz2csb", u"zeczl.xls"},
        {"czlN28csb", u"zxczl.xls"}, {"czlN10csb", u"qxczl.xls"},
    };
    return workbooks;
}

bool openparameterworkbook(const QString& fileName, const QString& spreadsheetProgram, QString* error)
{
    const QString path = parameterFilePath(fileName);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("参数表不存在：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QString why;
    if (!launcher::openInProgramOrDesktop(spreadsheetProgram, path, &why)) {
        if (error)
            *error = QStringLiteral("无法打开工作簿：%1\n%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

bool startspreadsheetprogram(const QString& spreadsheetProgram, QString* error)
{
    const QString program = spreadsheetProgram.trimmed();
    if (!launcher::isExecutableProgram(program)) {
        if (error)
            *error = program.isEmpty()
                         ? QStringLiteral("未设置电子表格程序路径！请在“系统配置…”中设置。")
                         : QStringLiteral("电子表格程序不存在或不可执行：%1\n请在“系统配置…”中设置。").arg(program);
        return false;
    }
    QString why;
    if (!launcher::service().startProgram(program, {}, {}, &why)) {
        if (error)
            *error = QStringLiteral("无法启动电子表格程序：%1\n%2").arg(program, why);
        return false;
    }
    return true;
}

} // namespace tables
