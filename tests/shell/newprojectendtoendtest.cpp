// A whole new project entered from scratch in the main window, offscreen: the overview typed, two boreholes
// entered with their depths through the editor's Enter key, a section with both boreholes, saved through the File
// menu's "save as" and opened again. The saved file is compared with the golden file beside this test, and a save
// of the reopened project gives the same bytes.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace newprojectendtoendtest {

namespace {

class NewProjectFromScratch : public ::testing::Test {
protected:
    NewProjectFromScratch()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    }

    QWidget* view() const { return inside(*main).editorView; }
    void type(const QString& text) { typeInto(view(), text); }
    void enter() { QTest::keyClick(view(), Qt::Key_Return); }
    void typeValues(const QStringList& values) { ::typeValues(view(), values); }

    // The new-borehole part: the number and the collar coordinates from the number line on, the depths from the
    // depth field on (Enter on the empty line after them completes the entry), then the layers' descriptions and
    // layer numbers.
    void enterBorehole(const QStringList& header, const QStringList& depths, const QStringList& descriptions)
    {
        main->runCommand(QStringLiteral("mnuoptionnewzk"));
        ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("输入新孔"));
        ASSERT_EQ(inside(*main).RichTextBox1.selStart(), 11); // the number line
        typeValues(header);
        main->runCommand(QStringLiteral("mnuoptionks"));
        typeValues(depths);
        enter();
        ASSERT_EQ(inside(*main).state.savertfname, header.first());
        ASSERT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
        typeValues(descriptions);
        main->runCommand(QStringLiteral("mnuoptionfch"));
        for (int layer = 1; layer <= descriptions.size(); ++layer) {
            type(QString::number(layer));
            enter();
        }
    }


    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir projects;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(NewProjectFromScratch, TypedFromScratchSavedAndReopenedMatchesTheGoldenFile)
{
    // The overview: its name at the first value, the client one Enter further down.
    ASSERT_EQ(inside(*main).RichTextBox1.selStart(), 11);
    typeValues({QStringLiteral("滨江花园一期"), QStringLiteral("滨江置业有限公司")});

    enterBorehole({QStringLiteral("ZK1"), QStringLiteral("100.0"), QStringLiteral("200.0"), QStringLiteral("35.50")},
                  {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6.0")},
                  {QStringLiteral("素填土：杂色，松散"), QStringLiteral("粉质黏土：可塑")});
    enterBorehole({QStringLiteral("ZK2"), QStringLiteral("130.0"), QStringLiteral("200.0"), QStringLiteral("36.00")},
                  {QStringLiteral("0"), QStringLiteral("3.0"), QStringLiteral("8.5")},
                  {QStringLiteral("素填土：褐黄色"), QStringLiteral("粉质黏土：硬塑")});
    EXPECT_EQ(inside(*main).parts.boreholeNumbers(), (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2")}));

    // The sections: one section with both boreholes. The borehole group is laid out twice as the section's own
    // Enter key will do it (its procedure is not part of this program yet): a copy of the empty group after it.
    inside(*main).Combo1->setCurrentIndex(1);
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("工程地质剖面"));
    RichTextBox& editor = inside(*main).RichTextBox1;
    {
        const testdoc::TextLines lines(editor.text());
        const int group = lines.find(QStringLiteral("钻孔编号："));
        const int end = lines.start(group + 4);
        editor.select(lines.start(group), end - lines.start(group));
        const QByteArray emptyGroup = editor.selRtf();
        editor.setSelStart(end);
        editor.setSelRtf(emptyGroup);
        editor.setSelStart(lines.start(lines.find(QStringLiteral("工程地质剖面编号：")) + 1));
    }
    type(QStringLiteral("1-1'"));
    enter(); // the horizontal scale, left to the scale fitting
    enter();
    enter();
    // The spacing as a save computes it from the collars, so that saving the reopened project changes nothing.
    typeValues({QStringLiteral("ZK1"), QStringLiteral("0"), QStringLiteral("ZK2"), QStringLiteral("30.00")});

    const QString path = projects.filePath(QStringLiteral("滨江花园.txt"));
    dialogs.answerFile(path);
    main->runCommand(QStringLiteral("mnufilesaveas"));
    for (const auto& asked : dialogs.asked())
        EXPECT_NE(asked.kind, dialogs::ScriptedDialogs::Kind::Message) << asked.text.toStdString();
    ASSERT_EQ(inside(*main).projectPath, path) << "the project is named once it is written";

    const QByteArray saved = fileBytes(path);
    const QByteArray golden = fileBytes(MIRT_FIXTURE("new-project-golden.txt"));
    if (saved != golden) {
        const QString actual = QDir::temp().filePath(QStringLiteral("new-project-golden.actual.txt"));
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(saved);
        ADD_FAILURE() << "the saved project differs from the golden file; it was written to " << actual.toStdString();
    }

    // Reopened: the parts are there and a save of the unedited project writes the same bytes.
    dialogs.clear();
    stateOf(*main).richtextbox1change = false;
    main->runCommand(QStringLiteral("mnufilenew")); // the open project is the saved one; open it afresh
    dialogs.answerFile(path);
    main->runCommand(QStringLiteral("mnufileopen"));
    ASSERT_EQ(inside(*main).projectPath, path);
    EXPECT_EQ(inside(*main).parts.boreholeNumbers(), (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2")}));
    inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("ZK2")));
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK2"));
    EXPECT_TRUE(editor.text().contains(QStringLiteral("\r\n粉质黏土：硬塑\r\n")));
    inside(*main).Combo1->setCurrentIndex(1);
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("工程地质剖面"));
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_EQ(fileBytes(path), saved);
}

} // namespace newprojectendtoendtest
