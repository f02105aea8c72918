#include "report/reportcommand.h"

#include "cad/settingsrecord.h"
#include "core/workspace.h"
#include "labstats/progresswindow.h"
#include "platform/dialogs.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/office/wordtemplates.h"
#include "platform/officeconverter.h"
#include "project/companiondocument.h"
#include "project/saving.h"
#include "report/reportchapters.h"


#include <optional>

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
    if (!projecthasname(ws))
        return {};
    // The report must show what was saved: a save that failed or was refused has already said why.
    if (saveProjectWithResult(ws) != SaveResult::Saved)
        return {};

    dialogs::WaitCursor wait;
    const QString templateName = reporttemplatename(paper);
    std::optional<office::WordDocument> document;
    try {
        document.emplace(office::wordTemplatePath(templateName + QStringLiteral(".dot")));
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    }
    // A template without a bookmark the run needs is refused before anything is typed.
    if (const QStringList missing = missingreportbookmarks(*document); !missing.isEmpty()) {
        dialogs::message(QStringLiteral("报告模板“%1”缺少以下书签，无法编写勘察报告：\n%2")
                             .arg(templateName, missing.join(u'\n')));
        return {};
    }

    ReportInput input;
    input.alltext = ws.state->alltext;
    input.projectPath = *ws.projectPath;
    input.date = QDate::currentDate();
    if (ws.settings) {
        input.layerlabelstyle = ws.settings->options.layerlabelstyle;
        input.optautocorrectspt = ws.settings->options.optautocorrectspt != 0;
        input.optautocorrectheavydpt = ws.settings->options.optautocorrectheavydpt != 0;
    }
    ReportRun run(*document, input, state);
    if (!run.walk.unreadableRecords().isEmpty())
        dialogs::message(QStringLiteral("以下钻孔的记录不完整，未写入勘察报告：\n")
                         + run.walk.unreadableRecords().join(u'\n'));
    try {
        // A run stopped by a chapter (which has said why) leaves no report to show.
        if (!writereport(run, chapters))
            return {};
    } catch (const office::DocumentError& e) {
        dialogs::message(QStringLiteral("勘察报告未完成：") + e.message());
        return {};
    } catch (const ReportFailure& e) {
        dialogs::message(QStringLiteral("勘察报告未完成：") + e.message());
        return {};
    }

    return showbesideproject(*document, *ws.projectPath, templateName, ws.settings ? ws.settings->worddir : QString(),
                             numbercontentspages);
}

} // namespace report
