/*
 * Checks the dialog that assigns bearing-capacity tables and empirical values to each soil of each
 * layer, together with fillbearingconfiglists, which builds its list. Folder prepares a temporary
 * install root and a small empirical values file, with scripted message boxes and a settings
 * record. project() gives two boreholes whose layers and states feed the list. The tests cover how
 * choosing a soil fills the boxes and their colours and what a save writes. They also check how
 * the files read back, which names are refused with every file left as it was, the autosave
 * choice, and the error for a missing table file.
 */
#include "settings/settingsrecord.h"
#include "platform/installroot.h"
#include "platform/textfile.h"
#include "layerdata/bearingassignmentdialog.h"
#include "tables/bearingcapacity.h"
#include "tables/bearingparameters.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace bearingassignmentdialogtest {

using namespace layerdata;
using namespace record;

namespace {

// Text colours compared with BearingAssignmentDialog::textColor. In these tests, black marks an
// untouched box or an item without a value. Blue marks a stored item, red a value just saved, and
// magenta an item without a number after a save.
const QString kCrLf = QStringLiteral("\r\n");
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// Replaces the state column, one state per layer in order; the block is taken by value, so the
// caller's copy is not changed.
BoreholeBlock withStates(BoreholeBlock b, const QStringList& states)
{
    b.layers[BoreholeBlock::StateDensity] = states;
    return b;
}

// Layer 2 holds 粉土 (可塑 in ZK1, 硬塑 in ZK2) and 粘土 (可塑); layer 3.1 holds 粉土 (稍密).
QString project()
{
    // The descriptions carry more text after "：" or "，". The expected entries name only 粉土 and 粘土,
    // and ZK2's layer 2 粉土 joins ZK1's into one entry.
    return testProjectText({
        withStates(testBorehole("ZK1", {{"2.00", "2", "粉土：黄色"}, {"4.00", "2", "粘土，灰色"},
                                        {"6.00", "3.1", "粉土"}}),
                   {"可塑", "可塑", "稍密"}),
        withStates(testBorehole("ZK2", {{"3.00", "2", "粉土"}}), {"硬塑"}),
    });
}

// The shipped parameter folder with empirical values for 粉土 and 粘土: 粉土 has a value for 可塑 and a pile
// parameter still without a number; 粘土 has a value for 可塑.
struct Folder {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    settings::SettingsRecord settings;
    Folder()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        // The file has a header line and then soil——state,value lines joined by CRLF, with no line
        // end after the last one. A later test checks that a save adds one.
        EXPECT_TRUE(tables::writeAssignmentFile(tables::kEmpiricalValuesFile,
                                        QStringLiteral("岩土名称——状态或桩参数名称,承载力经验值或参数值\r\n"
                                                       "粉土——可塑,150\r\n粉土——桩侧阻力,待定\r\n粘土——可塑,180")));
    }
    // Raw bytes, so a test can show that a refused or empty save left a file byte for byte as it
    // was.
    QByteArray bytes(const QString& file) const { return fileBytes(tables::parameterFilePath(file)); }
    // A file that cannot be read gives an empty string.
    QString text(const QString& file) const { return tables::readParameterFile(file).value_or(QString()); }
    QList<AssignmentSoilEntry> entries() const
    {
        return fillbearingconfiglists(LayerWalk(project()), text(tables::kEmpiricalValuesFile));
    }
};

QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QColor color(const QComboBox* box)
{
    return BearingAssignmentDialog::textColor(box);
}

// Returns -1 when no caption matches exactly.
int entryRow(const BearingAssignmentDialog& form, const QString& caption)
{
    const QList<QListWidgetItem*> found = form.List1->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? -1 : form.List1->row(found.first());
}

} // namespace

