#include "project/opening.h"

#include "core/partnames.h"
#include "platform/crlf.h"

#include "core/appstate.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/runfiles.h"
#include "platform/textfile.h"
#include "project/partmodel.h"
#include "project/recovery.h"
#include "project/sectioncache.h"
#include "record/commitprogress.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace project {

namespace {

const QString openedCaptionPrefix = QStringLiteral("MIRT Ramblet—");
const QString recoveredUnnamedCaption = QStringLiteral("MIRT Ramblet—新工程（未命名）");
// The template has room for this many overview values at most.
constexpr int overviewValueAreas = 30;
// The first value area begins behind the label line and the two layout characters of the first value line.
constexpr int firstValueArea = 11;

// Selects the line that begins at `position` up to its end.
void selectLine(RichTextBox& box, int position)
{
    box.setSelStart(position);
    box.span(crlf, RichTextBox::Direction::Forward, RichTextBox::Match::NotInSet);
}

} // namespace

QString problemText(const ProjectDocument::Problem& problem)
{
    using P = ProjectDocument::Problem;
    const QString& n = problem.number;
    switch (problem.kind) {
    case P::MissingOverview: return QStringLiteral("缺少工程概况（**gcgk）");
    case P::MissingLogSheets: return QStringLiteral("缺少柱状图分组（**zzt）");
    case P::MissingSections: return QStringLiteral("缺少工程地质剖面（**pmt）");
    case P::MissingEnd: return QStringLiteral("缺少结束标记（**end），文件不完整");
    case P::DuplicateListed: return QStringLiteral("钻孔编号重复：%1").arg(n);
    case P::ListedWithoutRecord: return QStringLiteral("钻孔%1没有钻孔数据").arg(n);
    case P::DuplicateRecord: return QStringLiteral("钻孔%1的数据出现多次，只取第一份").arg(n);
    case P::RecordNotListed: return QStringLiteral("钻孔%1不在钻孔列表中，保存工程时将被删除").arg(n);
    case P::ReservedNumber: return QStringLiteral("钻孔编号%1不能使用，请更改").arg(n);
    case P::MalformedRecord: return QStringLiteral("钻孔%1的数据格式有误：%2").arg(n, problem.detail);
    }
    return QString();
}

bool preventsOpening(ProjectDocument::Problem::Kind kind)
{
    using P = ProjectDocument::Problem;
    switch (kind) {
    case P::MissingOverview:
    case P::MissingLogSheets:
    case P::MissingSections:
    case P::MissingEnd:
    case P::DuplicateListed:
    case P::ListedWithoutRecord:
        return true;
    default:
        return false;
    }
}

bool filloverviewdocument(RichTextBox& box, const QStringList& values)
{
    const QColor black(0, 0, 0);
    if (box.textLength() < firstValueArea)
        return false;
    selectLine(box, firstValueArea);

    qsizetype next = 0;
    int placed = 0;
    bool moreAreas = true;
    while (next < values.size() && placed < overviewValueAreas) {
        box.setSelText(values[next++]);
        ++placed;
        if (next >= values.size())
            break;
        // The next value area is the line after the next line: twice, find the line break at or after the
        // character before the caret and go past it.
        int at = box.selStart();
        for (int k = 0; k < 2 && at >= 0; ++k) {
            const int lineBreak = box.find(crlf, std::max(0, at - 1));
            at = lineBreak < 0 ? -1 : lineBreak + 2;
        }
        if (at < 0) {
            moreAreas = false;
            break;
        }
        selectLine(box, at);
        const std::optional<QColor> color = box.selColor();
        if (!color || *color != black) {
            moreAreas = false;
            break;
        }
    }
    // A template whose areas were all used takes the remaining values as lines of their own; otherwise the values
    // beyond its areas are not shown.
    if (moreAreas && placed == overviewValueAreas)
        while (next < values.size())
            box.setSelText(values[next++] + crlf);
    return true;
}

bool openprojectoverview(Workspace& ws, const ProjectDocument& document, BoreholeIndex::Report* report,
                         QString* error)
{
    record::CommitProgress progress(ws.surface, 30);
    RichTextBox& work = ws.surface->scratch();
    const QString variant =
        document.projectkind() == ProjectDocument::dptProjectKind() ? partnames::templates::dptVariant() : QString();
    const QString templatePath =
        installroot::path(partnames::templates::location(variant + partnames::templates::newOverview()));
    if (!work.loadFile(templatePath, error) || !filloverviewdocument(work, document.overviewValues())) {
        if (error && error->isEmpty())
            *error = QStringLiteral("工程概况模板有误：%1").arg(templatePath);
        progress.reset();
        return false;
    }
    progress.advance();

    // From here on the open project is replaced.
    ws.state->pending.reset();
    const BoreholeIndex::Report indexed = ws.parts->resetForOpening(document);
    if (report)
        *report = indexed;
    progress.advance();

    RichTextBox& editor = ws.surface->editor();
    editor.setText(QString());
    // The editor takes the page's bytes as they are written to the section cache: the same document as reading the
    // page back, without reading it. A cache folder that cannot be written does not keep the overview out of the
    // editor; the part switch writes the page again when the overview is left.
    const QByteArray page = work.textRtf();
    const QString pagePath = SectionCache::filePath(PartModel::overviewPartName());
    if (SectionCache::ensureFolder())
        textfile::writeScratchBytes(pagePath, page);
    editor.setTextRtf(page);
    progress.advance();
    progress.reset();
    return true;
}

