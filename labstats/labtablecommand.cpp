/*
 * Runs the lab statistics table commands and the typing step they share. makelabindextable hands
 * project::rundocumentcommand callbacks that share its locals by reference: prepare finds the lab
 * results workbook, and open reads it, builds the layer walk and the sample match, refuses
 * workbooks that match no sample, and opens the template. Then type fills the table and
 * keepPainting keeps the progress window drawn. typelabindextable opens and types for a caller
 * that already holds the walk and sheet. Both routes type through typewithprogress, whose window
 * closes however writelabindexstats ends.
 */
#include "labstats/labtablecommand.h"

#include "project/projectsource.h"
#include "labstats/labtablewriter.h"
#include "labstats/progresswindow.h"
#include "labstats/tablecommands.h"
#include "labstats/tableprogress.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"
#include "platform/screenpaint.h"
#include "platform/workbook.h"
#include "project/companionfiles.h"
#include "project/documentcommand.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

namespace labstats {

namespace {

project::TableTemplate templateOf(LabTableLayout layout)
{
    // The template path and the table's name in messages both come from this one mapping, so they
    // always agree.
    return layout == LabTableLayout::Landscape ? project::TableTemplate::LabIndexLandscape
                                               : project::TableTemplate::LabIndexPortrait;
}

// Types the table while `form16` shows the run, and closes the window however the typing ends. A table cut short
// throws LabTableFailure: it must not pass for the layer statistics.
void typewithprogress(office::WordDocument& document, LabTableLayout layout, const layerdata::LayerWalk& walk,
                      const LabResultsSheet& lab, const LayerLabels& labels, ProgressWindow& form16)
{
    // The guard runs on a normal return and on a thrown LabTableFailure alike, so a failed table
    // never leaves the window open.
    const auto closes = qScopeGuard([&form16] { form16.close(); });
    WindowProgress progress(form16);
    // Every layer the walk numbers is passed here; writelabindexstats itself skips the layers
    // without undisturbed samples.
    writelabindexstats(document, layout, walk.collectlayernumbers(), walk, lab, labels, &progress);
}

} // namespace

QString labTableTemplate(LabTableLayout layout)
{
    return project::tableTemplatePath(templateOf(layout));
}

office::WordDocument openlabindextemplate(LabTableLayout layout, ProgressWindow& form16)
{
    // The template is opened before the window is shown, so a DocumentError thrown here leaves the
    // window hidden.
    office::WordDocument document = layout == LabTableLayout::Landscape ? project::openlabindextemplatelandscape()
                                                                        : project::openlabindextemplateportrait();
    form16.show();
    form16.setWindowTitle(QStringLiteral("正在统计各岩土层的主要物理力学指标"));
    // The caption goes to the window system with this paint, before the first layer is read.
    screenpaint::paintNow(&form16);
    return document;
}

std::optional<office::WordDocument> typelabindextable(LabTableLayout layout, const layerdata::LayerWalk& walk,
                                                      const LabResultsSheet& lab, const LayerLabels& labels,
                                                      QWidget* parent)
{
    // The window lives only for this call, and typewithprogress closes it once typing ends.
    ProgressWindow form16(parent);
    std::optional<office::WordDocument> document;
    try {
        // A failure to open arrives as a DocumentError. A failure while typing already arrives as
        // a LabTableFailure, so each try catches only its own kind.
        document.emplace(openlabindextemplate(layout, form16));
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return std::nullopt;
    }
    try {
        typewithprogress(*document, layout, walk, lab, labels, form16);
    } catch (const LabTableFailure& failure) {
        dialogs::message(labtablefailuremessage(project::tableTemplateName(templateOf(layout)), failure));
        // On this path the partly typed document is destroyed with the optional, and nothing
        // reaches the caller.
        return std::nullopt;
    }
    return document;
}

QString makelabindextable(const project::ProjectSource& source, LabTableLayout layout, QWidget* parent)
{
    const project::TableTemplate table = templateOf(layout);
    const QString name = project::tableTemplateName(table);
    // workbookPath, sheet, walk, cells and lab are filled by the callbacks and read by later ones
    // and after the run, so they live in this frame. type and the closing note dereference walk
    // and lab, so open must have run before them.
    QString workbookPath;
    std::optional<workbook::Sheet> sheet;
    std::optional<layerdata::LayerWalk> walk;
    std::optional<WorkbookCells> cells;
    std::optional<LabResultsSheet> lab;
    ProgressWindow form16(parent);

    project::DocumentCommand command = tabledocumentcommand(table);
    command.prepare = [&] {
        workbookPath = project::companionpath(source.projectFile, project::labResultsSuffix());
        // An empty companion path, or one that is not a regular file, stops the command before the
        // workbook is read.
        if (workbookPath.isEmpty() || !QFileInfo(workbookPath).isFile())
            throw project::DocumentFailure{project::missingcompanionnote(project::labResultsSuffix(), workbookPath)};
    };
    command.open = [&](const QString& projectText) {
        QString error;
        // On failure readSheet fills error, and that text becomes the message the user sees.
        sheet = workbook::readSheet(workbookPath, {}, &error);
        if (!sheet)
            throw project::DocumentFailure{error};
        walk.emplace(projectText);
        tellunreadablerecords(*walk);
        QStringList boreholes;
        // Sample rows are matched against the trimmed borehole numbers of all records, in walk
        // order.
        for (const record::BoreholeRecordView& record : walk->records())
            boreholes << record.number.trimmed().toString();
        cells.emplace(*sheet);
        lab.emplace(*cells, boreholes);
        // A table of zeros and dashes would pass for statistics of samples that were never tested.
        if (const QString unmatched = unmatchedsamplesnote(*lab, *walk); !unmatched.isEmpty())
            throw project::DocumentFailure{QStringLiteral("%1\n未生成%2。\n%3")
                                               .arg(unmatched, name, QDir::toNativeSeparators(workbookPath))};
        // Even when no row is unmatched, a sheet that holds no sample makes no table.
        if (!lab->holdsSamples())
            throw project::DocumentFailure{QStringLiteral("土工试验成果汇总表中没有本工程钻孔的土样，未生成%1。\n%2")
                                      .arg(name, QDir::toNativeSeparators(workbookPath))};
        // The document opened here is the one type receives, and the progress window is shown from
        // this point.
        return openlabindextemplate(layout, form16);
    };
    command.type = [&](office::WordDocument& document, const QString&) {
        // The labels follow the project's layer label style, read when typing starts.
        const LayerLabels labels(source.layerlabelstyle());
        try {
            typewithprogress(document, layout, *walk, *lab, labels, form16);
        } catch (const LabTableFailure& failure) {
            // The writer's layer and reason, joined with the table's name, become the command's
            // failure text.
            throw project::DocumentFailure{labtablefailuremessage(name, failure)};
        }
    };
    command.typingFailure = name + QStringLiteral("未完成：");
    // The window closes with the last layer typed; the table is kept together and written after it.
    command.keepPainting = [&form16] { form16.keepPainting(); };
    // This is empty when no document was written, so walk and lab are read below only after a run
    // that got through open.
    const QString written = project::rundocumentcommand(source, command);
    // The table stands without the rows no sample is matched to; the user learns which, with the table in view.
    if (!written.isEmpty())
        if (const QString leftOut = leftoutrowsnote(*lab, *walk); !leftOut.isEmpty())
            dialogs::message(QStringLiteral("%1\n%2已生成，未计入以上各行。\n%3")
                                 .arg(leftOut, name, QDir::toNativeSeparators(workbookPath)));
    return written;
}

} // namespace labstats
