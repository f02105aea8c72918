// File > 新建工程, 新建动探工程 and 退出 on the main window: the question before them, the state of a new project of
// either kind, and the end of the program.

#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/sectioncache.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace newprojecttest {

using namespace project;

namespace {

using Answer = dialogs::Answer;
using Kind = dialogs::ScriptedDialogs::Kind;

// Builds one whole program for a test: a temporary install root, scripted dialogs, a temporary
// folder for project files and the main window. Members are built in the order declared and
// destroyed in reverse, so the window goes first, before the folder, the dialogs and the root.
struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir projects;
    std::unique_ptr<MainWindow> window;

    Program()
    {
        // The install data is put in place before the window exists. EXPECT rather than ASSERT
        // records a failure here but still builds the window.
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
    }
    MainWindow& main() { return *window; }
    // Runs a menu command the way a click would, by triggering the QAction the window returns for
    // that item name.
    void trigger(const char* item) { main().menuItem(QString::fromLatin1(item))->trigger(); }

    // An example project copied to a folder of the test and opened.
    QString open(const QString& name)
    {
        // Copies the example into the test's own folder, so saves during the test never touch the
        // examples folder.
        const QString path = projects.filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, path));
        // Owner read and write are set so that a later save into the copy can succeed whatever
        // permissions the copy carried over.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Opens through the editing core directly rather than File > Open, so no file dialog is
        // scripted or asked.
        EXPECT_EQ(inside(main()).editingCore.openproject(path), OpenResult::Opened);
        // Forgets the dialogs asked so far, so each test counts only the questions raised by its
        // own commands.
        dialogs.clear();
        return path;
    }
    // Types a project name into the overview's first value area.
    void editOverview(const QString& name = QStringLiteral("新名称"))
    {
        RichTextBox& editor = inside(main()).RichTextBox1;
        // Offset 11 is the first value area of the overview template, the same caret position a
        // new project starts at.
        editor.setSelStart(11);
        editor.setSelText(name);
        // The later tests rely on this flag. On an unchanged project, File > New asks no question,
        // and neither does Exit.
        ASSERT_TRUE(inside(main()).state.richtextbox1change);
    }
    // Loads a template into a separate box, so its text can be compared with what the window's
    // editor shows after a command.
    static QString templateText(const char16_t* file)
    {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(installroot::path(QStringLiteral("c:\\MIRT\\Quorvane\\") + QString::fromUtf16(file))));
        return box.text();
    }
    // Collects Combo1's items in order, so a whole part list can be compared at once.
    QStringList partList() const
    {
        QStringList items;
        for (int i = 0; i < inside(*window).Combo1->count(); ++i)
            items << inside(*window).Combo1->itemText(i);
        return items;
    }
};

// The part list of a fresh project in combo order. Index 2, the new-borehole entry, is the one the
// tests below select.
const QStringList newPartList = {QStringLiteral("新建工程概况"), QStringLiteral("新建工程地质剖面"),
                                 QStringLiteral("输入新孔")};

} // namespace

