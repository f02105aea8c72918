/*
 * Turns a part of the project file into the editor's document: a borehole record through
 * walkBorehole, the sections block through walkSections, each built in the hidden work box from a
 * template, saved as the part's cache page and only then loaded into the editor. Inside the walks
 * a failure is thrown as LoadFailure or RichTextBox::PositionError. The public loaders catch both
 * and return false with the message in `error`. projectasopened chooses the document they read:
 * the part model's basis when it belongs to the current path, else the file read again.
 */
#include "project/loading.h"
#include "project/loadingwalk.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/crlf.h"

#include "core/workspace.h"
#include "record/boreholeblock.h"
#include "record/boreholedocument.h"
#include "entry/dptseries.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"

#include <array>

namespace project {

namespace loading {
namespace walking {

// Always returns false, so a loader can end with `return failWith(...)`, and it writes the message
// only when the caller passed somewhere to put it.
bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Saves the work box as the part's cache page and shows the page in the editor.
void saveAndShow(Workspace& ws, RichTextBox& work, const QString& partName)
{
    QString why;
    if (!SectionCache::ensureFolder(&why))
        throw LoadFailure{why};
    const QString page = SectionCache::filePath(partName);
    // The editor loads the page only after the page has been written, so a failed save or folder
    // check throws before the editor is touched.
    if (!work.saveScratchFile(page, &why))
        throw LoadFailure{QStringLiteral("无法保存文件：%1").arg(page)};
    if (!ws.surface->editor().loadFile(page, &why))
        throw LoadFailure{QStringLiteral("无法读取文件：%1").arg(page)};
}

void loadTemplate(RichTextBox& box, const QString& fileName)
{
    if (!box.loadFile(templatePath(fileName)))
        throw LoadFailure{QStringLiteral("模板文件“%1”无法读取！").arg(fileName)};
}

} // namespace walking

using namespace walking;

namespace {

std::optional<ProjectDocument> readProject(Workspace& ws, QString* error)
{
    return loading::projectasopened(ws, error);
}

// --- Sections ------------------------------------------------------------------------------------------------

void walkSections(Workspace& ws, const QStringList& block)
{
    WorkBoxes boxes(ws);
    RichTextBox& work = boxes.work;
    RichTextBox& sectionTemplate = boxes.sectionTemplate;
    // Without a part model the default template names of partnames are used.
    const QString templateName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::Sections)
                                          : partnames::templates::sections();
    const QString emptyName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::EmptySections)
                                       : partnames::templates::emptySections();
    work.setText(QString());
    loadTemplate(sectionTemplate, templateName);

    // One borehole pair of the template, to grow a copy for a section with more boreholes than it holds.
    const QString numberLabel = fieldlabels::label(fieldlabels::Number);
    const QString templateText = sectionTemplate.text();
    // The template has no number label at all only when it is damaged, which is reported by its
    // name.
    const int firstPair = int(templateText.indexOf(numberLabel));
    if (firstPair < 0)
        throw LoadFailure{damagedTemplate(templateName)};
    const int secondPair = int(templateText.indexOf(numberLabel, firstPair + 1));
    const int pairs = int(templateText.count(numberLabel));
    // The pair is the text from the first number label up to the second one, or to the end when
    // the template holds one pair; e.g. labels at 40 and 95 select 55 characters from 40.
    sectionTemplate.select(firstPair, (secondPair < 0 ? int(templateText.size()) : secondPair) - firstPair);
    const QByteArray pairRtf = sectionTemplate.selRtf();
    sectionTemplate.select(0, sectionTemplate.textLength());
    const QByteArray copyRtf = sectionTemplate.selRtf();

    // The block's lines after its head; a read past them meets the end of the block.
    qsizetype at = 1;
    // Past the block's end it still advances `at` but yields nothing, so a cut-off block reads as
    // its end rather than an index error.
    auto next = [&]() -> std::optional<QString> {
        if (at < block.size())
            return block[at++];
        ++at;
        return std::nullopt;
    };
    const QString marker = ProjectDocument::sectionMarker();
    next(); // the first "---pmt"
    std::optional<QString> line = next();
    // A block with no line after its marker, or one followed directly by the next head, has no
    // section: the editor gets the empty sections document and no cache page is written.
    if (!line || line->startsWith(headPrefix)) {
        loadTemplate(ws.surface->editor(), emptyName);
        return;
    }