namespace {

// Opens the project of `path` (empty for one never saved) from the file `from`: the project file itself, or its
// recovery copy with `keptStamp`, what the project file looked like as the project knew it when the copy was kept.
bool openfrom(Workspace& ws, const QString& path, const QString& from,
              const ProjectDocument::FileStamp* keptStamp = nullptr)
{
    AppState& st = *ws.state;

    QString error;
    std::optional<ProjectDocument> document;
    ProjectDocument::FileStamp stamp;
    {
        const dialogs::WaitCursor busy;
        // A recovered project knows its file as it was when the copy was kept: a save checks for any change since.
        if (keptStamp)
            stamp = *keptStamp;
        document = ProjectDocument::readAnew(from, &error, from == path ? &stamp : nullptr);
    }
    // A copy that cannot be opened is named as the copy: the project file is another, and may be whole.
    const QString what = keptStamp ? QStringLiteral("恢复副本") : QStringLiteral("工程文件");
    if (!document) {
        dialogs::message(QStringLiteral("%1无法读取！\n%2").arg(what, error));
        return false;
    }
    QStringList refusing;
    QStringList noted;
    for (const ProjectDocument::Problem& problem : document->problems())
        (preventsOpening(problem.kind) ? refusing : noted).append(problemText(problem));
    if (!refusing.isEmpty()) {
        dialogs::message(QStringLiteral("%1有误，不能打开！\n%2\n\n%3").arg(what, from, refusing.join(u'\n')));
        return false;
    }

    {
        const dialogs::WaitCursor busy;
        BoreholeIndex::Report report;
        if (!openprojectoverview(ws, *document, &report, &error)) {
            dialogs::message(QStringLiteral("工程不能打开！\n%1").arg(error));
            return false;
        }
        // Of records whose numbers differ only in letter case the listed one is the borehole's: the save takes
        // that one too.
        BoreholeIndex index(st);
        for (const QString& number : report.duplicates) {
            const int item = ws.parts->findBoreholeIgnoringCase(number);
            const ProjectDocument::Block* record = item < 0 ? nullptr : document->findRecord(ws.parts->itemText(item));
            if (record)
                index.replace(BoreholeIndex::entryFromRecord(record->lines()));
        }

        *ws.projectPath = path;
        // The parts not edited come from this document from now on, whatever becomes of the file.
        ws.parts->setBasis(path, stamp, *document);
        st.saveprompt = path.isEmpty() ? 0 : 100;
        // Records copied by a save carry the project name; it is this project's from now on, even before its
        // overview is committed.
        st.gcmc = document->projectName();
        st.caption = path.isEmpty() ? recoveredUnnamedCaption : openedCaptionPrefix + path;

        // The caret at the start of the third line, behind the project name's label line.
        RichTextBox& editor = ws.surface->editor();
        const int lineBreak = editor.find(crlf, 6);
        editor.setSelStart(lineBreak < 0 ? editor.textLength() : lineBreak + 2);
    }

    entry::showfield(ws, PartModel::overviewPartName());
    ws.surface->editor().setFocus();
    // A recovered project holds what its file does not: changed until it is saved.
    st.richtextbox1change = from != path;
    ws.surface->hideBoreholePicker();
    showselectedpart(ws, PartModel::overviewIndex);

    if (!noted.isEmpty())
        dialogs::message(QStringLiteral("工程已打开，但文件中有以下问题：\n%1").arg(noted.join(u'\n')));
    return true;
}

} // namespace

bool openproject(Workspace& ws, const QString& path)
{
    if (path.isEmpty())
        return false;
    // What a save that was cut short left beside the project goes before anything is read.
    textfile::removeleftovers(path, runfiles::processRunning);
    return openfrom(ws, path, path);
}

bool openrecovered(Workspace& ws, const QString& copyPath, const recovery::Kept& kept)
{
    return openfrom(ws, kept.project, copyPath, &kept.stamp);
}

} // namespace project
