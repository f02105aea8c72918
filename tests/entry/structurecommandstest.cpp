// Structure commands on real documents made from the shipped templates: soil layers inserted and deleted in a
// five-layer borehole (every per-layer block read back by the commit), penetration readings inserted, deleted and
// cleared with the series' depths renumbered, the sections' borehole picker and the Enter-key growth of lists.

#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "entry/boreholecommit.h"
#include "record/documentlines.h"
#include "entry/dptseries.h"
#include "entry/entryrepetition.h"
#include "entry/layerstructure.h"
#include "entry/sectionstructure.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "tables/rodcorrection.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace structurecommandstest {

using namespace entry;
using namespace record;

namespace {


const QString dpt = QStringLiteral("连续动探阵击击数");

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Five layers, each per-layer value naming its block and layer; two penetration series.
BoreholeBlock fiveLayers()
{
    BoreholeBlock b;
    b.number = QStringLiteral("ZK4");
    b.projectName = QStringLiteral("某工程");
    b.header = {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("35.0"), {}, {}, {}, {}, {}, {},
                QStringLiteral("100"), QStringLiteral("3.0"), {}, {}};
    b.depths = strings({"0.00", "1.00", "2.50", "4.00", "6.00", "9.00"});
    for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
        for (int k = 1; k <= 5; ++k)
            b.layers[f] << QStringLiteral("v%1-%2").arg(f).arg(k);
    b.layers[BoreholeBlock::LayerNumber] = strings({"1", "2", "3", "4", "5"});
    b.series = {{QStringLiteral("重型"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1.00"),
                 strings({"5", "6", "7", "8"})},
                {QStringLiteral("重型"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("3.50"),
                 strings({"9"})}};
    b.curveScale = QStringLiteral("10");
    return b;
}

class Structure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        tables.loadTextCopies();
        ASSERT_TRUE(holder.loadFile(testdoc::templateFile(QStringLiteral("NEW输入新孔.rtf"))));
        services.parts << QStringLiteral("ZK4");
        state.selectedpart = 3;
        memory.dptpenetration = 10;
        memory.dptlaststartdepth = 10;
        state.gcmc = QStringLiteral("某工程");
        ws.state = &state;
        ws.dpt = &memory;
        ws.surface = &surface;
        ws.services = &services;
        ws.correctionTables = &tables;
        ws.settings = &settings;
    }

    void fill(const BoreholeBlock& block) { ASSERT_TRUE(testdoc::fillLoaderTemplate(editor, block)); }

    // The caret at the start of line `index` of the depth field (0 the label line), the field selector on it.
    void caretOnDepthLine(int index)
    {
        const DocumentLines d(editor);
        editor.setSelStart(d.start(d.findLabel(QStringLiteral("分层孔深：")) + index));
        state.currentfield = QStringLiteral("分层孔深");
    }

    // The description and number of layer `layer` (0 the first) typed in, as the user does after a layer edit
    // left them empty at the bottom: the numbers must reach the bottom layer. A null text is left as is.
    void fillInLayer(int layer, const QString& description, const QString& number)
    {
        if (!description.isNull())
            testdoc::setLineText(editor, testdoc::lineOf(editor, QStringLiteral("岩性描述：")) + 2 + 2 * layer,
                                 description);
        if (!number.isNull())
            testdoc::setLineText(editor, testdoc::lineOf(editor, QStringLiteral("分层号：")) + 2 + 2 * layer, number);
    }

    BoreholeBlock committed()
    {
        const std::optional<QString> record = commitborehole(ws);
        EXPECT_TRUE(record) << dialogs.messages().join(u'\n').toStdString();
        const std::optional<BoreholeBlock> block = BoreholeBlock::fromText(record.value_or(QString()));
        EXPECT_TRUE(block.has_value());
        return block.value_or(BoreholeBlock{});
    }

    // Lines of the `nth` series from its first depth line to its end.
    QStringList readings(int nth)
    {
        const DocumentLines d(editor);
        int label = -1;
        for (int k = 0; k <= nth; ++k)
            label = d.findLabel(QStringLiteral("连续动力触探类型："), label + 1);
        QStringList lines;
        for (int i = label + 9; d.isLine(i) && !d.isLabelLine(i, QStringLiteral("连续动力触探类型：")); ++i)
            lines << d.text(i);
        if (!lines.isEmpty() && lines.last().isEmpty() && !d.isLine(label + 9 + int(lines.size())))
            lines.removeLast(); // the document's final line break
        return lines;
    }

    void caretOnReadingLine(int nth, int line)
    {
        const DocumentLines d(editor);
        int label = -1;
        for (int k = 0; k <= nth; ++k)
            label = d.findLabel(QStringLiteral("连续动力触探类型："), label + 1);
        editor.setSelStart(d.start(label + 9 + line));
        state.currentfield = dpt;
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    AppState state;
    DptSeriesMemory memory;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    RichTextBox& holder = surface.RichTextBox4;
    tables::RodCorrectionTables tables;
    settings::SettingsRecord settings;
    Workspace ws;
};

// The depth lines of a series starting at `start` with steps of 0.10 m, blow counts between them.
QStringList series(float start, const QStringList& blows)
{
    QStringList lines{dptdepthtext(start, 10, 0)};
    for (int k = 0; k < blows.size(); ++k)
        lines << blows[k] << dptdepthtext(start, 10, k + 1);
    return lines;
}

} // namespace

TEST_F(Structure, InsertedLayerGetsAnEmptyValueInEveryBlockAtItsPlace)
{
    const struct {
        int line;        // the depth line the new one opens below
        const char* depth;
    } cases[] = {{1, "0.50"}, {3, "3.00"}, {6, "12.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fill(fiveLayers());
        BoreholeBlock expected = fiveLayers();
        caretOnDepthLine(c.line);
        insertsoillayer(ws);
        EXPECT_EQ(state.pending.layerInsert(), c.line);
        editor.setSelText(QString::fromUtf8(c.depth));
        // The next Enter completes it.
        ASSERT_EQ(insertlayer(ws), LayerEditResult::Done);
        state.pending.dropLayerEdit();
        expected.depths.insert(c.line, QString::fromUtf8(c.depth));
        for (QStringList& values : expected.layers)
            values.insert(c.line - 1, QString());
        if (c.line - 1 == expected.depths.size() - 2) {
            // A new bottom layer: the borehole commits once its number and description are typed in.
            fillInLayer(c.line - 1, QStringLiteral("新层"), QStringLiteral("9"));
            expected.layers[BoreholeBlock::Lithology][c.line - 1] = QStringLiteral("新层");
            expected.layers[BoreholeBlock::LayerNumber][c.line - 1] = QStringLiteral("9");
        }
        const BoreholeBlock block = committed();
        EXPECT_EQ(block.depths, expected.depths);
        for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
            EXPECT_EQ(block.layers[f], expected.layers[f]) << f;
        EXPECT_TRUE(dialogs.messages().isEmpty());
        // The new separators show the new depth.
        EXPECT_TRUE(editor.text().contains(QStringLiteral("---%1---").arg(QString::fromUtf8(c.depth))));
    }
}

// A borehole typed without its top: four layers' values under the depths 1.00 to 9.00, the description meant for
// the bottom layer typed under the last separator. The top put in by Enter at the first depth, or by an insertion
// below it with that depth retyped, keeps every value with its layer; a depth typed in front of another one
// further down is an insertion above it. Every separator then shows its depth.
TEST_F(Structure, ADepthTypedInFrontOfAnotherSplitsItsLineAndTheTopOfTheHoleKeepsTheValues)
{
    BoreholeBlock withoutTop = fiveLayers();
    withoutTop.depths.removeFirst();
    for (QStringList& values : withoutTop.layers)
        values.removeLast();
    const QString bottomDescription = QStringLiteral("v0-5");

    enum class Way { EnterInFront, InsertionRetyped };
    const struct {
        const char* name;
        Way way;
        bool typedUnderLastSeparator;
    } cases[] = {
        {"Enter after 0.00 typed in front", Way::EnterInFront, true},
        {"Enter, nothing under the last separator", Way::EnterInFront, false},
        {"insertion below the first depth, both retyped", Way::InsertionRetyped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(withoutTop);
        if (c.typedUnderLastSeparator) {
            const DocumentLines d(editor);
            const int next = d.findLabel(QStringLiteral("分层号："));
            editor.setSelStart(d.start(next));
            editor.setSelText(bottomDescription + QStringLiteral("\r\n"));
            editor.select(d.start(next), bottomDescription.size() + 2);
            editor.setSelColor(QColor(0, 0, 0));
        }
        if (c.way == Way::EnterInFront) {
            caretOnDepthLine(1);
            editor.setSelText(QStringLiteral("0.00"));
            ASSERT_EQ(splitdepthline(ws), LayerEditResult::Done);
        } else {
            caretOnDepthLine(1);
            insertsoillayer(ws);
            editor.setSelText(QStringLiteral("1.00"));
            const DocumentLines d(editor);
            const int first = d.findLabel(QStringLiteral("分层孔深：")) + 1;
            editor.select(d.start(first), d.length(first));
            editor.setSelText(QStringLiteral("0.00"));
            ASSERT_EQ(insertlayer(ws), LayerEditResult::Done);
            state.pending.dropLayerEdit();
        }
        BoreholeBlock expected = fiveLayers();
        for (QStringList& values : expected.layers)
            values.last() = QString();
        if (c.typedUnderLastSeparator)
            expected.layers[BoreholeBlock::Lithology].last() = bottomDescription;
        // The bottom layer's number, and its description where none was typed, follow once the top is in.
        fillInLayer(4, c.typedUnderLastSeparator ? QString() : QStringLiteral("底层"), QStringLiteral("5"));
        if (!c.typedUnderLastSeparator)
            expected.layers[BoreholeBlock::Lithology].last() = QStringLiteral("底层");
        expected.layers[BoreholeBlock::LayerNumber].last() = QStringLiteral("5");
        const BoreholeBlock block = committed();
        EXPECT_EQ(block.depths, expected.depths);
        for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
            EXPECT_EQ(block.layers[f], expected.layers[f]) << f;
        EXPECT_EQ(testdoc::separatorDepths(editor), QList<QStringList>(7, expected.depths));
    }
}

TEST_F(Structure, EnterSplitsADepthLineOnlyWithTypedTextOnBothSidesOfTheCaret)
{
    const struct {
        const char* name;
        int line;        // depth line (1 the first)
        int column;      // caret column in it
        int selected;    // characters selected from the caret
        const char* typed; // typed at the caret first
        LayerEditResult result;
    } cases[] = {
        {"a depth typed in front of the fourth", 4, 0, 0, "3.00", LayerEditResult::Done},
        {"caret at the start", 4, 0, 0, "", LayerEditResult::NotPending},
        {"caret at the end", 4, 4, 0, "", LayerEditResult::NotPending},
        {"a selection", 4, 1, 2, "", LayerEditResult::NotPending},
        {"on the label line", 0, 2, 0, "", LayerEditResult::NotPending},
        {"a digit mended inside a depth", 4, 2, 0, "5", LayerEditResult::NotPending},
        {"a depth typed in front, not above the one before", 4, 0, 0, "2.00", LayerEditResult::NotPending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(fiveLayers());
        caretOnDepthLine(c.line);
        const int at = editor.selStart() + c.column;
        editor.setSelStart(at);
        if (*c.typed)
            editor.setSelText(QString::fromUtf8(c.typed));
        else
            editor.select(at, c.selected);
        const QString before = editor.text();
        EXPECT_EQ(splitdepthline(ws), c.result);
        BoreholeBlock expected = fiveLayers();
        if (c.result == LayerEditResult::Done) {
            // As the insertion of 3.00 below the third depth: the layer above it gets the empty value.
            expected.depths.insert(3, QStringLiteral("3.00"));
            for (QStringList& values : expected.layers)
                values.insert(2, QString());
        } else {
            EXPECT_EQ(editor.text(), before);
            if (*c.typed)
                continue; // the depth as typed is the user's to finish
        }
        const BoreholeBlock block = committed();
        EXPECT_EQ(block.depths, expected.depths);
        for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
            EXPECT_EQ(block.layers[f], expected.layers[f]) << f;
    }
}

TEST_F(Structure, DeletedLayerMergesWithTheOneBelowInEveryBlock)
{
    for (int line : {2, 4, 6}) {
        SCOPED_TRACE(line);
        fill(fiveLayers());
        BoreholeBlock expected = fiveLayers();
        caretOnDepthLine(line);
        dialogs.answer(dialogs::Answer::Ok);
        deletesoillayer(ws);
        EXPECT_EQ(state.pending.layerDelete(), 0) << "the deletion is complete";
        expected.depths.removeAt(line - 1);
        for (QStringList& values : expected.layers)
            values.removeAt(line - 2);
        const BoreholeBlock block = committed();
        EXPECT_EQ(block.depths, expected.depths);
        for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
            EXPECT_EQ(block.layers[f], expected.layers[f]) << f;
    }
}

TEST_F(Structure, LayerCommandsRefuseWithTheirMessagesAndChangeNothing)
{
    const QString moveToField = QStringLiteral("岩土层操作，必须将光标移至（分层孔深：）处！");
    const QString moveToBottom = QStringLiteral("删除岩土层请将光标移至或选中欲删除岩土层的分层层底！");
    enum Command { Insert, Delete };
    const struct {
        const char* what;
        Command command;
        int line;           // depth-field line of the caret; -1: in the lithology block
        dialogs::Answer answer;
        QString message;
    } cases[] = {
        {"delete on the label line", Delete, 0, dialogs::Answer::Ok, moveToBottom},
        {"delete on the top depth", Delete, 1, dialogs::Answer::Ok, moveToBottom},
        {"insert on the label line", Insert, 0, dialogs::Answer::Ok, moveToField},
        {"insert outside the depths", Insert, -1, dialogs::Answer::Ok, moveToField},
        {"delete outside the depths", Delete, -1, dialogs::Answer::Ok, moveToField},
        {"delete cancelled", Delete, 3, dialogs::Answer::Cancel, QStringLiteral("该岩土层数据将全部删除，操作是否继续？！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(fiveLayers());
        dialogs.clear();
        const QString before = editor.text();
        if (c.line >= 0) {
            caretOnDepthLine(c.line);
        } else {
            const DocumentLines d(editor);
            editor.setSelStart(d.start(d.findLabel(QStringLiteral("岩性描述：")) + 2));
            state.currentfield = QStringLiteral("岩性描述");
        }
        dialogs.answer(c.answer);
        c.command == Insert ? insertsoillayer(ws) : deletesoillayer(ws);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(editor.text(), before);
        EXPECT_TRUE(state.pending.isNone());
    }

    // Down to one layer: then the last one stays.
    fill(fiveLayers());
    dialogs.clear();
    for (int k = 0; k < 4; ++k) {
        caretOnDepthLine(2);
        dialogs.answer(dialogs::Answer::Ok);
        deletesoillayer(ws);
    }
    const QString one = editor.text();
    caretOnDepthLine(2);
    deletesoillayer(ws);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("仅剩一层，不能删除！"));
    EXPECT_EQ(editor.text(), one);
    EXPECT_EQ(committed().layers[BoreholeBlock::Lithology], strings({"v0-5"}));

    // Nothing in the new-borehole entry, the overview or the sections.
    fill(fiveLayers());
    dialogs.clear();
    state.selectedpart = 2;
    caretOnDepthLine(3);
    deletesoillayer(ws);
    insertsoillayer(ws);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(state.pending.isNone());
}

TEST_F(Structure, InsertionCompletesOnlyOnADocumentThatHasItsNewDepthLine)
{
    fill(fiveLayers());
    const QString before = editor.text();
    // A pending insertion left from another document: no new depth line here, so nothing moves.
    state.pending.insertLayer(2);
    EXPECT_EQ(insertlayer(ws), LayerEditResult::OutOfShape);
    EXPECT_EQ(editor.text(), before);
    state.pending.clear();
    EXPECT_EQ(insertlayer(ws), LayerEditResult::NotPending);

    // An insertion still pending when a layer is deleted is completed first.
    caretOnDepthLine(3);
    insertsoillayer(ws);
    editor.setSelText(QStringLiteral("3.00"));
    caretOnDepthLine(6);
    dialogs.answer(dialogs::Answer::Ok);
    deletesoillayer(ws);
    EXPECT_TRUE(state.pending.isNone());
    const BoreholeBlock block = committed();
    EXPECT_EQ(block.depths, strings({"0.00", "1.00", "2.50", "3.00", "4.00", "9.00"}));
    EXPECT_EQ(block.layers[BoreholeBlock::Lithology], strings({"v0-1", "v0-2", "", "v0-3", "v0-5"}));
}

TEST_F(Structure, InsertingAReadingRenumbersTheSeriesAndNothingWorksOutsideTheReadings)
{
    // Insert before the first reading: every depth follows again.
    fill(fiveLayers());
    caretOnReadingLine(0, 0);
    insertdptreading(ws);
    EXPECT_EQ(readings(0), series(1.0f, strings({"", "5", "6", "7", "8"})));
    EXPECT_EQ(readings(1), series(3.5f, strings({"9"})));
    EXPECT_EQ(committed().series.value(0).blows, strings({"", "5", "6", "7", "8"}));

    // Nothing outside the readings' field.
    fill(fiveLayers());
    const QString before = editor.text();
    caretOnReadingLine(0, 2);
    state.currentfield = QStringLiteral("重Ⅱ测试");
    insertdptreading(ws);
    deletedptreading(ws);
    EXPECT_EQ(editor.text(), before);
}

TEST_F(Structure, DeletingAReadingKeepsEachSeriesClosingDepthLine)
{
    const QString last = QStringLiteral("不能删除最后一个数据！");
    // fiveLayers: series 0 from 1.00 with 5, 6, 7, 8 (lines 0 to 8), series 1 from 3.50 with 9 (lines 0 to 2) at
    // the end of the document; "reversed" has the two series the other way round.
    const struct {
        const char* name;
        bool reversed;
        int nth;
        int line;
        QStringList first;  // the readings of series 0 afterwards, from 1.00 (3.50 when reversed)
        QStringList second; // those of series 1
        int seriesCommitted;
        bool refused;
    } cases[] = {
        {"a depth line in the middle goes with its blow count", false, 0, 2, strings({"5", "7", "8"}),
         strings({"9"}), 2, false},
        {"a blow count in the middle goes with the depth line after it", false, 0, 3, strings({"5", "7", "8"}),
         strings({"9"}), 2, false},
        {"the only reading of the last series goes; its closing depth line stays", false, 1, 0,
         strings({"5", "6", "7", "8"}), {}, 1, false},
        {"the only reading of a series before another goes", true, 0, 0, {}, strings({"5", "6", "7", "8"}), 1, false},
        {"the last blow count before the next series stays", false, 0, 7, strings({"5", "6", "7", "8"}),
         strings({"9"}), 2, true},
        {"the last blow count at the end of the document stays", false, 1, 1, strings({"5", "6", "7", "8"}),
         strings({"9"}), 2, true},
        {"the closing depth line before the next series stays", false, 0, 8, strings({"5", "6", "7", "8"}),
         strings({"9"}), 2, true},
        {"the closing depth line at the end of the document stays", false, 1, 2, strings({"5", "6", "7", "8"}),
         strings({"9"}), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock block = fiveLayers();
        if (c.reversed)
            std::swap(block.series[0], block.series[1]);
        fill(block);
        dialogs.clear();
        const QString before = editor.text();
        caretOnReadingLine(c.nth, c.line);
        deletedptreading(ws);
        EXPECT_EQ(dialogs.messages(), c.refused ? QStringList{last} : QStringList{});
        if (c.refused) {
            EXPECT_EQ(editor.text(), before);
        }
        EXPECT_EQ(readings(0), series(c.reversed ? 3.5f : 1.0f, c.first));
        EXPECT_EQ(readings(1), series(c.reversed ? 1.0f : 3.5f, c.second));
        // A series left without a count is not stored, as the commit treats any series without counts.
        EXPECT_EQ(committed().series.size(), c.seriesCommitted);
    }

    // A series whose only reading went takes a first count again on its closing depth line.
    fill(fiveLayers());
    caretOnReadingLine(1, 0);
    deletedptreading(ws);
    caretOnReadingLine(1, 0);
    insertdptreading(ws);
    EXPECT_EQ(readings(1), series(3.5f, strings({""})));
}

TEST_F(Structure, ClearingAColumnRemovesTheSeriesOrEmptiesTheOnlyOne)
{
    // The second of two: the document ends where it began.
    fill(fiveLayers());
    const QString full = editor.text();
    const int second = full.lastIndexOf(QStringLiteral("连续动力触探类型："));
    caretOnReadingLine(1, 0);
    dialogs.answer(dialogs::Answer::Ok);
    cleardptcolumn(ws);
    EXPECT_EQ(editor.text(), full.left(second));

    // The first of two: the second becomes the first.
    fill(fiveLayers());
    caretOnReadingLine(0, 3);
    dialogs.answer(dialogs::Answer::Ok);
    cleardptcolumn(ws);
    EXPECT_EQ(committed().series.size(), 1);
    EXPECT_EQ(readings(0), series(3.5f, strings({"9"})));

    // The only one: type and penetration kept, start depth and first reading emptied, nothing after them.
    BoreholeBlock single = fiveLayers();
    single.series.removeLast();
    fill(single);
    caretOnReadingLine(0, 3);
    dialogs.answer(dialogs::Answer::Ok);
    cleardptcolumn(ws);
    EXPECT_TRUE(editor.text().endsWith(QStringLiteral("阵击贯入量(cm)：\r\n10\r\n起始孔深(m)：\r\n\r\n连续动探阵击击数：\r\n\r\n\r\n\r\n")))
        << editor.text().right(80).toStdString();

    // Cancel keeps everything.
    fill(fiveLayers());
    caretOnReadingLine(0, 3);
    dialogs.answer(dialogs::Answer::Cancel);
    cleardptcolumn(ws);
    EXPECT_EQ(editor.text(), full);
}

TEST_F(Structure, DepthsAreRenumberedWhenTheSeriesHeadChangedOrAReadingMoved)
{
    fill(fiveLayers());
    // Entering the head remembers 10 cm from 1.00; a new start depth there renumbers on entering the readings.
    const DocumentLines d(editor);
    const int head = d.findLabel(QStringLiteral("起始孔深(m)："));
    editor.setSelStart(d.start(head + 1));
    rememberdptparameters(ws);
    testdoc::setLineText(editor, head + 1, QStringLiteral("2.00"));
    caretOnReadingLine(0, 4);
    renumberdptdepths(ws);
    EXPECT_EQ(readings(0), series(2.0f, strings({"5", "6", "7", "8"})));
    EXPECT_EQ(readings(1), series(3.5f, strings({"9"})));
    // The caret stays on its line, the rewritten depth there selected.
    EXPECT_EQ(editor.selText(), QStringLiteral("2.20"));

    // A start depth equal to any number at all is renumbered after an insertion.
    testdoc::setLineText(editor, head + 1, QStringLiteral("20000"));
    editor.setSelStart(d.start(head + 1));
    rememberdptparameters(ws);
    caretOnReadingLine(0, 2);
    renumberdptdepths(ws);
    EXPECT_EQ(readings(0), series(2.0f, strings({"5", "6", "7", "8"})));
    caretOnReadingLine(0, 2);
    insertdptreading(ws);
    EXPECT_EQ(readings(0), series(20000.0f, strings({"5", "", "6", "7", "8"})));

    // A start depth that is no number: the next entry into the readings renumbers from its leading number.
    testdoc::setLineText(editor, head + 1, QString());
    editor.setSelStart(d.start(head + 1));
    rememberdptparameters(ws);
    EXPECT_TRUE(memory.dptstartnotnumeric);
    caretOnReadingLine(0, 2);
    renumberdptdepths(ws);
    EXPECT_EQ(readings(0), series(0.0f, strings({"5", "", "6", "7", "8"})));
}

TEST(SectionSpacing, TwoDecimalsWithHalvesGoingUp)
{
    const struct {
        const char* x2;
        const char* y2;
        const char* spacing;
    } cases[] = {{"12.3449", "0", "12.34"}, {"12.3451", "0", "12.35"}, {"7.5", "0", "7.50"},
                 {"99.995", "0", "100"},    {"0", "0", "0.00"},         {"3", "4", "5.00"},
                 {"abc", "4", "4.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(sectionspacing(QStringLiteral("0"), QStringLiteral("0"), QString::fromUtf8(c.x2),
                                 QString::fromUtf8(c.y2)),
                  QString::fromUtf8(c.spacing))
            << c.x2;
}

TEST_F(Structure, PickedBoreholesFillTheSectionGroupByGroup)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("NEW新建工程地质剖面.rtf"))));
    state.xcollection.add(QStringLiteral("ZK1"), QStringLiteral("100"));
    state.ycollection.add(QStringLiteral("ZK1"), QStringLiteral("200"));
    state.xcollection.add(QStringLiteral("ZK2"), QStringLiteral("103"));
    state.ycollection.add(QStringLiteral("ZK2"), QStringLiteral("204"));
    state.xcollection.add(QStringLiteral("ZK3"), QString());
    state.ycollection.add(QStringLiteral("ZK3"), QStringLiteral("1"));
    const DocumentLines d(editor);
    const int first = d.findLabel(QStringLiteral("钻孔编号：")) + 1;
    editor.setSelStart(d.start(first));

    pickboreholeintosection(ws, QStringLiteral("ZK1"));
    pickboreholeintosection(ws, QStringLiteral("ZK2"));
    pickboreholeintosection(ws, QStringLiteral("ZK3"));
    const DocumentLines after(editor);
    EXPECT_EQ(after.text(first), QStringLiteral("ZK1"));
    EXPECT_EQ(after.text(first + 2), QStringLiteral("0.00"));
    EXPECT_EQ(after.text(first + 4), QStringLiteral("ZK2"));
    EXPECT_EQ(after.text(first + 6), QStringLiteral("5.00"));
    EXPECT_EQ(after.text(first + 8), QStringLiteral("ZK3"));
    // No coordinate: the spacing line is selected for typing.
    EXPECT_EQ(editor.selStart(), after.start(first + 10));
    EXPECT_TRUE(after.isLabelLine(first + 11, QStringLiteral("钻孔编号：")));

    // Picking again into a filled group replaces the number and the spacing; the caret moves to the next group
    // without adding one.
    editor.setSelStart(after.start(first + 4));
    pickboreholeintosection(ws, QStringLiteral("ZK1"));
    const DocumentLines again(editor);
    EXPECT_EQ(again.text(first + 4), QStringLiteral("ZK1"));
    EXPECT_EQ(again.text(first + 6), QStringLiteral("0.00"));
    EXPECT_EQ(again.count(), after.count());
    EXPECT_EQ(editor.selStart(), again.start(first + 8));

    // A caret that is not on a number line changes nothing.
    const QString text = editor.text();
    editor.setSelStart(again.start(first + 2));
    pickboreholeintosection(ws, QStringLiteral("ZK2"));
    EXPECT_EQ(editor.text(), text);
}

TEST_F(Structure, EnterOnAClosingEntryKeepsAValueOfAnyLength)
{
    fill(fiveLayers());
    const QString rock = QStringLiteral("岩样样品编号及取样深度：");
    const DocumentLines d(editor);
    const int closing = d.findLabel(rock) + 1;
    ASSERT_TRUE(d.isLabelLine(closing + 1, QStringLiteral("标贯击数、测试深度及杆长：")));
    editor.setSelStart(d.start(closing));
    const QString number = QStringLiteral("ZK4-岩样-0001-上部");
    editor.setSelText(number);
    repeatrocksampleline(ws);
    const DocumentLines after(editor);
    EXPECT_EQ(after.text(closing), number);
    EXPECT_EQ(editor.selStart(), after.start(closing + 1));
    EXPECT_EQ(after.text(closing + 1), QString());
    EXPECT_EQ(after.text(closing + 2), QString());
    // The new closing entry is the label line alone, then its empty line, then the next list.
    EXPECT_TRUE(after.isLabelLine(closing + 3, rock));
    EXPECT_EQ(trimBlanks(after.text(closing + 3)), rock);
    EXPECT_EQ(after.text(closing + 4), QString());
    EXPECT_TRUE(after.isLabelLine(closing + 5, QStringLiteral("标贯击数、测试深度及杆长：")));
    EXPECT_EQ(committed().rockSamples.value(0).number, number);
}

TEST_F(Structure, InsertedSectionGoesBeforeTheSectionAfterTheCaret)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("NEW新建工程地质剖面.rtf"))));
    state.currentfield = QStringLiteral("工程地质剖面");
    const QString label = QStringLiteral("工程地质剖面编号：");
    const DocumentLines d(editor);
    const int first = d.findLabel(label);
    testdoc::setLineText(editor, first + 1, QStringLiteral("1-1'"));

    // In the last section there is no section after the caret: nothing happens.
    const QString one = editor.text();
    editor.setSelStart(DocumentLines(editor).start(first + 2));
    insertsection(ws);
    EXPECT_EQ(editor.text(), one);

    // At the document's start the new, empty section comes first; the caret is on its number line.
    editor.setSelStart(0);
    insertsection(ws);
    const DocumentLines after(editor);
    const int added = after.findLabel(label);
    const int old = after.findLabel(label, added + 1);
    ASSERT_GE(old, 0);
    EXPECT_EQ(after.text(added + 1), QString());
    EXPECT_EQ(after.text(old + 1), QStringLiteral("1-1'"));
    EXPECT_EQ(editor.selStart(), after.start(added + 1));
    EXPECT_TRUE(after.isLabelLine(old - 4, QStringLiteral("钻孔编号：")));

    // Only in the sections.
    state.currentfield = QStringLiteral("钻孔概况");
    const QString two = editor.text();
    editor.setSelStart(0);
    insertsection(ws);
    EXPECT_EQ(editor.text(), two);
}

} // namespace structurecommandstest
