#include "labstats/labtablecommand.h"

#include "cad/settingsrecord.h"
#include "core/workspace.h"
#include "labstats/labtablewriter.h"
#include "labstats/progresswindow.h"
#include "labstats/tabletemplates.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"
#include "platform/screenpaint.h"
#include "platform/workbook.h"
#include "project/companiondocument.h"
#include "project/companionfiles.h"
#include "project/saving.h"

#include <QDir>
#include <QFileInfo>

namespace labstats {

namespace {

class WindowProgress : public LabTableProgress {
public:
    explicit WindowProgress(ProgressWindow& window) : m_window(window) {}
    void setAction(const QString& text) override { m_window.setAction(text); }
    void setItem(const QString& text) override { m_window.setItem(text); }
    void setFraction(float fraction) override { drawpercentbar(m_window.picStatus, fraction, true); }

private:
    ProgressWindow& m_window;
};

TableTemplate templateOf(LabTableLayout layout)
{
    return layout == LabTableLayout::Landscape ? TableTemplate::LabIndexLandscape : TableTemplate::LabIndexPortrait;
}

QString tableName(LabTableLayout layout)
{
    return tableTemplateName(templateOf(layout));
}

} // namespace

QString labTableTemplate(LabTableLayout layout)
{
    return tableTemplatePath(templateOf(layout));
}

office::WordDocument openlabindextemplate(LabTableLayout layout, ProgressWindow& form16)
{
    office::WordDocument document = layout == LabTableLayout::Landscape ? openlabindextemplatelandscape()
                                                                        : openlabindextemplateportrait();
    form16.show();
    form16.setWindowTitle(QStringLiteral("正在统计各岩土层的主要物理力学指标"));
    // The caption goes to the window system with this paint, before the first layer is read.
    screenpaint::paintNow(&form16);
    return document;
}

std::optional<office::WordDocument> typelabindextable(LabTableLayout layout, const tables::LayerWalk& walk,
                                                      const LabResultsSheet& lab, const LayerLabels& labels,
                                                      QWidget* parent)
{
    ProgressWindow form16(parent);
    std::optional<office::WordDocument> document;
    try {
        document.emplace(openlabindextemplate(layout, form16));
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return std::nullopt;
    }
    WindowProgress progress(form16);
    try {
        writelabindexstats(*document, layout, walk.collectlayernumbers(), walk, lab, labels, &progress);
    } catch (const LabTableFailure& failure) {
        form16.close();
        // The document is not shown: a table cut short must not pass for the layer statistics.
        dialogs::message(failure.layer.isEmpty()
                             ? QStringLiteral("%1未完成：%2").arg(tableName(layout), failure.message)
                             : QStringLiteral("%1未完成：写入%2层时出错：%3").arg(tableName(layout), failure.layer,
                                                                                  failure.message));
        return std::nullopt;
    }
    form16.close();
    return document;
}

QString makelabindextable(Workspace& ws, LabTableLayout layout, QWidget* parent)
{
    if (!projecthasname(ws))
        return {};
    if (const QString missing = missingTemplateMessage(templateOf(layout)); !missing.isEmpty()) {
        dialogs::message(missing);
        return {};
    }
    // The table must show what was saved: a save that failed or was refused has already said why.
    if (saveProjectWithResult(ws) != SaveResult::Saved)
        return {};
    const QString workbookPath = companionpath(*ws.projectPath, labResultsSuffix());
    if (workbookPath.isEmpty() || !QFileInfo(workbookPath).isFile()) {
        dialogs::message(QStringLiteral("土工试验成果汇总表不存在！"));
        return {};
    }

    dialogs::WaitCursor wait;
    QString error;
    const std::optional<workbook::Sheet> sheet = workbook::readSheet(workbookPath, {}, &error);
    if (!sheet) {
        dialogs::message(error);
        return {};
    }
    const tables::LayerWalk walk(ws.state->alltext);
    if (!walk.unreadableRecords().isEmpty())
        dialogs::message(QStringLiteral("以下钻孔的记录不完整，未参加统计：\n") + walk.unreadableRecords().join(u'\n'));
    QStringList boreholes;
    for (const BoreholeBlock& record : walk.records())
        boreholes << record.number.trimmed();
    const WorkbookCells cells(*sheet);
    const LabResultsSheet lab(cells, boreholes);
    // A table of zeros and dashes would pass for statistics of samples that were never tested.
    if (!lab.holdsSamples()) {
        dialogs::message(QStringLiteral("土工试验成果汇总表中没有本工程钻孔的土样，未生成%1。\n%2")
                             .arg(tableName(layout), QDir::toNativeSeparators(workbookPath)));
        return {};
    }
    const LayerLabels labels(ws.settings ? ws.settings->options.layerlabelstyle : 1);

    std::optional<office::WordDocument> document = typelabindextable(layout, walk, lab, labels, parent);
    if (!document)
        return {};

    return showbesideproject(*document, *ws.projectPath, tableName(layout), ws.settings ? ws.settings->worddir : QString());
}

} // namespace labstats
