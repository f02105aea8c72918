// Part switching in the main window, offscreen: the example project is opened into the part model, parts are
// chosen through the part selector and the borehole list, and the editor, the cache pages, the slots and the
// selectors are checked after each choice, also when the commit is refused or the chosen part cannot be shown.

#include "core/editorsurface.h"
#include "platform/installroot.h"
#include "platform/crlf.h"
#include "platform/richtextbox.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/loading.h"
#include "project/opening.h"
#include "project/sectioncache.h"
#include "platform/screenpaint.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace partswitchingtest {

using namespace project;

namespace {
class PartSwitching : public ::testing::Test {
protected:
    PartSwitching()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        services = std::make_unique<ScriptedWindowServices>(*main);
        // A stand-in commit: the editor's text becomes the part's committed text, or the commit is refused.
        services->commit = [this] {
            ++commits;
            if (refuse)
                return CommitResult::Refused;
            workspaceOf(*main).parts->storeCommittedText(inside(*main).RichTextBox1.text());
            return CommitResult::Committed;
        };
    }

    void useRealCommit()
    {
        services->commit = [this] {
            ++commits;
            return services->behind->commitcurrentblock();
        };
    }

    // An example project copied into the data root, so that nothing under examples/ is ever written.
    QString example(const QString& name)
    {
        const QString target = root.file(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    void open(const QString& name)
    {
        ASSERT_EQ(inside(*main).editingCore.openproject(example(name)), OpenResult::Opened);
        dialogs.clear();
    }

    // The example open in the window on the screen, the borehole `number` switched to.
    void openShownOn(const QString& number)
    {
        open(QStringLiteral("example-project.txt"));
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_EQ(choose(index(number)), SwitchResult::Switched);
    }

    // The user picks item k of the part selector: what became of the switch.
    SwitchResult choose(int k)
    {
        {
            const QSignalBlocker blocker(inside(*main).Combo1);
            inside(*main).Combo1->setCurrentIndex(k);
        }
        return MainWindowTestAccess::switchpart(*main, k);
    }
    int index(const QString& caption) const { return inside(*main).Combo1->findText(caption); }

    // The value line under a header label of the borehole in the editor.
    void setValueUnder(const QString& labelLine, const QString& value)
    {
        RichTextBox& editor = inside(*main).RichTextBox1;
        const int at = editor.find(labelLine + crlf);
        ASSERT_GE(at, 0) << labelLine.toStdString();
        const int line = at + int(labelLine.size()) + 2;
        const int end = editor.find(crlf, line);
        editor.select(line, end - line);
        editor.setSelText(value);
    }
    QString valueUnder(const QString& labelLine) const
    {
        const QString text = inside(*main).RichTextBox1.text();
        const qsizetype at = text.indexOf(labelLine + crlf);
        if (at < 0)
            return QStringLiteral("<no label>");
        const qsizetype line = at + labelLine.size() + 2;
        return text.mid(line, text.indexOf(crlf, line) - line);
    }

    // Where the part selector, the borehole list and the state say the open part is.
    void expectOpen(const QString& name, int k)
    {
        EXPECT_EQ(inside(*main).state.savertfname, name);
        EXPECT_EQ(inside(*main).state.combo1listindex, k);
        EXPECT_EQ(inside(*main).Combo1->currentIndex(), k);
        EXPECT_EQ(inside(*main).List4->currentRow(), k >= 3 ? k - 3 : -1);
        EXPECT_TRUE(inside(*main).RichTextBox1.isVisible());
    }

    QString pageText(const QString& part)
    {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(SectionCache::filePath(part)));
        return box.text();
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<ScriptedWindowServices> services; // in front of the window's editing core
    int commits = 0;
    bool refuse = false;
};

// The paints of the main window's progress bar, each with the value and maximum it showed.
class BarPaints : public QObject {
public:
    explicit BarPaints(QProgressBar* bar) : m_bar(bar) { bar->installEventFilter(this); }
    ~BarPaints() override { m_bar->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            shown.append({m_bar->value(), m_bar->maximum()});
        return false;
    }
    QList<std::pair<int, int>> shown;

private:
    QProgressBar* m_bar;
};

const QString waterLabel = QStringLiteral("水位埋深：  ");
const QString depthLabel = QStringLiteral("分层孔深：  ");

} // namespace

TEST_F(PartSwitching, EditSurvivesSwitchingAwayAndBackAndRefusalKeepsThePartOpen)
{
    useRealCommit();
    open(QStringLiteral("example-project.txt"));
    const int zk2 = index(QStringLiteral("ZK2"));
    const int zk3 = index(QStringLiteral("ZK3"));
    const int zk5 = index(QStringLiteral("ZK5"));

    EXPECT_EQ(choose(zk2), SwitchResult::Switched);
    expectOpen(QStringLiteral("ZK2"), zk2);
    EXPECT_TRUE(inside(*main).RichTextBox1.text().startsWith(QStringLiteral("\r\n钻孔编号：  \r\nZK2\r\n")));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("钻孔概况"));
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), 11); // the borehole number's line
    EXPECT_NE(inside(*main).parts.itemData(0), 0);        // the overview was committed on the way out

    setValueUnder(waterLabel, QStringLiteral("9.99"));
    inside(*main).List4->setCurrentRow(zk3 - 3); // through the borehole list
    expectOpen(QStringLiteral("ZK3"), zk3);
    ASSERT_TRUE(inside(*main).parts.committedText(zk2));
    EXPECT_TRUE(inside(*main).parts.committedText(zk2)->contains(QStringLiteral("\r\n9.99\r\n")));

    choose(zk2);
    expectOpen(QStringLiteral("ZK2"), zk2);
    EXPECT_EQ(valueUnder(waterLabel), QStringLiteral("9.99"));
    EXPECT_EQ(inside(*main).RichTextBox1.text(), pageText(QStringLiteral("ZK2")));

    // A depth that is not a number: the commit refuses, ZK2 stays open and the selectors stay on it.
    setValueUnder(depthLabel, QStringLiteral("abc"));
    dialogs.clear();
    EXPECT_EQ(choose(zk5), SwitchResult::RefusedByCommit);
    expectOpen(QStringLiteral("ZK2"), zk2);
    EXPECT_EQ(valueUnder(depthLabel), QStringLiteral("abc"));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(inside(*main).Timer4.isActive());
    EXPECT_TRUE(stateOf(*main).pending.isNone());
    EXPECT_FALSE(stateOf(*main).pending.discarded());

    // The user's next choice is not swallowed: it is tried again (and refused again), then honoured once the
    // value is mended.
    choose(zk5);
    EXPECT_EQ(dialogs.messages().size(), 2);
    expectOpen(QStringLiteral("ZK2"), zk2);
    setValueUnder(depthLabel, QStringLiteral("0.00"));
    EXPECT_EQ(choose(zk5), SwitchResult::Switched);
    expectOpen(QStringLiteral("ZK5"), zk5);
    EXPECT_TRUE(inside(*main).parts.committedText(zk2)->contains(QStringLiteral("\r\n9.99\r\n")));
}