TEST(BearingAssignment, ListsEachSoilOfEachLayerWithItsStatesWithoutValues)
{
    Folder folder;
    const QList<AssignmentSoilEntry> entries = folder.entries();
    // Only states without a value are listed. 粉土 可塑 has 150, so layer 2 keeps just ZK2's 硬塑; 粘土 可塑
    // has 180, so its list is empty.
    const QList<AssignmentSoilEntry> expected = {
        {QStringLiteral("2、粉土"), QStringLiteral("粉土"), {QStringLiteral("硬塑")}},
        {QStringLiteral("2、粘土"), QStringLiteral("粘土"), {}},
        {QStringLiteral("3.1、粉土"), QStringLiteral("粉土"), {QStringLiteral("稍密")}},
    };
    EXPECT_EQ(entries, expected);
    // Only the layer number before the first "、" is dropped; a later "、" stays in the soil name.
    EXPECT_EQ(soilOfEntry(QStringLiteral("3.1、粉土、夹砂")), QStringLiteral("粉土、夹砂"));
}

// A borehole whose layers are not numbered lists nothing: no layer "0" nobody typed.
TEST(BearingAssignment, LayersWithoutNumbersAreNotListed)
{
    Folder folder;
    const QString text = testProjectText({
        withStates(testBorehole("ZK1", {{"2.00", "2", "粉土：黄色"}}), {"可塑"}),
        withStates(testBorehole("ZK4", {{"1.50", "", "素填土"}, {"4.00", "", "粉质黏土"}}), {"", "可塑"}),
    });
    const QList<AssignmentSoilEntry> entries =
        fillbearingconfiglists(LayerWalk(text), folder.text(tables::kEmpiricalValuesFile));
    // ZK4's layers have no number, so only ZK1's layer 2 粉土 is listed.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().caption, QStringLiteral("2、粉土"));
}

TEST(BearingAssignment, ChoosingASoilFillsTheBoxesFromTheAssignmentFiles)
{
    Folder folder;
    BearingAssignmentDialog form(&folder.settings);
    ASSERT_TRUE(form.loaded()) << form.loadError().toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("岩土体承载力计算参数"));
    // The three table boxes list the row or table names read from the shipped table files, before
    // any soil is chosen.
    EXPECT_EQ(items(form.Combo1), tables::labTableNames(folder.text(tables::kLabCapacityTablesFile)));
    EXPECT_EQ(items(form.Combo2), tables::penetrationRowNames(folder.text(tables::kSptCapacityTableFile)));
    EXPECT_EQ(items(form.Combo4), tables::penetrationRowNames(folder.text(tables::kHeavyCapacityTableFile)));
    form.setEntries(folder.entries());
    ASSERT_EQ(form.List1->count(), 3);

    const struct {
        const char16_t* entry;
        const char16_t* lab;
        const char16_t* spt;
        const char16_t* heavy;
        QStringList items;
        QStringList values;
        QColor shown; // colour of the first item, shown
    } cases[] = {
        // A state without a value comes first, as "不存在！", in black.
        {u"2、粉土", u"粉土承载力基本值(e-w)", u"", u"", {"硬塑", "可塑", "桩侧阻力"}, {"不存在！", "150", "待定"}, kBlack},
        // Every item stored: the first is shown in blue.
        {u"2、粘土", u"黏性土承载力基本值(e-IL)", u"黏性土", u"", {"可塑"}, {"180"}, kBlue},
        {u"3.1、粉土", u"粉土承载力基本值(e-w)", u"", u"", {"稍密", "可塑", "桩侧阻力"}, {"不存在！", "150", "待定"},
         kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.entry).toStdString());
        form.List1->setCurrentRow(entryRow(form, QString::fromUtf16(c.entry)));
        // Text1 shows the caption after its first "、", which is the soil name.
        EXPECT_EQ(form.Text1->text(), QString::fromUtf16(c.entry).section(QStringLiteral("、"), 1));
        EXPECT_EQ(form.Combo1->currentText(), QString::fromUtf16(c.lab));
        EXPECT_EQ(form.Combo2->currentText(), QString::fromUtf16(c.spt));
        EXPECT_EQ(form.Combo4->currentText(), QString::fromUtf16(c.heavy));
        EXPECT_EQ(items(form.Combo9), c.items);
        EXPECT_EQ(items(form.Combo8), c.values);
        EXPECT_EQ(form.Combo9->currentText(), c.items.first());
        EXPECT_EQ(form.Combo8->currentText(), c.values.first());
        EXPECT_EQ(color(form.Combo9), c.shown);
        EXPECT_EQ(color(form.Combo8), c.shown);
        // Choosing a soil never colours the table boxes; only a save does.
        for (const QComboBox* box : {form.Combo1, form.Combo2, form.Combo4})
            EXPECT_EQ(color(box), kBlack);
    }
    // Choosing a stored item turns both boxes blue.
    form.List1->setCurrentRow(0);
    form.Combo9->setCurrentIndex(1);
    // The click handler is called directly after the index changes, and it shows the value stored
    // for the chosen item.
    form.Combo9_Click(1);
    EXPECT_EQ(form.Combo8->currentText(), QStringLiteral("150"));
    EXPECT_EQ(color(form.Combo9), kBlue);
    // A click on the entry already chosen starts it afresh: what was typed since is gone.
    form.Combo2->setEditText(QStringLiteral("中、粗砂"));
    // A click on the row already current still refills the boxes, which a change of current row
    // alone would not signal.
    emit form.List1->itemClicked(form.List1->item(0));
    EXPECT_EQ(form.Combo2->currentText(), QString());
    EXPECT_EQ(form.Combo9->currentText(), QStringLiteral("硬塑"));
    EXPECT_TRUE(folder.dialogs.messages().isEmpty());
}

