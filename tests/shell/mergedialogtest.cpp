// The merge window offscreen: its controls, the browse buttons, and what OK says and does for each choice, every
// question answered by the scripted dialogs.

#include "shell/mergedialog.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace mergedialogtest {

// The merge's project files and golden file, kept with the merge's own test.
#define PROJECT_FIXTURE(name) fixturePath(QStringLiteral(name), MIRT_PROJECT_FIXTURES_DIR)

namespace {

using Kind = dialogs::ScriptedDialogs::Kind;

// Test fixture for the merge window: copies the two fixture projects into a temporary folder and
// shows a MergeDialog whose merge callback passes openProject as the open project. The members are
// built in declaration order, so dir exists before the paths that call its filePath, and dialogs
// exists before the window.
struct MergeWindow {
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QString project1 = dir.filePath(QStringLiteral("一期.txt"));
    QString project2 = dir.filePath(QStringLiteral("二期.txt"));
    QString openProject;
    // QPointer turns null when the window deletes itself, as Cancel makes it do. The callback
    // reads openProject only when OK is pressed, so a test may set it after choosing files.
    QPointer<MergeDialog> window = new MergeDialog([this](const QString& first, const QString& second) {
        return project::mergeprojects(first, second, openProject);
    });

    MergeWindow()
    {
        EXPECT_TRUE(QFile::copy(PROJECT_FIXTURE("merge-project1.txt"), project1));
        EXPECT_TRUE(QFile::copy(PROJECT_FIXTURE("merge-project2.txt"), project2));
        // Makes the copies writable by the owner, so the merge can write into project 1 whatever
        // permissions the fixture had.
        for (const QString& f : {project1, project2})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
        window->show();
    }
    // Deleting the null pointer left after the window has deleted itself does nothing.
    ~MergeWindow() { delete window.data(); }

    // Chooses the files through the browse buttons (an empty path leaves that choice out).
    void choose(const QString& first, const QString& second)
    {
        if (!first.isEmpty()) {
            // The scripted answer must be queued before the click, because the browse button asks
            // for the file when it is pressed.
            dialogs.answerFile(first);
            QTest::mouseClick(window->Command3, Qt::LeftButton);
        }
        if (!second.isEmpty()) {
            dialogs.answerFile(second);
            QTest::mouseClick(window->Command4, Qt::LeftButton);
        }
    }
};

QStringList listTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

} // namespace