TEST_F(PartSwitching, ChoosingTheOpenPartDoesNothing)
{
    open(QStringLiteral("example-project.txt"));
    inside(*main).Combo1->setCurrentIndex(0);
    inside(*main).List4->setCurrentRow(-1);
    EXPECT_EQ(commits, 0);
    expectOpen(QStringLiteral("工程概况"), 0);
}

TEST_F(PartSwitching, RefusedSwitchLeavesNoFlagThatSwallowsTheNextChoice)
{
    open(QStringLiteral("example-project.txt"));
    choose(index(QStringLiteral("ZK1")));
    const QString zk1Text = inside(*main).RichTextBox1.text();
    const QString zk1Field = inside(*main).Combo3->currentText();

    refuse = true;
    for (const QString& target : {QStringLiteral("工程地质剖面"), QStringLiteral("ZK4"), QStringLiteral("ZK4")}) {
        choose(index(target));
        expectOpen(QStringLiteral("ZK1"), index(QStringLiteral("ZK1")));
        EXPECT_EQ(inside(*main).RichTextBox1.text(), zk1Text);
        EXPECT_TRUE(stateOf(*main).pending.isNone());
        // The field selector is back on the open part's field, so the next Enter works in ZK1's field.
        EXPECT_EQ(inside(*main).Combo3->currentText(), zk1Field);
        EXPECT_FALSE(inside(*main).list5->isVisible());
    }
    EXPECT_EQ(commits, 4);
    // The timer gives the editor the focus back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer4.isActive(); }, 2000));

    refuse = false;
    choose(index(QStringLiteral("ZK4")));
    expectOpen(QStringLiteral("ZK4"), index(QStringLiteral("ZK4")));
}