TEST(BearingAssignment, ASavedChangeIsWrittenAndTurnsRedAndTheFilesReadBack)
{
    Folder folder;
    BearingAssignmentDialog form(&folder.settings);
    form.setEntries(folder.entries());
    form.List1->setCurrentRow(entryRow(form, QStringLiteral("2、粘土")));
    // The heavy and lab files are kept to show that a save writes only what changed.
    const QByteArray heavyBefore = folder.bytes(tables::kHeavyAssignmentFile);
    const QByteArray labBefore = folder.bytes(tables::kLabAssignmentFile);

    // 粘土 gets the sand row for the SPT; a row name typed that the table lacks is not stored.
    form.Combo2->setEditText(QStringLiteral("粉、细砂"));
    // A row name that the heavy table lacks is dropped from the save, so its box stays black and
    // the file keeps its bytes.
    form.Combo4->setEditText(QStringLiteral("没有这一行"));
    form.Combo8->setEditText(QStringLiteral("200"));
    form.Command1ok_Click();
    EXPECT_TRUE(folder.dialogs.messages().isEmpty()) << folder.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(color(form.Combo2), kRed);
    EXPECT_EQ(color(form.Combo4), kBlack);
    EXPECT_EQ(color(form.Combo1), kBlack);
    EXPECT_EQ(color(form.Combo9), kRed); // all items numeric: the written value stays red
    EXPECT_EQ(color(form.Combo8), kRed);
    EXPECT_EQ(folder.bytes(tables::kHeavyAssignmentFile), heavyBefore);
    EXPECT_EQ(folder.bytes(tables::kLabAssignmentFile), labBefore);

    // The files as the report reads them.
    const QString spt = folder.text(tables::kSptAssignmentFile);
    EXPECT_EQ(tables::penetrationRowOfSoil(spt, QStringLiteral("粘土")), QStringLiteral("粉、细砂"));
    const tables::PenetrationCapacities capacities(spt);
    // 粘土 now reads capacities from the sand row: 10 blows give 140 and 15 give 180. The row for
    // 粉质粘土 is unchanged, with 3 blows giving 105.
    EXPECT_EQ(capacities.lookup(QStringLiteral("粘土"), QStringLiteral("10")).capacity, QStringLiteral("140"));
    EXPECT_EQ(capacities.lookup(QStringLiteral("粘土"), QStringLiteral("15")).capacity, QStringLiteral("180"));
    EXPECT_EQ(capacities.lookup(QStringLiteral("粉质粘土"), QStringLiteral("3")).capacity, QStringLiteral("105"));
    // The new value 200 replaces 180 for 可塑; no second 可塑 item is added.
    EXPECT_EQ(tables::empiricalItems(folder.text(tables::kEmpiricalValuesFile), QStringLiteral("粘土")),
              (QList<tables::EmpiricalItem>{{QStringLiteral("可塑"), QStringLiteral("200")}}));
    EXPECT_TRUE(folder.bytes(tables::kEmpiricalValuesFile).endsWith("\r\n"));

    // 粘土 moved to the silt table, twice: it stands once, first on that table's line.
    form.Combo1->setEditText(QStringLiteral("粉土承载力基本值(e-w)"));
    // Saving twice must not list 粘土 twice. It is also removed from table 1's line.
    form.Command1ok_Click();
    form.Command1ok_Click();
    const QString lab = folder.text(tables::kLabAssignmentFile);
    EXPECT_EQ(tables::labTableOfSoil(lab, QStringLiteral("粘土")).table, 2);
    EXPECT_EQ(tables::labTableSoils(lab, 2).first(), QStringLiteral("粘土"));
    EXPECT_EQ(lab.count(QStringLiteral(",粘土,")), 1);
    EXPECT_FALSE(tables::labTableSoils(lab, 1).contains(QStringLiteral("粘土")));
    EXPECT_EQ(color(form.Combo1), kRed);
}

