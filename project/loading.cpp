#include "project/loading.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/crlf.h"

#include "core/workspace.h"
#include "entry/boreholeblock.h"
#include "entry/boreholedocument.h"
#include "entry/dptseries.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"

#include <QComboBox>
#include <QProgressBar>

#include <array>

namespace loading {
namespace {
const QString headPrefix = QStringLiteral("**");

// Ends a load; the message is the one the user sees.
struct LoadFailure {
    QString message;
};

QString damagedTemplate(const QString& fileName)
{
    return QStringLiteral("模板文件“%1”已损坏，无法载入！").arg(fileName);
}

// The record's lines one after the other, as the walk reads them from the file. The line after the record is the
// head of the next block: a record of the older layout is recognised by it.
class LineReader {
public:
    LineReader(const QStringList& lines, QString cutShort) : m_lines(lines), m_cutShort(std::move(cutShort)) {}
    QString next()
    {
        if (m_at < m_lines.size())
            return m_lines[m_at++];
        if (m_at++ == m_lines.size())
            return headPrefix;
        throw LoadFailure{m_cutShort};
    }

private:
    const QStringList& m_lines;
    QString m_cutShort;
    qsizetype m_at = 0;
};

// The caret walk over a work box, with the moves the loaders are written in.
class Walk {
public:
    Walk(RichTextBox& box, QString templateName) : m_box(box), m_template(std::move(templateName)) {}

    int caret() const { return m_box.selStart(); }
    void setCaret(int position) { m_box.setSelStart(std::max(0, position)); }
    void move(int characters) { setCaret(caret() + characters); }
    void insert(const QString& text) { m_box.setSelText(text); }
    void insertRtf(const QByteArray& rtf)
    {
        if (!m_box.setSelRtf(rtf))
            throw LoadFailure{damagedTemplate(m_template)};
    }

    int find(const QString& label, int from = 0) const
    {
        const int at = m_box.find(label, std::max(0, from));
        if (at < 0)
            throw LoadFailure{damagedTemplate(m_template)};
        return at;
    }
    // The end of the line the position stands on (its CR, or the end of the text).
    int lineEnd(int position) const
    {
        const QString text = m_box.text();
        const qsizetype at = text.indexOf(crlf, position);
        return at < 0 ? int(text.size()) : int(at);
    }
    // The start of the line that follows the line of the label's first occurrence.
    int lineAfter(const QString& label) const
    {
        const int end = lineEnd(find(label));
        if (end >= m_box.textLength())
            throw LoadFailure{damagedTemplate(m_template)};
        return end + 2;
    }
    void nextLineStart() { setCaret(lineEnd(caret()) + 2); }
    // Replaces from the caret to the end of its line.
    void replaceToLineEnd(const QString& text)
    {
        const int from = caret();
        m_box.select(from, lineEnd(from) - from);
        m_box.setSelText(text);
    }
    // Deletes from the caret up to, not including, the label's next occurrence.
    void deleteUpTo(const QString& label)
    {
        const int from = caret();
        const int to = find(label, from);
        m_box.select(from, to - from);
        m_box.setSelText(QString());
    }
    void deleteRange(int from, int to)
    {
        m_box.select(from, std::max(0, to - from));
        m_box.setSelText(QString());
    }

private:
    RichTextBox& m_box;
    QString m_template;
};

class Progress {
public:
    explicit Progress(QProgressBar* bar) : m_bar(bar)
    {
        if (m_bar) {
            m_bar->setMaximum(130);
            m_bar->setValue(0);
        }
    }
    void step()
    {
        if (m_bar)
            m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + 10));
    }
    void reset()
    {
        if (m_bar)
            m_bar->setValue(0);
    }

private:
    QProgressBar* m_bar;
};

// Width of the depth placeholder of a layer separator: from the depth's column to the end of the line.
constexpr int placeholderWidth = 43;
// The 34 hyphens every layer separator of the templates starts with.
const QString separatorStart(34, u'-');

// What the walk needs to know of the freshly loaded borehole template besides its fixed distances: how many
// entries each area holds, and an empty entry of each to copy when a record needs more.
struct BoreholeTemplateAreas {
    std::array<int, 7> layerEntries{};
    QByteArray layerEntry;              // one separator line and its empty value line (a later entry's form)
    std::array<int, 5> itemEntries{};   // without the closing entry
    std::array<QByteArray, 5> itemEntry; // label line and empty value lines
};