// The file changed on disk since it was opened: ZK3's record and the sections block are gone from it. The parts
// come from the project as it was opened, so both still open. Only where there is nothing but the file to take
// them from (a workspace that was never opened from it) is a missing part reported, and the open part stays.
TEST_F(PartSwitching, PartMissingFromTheFileIsReportedAndTheOpenPartStays)
{
    for (const bool asOpened : {true, false}) {
        SCOPED_TRACE(asOpened ? "the project as opened" : "only the file");
        open(QStringLiteral("example-project.txt"));
        choose(index(QStringLiteral("ZK1")));
        const int before = commits;
        if (!asOpened)
            workspaceOf(*main).parts->clearBasis();

        const QString path = inside(*main).projectPath;
        QString text = *textfile::read(path);
        const qsizetype zk3 = text.indexOf(QStringLiteral("**ZK3\r\n"));
        text.remove(zk3, text.indexOf(QStringLiteral("**ZK4\r\n")) - zk3);
        const qsizetype pmt = text.indexOf(QStringLiteral("**pmt\r\n"));
        text.remove(pmt, text.indexOf(QStringLiteral("**ZK1\r\n")) - pmt);
        ASSERT_TRUE(textfile::write(path, text));

        const struct {
            QString target;
            QString message;
        } cases[] = {
            {QStringLiteral("ZK3"), QStringLiteral("工程文件中没有钻孔“ZK3”的数据，无法打开！")},
            {QStringLiteral("工程地质剖面"), QStringLiteral("工程文件中没有工程地质剖面数据，无法打开！")},
        };
        for (const auto& c : cases) {
            dialogs.clear();
            if (asOpened) {
                EXPECT_EQ(choose(index(c.target)), SwitchResult::Switched);
                EXPECT_EQ(dialogs.messages(), QStringList());
                expectOpen(c.target, index(c.target));
                choose(index(QStringLiteral("ZK1")));
            } else {
                EXPECT_EQ(choose(index(c.target)), SwitchResult::Unavailable);
                EXPECT_EQ(dialogs.messages(), QStringList{c.message});
                expectOpen(QStringLiteral("ZK1"), index(QStringLiteral("ZK1")));
                EXPECT_EQ(commits, before); // nothing was committed for a part that cannot be shown
            }
        }
        choose(index(QStringLiteral("ZK4")));
        expectOpen(QStringLiteral("ZK4"), index(QStringLiteral("ZK4")));
    }
}

TEST_F(PartSwitching, PartThatFailsToLoadLeavesTheOpenPartInTheEditor)
{
    // The new-borehole template is missing from the data root.
    ASSERT_TRUE(QFile::remove(loading::templatePath(QStringLiteral("输入新孔.rtf"))));
    const QString overview = inside(*main).RichTextBox1.text();
    EXPECT_EQ(choose(2), SwitchResult::Unavailable);
    EXPECT_EQ(dialogs.messages().size(), 1);
    expectOpen(QStringLiteral("工程概况"), 0);
    EXPECT_EQ(inside(*main).RichTextBox1.text(), overview);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("工程概况"));
}

