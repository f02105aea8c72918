// Lists entered with the keyboard alone, as a user enters them, through key events on the main window: a borehole
// with its layers, samples, tests and two penetration series grown by Enter, and a sections part whose boreholes
// are picked from the list beside the editor. Each ends in a commit and a save compared with a golden file.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "testsupport/keyboard.h"
#include "testsupport/testsupport.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace structureendtoendtest {

namespace {

class ListEntry : public ::testing::Test, protected StartedProgram {
protected:
    ListEntry()
    {
        focusEditor();
    }
    RichTextBox& editor() { return inside(main()).RichTextBox1; }
    QWidget* view() { return inside(main()).editorView; }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view(), k, modifiers);
        settle();
    }
    void enter() { key(Qt::Key_Return); }
    void type(const QString& text) { typeInto(view(), text); }
    void typeValues(const QStringList& values)
    {
        for (const QString& v : values) {
            type(v);
            enter();
        }
    }
    void fileMenu(Qt::Key letter)
    {
        key(Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, letter);
        inside(main()).editorView->setFocus();
    }
    void pick(const QString& number)
    {
        QListWidget* list = inside(main()).list5;
        ASSERT_FALSE(list->isHidden());
        const QList<QListWidgetItem*> items = list->findItems(number, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }
    // The value under the caret's line selected: what the last Enter left.
    QString lineAtCaret()
    {
        const QString text = editor().text();
        const int caret = editor().selStart();
        const int start = text.lastIndexOf(QStringLiteral("\r\n"), caret - 1);
        const int end = text.indexOf(QStringLiteral("\r\n"), caret);
        return text.mid(start < 0 ? 0 : start + 2, (end < 0 ? text.size() : end) - (start < 0 ? 0 : start + 2));
    }

    void expectGolden(const QString& path, const char* golden)
    {
        const QByteArray saved = fileBytes(path);
        if (saved != fileBytes(fixturePath(QString::fromLatin1(golden), MIRT_FIXTURES_DIR))) {
            const QString actual = QDir::temp().filePath(QString::fromLatin1(golden) + QStringLiteral(".actual"));
            QFile out(actual);
            if (out.open(QIODevice::WriteOnly))
                out.write(saved);
            ADD_FAILURE() << "the saved project differs from " << golden << "; it was written to "
                          << actual.toStdString();
        }
    }

    QTemporaryDir projects;
};

} // namespace

TEST_F(ListEntry, BoreholeWithSamplesTestsAndSeriesGrownByEnter)
{
    fileMenu(Qt::Key_N);
    ASSERT_EQ(editor().selStart(), 11);
    typeValues({QStringLiteral("江畔小区")});

    key(Qt::Key_F11);
    typeValues({QStringLiteral("ZK1"), QStringLiteral("100.0"), QStringLiteral("200.0"), QStringLiteral("35.50")});
    key(Qt::Key_F1);
    typeValues({QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6.0"), QStringLiteral("10.0")});
    enter();
    ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("ZK1"));
    typeValues({QStringLiteral("素填土"), QStringLiteral("粉质黏土"), QStringLiteral("中砂")});
    key(Qt::Key_H, Qt::ControlModifier);
    typeValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});

    // Four undisturbed samples: each Enter on the closing entry's number adds its depth lines and a new closing
    // entry.
    key(Qt::Key_F7);
    ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("原状样"));
    typeValues({QStringLiteral("ZK1-1"), QStringLiteral("1.00"), QStringLiteral("1.20"),
                QStringLiteral("ZK1-2"), QStringLiteral("3.00"), QStringLiteral("3.20"),
                QStringLiteral("ZK1-3"), QStringLiteral("5.00"), QStringLiteral("5.20"),
                QStringLiteral("ZK1-4"), QStringLiteral("7.00"), QStringLiteral("7.20")});

    // Two SPT tests: with the automatic correction on, an entry has a rod-length line; off, it has none.
    key(Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("标贯测试"));
    typeValues({QStringLiteral("12"), QStringLiteral("3.00"), QStringLiteral("3.30"), QStringLiteral("4.5")});
    main().menuItem(QStringLiteral("mnuautobg"))->trigger();
    ASSERT_EQ(inside(main()).settings.options.optautocorrectspt, 0);
    inside(main()).editorView->setFocus();
    typeValues({QStringLiteral("15"), QStringLiteral("6.00"), QStringLiteral("6.30")});

    // A continuous series of 20 readings from 2.00 m, then a second series from 8.00 m.
    key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside(main()).Combo3->currentText() == QStringLiteral("连续动力触探"); }, 1000));
    type(QStringLiteral("2.00"));
    enter();
    ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("连续动探阵击击数"));
    ASSERT_EQ(lineAtCaret(), QStringLiteral("2.00"));
    key(Qt::Key_Down);
    for (int k = 1; k <= 20; ++k)
        typeValues({QString::number(k % 7 + 3)});
    enter();
    ASSERT_EQ(inside(main()).Combo3->currentText(), QStringLiteral("连续动力触探"));
    type(QStringLiteral("8.00"));
    enter();
    key(Qt::Key_Down);
    typeValues({QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("25")});

    const QString path = projects.filePath(QStringLiteral("江畔小区.txt"));
    dialogs.answerFile(path);
    fileMenu(Qt::Key_S);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    expectGolden(path, "list-entry-golden.txt");
}

TEST_F(ListEntry, SectionsPickedFromTheBoreholeList)
{
    const QString path = projects.filePath(QStringLiteral("example-project.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    dialogs.answerFile(path);
    fileMenu(Qt::Key_O);
    ASSERT_EQ(inside(main()).projectPath, path);

    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("工程地质剖面"));
    dialogs.answer(dialogs::Answer::Ok);
    main().menuItem(QStringLiteral("delallpmt"))->trigger();
    EXPECT_EQ(inside(main()).Combo1->itemText(1), QStringLiteral("新建工程地质剖面"));

    type(QStringLiteral("A-A'"));
    enter();
    enter();
    enter();
    pick(QStringLiteral("ZK1"));
    pick(QStringLiteral("ZK2"));
    pick(QStringLiteral("ZK3"));
    // Enter on the empty number after the last borehole starts the next section.
    enter();
    type(QStringLiteral("B-B'"));
    enter();
    enter();
    enter();
    pick(QStringLiteral("ZK6"));
    pick(QStringLiteral("ZK7"));


    fileMenu(Qt::Key_S);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("确实删除全部剖面数据？删除后将无法恢复！")});
    expectGolden(path, "sections-picked-golden.txt");
}

} // namespace structureendtoendtest