// The labels in document order that end each area: the next layer label, then the first sample label.
QStringList layerAreaEnds()
{
    QStringList ends;
    const auto& areas = BoreholeDocument::layerAreas();
    for (qsizetype a = 1; a < areas.size(); ++a)
        ends << areas[a].label;
    ends << BoreholeDocument::entryAreas().first().label;
    return ends;
}

// The five item areas in document order and the label that follows each.
QString itemAreaEnd(int area)
{
    const auto& areas = BoreholeDocument::entryAreas();
    return area + 1 < areas.size() ? areas[area + 1].label : BoreholeDocument::seriesLabel();
}

BoreholeTemplateAreas inspectTemplate(RichTextBox& box, const QString& templateName)
{
    BoreholeTemplateAreas t;
    const QString text = box.text();
    auto fail = [&] { return LoadFailure{damagedTemplate(templateName)}; };
    auto lineStarts = [&](qsizetype from, qsizetype to, QStringView prefix) {
        int count = 0;
        for (qsizetype at = text.indexOf(prefix, from); at >= 0 && at < to; at = text.indexOf(prefix, at + 1))
            if (at == 0 || text.at(at - 1) == u'\n')
                ++count;
        return count;
    };

    const auto& layers = BoreholeDocument::layerAreas();
    const QStringList ends = layerAreaEnds();
    qsizetype from = 0;
    for (int a = 0; a < 7; ++a) {
        const qsizetype label = text.indexOf(layers[a].label, from);
        const qsizetype end = label < 0 ? -1 : text.indexOf(ends[a], label);
        if (label < 0 || end < 0)
            throw fail();
        t.layerEntries[a] = lineStarts(label, end, separatorStart);
        if (t.layerEntries[a] < 1)
            throw fail();
        if (a == 0) {
            // The second entry: separators after the first are one character longer, as every grown entry must be.
            qsizetype at = text.indexOf(crlf, label) + 2;      // first separator
            at = text.indexOf(crlf, at) + 2;                   // its value line
            const qsizetype second = text.indexOf(crlf, at) + 2;
            qsizetype after = text.indexOf(crlf, second) + 2;  // the second entry's value line
            after = text.indexOf(crlf, after) + 2;
            if (t.layerEntries[0] < 2 || after > end || !QStringView(text).mid(second).startsWith(separatorStart))
                throw fail();
            box.select(int(second), int(after - second));
            t.layerEntry = box.selRtf();
        }
        from = end;
    }

    const auto& items = BoreholeDocument::entryAreas();
    for (int a = 0; a < 5; ++a) {
        const qsizetype label = text.indexOf(items[a].label, from);
        const qsizetype end = label < 0 ? -1 : text.indexOf(itemAreaEnd(a), label);
        if (label < 0 || end < 0)
            throw fail();
        const int labels = lineStarts(label, end, items[a].label);
        if (labels < 1)
            throw fail();
        t.itemEntries[a] = labels - 1;
        const qsizetype second = text.indexOf(items[a].label, label + 1);
        if (labels >= 2) {
            box.select(int(label), int(second - label));
            t.itemEntry[a] = box.selRtf();
        }
        from = end;
    }
    box.setSelStart(0);
    return t;
}

void fillCombo2(Workspace& ws, const QStringList& depths)
{
    if (!ws.Combo2)
        return;
    ws.Combo2->clear();
    ws.Combo2->addItems(depths);
}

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
    if (!work.saveFile(page, &why))
        throw LoadFailure{QStringLiteral("无法保存文件：%1").arg(page)};
    if (!ws.RichTextBox1->loadFile(page, &why))
        throw LoadFailure{QStringLiteral("无法读取文件：%1").arg(page)};
}

void loadTemplate(RichTextBox& box, const QString& fileName)
{
    if (!box.loadFile(templatePath(fileName)))
        throw LoadFailure{QStringLiteral("模板文件“%1”无法读取！").arg(fileName)};
}

std::optional<ProjectDocument> readProject(Workspace& ws, QString* error)
{
    const QString path = ws.projectPath ? *ws.projectPath : QString();
    QString why;
    std::optional<ProjectDocument> document = ProjectDocument::read(path, &why);
    if (!document && error)
        *error = QStringLiteral("工程文件“%1”无法读取！").arg(path);
    return document;
}

// --- Borehole ------------------------------------------------------------------------------------------------