    Walk walk(work, templateName);
    int e = 0;
    for (;;) {
        walk.setCaret(work.textLength());
        walk.insertRtf(copyRtf);
        walk.setCaret(e);
        walk.move(13);
        walk.insert(*line);
        line = next();
        walk.move(13);
        walk.insert(line.value_or(QString()));
        line = next();
        walk.move(13);
        walk.insert(line.value_or(QString()));

        // The template's own pairs are filled first; each further borehole appends one pair copy
        // at the end, the caret kept. E.g. 3 pairs and 5 boreholes append 2 copies.
        int pairsLeft = pairs;
        for (;;) {
            line = next();
            // A section that the block's end cuts off ends there: the line after the block is the next head.
            if (!line || *line == marker)
                break;
            if (pairsLeft > 0) {
                --pairsLeft;
            } else {
                const int keep = walk.caret();
                walk.setCaret(work.textLength());
                walk.insertRtf(pairRtf);
                walk.setCaret(keep);
            }
            walk.move(13);
            walk.insert(*line);
            line = next();
            walk.move(13);
            walk.insert(line.value_or(QString()));
            // Each borehole takes three lines: number, spacing, and the elevation, which is read
            // and dropped.
            next(); // the collar elevation, not shown
        }
        // The unused pairs after the last written value are removed, and `e` becomes the start of
        // the next section's copy.
        walk.deleteRange(walk.caret(), work.textLength());
        e = walk.caret();
        // `line` holds the marker here, so the next line is the next section's number, or nothing
        // or a head when the block ends.
        if (line)
            line = next();
        if (!line || line->startsWith(headPrefix))
            break;
    }
    walk.insert(crlf);

    saveAndShow(ws, work, PartModel::sectionsPartName());
    // A built document with fewer than nine line breaks is replaced by the empty sections
    // document, though its cache page was already written.
    if (ws.surface->editor().text().count(crlf) + 1 < 10)
        loadTemplate(ws.surface->editor(), emptyName);
}

} // namespace

std::optional<ProjectDocument> projectasopened(const Workspace& ws, QString* error)
{
    // With no project path the comparison and the read use an empty path.
    const QString path = ws.projectPath ? *ws.projectPath : QString();
    // A project recovered from the copy of one never saved has a basis without a file.
    if (ws.parts && ws.parts->basisPath() == path)
        if (const ProjectDocument* basis = ws.parts->basisDocument())
            return *basis;
    // The file as it is now on disk, used when the basis belongs to another path or the model has
    // none.
    std::optional<ProjectDocument> document = ProjectDocument::read(path);
    if (!document && error)
        *error = QStringLiteral("工程文件“%1”无法读取！").arg(path);
    return document;
}

QString templatePath(const QString& fileName)
{
    return installroot::path(partnames::templates::location(fileName));
}

bool loadboreholeblock(Workspace& ws, const QString& number, const QStringList& recordLines, QString* error)
{
    QString why;
    const std::optional<record::BoreholeBlock> block = record::BoreholeBlock::fromLines(recordLines, &why);
    if (!block)
        return failWith(error, QStringLiteral("钻孔“%1”的数据不完整（%2），无法载入！").arg(number, why));
    if (block->depths.isEmpty())
        return failWith(error, QStringLiteral("钻孔“%1”没有分层孔深，无法载入！").arg(number));
    const QString templateName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::BoreholeLoader)
                                          : partnames::templates::boreholeLoader();
    // Either failure sets the progress bar back to 0; a PositionError means the walk left the
    // template's layout and is reported as a damaged template.
    try {
        walkBorehole(ws, number, recordLines, templateName);
    } catch (const LoadFailure& failure) {
        Progress(ws).reset();
        return failWith(error, failure.message);
    } catch (const RichTextBox::PositionError&) {
        Progress(ws).reset();
        return failWith(error, damagedTemplate(templateName));
    }
    return true;
}

bool loadboreholeblock(Workspace& ws, const QString& number, QString* error)
{
    const std::optional<ProjectDocument> document = readProject(ws, error);
    if (!document)
        return false;
    const ProjectDocument::Block* record = document->findRecord(number);
    if (!record)
        return failWith(error, QStringLiteral("工程文件中没有钻孔“%1”的数据，无法载入！").arg(number));
    return loadboreholeblock(ws, number, record->lines(), error);
}

bool loadsectionsblock(Workspace& ws, const QStringList& blockLines, QString* error)
{
    try {
        walkSections(ws, blockLines);
    } catch (const LoadFailure& failure) {
        return failWith(error, failure.message);
    } catch (const RichTextBox::PositionError&) {
        return failWith(error, damagedTemplate(partnames::templates::sections()));
    }
    return true;
}

bool loadsectionsblock(Workspace& ws, QString* error)
{
    // With no project file nothing is loaded and the editor stays as it was; this counts as
    // success.
    if (!ws.projectPath || ws.projectPath->isEmpty())
        return true;
    const std::optional<ProjectDocument> document = readProject(ws, error);
    if (!document)
        return false;
    const ProjectDocument::Block* sections = document->sections();
    if (!sections)
        return failWith(error, QStringLiteral("工程文件中没有工程地质剖面数据，无法载入！"));
    return loadsectionsblock(ws, sections->lines(), error);
}

} // namespace loading

} // namespace project