TEST(NewProject, ReplacesTheOpenProjectAfterTheSaveQuestion)
{
    Program p;
    MainWindow& main = p.main();
    p.open(QStringLiteral("example-project.txt"));
    p.editOverview();
    const QString caption = main.windowTitle();

    p.dialogs.answer(Answer::No);
    p.trigger("mnufilenew");
    // No gives up the edits, so the question is the only dialog and no save-file dialog follows
    // it.
    ASSERT_EQ(p.dialogs.asked().size(), 1);
    const auto& asked = p.dialogs.asked().first();
    EXPECT_EQ(asked.text, caption + QStringLiteral("文件已改变,是否保存"));
    EXPECT_EQ(asked.buttons, dialogs::Buttons::YesNoCancel);
    EXPECT_EQ(asked.title, dialogs::applicationTitle());

    // The plain kind's title uses ASCII parentheses. The continuous penetration kind's title
    // further down uses full-width ones.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—新工程(未命名)"));
    EXPECT_EQ(p.partList(), newPartList);
    EXPECT_EQ(inside(main).Combo1->currentIndex(), 0);
    EXPECT_EQ(inside(main).List4->count(), 0);
    EXPECT_EQ(inside(main).list5->count(), 0);
    EXPECT_TRUE(inside(main).list5->isHidden());
    EXPECT_TRUE(inside(main).projectPath.isEmpty());
    EXPECT_EQ(inside(main).state.saveprompt, 0);
    EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).state.combo1listindex, 0);
    EXPECT_FALSE(inside(main).state.richtextbox1change);
    EXPECT_TRUE(inside(main).parts.projectkind().isEmpty());
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).editingCore.currentField(), QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).RichTextBox1.text(), Program::templateText(u"新建工程概况.rtf"));
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), 11);
    EXPECT_EQ(inside(main).RichTextBox4.text(), Program::templateText(u"NEW输入新孔.rtf"));

    // An unchanged project is replaced without a question.
    p.dialogs.clear();
    p.trigger("mnufilenew");
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

// Each case leaves one kind of unfinished entry in the old project's pending state. After File >
// New, switching to the new-borehole part must not register anything, and both the copy and the
// layer insert must be reset.
TEST(NewProject, WhatThePreviousProjectLeftPendingIsNotSettledInTheNewOne)
{
    const std::function<void(PendingEntry&)> leftPending[] = {
        [](PendingEntry& pending) { pending.startCopy(QStringLiteral("ZK1")); },
        [](PendingEntry& pending) { pending.refuseNumber(); },
        [](PendingEntry& pending) { pending.insertLayer(2); },
    };
    for (const auto& leave : leftPending) {
        Program p;
        MainWindow& main = p.main();
        int settled = 0;
        ScriptedWindowServices services(main);
        // Counts registrations. Returning Unchanged keeps a stray call from altering anything
        // else, so the counter alone shows whether a pending entry was settled.
        services.register_ = [&settled] {
            ++settled;
            return RegistrationResult::Unchanged;
        };
        leave(stateOf(main).pending);
        p.trigger("mnufilenew");
        // Switching parts is the step that could settle a pending entry, so the counter is read
        // only after it.
        inside(main).Combo1->setCurrentIndex(2);
        EXPECT_EQ(settled, 0);
        EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("输入新孔"));
        EXPECT_FALSE(stateOf(main).pending.isCopy());
        EXPECT_EQ(stateOf(main).pending.layerInsert(), 0);
    }
}

TEST(NewProject, YesWhoseSaveWasCancelledKeepsTheProjectAndItsEdits)
{
    Program p;
    MainWindow& main = p.main();
    p.editOverview(QStringLiteral("未存工程"));
    // The kind is set by hand so the checks after each command can tell whether either New command
    // reset it.
    workspaceOf(main).parts->setProjectkind(QStringLiteral("动探工程"));
    const QString text = inside(main).RichTextBox1.text();
    const QString caption = main.windowTitle();

    // One program serves both commands. The first pass must leave everything untouched, so the
    // second command meets the same changed project.
    for (const char* item : {"mnufilenew", "mnufiledtgc"}) {
        p.dialogs.clear();
        p.dialogs.answer(Answer::Yes);
        // A null file answer cancels the save dialog that Yes opens on an unnamed project. That is
        // the second of the two dialogs counted below.
        p.dialogs.answerFile(std::nullopt);
        p.trigger(item);
        EXPECT_EQ(p.dialogs.asked().size(), 2) << item;
        EXPECT_EQ(p.dialogs.asked().last().kind, Kind::SaveFile) << item;
        EXPECT_EQ(inside(main).RichTextBox1.text(), text) << item;
        EXPECT_EQ(main.windowTitle(), caption) << item;
        EXPECT_TRUE(inside(main).state.richtextbox1change) << item;
        EXPECT_EQ(inside(main).parts.projectkind(), QStringLiteral("动探工程")) << item;
    }
}