// The hidden boxes the loaders work in: the main window's, or boxes of their own where a workspace has none.
struct WorkBoxes {
    RichTextBox ownWork, ownTemplate, ownHolder;
    RichTextBox& work;
    RichTextBox& sectionTemplate;
    RichTextBox& holder;
    explicit WorkBoxes(Workspace& ws)
        : work(ws.RichTextBox2 ? *ws.RichTextBox2 : ownWork),
          sectionTemplate(ws.RichTextBox3 ? *ws.RichTextBox3 : ownTemplate),
          holder(ws.RichTextBox4 ? *ws.RichTextBox4 : ownHolder)
    {
    }
    // The template holder's pieces are needed only for records with penetration series.
    RichTextBox& loadedHolder()
    {
        if (&holder == &ownHolder && ownHolder.textLength() == 0)
            loadTemplate(ownHolder, partnames::templates::lineTemplates());
        return holder;
    }
};

void walkBorehole(Workspace& ws, const QString& number, const QStringList& record, const QString& templateName)
{
    WorkBoxes boxes(ws);
    RichTextBox& box = boxes.work;
    Progress progress(ws.ProgressBar1);
    loadTemplate(box, templateName);
    BoreholeTemplateAreas areas = inspectTemplate(box, templateName);
    Walk walk(box, templateName);
    LineReader reader(record, QStringLiteral("钻孔“%1”的数据不完整，无法载入！").arg(number));
    reader.next(); // the head

    // Header: the number and the 13 header values, each 11 characters after the end of the one before.
    reader.next(); // "---0"
    reader.next(); // the project name
    walk.setCaret(11);
    QString line = reader.next();
    progress.step();
    const QString depthsMarker = BoreholeBlock::listMarker(1);
    do {
        walk.insert(line);
        line = reader.next();
        walk.move(11);
    } while (line != depthsMarker);

    // Boundary depths, one per line from the depth label's value line.
    QStringList depths;
    line = reader.next();
    progress.step();
    const QString firstLayerMarker = BoreholeBlock::listMarker(2);
    do {
        walk.insert(line + crlf);
        depths << line;
        line = reader.next();
    } while (line != firstLayerMarker);
    walk.deleteRange(walk.caret() - 2, walk.caret());
    fillCombo2(ws, depths);

    // The seven per-layer areas: per boundary depth a separator that carries the depth and the value of the layer
    // below it; the last separator carries the hole depth and no value.
    progress.step();
    walk.move(9);
    line = reader.next();
    const QStringList ends = layerAreaEnds();
    // How far into the next area's label its first placeholder is reached from.
    static const std::array<int, 7> labelSkips = {0, 3, 4, 4, 3, 6, 6};
    const int n = int(depths.size());
    for (int a = 0; a < 7; ++a) {
        int entriesLeft = areas.layerEntries[a];
        for (int j = 0; j < n; ++j) {
            if (entriesLeft > 0) {
                --entriesLeft;
            } else {
                // More depths than the area holds: one more empty entry before the next area.
                const int keep = walk.caret();
                walk.setCaret(walk.find(ends[a], keep));
                walk.insertRtf(areas.layerEntry);
                walk.setCaret(keep);
            }
            walk.move(39);
            const int start = walk.caret();
            // The depth overwrites the blanks of its placeholder, never the line break after them.
            const int width = std::min<int>(int(depths[j].size()), placeholderWidth);
            box.select(start, width);
            box.setSelText(depths[j]);
            walk.setCaret(start + std::max<int>(int(depths[j].size()), placeholderWidth) + 2);
            if (j < n - 1) {
                walk.insert(line);
                line = reader.next();
            }
        }
        walk.deleteUpTo(ends[a]);
        progress.step();
        if (a < 6) {
            walk.move(labelSkips[a + 1]);
            line = reader.next();
        }
    }

    // Sample and test lists: three lines (a sample) or four (a test, whose fifth line, the corrected count, is
    // not shown) per entry, the list closed by an entry of the label and one empty line.
    auto itemWalk = [&](int area, int perEntry, const QString& marker) {
        int entriesLeft = areas.itemEntries[area];
        do {
            if (line != marker && entriesLeft > 0) {
                --entriesLeft;
            } else if (line != marker) {
                // More items than the area holds: one more empty entry before the closing one.
                if (areas.itemEntry[area].isEmpty())
                    throw LoadFailure{damagedTemplate(templateName)};
                const int keep = walk.caret();
                walk.setCaret(keep - 15);
                walk.insertRtf(areas.itemEntry[area]);
                walk.setCaret(keep);
            }
            bool ended = false;
            for (int k = 0; k < perEntry; ++k) {
                if (line == marker) {
                    walk.move(-15);
                    ended = true;
                    break;
                }
                walk.insert(line);
                walk.move(2);
                line = reader.next();
            }
            // A test cut short before its fifth line must not swallow the list's marker.
            if (!ended && perEntry == 4 && line != marker)
                line = reader.next();
            walk.move(15);
        } while (line != marker);
        walk.move(2);
        walk.deleteUpTo(itemAreaEnd(area));
    };
    const auto& items = BoreholeDocument::entryAreas();
    line = reader.next();
    walk.move(15);
    itemWalk(0, 3, BoreholeBlock::listMarker(10));
    progress.step();

    line = reader.next();
    walk.move(15);
    itemWalk(1, 3, BoreholeBlock::listMarker(11));
    progress.step();

    line = reader.next();
    walk.setCaret(walk.lineAfter(items[3].label));
    itemWalk(3, 4, BoreholeBlock::listMarker(12));
    progress.step();

    line = reader.next();
    walk.move(15);
    itemWalk(4, 4, BoreholeBlock::listMarker(13));

    line = reader.next();
    const QString curveMarker = BoreholeBlock::listMarker(15);
    if (line.startsWith(headPrefix)) {
        // The older layout ends with "---13": no rock samples, series or curve scale. The rock-sample area keeps
        // only its closing entry, the 17 characters before the SPT label.
        const int rock = walk.find(items[2].label);
        const int spt = walk.find(items[3].label, rock);
        walk.deleteRange(rock, spt - 17);
    } else {
        walk.setCaret(walk.lineAfter(items[2].label));
        itemWalk(2, 3, BoreholeBlock::listMarker(14));
        line = reader.next();

        if (line != curveMarker) {
            // Continuous penetration series: the first fills the template's series area, each further one is a
            // copy of the template holder's series area; every blow count is followed by the depth at the bottom
            // of its blow series.
            const QString seriesLabel = BoreholeDocument::seriesLabel();
            RichTextBox& holder = boxes.loadedHolder();
            const int holderSeries = holder.find(seriesLabel);
            const int holderSection = holderSeries < 0 ? -1 : holder.find(QStringLiteral("工程地质剖面编号："), holderSeries);
            const int holderBlows = holderSeries < 0 ? -1 : holder.find(BoreholeDocument::blowsLabel(), holderSeries);
            if (holderSection < 0 || holderBlows < 0 || holderBlows > holderSection)
                throw LoadFailure{damagedTemplate(partnames::templates::lineTemplates())};
            const QString holderText = holder.text();
            qsizetype blowPiece = holderText.indexOf(crlf, holderBlows);
            blowPiece = blowPiece < 0 ? -1 : holderText.indexOf(crlf, blowPiece + 2);
            if (blowPiece < 0 || blowPiece + 2 > holderSection)
                throw LoadFailure{damagedTemplate(partnames::templates::lineTemplates())};
            holder.select(holderSeries, holderSection - holderSeries);
            const QByteArray seriesRtf = holder.selRtf();
            holder.select(int(blowPiece + 2), holderSection - int(blowPiece + 2));
            const QByteArray blowRtf = holder.selRtf();
            holder.setSelStart(0);

            int searchFrom = std::max(0, walk.find(seriesLabel) - 50);
            bool more = true;
            while (more) {
                line = reader.next(); // the series type
                const int label = walk.find(seriesLabel, searchFrom);
                walk.setCaret(label + 1);
                searchFrom = label + 20;
                walk.nextLineStart();
                walk.replaceToLineEnd(line);
                double penetration = 0;
                double start = 0;
                for (int v = 0; v < 3; ++v) {
                    line = reader.next();
                    walk.nextLineStart();
                    walk.nextLineStart();
                    walk.replaceToLineEnd(line);
                    if (v == 1)
                        penetration = runtime::val(line);
                    if (v == 2)
                        start = runtime::val(line);
                }
                int reading = 0;
                auto depth = [&] { return dptdepthtext(float(start), float(penetration), reading); };
                walk.nextLineStart();
                walk.nextLineStart();
                walk.insert(depth());
                line = reader.next();
                if (line == curveMarker || line == seriesLabel) {
                    // A series without blow counts keeps its empty reading.
                    walk.move(4);
                } else {
                    walk.move(2);
                    walk.insert(line);
                    walk.move(2);
                    ++reading;
                    walk.insert(depth());
                    line = reader.next();
                }
                for (;;) {
                    if (line == curveMarker) {
                        more = false;
                        break;
                    }
                    if (line == seriesLabel) {
                        walk.move(2);
                        walk.insertRtf(seriesRtf);
                        break;
                    }
                    walk.move(2);
                    walk.insert(line);
                    const int blowEnd = walk.caret();
                    walk.insertRtf(blowRtf);
                    ++reading;
                    walk.setCaret(blowEnd + 2);
                    walk.insert(depth());
                    line = reader.next();
                }
            }
        }

        // The curve scale: the value line after the first curve-scale label.
        if (line == curveMarker) {
            line = reader.next();
            if (!line.startsWith(headPrefix)) {
                walk.setCaret(walk.lineAfter(BoreholeDocument::curveScaleLabel()));
                walk.replaceToLineEnd(line);
            }
        }
    }

    saveAndShow(ws, box, number);
    progress.reset();
}