TEST(MergeWindow, ShowsItsControlsModeless)
{
    MergeWindow w;
    MergeDialog& d = *w.window;
    EXPECT_EQ(d.objectName(), QStringLiteral("Form14"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("工程合并…"));
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(d.Label1->text(), QStringLiteral("    工程2的数据将全部合并入工程1中，对与工程1重名的钻孔编号将加入后缀--重名，"
                                               "请打开合并的工程并进行修改！"));
    const struct {
        QWidget* control;
        const char* name;
        const char* caption;
    } controls[] = {
        {d.Label2, "Label2", "工程1"},         {d.Label3, "Label3", "工程2"},
        {d.Command3, "Command3", "…"},         {d.Command4, "Command4", "…"},
        {d.Command1, "Command1", "确    定"},  {d.Command2, "Command2", "取   消"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_TRUE(c.control->isVisible()) << c.name;
        const auto* label = qobject_cast<QLabel*>(c.control);
        const QString text = label ? label->text() : qobject_cast<QPushButton*>(c.control)->text();
        EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
    }
    // The label stands above the rows, the rows above the buttons.
    EXPECT_LT(d.Label1->geometry().bottom(), d.Text1->geometry().top());
    EXPECT_LT(d.Text1->geometry().bottom(), d.Text2->geometry().top());
    EXPECT_LT(d.Text2->geometry().bottom(), d.Command1->geometry().top());
    // The list stays hidden until a merge fills it.
    EXPECT_FALSE(d.List1->isVisible());
}

TEST(MergeWindow, BrowseShowsTheFileWithoutItsExtension)
{
    MergeWindow w;
    w.choose(w.project1, w.project2);
    // The box shows the path without .txt, while fileName1 and fileName2 keep the full path used
    // for the merge.
    EXPECT_EQ(w.window->Text1->text(), w.dir.filePath(QStringLiteral("一期")));
    EXPECT_EQ(w.window->Text2->text(), w.dir.filePath(QStringLiteral("二期")));
    ASSERT_EQ(w.dialogs.asked().size(), 2);
    for (const auto& asked : w.dialogs.asked()) {
        EXPECT_EQ(asked.kind, Kind::OpenFile);
        EXPECT_EQ(asked.filter, QStringLiteral("工程文件(*.txt)"));
    }

    // A cancelled dialog keeps the earlier choice, on the screen and for the merge.
    w.dialogs.answerFile(std::nullopt);
    QTest::mouseClick(w.window->Command3, Qt::LeftButton);
    EXPECT_EQ(w.window->Text1->text(), w.dir.filePath(QStringLiteral("一期")));
    EXPECT_EQ(w.window->fileName1(), w.project1);
    EXPECT_EQ(w.window->fileName2(), w.project2);
    EXPECT_TRUE(w.window->Text1->isReadOnly());
    EXPECT_TRUE(w.window->Text2->isReadOnly());
}

TEST(MergeWindow, OkSaysWhatThePartSaysAndClosesWhenDone)
{
    const QByteArray golden = fileBytes(PROJECT_FIXTURE("merge-golden.txt"));
    // LinkToProject1 is a symbolic link to project 1, so the cases show that the open and
    // same-file checks see through links.
    enum Choice { None, Project1, Project2, Missing, LinkToProject1 };
    const struct {
        const char* what;
        Choice first;
        Choice second;
        Choice open;
        // Cases whose message is empty expect no message at all.
        const char* message; // empty: nothing said
        bool closes;
        bool merged;
    } cases[] = {
        {"nothing chosen", None, None, None, "工程1不能为空！", false, false},
        {"no project 2", Project1, None, None, "工程2不能为空！", false, false},
        {"no project 1", None, Project2, None, "工程1不能为空！", false, false},
        {"project 1 is open", Project1, Project2, Project1, "工程正在运行，请先关闭该工程！", true, false},
        {"project 1 is open under another path", LinkToProject1, Project2, Project1,
         "工程正在运行，请先关闭该工程！", true, false},
        {"the same file twice", Project1, LinkToProject1, None, "", true, false},
        {"project 2 cannot be read", Project1, Missing, None, "工程2无法读取！", false, false},
        {"project 2 is open", Project1, Project2, Project2, "", true, true},
        {"a merge", Project1, Project2, None, "", true, true},
    };
    for (const auto& c : cases) {
        MergeWindow w;
        const QString link = w.dir.filePath(QStringLiteral("链接.txt"));
        // Made fresh per case, since each MergeWindow has its own temporary folder.
        ASSERT_TRUE(QFile::link(w.project1, link));
        auto path = [&](Choice choice) {
            switch (choice) {
            case None: return QString();
            case Project1: return w.project1;
            case Project2: return w.project2;
            case Missing: return w.dir.filePath(QStringLiteral("不存在.txt"));
            case LinkToProject1: return link;
            }
            return QString();
        };
        w.choose(path(c.first), path(c.second));
        // Set after choosing; the callback reads it when OK is clicked.
        w.openProject = path(c.open);
        const QByteArray before = fileBytes(w.project1);
        const QByteArray project2Before = fileBytes(w.project2);
        w.dialogs.clear();

        QTest::mouseClick(w.window->Command1, Qt::LeftButton);

        const QStringList messages = w.dialogs.messages();
        // A non-empty message must be the only one and must start with the expected text; the rest
        // may add detail.
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1) << c.what;
            EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.message)))
                << c.what << ": " << messages.first().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.what << ": " << messages.join(u'\n').toStdString();
        }
        EXPECT_FALSE(w.dialogs.waitCursorOn()) << c.what;
        // Closed means either deleted, so the pointer is null, or hidden.
        EXPECT_EQ(w.window.isNull() || !w.window->isVisible(), c.closes) << c.what;
        // Project 1 changes only on a merge, and then it matches the golden file byte for byte;
        // project 2 never changes.
        EXPECT_EQ(fileBytes(w.project1), c.merged ? golden : before) << c.what;
        EXPECT_EQ(fileBytes(w.project2), project2Before) << c.what;
        if (c.merged && w.window) {
            EXPECT_EQ(listTexts(*w.window->List1),
                      (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2"), QStringLiteral("ZK1-重名")}));
        }
    }
}

TEST(MergeWindow, TypingIntoTheBoxesDoesNotChangeTheFilesMerged)
{
    MergeWindow w;
    w.choose(w.project1, w.project2);
    const QString other = w.dir.filePath(QStringLiteral("别的.txt"));
    // setText writes despite the read-only box; the merge must still use the files chosen through
    // browsing.
    w.window->Text1->setText(other);
    QTest::mouseClick(w.window->Command1, Qt::LeftButton);
    EXPECT_EQ(fileBytes(w.project1), fileBytes(PROJECT_FIXTURE("merge-golden.txt")));
    // The typed path is never used, so no file appears there.
    EXPECT_FALSE(QFile::exists(other));
}

TEST(MergeWindow, CancelClosesAndDeletesTheWindow)
{
    MergeWindow w;
    w.choose(w.project1, w.project2);
    const QByteArray before = fileBytes(w.project1);
    QTest::mouseClick(w.window->Command2, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    // The deletion happens later, from the event loop, so the test waits for the pointer to become
    // null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.window.isNull(); }));
    EXPECT_EQ(fileBytes(w.project1), before);
    EXPECT_TRUE(w.dialogs.messages().isEmpty());
}

} // namespace mergedialogtest
