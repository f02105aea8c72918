/*
 * Drives the hatch pattern deletion panel in a started program. The menu item mnudatadel opens
 * List6, filled from the working soil name list. Command7 deletes the selected entry once the
 * confirm answer is OK. Command8 closes the panel, restores the text Combo4 showed before, and
 * writes the list back only if it could be read.
 */
#include "cad/hatchlibrarystore.h"
#include "cad/soilnamelist.h"
#include "testsupport/startedprogram.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace hatchdeletepaneltest {

using dialogs::Answer;

TEST(HatchDeletePanel, DeletesPatternsAndWritesTheListWhenClosed)
{
    StartedProgram program;
    const QString folder = cad::workingPatternFolder();
    QDir().mkpath(folder);
    // The list has five names, but drawings are made for only two, so deletion is tested both with
    // and without a matching .dwg file.
    ASSERT_TRUE(cad::writeSoilNameList(cad::workingSoilNameList(), {"粉土", "细砂", "卵石", "黏土", "中砂"}));
    for (const QString name : {"粉土", "细砂"}) {
        QFile f(QDir(folder).filePath(name + ".dwg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    MainWindow& w = program.main();
    const QString mode = inside(w).Combo4->currentText();
    program.item("mnudatadel")->trigger();
    ASSERT_TRUE(inside(w).List6->isVisible());
    EXPECT_EQ(inside(w).List6->count(), 5);
    EXPECT_EQ(inside(w).Combo4->currentText(), "岩土花纹删除");

    // Cancel deletes nothing; OK deletes the drawing and the entry; a name without a drawing just leaves the list.
    inside(w).List6->setCurrentRow(0);
    program.dialogs.answer(Answer::Cancel);
    inside(w).Command7->click();
    EXPECT_EQ(inside(w).List6->count(), 5);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("粉土.dwg")));
    program.dialogs.answer(Answer::Ok);
    inside(w).Command7->click();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("粉土.dwg")));
    EXPECT_EQ(program.dialogs.messages().last(), "即将删除粉土花纹图案");
    // After 粉土 left row 0, the rows are 细砂, 卵石, 黏土 and 中砂, so row 2 is 黏土. It has no drawing, and
    // the count goes from 4 to 3.
    inside(w).List6->setCurrentRow(2); // 黏土
    program.dialogs.answer(Answer::Ok);
    inside(w).Command7->click();
    EXPECT_EQ(inside(w).List6->count(), 3);

    // Choosing the item again only brings the open panel forward: nothing deleted comes back.
    program.item("mnudatadel")->trigger();
    EXPECT_EQ(inside(w).List6->count(), 3);

    inside(w).Command8->click();
    EXPECT_FALSE(inside(w).List6->isVisible());
    EXPECT_EQ(inside(w).Combo4->currentText(), mode);
    // The written list holds the three names left, in list order, on CRLF lines. A last line holds
    // ** followed by the remaining count, 3 here.
    EXPECT_EQ(textfile::read(cad::workingSoilNameList()).value_or(QString()), "\r\n细砂\r\n卵石\r\n中砂\r\n**3\r\n");
}

// With the list file removed, the panel opens empty, and closing it must not create a file from
// that empty list.
TEST(HatchDeletePanel, AListThatCouldNotBeReadIsNotWrittenBack)
{
    StartedProgram program;
    QFile::remove(cad::workingSoilNameList());
    MainWindow& w = program.main();
    program.item("mnudatadel")->trigger();
    EXPECT_EQ(inside(w).List6->count(), 0);
    inside(w).Command8->click();
    EXPECT_FALSE(QFile::exists(cad::workingSoilNameList()));
}

} // namespace hatchdeletepaneltest