TEST_F(PartSwitching, EachPartOpensFromItsTemplateCachePageOrFile)
{
    auto templateText = [](const QString& file) {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(loading::templatePath(file)));
        return box.text();
    };

    // A new project: the sections and the new borehole come from their templates; the overview, once left, is
    // "工程概况" and comes back from its cache page.
    inside(*main).RichTextBox1.setSelStart(11);
    inside(*main).RichTextBox1.setSelText(QStringLiteral("江城小学"));
    choose(1);
    expectOpen(QStringLiteral("工程地质剖面"), 1);
    EXPECT_EQ(inside(*main).RichTextBox1.text(), templateText(QStringLiteral("NEW新建工程地质剖面.rtf")));
    EXPECT_EQ(inside(*main).Combo1->itemText(0), QStringLiteral("工程概况"));
    EXPECT_EQ(inside(*main).Combo1->itemText(1), QStringLiteral("新建工程地质剖面"));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("工程地质剖面"));

    choose(2);
    expectOpen(QStringLiteral("输入新孔"), 2);
    EXPECT_EQ(inside(*main).RichTextBox1.text(), templateText(QStringLiteral("输入新孔.rtf")));
    EXPECT_EQ(inside(*main).Combo1->itemText(1), QStringLiteral("工程地质剖面"));

    choose(0);
    expectOpen(QStringLiteral("工程概况"), 0);
    EXPECT_TRUE(inside(*main).RichTextBox1.text().contains(QStringLiteral("江城小学")));

    // A penetration project takes its own new-borehole document.
    workspaceOf(*main).parts->setProjectkind(QStringLiteral("动探工程"));
    choose(2);
    EXPECT_EQ(inside(*main).RichTextBox1.text(), templateText(QStringLiteral("动探输入新孔.rtf")));
}

TEST_F(PartSwitching, SectionsComeFromTheFileThenFromTheirPageAndShortPagesAsTheEmptyDocument)
{
    open(QStringLiteral("example-project.txt"));
    choose(1);
    expectOpen(QStringLiteral("工程地质剖面"), 1);
    EXPECT_TRUE(inside(*main).RichTextBox1.text().contains(QStringLiteral("工程地质剖面编号：\r\n2-2'\r\n")));

    // Emptied and left: the page is shorter than any section, so it comes back as the empty document.
    inside(*main).RichTextBox1.setText(QStringLiteral("x"));
    choose(2);
    EXPECT_EQ(inside(*main).Combo1->itemText(1), QStringLiteral("工程地质剖面"));
    choose(1);
    expectOpen(QStringLiteral("工程地质剖面"), 1);
    EXPECT_EQ(inside(*main).Combo1->itemText(1), QStringLiteral("新建工程地质剖面"));
    RichTextBox empty;
    empty.loadFile(loading::templatePath(QStringLiteral("NEW新建工程地质剖面.rtf")));
    EXPECT_EQ(inside(*main).RichTextBox1.text(), empty.text());
}

TEST_F(PartSwitching, CommittedBoreholeWithoutItsCachePageIsRebuiltFromItsRecord)
{
    useRealCommit();
    open(QStringLiteral("example-project.txt"));
    const int zk2 = index(QStringLiteral("ZK2"));
    choose(zk2);
    setValueUnder(waterLabel, QStringLiteral("9.99"));
    choose(index(QStringLiteral("ZK3")));
    ASSERT_TRUE(QFile::remove(SectionCache::filePath(QStringLiteral("ZK2"))));
    choose(zk2);
    expectOpen(QStringLiteral("ZK2"), zk2);
    EXPECT_EQ(valueUnder(waterLabel), QStringLiteral("9.99"));
    EXPECT_TRUE(QFileInfo::exists(SectionCache::filePath(QStringLiteral("ZK2"))));
}

TEST_F(PartSwitching, PendingCopyIsSettledFirstAndItsSkipRequestEndsWithTheSwitch)
{
    open(QStringLiteral("example-project.txt"));
    choose(index(QStringLiteral("ZK1")));
    const int before = commits;

    // The user goes on typing the copy's number: no switch.
    stateOf(*main).pending.startCopy(QStringLiteral("ZK1"));
    services->register_ = [] { return RegistrationResult::Correcting; };
    EXPECT_EQ(choose(index(QStringLiteral("ZK2"))), SwitchResult::CopyPending);
    EXPECT_EQ(commits, before);
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));

    // The user cancels the copy: the switch goes on without committing the discarded copy.
    services->register_ = [this] {
        stateOf(*main).pending.discard();
        const QSignalBlocker blocker(inside(*main).Combo1);
        inside(*main).Combo1->setCurrentIndex(inside(*main).state.combo1listindex);
        return RegistrationResult::Discarded;
    };
    EXPECT_EQ(choose(index(QStringLiteral("ZK2"))), SwitchResult::Switched);
    EXPECT_EQ(commits, before);
    expectOpen(QStringLiteral("ZK2"), index(QStringLiteral("ZK2")));
    EXPECT_FALSE(stateOf(*main).pending.discarded());

    // The next switch commits again.
    choose(index(QStringLiteral("ZK3")));
    EXPECT_EQ(commits, before + 1);
}