TEST(BearingAssignment, AnItemWithoutANumberIsShownInMagentaAfterASave)
{
    Folder folder;
    BearingAssignmentDialog form(&folder.settings);
    form.setEntries(folder.entries());
    form.List1->setCurrentRow(0); // 2、粉土: 硬塑 without value, 可塑 150, 桩侧阻力 待定
    // 可塑 is chosen, an item stored with a value, before a save that changes nothing.
    form.Combo9->setCurrentIndex(1);
    form.Combo9_Click(1);
    const QByteArray before = folder.bytes(tables::kEmpiricalValuesFile);
    form.Command1ok_Click(); // nothing changed: nothing written
    EXPECT_EQ(folder.bytes(tables::kEmpiricalValuesFile), before);
    // After the save, the first item without a number, 硬塑, is shown in place of the chosen 可塑.
    EXPECT_EQ(color(form.Combo9), kMagenta);
    EXPECT_EQ(color(form.Combo8), kMagenta);
    EXPECT_EQ(form.Combo9->currentText(), QStringLiteral("硬塑"));
    EXPECT_EQ(form.Combo8->currentText(), QStringLiteral("不存在！"));

    // A value given to the state shown: written, and the next item without a number is shown.
    form.Combo8->setEditText(QStringLiteral("130"));
    form.Command1ok_Click();
    // The new item is appended as the last 粉土 item.
    EXPECT_TRUE(tables::hasEmpiricalItem(folder.text(tables::kEmpiricalValuesFile), QStringLiteral("粉土"), QStringLiteral("硬塑")));
    EXPECT_EQ(tables::empiricalItems(folder.text(tables::kEmpiricalValuesFile), QStringLiteral("粉土")).last(),
              (tables::EmpiricalItem{QStringLiteral("硬塑"), QStringLiteral("130")}));
    // "待定" is not a number, so 桩侧阻力 is the next item shown in magenta.
    EXPECT_EQ(form.Combo9->currentText(), QStringLiteral("桩侧阻力"));
    EXPECT_EQ(form.Combo8->currentText(), QStringLiteral("待定"));
    EXPECT_EQ(color(form.Combo9), kMagenta);
}