// --- Sections ------------------------------------------------------------------------------------------------

void walkSections(Workspace& ws, const QStringList& block)
{
    WorkBoxes boxes(ws);
    RichTextBox& work = boxes.work;
    RichTextBox& sectionTemplate = boxes.sectionTemplate;
    const QString templateName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::Sections)
                                          : partnames::templates::sections();
    const QString emptyName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::EmptySections)
                                       : partnames::templates::emptySections();
    work.setText(QString());
    loadTemplate(sectionTemplate, templateName);

    // One borehole pair of the template, to grow a copy for a section with more boreholes than it holds.
    const QString numberLabel = fieldlabels::label(fieldlabels::Number);
    const QString templateText = sectionTemplate.text();
    const int firstPair = int(templateText.indexOf(numberLabel));
    if (firstPair < 0)
        throw LoadFailure{damagedTemplate(templateName)};
    const int secondPair = int(templateText.indexOf(numberLabel, firstPair + 1));
    const int pairs = int(templateText.count(numberLabel));
    sectionTemplate.select(firstPair, (secondPair < 0 ? int(templateText.size()) : secondPair) - firstPair);
    const QByteArray pairRtf = sectionTemplate.selRtf();
    sectionTemplate.select(0, sectionTemplate.textLength());
    const QByteArray copyRtf = sectionTemplate.selRtf();

    // The block's lines after its head; a read past them meets the end of the block.
    qsizetype at = 1;
    auto next = [&]() -> std::optional<QString> {
        if (at < block.size())
            return block[at++];
        ++at;
        return std::nullopt;
    };
    const QString marker = ProjectDocument::sectionMarker();
    next(); // the first "---pmt"
    std::optional<QString> line = next();
    if (!line || line->startsWith(headPrefix)) {
        loadTemplate(*ws.RichTextBox1, emptyName);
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
            next(); // the collar elevation, not shown
        }
        walk.deleteRange(walk.caret(), work.textLength());
        e = walk.caret();
        if (line)
            line = next();
        if (!line || line->startsWith(headPrefix))
            break;
    }
    walk.insert(crlf);

    saveAndShow(ws, work, PartModel::sectionsPartName());
    if (ws.RichTextBox1->text().count(crlf) + 1 < 10)
        loadTemplate(*ws.RichTextBox1, emptyName);
}

} // namespace

