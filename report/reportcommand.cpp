#include "report/reportcommand.h"

#include "project/projectsource.h"
#include "labstats/progresswindow.h"
#include "labstats/tableprogress.h"
#include "platform/commandlog.h"
#include "platform/dialogs.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/office/wordtemplates.h"
#include "platform/officeconverter.h"
#include "platform/screenpaint.h"
#include "platform/workpulse.h"
#include "project/documentcommand.h"
#include "report/reportchapters.h"
#include "settings/settingsrecord.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace report {

namespace {

// What the user is told when the contents of the report `written` stay without page numbers. The converter's own
// words name a temporary copy of the report and the suite's internals: they go to the command log, not to the user.
QString unnumberedcontentsmessage(const QString& written, officeconverter::Watch::Ending ending, const QString& error,
                                  int timeoutMs)
{
    const QString unnumbered = QStringLiteral("勘察报告“%1”的目录未标页码").arg(QFileInfo(written).fileName());
    switch (ending) {
    case officeconverter::Watch::Ending::Cancelled:
        return QStringLiteral("已取消目录页码的编排，勘察报告的目录未标页码。");
    case officeconverter::Watch::Ending::TimedOut:
        return QStringLiteral("排版勘察报告超过%1分钟仍未完成，已停止；勘察报告的目录未标页码。")
            .arg(timeoutMs / 60000);
    case officeconverter::Watch::Ending::ConverterEnded:
        qCWarning(lcCommand).noquote() << "the converter ended while numbering the contents:" << error;
        return QStringLiteral("目录页码未能编排，%1：排版时文档转换程序（LibreOffice）意外退出，"
                              "重新启动后再试一次仍未完成。")
            .arg(unnumbered);
    case officeconverter::Watch::Ending::ConverterSilent:
        qCWarning(lcCommand).noquote() << "the converter stopped answering while numbering the contents:" << error;
        return QStringLiteral("目录页码未能编排，%1：排版时文档转换程序（LibreOffice）停止响应，"
                              "重新启动后再试一次仍没有响应。")
            .arg(unnumbered);
    default:
        qCWarning(lcCommand).noquote() << "the contents could not be numbered:" << error;
        return QStringLiteral("目录页码未能编排，%1：文档转换程序（LibreOffice）未能排版这份报告。").arg(unnumbered);
    }
}

} // namespace

void numbercontentspages(const QString& written)
{
    if (officeconverter::program().isEmpty())
        return;
    // Part of the report's command: while the converter lays the report out, only this window takes the user's input,
    // and a close asked of another window waits for the command's end (the window says so).
    const screenpaint::CommandRun running;
    labstats::ProgressWindow window;
    window.setWindowTitle(QStringLiteral("正在编排目录页码"));
    window.setCancellable(true, QStringLiteral("是否停止编排目录页码？勘察报告的目录将不标页码。"));
    officeconverter::Watch watch;
    QObject::connect(&window, &labstats::ProgressWindow::cancelRequested, &watch, &officeconverter::Watch::cancel);
    QObject::connect(&watch, &officeconverter::Watch::running, &window, &labstats::ProgressWindow::showRunning);
    window.show();
    window.setAction(QStringLiteral("正在排版勘察报告，计算目录页码……"));
    window.showRunning(0);
    // Reading the report before the converter lays it out, and writing the numbers into it after, take a while
    // for a large site and never return to the event loop: the windows paint as the work goes.
    QElapsedTimer clock;
    clock.start();
    const workpulse::Listening painting([&window, &clock] { window.showRunning(clock.elapsed()); });
    QString error;
    // The limit grows with the report: a long one takes the converter long to lay out.
    const int timeoutMs = office::contentsConversionTimeoutMs(written);
    const bool numbered = office::numberContentsPages(written, &error, &watch, timeoutMs);
    window.setCancellable(false);
    if (numbered)
        drawpercentbar(window.picStatus, 1, true);
    window.close();
    if (!numbered)
        dialogs::message(unnumberedcontentsmessage(written, watch.ending(), error, timeoutMs));
}

QString reporttemplatename(ReportPaper paper)
{
    return paper == ReportPaper::A4 ? QStringLiteral("勘察报告A4《岩土工程勘察规范》")
                                    : QStringLiteral("勘察报告A3《岩土工程勘察规范》");
}

QString makereport(const project::ProjectSource& source, ReportPaper paper)
{
    ReportState state;
    return makereport(source, paper, reportchapters(), state);
}

QString makereport(const project::ProjectSource& source, ReportPaper paper, const ReportChapters& chapters,
                   ReportState& state)
{
    state.reportabort = false;
    // The converter that numbers the contents starts while the report is typed.
    officeconverter::startKeptConverter();
    const QString templateName = reporttemplatename(paper);
    const QString failed = QStringLiteral("勘察报告未完成：");

    labstats::ProgressWindow window;
    project::DocumentCommand command;
    command.name = templateName;
    command.open = [&templateName](const QString&) {
        return office::WordDocument(office::wordTemplatePath(templateName + QStringLiteral(".dot")));
    };
    command.type = [&](office::WordDocument& document, const QString& projectText) {
        // A template without a bookmark the run needs is refused before anything is typed.
        if (const QStringList missing = missingreportbookmarks(document); !missing.isEmpty())
            throw project::DocumentFailure{QStringLiteral("报告模板“%1”缺少以下书签，无法编写勘察报告：\n%2")
                                      .arg(templateName, missing.join(u'\n'))};
        // So is one whose tables the writers would type wrong, or whose captions another word processor numbers
        // otherwise than their continuations would.
        if (const QStringList faults = reporttemplatefaults(document); !faults.isEmpty())
            throw project::DocumentFailure{QStringLiteral("报告模板“%1”的以下内容无法正确填写，无法编写勘察报告：\n%2")
                                      .arg(templateName, faults.join(u'\n'))};
        // The report is kept together and its list commas allowed to break before it is shown, and nothing is
        // read back from it: the appendices' rows are finished as they are typed.
        document.finishRowsEarly(true);
        ReportInput input;
        input.alltext = projectText;
        input.projectPath = source.projectFile;
        input.date = QDate::currentDate();
        if (const settings::SettingsRecord* settings = source.settings) {
            input.layerlabelstyle = settings->options.layerlabelstyle;
            input.optautocorrectspt = settings->options.optautocorrectspt != 0;
            input.optautocorrectheavydpt = settings->options.optautocorrectheavydpt != 0;
        }
        window.setAction(QStringLiteral("正在编写勘察报告……"));
        ReportRun run(document, input, state);
        if (!run.walk.unreadableRecords().isEmpty())
            dialogs::message(QStringLiteral("以下钻孔的记录不完整，未写入勘察报告：\n")
                             + run.walk.unreadableRecords().join(u'\n'));
        try {
            // A run stopped by a chapter (which has said why) leaves no report to show.
            if (!writereport(run, chapters))
                throw project::DocumentFailure{};
        } catch (const ReportFailure& e) {
            throw project::DocumentFailure{failed + e.message()};
        }
        window.setAction(labstats::savingtableaction(templateName));
    };
    command.typingFailure = failed;
    command.finish = numbercontentspages;
    // A large site's report takes seconds to type and write: a window shows that it is under way, the time gone
    // and a bar that steps on, and it and the main window paint meanwhile.
    labstats::showprogresswhilewriting(command, window, QStringLiteral("正在生成") + templateName);
    QElapsedTimer clock;
    clock.start();
    command.keepPainting = [&window, &clock] { window.showRunning(clock.elapsed()); };
    return project::rundocumentcommand(source, command);
}

} // namespace report