TEST_F(PartSwitching, SelectionMadeByCodeDoesNotSwitchAndTheUsersNextChoiceIsHonoured)
{
    open(QStringLiteral("example-project.txt"));
    {
        const QSignalBlocker blocker(inside(*main).Combo1);
        inside(*main).Combo1->setCurrentIndex(index(QStringLiteral("ZK1")));
    }
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(commits, 0);

    // Nothing is left behind to swallow the user's next choice, made through the selector itself.
    {
        const QSignalBlocker blocker(inside(*main).Combo1);
        inside(*main).Combo1->setCurrentIndex(0);
    }
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    inside(*main).Combo1->setCurrentIndex(index(QStringLiteral("ZK2")));
    expectOpen(QStringLiteral("ZK2"), index(QStringLiteral("ZK2")));
    EXPECT_EQ(commits, 1);
}

TEST_F(PartSwitching, TypedKeysNeverReachTheSelectors)
{
    open(QStringLiteral("example-project.txt"));
    QTest::keyClick(inside(*main).Combo1, Qt::Key_Z, Qt::NoModifier);
    QTest::keyClick(inside(*main).Combo3->lineEdit(), Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(inside(*main).Combo1->currentIndex(), 0);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("工程概况"));
    EXPECT_EQ(commits, 0);
}

TEST_F(PartSwitching, OneShotTimersSetTheFieldSelectorAndSwitchThemselvesOff)
{
    const struct {
        const char* name;
        QTimer MainWindowContext::*timer;
        QString openPart;
        int selector;
        QString expected;
    } cases[] = {
        {"Timer4 on the sections", &MainWindowContext::Timer4, "工程地质剖面", 1, "工程地质剖面"},
        {"Timer4 elsewhere leaves the field", &MainWindowContext::Timer4, "ZK1", 0, "含水量"},
        {"Timer6", &MainWindowContext::Timer6, "ZK1", 0, "分层孔深"},
        {"Timer7 on the sections", &MainWindowContext::Timer7, "工程概况", 1, "工程地质剖面"},
        {"Timer7 elsewhere", &MainWindowContext::Timer7, "工程概况", 0, "工程概况"},
        {"Timer12", &MainWindowContext::Timer12, "ZK1", 0, "连续动力触探"},
    };
    for (const auto& c : cases) {
        stateOf(*main).savertfname = c.openPart;
        stateOf(*main).selectedpart = c.selector;
        {
            const QSignalBlocker blocker(inside(*main).Combo1);
            inside(*main).Combo1->setCurrentIndex(c.selector);
        }
        inside(*main).editingCore.showfield(QStringLiteral("含水量"));
        (inside(*main).*c.timer).start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(inside(*main).*c.timer).isActive(); }, 2000)) << c.name;
        EXPECT_EQ(inside(*main).Combo3->currentText(), c.expected) << c.name;
        EXPECT_FALSE((inside(*main).*c.timer).isActive()) << c.name;
    }
}

// A part switch commits the part it leaves in some forty steps of the progress bar, all within a few milliseconds.
// On the screen the bar is painted at the pace of a screen: the paints of many switches in a row are bounded by the
// time they took, not by their steps (once per step they were over 40 a switch), and the last state reaches the
// screen once the event loop runs.
TEST_F(PartSwitching, ShownWindowPaintsTheProgressBarAtThePaceOfAScreenNotAtEveryStep)
{
    useRealCommit();
    ASSERT_NO_FATAL_FAILURE(openShownOn(QStringLiteral("ZK2")));
    const int zk2 = index(QStringLiteral("ZK2"));
    const int zk3 = index(QStringLiteral("ZK3"));
    QCoreApplication::processEvents();

    const BarPaints paints(inside(*main).ProgressBar1);
    constexpr int switches = 20;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < switches; ++k)
        ASSERT_EQ(choose(k % 2 == 0 ? zk3 : zk2), SwitchResult::Switched);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(commits, switches + 1);
    EXPECT_LE(paints.shown.size(), elapsed / screenpaint::PaintPace::intervalMilliseconds + 2)
        << paints.shown.size() << " paints of the bar in " << switches << " switches of " << elapsed << " ms";

    QCoreApplication::processEvents();
    ASSERT_FALSE(paints.shown.isEmpty());
    EXPECT_EQ(paints.shown.last().first, 0); // the bar back at its start, as the last commit left it
    expectOpen(QStringLiteral("ZK2"), zk2);
}