QString templatePath(const QString& fileName)
{
    return installroot::path(partnames::templates::location(fileName));
}

bool loadboreholeblock(Workspace& ws, const QString& number, const QStringList& recordLines, QString* error)
{
    QString why;
    const std::optional<BoreholeBlock> block = BoreholeBlock::fromLines(recordLines, &why);
    if (!block)
        return failWith(error, QStringLiteral("钻孔“%1”的数据不完整（%2），无法载入！").arg(number, why));
    if (block->depths.isEmpty())
        return failWith(error, QStringLiteral("钻孔“%1”没有分层孔深，无法载入！").arg(number));
    const QString templateName = ws.parts ? ws.parts->templateFileName(PartModel::EditorTemplate::BoreholeLoader)
                                          : partnames::templates::boreholeLoader();
    try {
        walkBorehole(ws, number, recordLines, templateName);
    } catch (const LoadFailure& failure) {
        Progress(ws.ProgressBar1).reset();
        return failWith(error, failure.message);
    } catch (const RichTextBox::PositionError&) {
        Progress(ws.ProgressBar1).reset();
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
    return loadboreholeblock(ws, number, record->lines, error);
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
    if (!ws.projectPath || ws.projectPath->isEmpty())
        return true;
    const std::optional<ProjectDocument> document = readProject(ws, error);
    if (!document)
        return false;
    const ProjectDocument::Block* sections = document->sections();
    if (!sections)
        return failWith(error, QStringLiteral("工程文件中没有工程地质剖面数据，无法载入！"));
    return loadsectionsblock(ws, sections->lines, error);
}

} // namespace loading
