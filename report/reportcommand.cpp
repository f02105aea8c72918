#include "report/reportcommand.h"

#include "core/workspace.h"
#include "labstats/progresswindow.h"
#include "platform/dialogs.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/office/wordtemplates.h"
#include "platform/officeconverter.h"
#include "project/documentcommand.h"
#include "report/reportchapters.h"
#include "settings/settingsrecord.h"

namespace report {

namespace {

// The contents take their page numbers as the word processor of this machine lays the report out. Without a
// converter, or when the conversion fails, the entries stay without numbers (Word numbers them when it opens the
// report) and the report is handed over all the same.
void numbercontentspages(const QString& written)
{
    if (officeconverter::program().isEmpty())
        return;
    labstats::ProgressWindow window;
    window.setWindowTitle(QStringLiteral("正在编排目录页码"));
    window.show();
    window.setAction(QStringLiteral("正在排版勘察报告，计算目录页码……"));
    drawpercentbar(window.picStatus, 0, false);
    QString error;
    office::numberContentsPages(written, &error);
    drawpercentbar(window.picStatus, 1, true);
    window.close();
}

} // namespace

QString reporttemplatename(ReportPaper paper)
{
    return paper == ReportPaper::A4 ? QStringLiteral("勘察报告A4《岩土工程勘察规范》")
                                    : QStringLiteral("勘察报告A3《岩土工程勘察规范》");
}

QString makereport(Workspace& ws, ReportPaper paper)
{
    ReportState state;
    return makereport(ws, paper, reportchapters(), state);
}

QString makereport(Workspace& ws, ReportPaper paper, const ReportChapters& chapters, ReportState& state)
{
    state.reportabort = false;
    const QString templateName = reporttemplatename(paper);
    const QString failed = QStringLiteral("勘察报告未完成：");

    DocumentCommand command;
    command.name = templateName;
    command.open = [&templateName] {
        return office::WordDocument(office::wordTemplatePath(templateName + QStringLiteral(".dot")));
    };
    command.type = [&](office::WordDocument& document) {
        // A template without a bookmark the run needs is refused before anything is typed.
        if (const QStringList missing = missingreportbookmarks(document); !missing.isEmpty())
            throw DocumentFailure{QStringLiteral("报告模板“%1”缺少以下书签，无法编写勘察报告：\n%2")
                                      .arg(templateName, missing.join(u'\n'))};
        ReportInput input;
        input.alltext = ws.state->alltext;
        input.projectPath = *ws.projectPath;
        input.date = QDate::currentDate();
        if (ws.settings) {
            input.layerlabelstyle = ws.settings->options.layerlabelstyle;
            input.optautocorrectspt = ws.settings->options.optautocorrectspt != 0;
            input.optautocorrectheavydpt = ws.settings->options.optautocorrectheavydpt != 0;
        }
        ReportRun run(document, input, state);
        if (!run.walk.unreadableRecords().isEmpty())
            dialogs::message(QStringLiteral("以下钻孔的记录不完整，未写入勘察报告：\n")
                             + run.walk.unreadableRecords().join(u'\n'));
        try {
            // A run stopped by a chapter (which has said why) leaves no report to show.
            if (!writereport(run, chapters))
                throw DocumentFailure{};
        } catch (const ReportFailure& e) {
            throw DocumentFailure{failed + e.message()};
        }
    };
    command.typingFailure = failed;
    command.finish = numbercontentspages;
    return rundocumentcommand(ws, command);
}

} // namespace report