// The commit of a part the user is leaving selects the lines it reads, as its refusals and its callers expect of
// it, but the editor is hidden then: the view's caret and scroll bar stay where the user left them, and no line of
// the page is laid out to place a caret nobody sees.
TEST_F(PartSwitching, TheCommitOfTheOutgoingPartLeavesTheViewsCaretScrollAndLayoutAlone)
{
    ASSERT_NO_FATAL_FAILURE(openShownOn(QStringLiteral("ZK2")));
    const int zk3 = index(QStringLiteral("ZK3"));

    RichTextBox& editor = inside(*main).RichTextBox1;
    QTextEdit* view = editor.view();
    ASSERT_NE(view, nullptr);
    auto laidOutBlocks = [&] {
        int n = 0;
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
            n += b.layout() && b.layout()->lineCount() > 0;
        return n;
    };
    struct Seen {
        int caret = -1;
        int scrolled = -1;
        int laidOut = -1;
        bool operator==(const Seen&) const = default;
    };
    Seen before;
    Seen after;
    int userCaret = -1;
    int committedSelection = -1;
    services->commit = [&] {
        ++commits;
        userCaret = editor.selStart();
        before = {view->textCursor().position(), view->verticalScrollBar()->value(), laidOutBlocks()};
        const CommitResult result = services->behind->commitcurrentblock();
        after = {view->textCursor().position(), view->verticalScrollBar()->value(), laidOutBlocks()};
        committedSelection = editor.selStart();
        return result;
    };
    ASSERT_EQ(choose(zk3), SwitchResult::Switched);
    ASSERT_GE(before.caret, 0) << "the commit did not run";
    EXPECT_NE(committedSelection, userCaret) << "the commit no longer selects what it read";
    EXPECT_EQ(after.caret, before.caret);
    EXPECT_EQ(after.scrolled, before.scrolled);
    EXPECT_EQ(after.laidOut, before.laidOut);
    expectOpen(QStringLiteral("ZK3"), zk3);
    EXPECT_EQ(editor.selStart(), 11); // the borehole number's line
    EXPECT_EQ(view->textCursor().position(), editor.toQtPosition(11));
}

// A long step still shows its progress: a step that falls due paints the bar at once, the quick ones after it are
// held, and the event loop paints the last of them.
TEST_F(PartSwitching, ShownWindowPaintsTheBarOfALongStepAsItMovesAndItsLastState)
{
    open(QStringLiteral("example-project.txt"));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QCoreApplication::processEvents();
    EditorSurface& surface = *workspaceOf(*main).surface;
    const BarPaints paints(inside(*main).ProgressBar1);

    surface.showProgress(0, 50);
    for (int value = 10; value <= 50; value += 10) {
        SCOPED_TRACE(value);
        QThread::msleep(screenpaint::PaintPace::intervalMilliseconds + 5);
        surface.showProgress(value, 50);
        ASSERT_FALSE(paints.shown.isEmpty());
        EXPECT_EQ(paints.shown.last(), std::make_pair(value, 50));
    }

    const qsizetype paintedSlowly = paints.shown.size();
    surface.showProgress(0, 160);
    for (int value = 10; value <= 160; value += 10)
        surface.showProgress(value, 160);
    EXPECT_LE(paints.shown.size(), paintedSlowly + 1);
    EXPECT_EQ(inside(*main).ProgressBar1->value(), 160);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.shown.last(), std::make_pair(160, 160));
}

} // namespace partswitchingtest
