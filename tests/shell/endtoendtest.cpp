// A new project entered as a user enters it, through key events on the main window only: File > 新建工程 from the
// keyboard, the overview typed value by value with Enter, two boreholes through F11, F1 and Ctrl+H with their
// depths, layers and layer numbers, a section through Ctrl+P, File > 保存工程, File > 新建工程 again and File >
// 打开工程 of the saved file. The saved file is compared with the golden file beside this test, and a save of the
// reopened project after a look at both boreholes gives the same bytes.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "testsupport/keyboard.h"
#include "testsupport/testsupport.h"
#include "testsupport/startedprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace endtoendtest {

namespace {

class EndToEnd : public ::testing::Test, protected StartedProgram {
protected:
    EndToEnd()
    {
        focusEditor();
    }
    RichTextBox& editor() { return inside(main()).RichTextBox1; }
    QWidget* view() { return inside(main()).editorView; }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view(), k, modifiers); }
    void enter() { key(Qt::Key_Return); }
    void type(const QString& text) { typeInto(view(), text); }
    void typeValues(const QStringList& values) { ::typeValues(view(), values); }
    // A File-menu item chosen from the keyboard: Alt+F, then the item's letter.
    void fileMenu(Qt::Key letter)
    {
        key(Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, letter);
        inside(main()).editorView->setFocus();
    }

    // The number and the collar values on the lines from the number line on, the depths from the depth field on
    // (Enter on the empty line after them completes the entry), the layers' descriptions, and the layer numbers.
    void enterBorehole(const QStringList& header, const QStringList& depths, const QStringList& descriptions)
    {
        key(Qt::Key_F11);
        ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("输入新孔"));
        ASSERT_EQ(editor().selStart(), 11); // the number line
        typeValues(header);
        key(Qt::Key_F1);
        ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("分层孔深"));
        typeValues(depths);
        enter();
        ASSERT_EQ(inside(main()).state.savertfname, header.first());
        ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("岩性描述"));
        typeValues(descriptions);
        key(Qt::Key_H, Qt::ControlModifier);
        ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("分层号"));
        for (int layer = 1; layer <= descriptions.size(); ++layer)
            typeValues({QString::number(layer)});
    }


    QTemporaryDir projects;
};

} // namespace

TEST_F(EndToEnd, NewProjectTypedSavedAndReopenedMatchesTheGoldenFile)
{
    fileMenu(Qt::Key_N);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    ASSERT_EQ(main().windowTitle(), QStringLiteral("MIRT Ramblet—新工程(未命名)"));

    // The overview: the name at the first value, the client one Enter further down.
    ASSERT_EQ(editor().selStart(), 11);
    typeValues({QStringLiteral("滨江花园一期"), QStringLiteral("滨江置业有限公司")});

    enterBorehole({QStringLiteral("ZK1"), QStringLiteral("100.0"), QStringLiteral("200.0"), QStringLiteral("35.50")},
                  {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6.0")},
                  {QStringLiteral("素填土：杂色，松散"), QStringLiteral("粉质黏土：可塑")});
    enterBorehole({QStringLiteral("ZK2"), QStringLiteral("130.0"), QStringLiteral("200.0"), QStringLiteral("36.00")},
                  {QStringLiteral("0"), QStringLiteral("3.0"), QStringLiteral("8.5")},
                  {QStringLiteral("素填土：褐黄色"), QStringLiteral("粉质黏土：硬塑")});
    ASSERT_EQ(inside(main()).parts.boreholeNumbers(), (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2")}));

    // The sections: the section's number, its scales left to the scale fitting, and its first borehole.
    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("工程地质剖面"));
    EXPECT_FALSE(inside(main()).list5->isHidden());
    type(QStringLiteral("1-1'"));
    enter();
    enter();
    enter();
    typeValues({QStringLiteral("ZK1"), QStringLiteral("0")});

    const QString path = projects.filePath(QStringLiteral("滨江花园.txt"));
    dialogs.answerFile(path);
    fileMenu(Qt::Key_S);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    ASSERT_EQ(inside(main()).projectPath, path);

    const QByteArray saved = fileBytes(path);
    const QByteArray golden = fileBytes(MIRT_FIXTURE("endtoend-golden.txt"));
    if (saved != golden) {
        const QString actual = QDir::temp().filePath(QStringLiteral("endtoend-golden.actual.txt"));
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(saved);
        ADD_FAILURE() << "the saved project differs from the golden file; it was written to " << actual.toStdString();
    }

    // Reopened after a new project: both boreholes are there, each opens from the borehole list, and a save of
    // the unedited project writes the same bytes.
    fileMenu(Qt::Key_N);
    ASSERT_TRUE(inside(main()).projectPath.isEmpty());
    dialogs.answerFile(path);
    fileMenu(Qt::Key_O);
    ASSERT_EQ(inside(main()).projectPath, path);
    EXPECT_EQ(inside(main()).parts.boreholeNumbers(), (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2")}));
    QListWidget* list = inside(main()).List4;
    for (int row : {1, 0}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(inside(main()).state.savertfname, list->item(row)->text());
    }
    EXPECT_TRUE(editor().text().contains(QStringLiteral("\r\n粉质黏土：可塑\r\n")));
    fileMenu(Qt::Key_S);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(path), saved);
}

} // namespace endtoendtest