TEST(NewProject, CancelKeepsAContinuousPenetrationProject)
{
    Program p;
    MainWindow& main = p.main();
    const QString path = p.open(QStringLiteral("example-dpt-project.txt"));
    ASSERT_EQ(inside(main).parts.projectkind(), QStringLiteral("动探工程"));
    p.editOverview();
    const QString text = inside(main).RichTextBox1.text();

    // Cancel stops File > New before anything is reset: the kind, the path, the typed text and the
    // changed flag all stay.
    p.dialogs.answer(Answer::Cancel);
    p.trigger("mnufilenew");
    EXPECT_EQ(inside(main).parts.projectkind(), QStringLiteral("动探工程"));
    EXPECT_EQ(inside(main).projectPath, path);
    EXPECT_EQ(inside(main).RichTextBox1.text(), text);
    EXPECT_TRUE(inside(main).state.richtextbox1change);
}

TEST(NewProject, YesSavesAContinuousPenetrationOverviewWithItsMarker)
{
    Program p;
    MainWindow& main = p.main();
    const QString path = p.open(QStringLiteral("example-dpt-project.txt"));
    p.editOverview(QStringLiteral("新"));

    // The project already has a path, so Yes saves into it without a file dialog. Only the Yes
    // answer is scripted.
    p.dialogs.answer(Answer::Yes);
    p.trigger("mnufilenew");
    const std::optional<QStringList> saved = textfile::readLines(path);
    ASSERT_TRUE(saved);
    ASSERT_GE(saved->size(), 2);
    // The overview's line carries the +++动探工程+++ marker, followed by the name with the typed 新 in
    // front of the example's name.
    EXPECT_EQ(saved->at(1), QStringLiteral("+++动探工程+++新江城市东湖路商住楼地基圆砾卵石层动力触探检测"));
    EXPECT_TRUE(inside(main).parts.projectkind().isEmpty());
    EXPECT_TRUE(inside(main).projectPath.isEmpty());
}

TEST(NewProject, ContinuousPenetrationProjectShowsItsOwnTemplates)
{
    Program p;
    MainWindow& main = p.main();
    p.trigger("mnufiledtgc");
    EXPECT_EQ(inside(main).parts.projectkind(), QStringLiteral("动探工程"));
    // Full-width parentheses here, against the ASCII ones the plain kind's title has.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—新工程（未命名）"));
    EXPECT_EQ(inside(main).RichTextBox1.text(), Program::templateText(u"动探新建工程概况.rtf"));
    inside(main).Combo1->setCurrentIndex(2);
    EXPECT_EQ(inside(main).RichTextBox1.text(), Program::templateText(u"动探输入新孔.rtf"));

    // File > New goes back to the plain kind.
    p.trigger("mnufilenew");
    EXPECT_TRUE(inside(main).parts.projectkind().isEmpty());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—新工程(未命名)"));
    inside(main).Combo1->setCurrentIndex(2);
    EXPECT_EQ(inside(main).RichTextBox1.text(), Program::templateText(u"输入新孔.rtf"));
}

TEST(NewProject, MissingTemplateKeepsTheOpenProject)
{
    Program p;
    MainWindow& main = p.main();
    const QString path = p.open(QStringLiteral("example-project.txt"));
    const QString text = inside(main).RichTextBox1.text();
    const QString missing = installroot::path(u"c:\\MIRT\\Quorvane\\动探新建工程概况.rtf");
    // Deleting the continuous penetration overview template makes 新建动探工程 fail to read it.
    ASSERT_TRUE(QFile::remove(missing));
    p.trigger("mnufiledtgc");
    EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("无法读取文件：") + missing});
    EXPECT_EQ(inside(main).projectPath, path);
    EXPECT_EQ(inside(main).RichTextBox1.text(), text);
    // The example project still lists its 13 parts, so nothing of the new project was applied.
    EXPECT_EQ(inside(main).Combo1->count(), 13);
    EXPECT_TRUE(inside(main).parts.projectkind().isEmpty());
}