TEST(BearingAssignment, SavesThatWouldBreakTheFilesAreRefusedWithAMessage)
{
    const QString noSoil = QStringLiteral("请先从左边的列表中选择岩土名称！");
    const struct {
        bool chooseSoil;
        const char16_t* item;
        QString message;
    } cases[] = {
        {false, u"", noSoil},
        {true, u"桩端,阻力", QStringLiteral("项目名称“桩端,阻力”含有逗号“,”，不能保存到承载力参数文件中。")},
        {true, u"桩端——阻力", QStringLiteral("项目名称“桩端——阻力”含有“——”，不能保存到承载力参数文件中。")},
        {true, u"桩端\n阻力", QStringLiteral("项目名称“桩端\n阻力”含有换行，不能保存到承载力参数文件中。")},
        {true, u"桩端\r阻力", QStringLiteral("项目名称“桩端\r阻力”含有换行，不能保存到承载力参数文件中。")},
        {true, u"   ", QStringLiteral("项目名称不能为空。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.item).toStdString());
        // Each case gets a fresh Folder, so files written by one case cannot hide a write in the
        // next.
        Folder folder;
        BearingAssignmentDialog form(&folder.settings);
        form.setEntries(folder.entries());
        // The soil name cannot be typed; it comes only from the list, which is why choosing no
        // soil is refused.
        EXPECT_TRUE(form.Text1->isReadOnly());
        if (c.chooseSoil)
            form.List1->setCurrentRow(1);
        std::map<QString, QByteArray> before;
        for (const QString& file : {tables::kLabAssignmentFile, tables::kSptAssignmentFile, tables::kHeavyAssignmentFile, tables::kEmpiricalValuesFile})
            before[file] = folder.bytes(file);
        // Changes that would be written with a sound name are not written either.
        form.Combo2->setEditText(QStringLiteral("中、粗砂"));
        form.Combo9->setEditText(QString::fromUtf16(c.item));
        form.Command1ok_Click();
        // Exactly one message per refused save; the name "   " is refused as empty.
        EXPECT_EQ(folder.dialogs.messages(), QStringList{c.message});
        for (const auto& [file, bytes] : before)
            EXPECT_EQ(folder.bytes(file), bytes) << file.toStdString();
        EXPECT_EQ(color(form.Combo2), kBlack);
    }
}

TEST(BearingAssignment, TheAutomaticSaveChoiceIsKeptWhenClosedByTheExitButton)
{
    Folder folder;
    // The stored "1" checks the box when the dialog opens.
    folder.settings.capacityautosave = QStringLiteral("1");
    {
        BearingAssignmentDialog form(&folder.settings);
        EXPECT_TRUE(form.Check1->isChecked());
        form.Check1->setChecked(false);
        // The exit button stores the box's state, and an unchecked box is stored as an empty
        // string.
        form.Command2cancel_Click();
    }
    EXPECT_EQ(folder.settings.capacityautosave, QString());
    BearingAssignmentDialog form(&folder.settings);
    EXPECT_FALSE(form.Check1->isChecked());
    form.Check1->setChecked(true);
    form.reject(); // the title bar's close keeps the stored choice
    EXPECT_EQ(folder.settings.capacityautosave, QString());
}

TEST(BearingAssignment, AMissingParameterFileIsNamed)
{
    Folder folder;
    ASSERT_TRUE(QFile::remove(tables::parameterFilePath(tables::kHeavyCapacityTableFile)));
    BearingAssignmentDialog form(&folder.settings);
    EXPECT_FALSE(form.loaded());
    // Loading stops at the missing heavy table file, and the error text names that file.
    EXPECT_TRUE(form.loadError().contains(QStringLiteral("zeczl.csv"))) << form.loadError().toStdString();
}

} // namespace bearingassignmentdialogtest