TEST(ExitCommand, EndsOnlyWhenTheProjectIsSavedOrGivenUp)
{
    const struct {
        const char* what;
        bool changed;
        std::optional<Answer> answer;
        bool saveToFile; // the save dialog (after Yes) chooses a file, else it is cancelled
        bool ends;
    } cases[] = {
        {"unchanged", false, std::nullopt, false, true},
        {"No", true, Answer::No, false, true},
        {"Cancel", true, Answer::Cancel, false, false},
        {"Yes, saved", true, Answer::Yes, true, true},
        {"Yes, save cancelled", true, Answer::Yes, false, false},
    };
    // A fresh program per case, so the exit of one case cannot affect the next.
    for (const auto& c : cases) {
        Program p;
        MainWindow& main = p.main();
        QSignalSpy ending(&main, &MainWindow::programEnding);
        // A cached section page is written before exit. It is removed only when the program ends,
        // so its presence tells whether the exit went through.
        ASSERT_TRUE(SectionCache::ensureFolder());
        const QString page = SectionCache::filePath(QStringLiteral("ZK1"));
        ASSERT_TRUE(textfile::write(page, QStringLiteral("{\\rtf1 }")));
        if (c.changed)
            p.editOverview();
        const QString caption = main.windowTitle();
        const QString saved = p.projects.filePath(QStringLiteral("saved.txt"));
        if (c.answer)
            p.dialogs.answer(*c.answer);
        // The file dialog is scripted only after Yes, the one answer that leads to a save of the
        // unnamed project.
        if (c.answer == Answer::Yes)
            p.dialogs.answerFile(c.saveToFile ? std::optional<QString>(saved) : std::nullopt);

        p.trigger("mnufileexit");

        const QStringList messages = p.dialogs.messages();
        if (c.changed) {
            ASSERT_FALSE(messages.isEmpty()) << c.what;
            // Exit's question ends with a full-width comma and question mark, unlike File > New's
            // ASCII comma with no question mark.
            EXPECT_EQ(messages.first(), caption + QStringLiteral("文件已改变，是否保存？")) << c.what;
            EXPECT_EQ(p.dialogs.asked().first().title, QStringLiteral("退出工程提示")) << c.what;
        } else {
            EXPECT_TRUE(p.dialogs.asked().isEmpty()) << c.what;
        }
        // Only the save question counts as a message. In the "Yes, saved" case the file dialog is
        // asked as well but is not a message.
        EXPECT_EQ(messages.size(), c.changed ? 1 : 0) << c.what;
        EXPECT_EQ(ending.count(), c.ends ? 1 : 0) << c.what;
        // The page is gone exactly when the program ended, and still there when Cancel or a
        // cancelled save kept it running.
        EXPECT_EQ(QFileInfo::exists(page), !c.ends) << c.what;
        EXPECT_EQ(QFileInfo::exists(saved), c.saveToFile) << c.what;
        if (!c.ends) {
            EXPECT_TRUE(inside(main).state.richtextbox1change) << c.what;
        }
    }
}

TEST(FileMenu, ProjectDrawingAndConfigurationCommandsAreOffered)
{
    Program p;
    const struct {
        const char* item;
        bool enabled;
    } cases[] = {
        {"mnufilenew", true},      {"mnufiledtgc", true},     {"mnufileopen", true},
        {"mnufilesave", true},     {"mnufilesaveas", true},   {"mnufileexit", true},
        {"munfilepreview", true},  {"nmufileprint", true},   {"mnufilepz", true},
    };
    // Item names are looked up exactly as spelled in the table; all nine must be enabled on a
    // fresh window.
    for (const auto& c : cases)
        EXPECT_EQ(p.main().menuItem(QString::fromLatin1(c.item))->isEnabled(), c.enabled) << c.item;
}

} // namespace newprojecttest
