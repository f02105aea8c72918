// What the window shows of a borehole is what 保存工程 writes and a reopen shows, in the main window with real keys
// and clicks, offscreen: a penetration series' depth lines are worked out by the program and take no typing (the
// status line says why), a new reading shows the depth the save gives it, and a value the save cannot keep as shown
// (a blow count that is a word, a sample or test below the hole's bottom, a series' start depth that is a word, a
// series starting or running below the bottom) is refused at the save with a message, the value selected and
// nothing lost.

#include "entry/phrasepanel.h"
#include "platform/richtextedit.h"
#include "platform/runtimerules.h"
#include "record/dptdepths.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "record/boreholeblock.h"
#include "testsupport/editorclick.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownmainwindow.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace shownassavedtest {

using namespace project;

namespace {

enum class Example { School, Penetration };

const QString depthLineRefused =
    QStringLiteral("连续动探的孔深由起始孔深和阵击贯入量算出，不能输入；击数请在孔深下面的行中输入。");
const QString lastDepthLineRefused =
    QStringLiteral("连续动探的孔深由起始孔深和阵击贯入量算出，不能输入；按End键再按回车键，在孔深下面增加一行击数。");
// Text dropped holding a line break, named as it reads.
QString lineBreakRefused(const QString& dragged)
{
    QString named = QString(dragged).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
    if (named.size() > 20) // a long text by its beginning
        named = named.left(20) + QStringLiteral("…");
    return QStringLiteral("拖放的“%1”含换行，不能放入：数据按行读取，每项数据占标签下的一行，换行会使下面各行错位。")
        .arg(named);
}
const QString trailingLineRefused = QStringLiteral("最后一项数据之后的空行不属于任何数据栏，不能在此输入。");
const QString labelRefused = QStringLiteral("红色标签不能修改，数据请在标签下面的行中输入。");

// Two editor texts alike, or the first line where they differ.
::testing::AssertionResult sameLines(const QString& shown, const QString& reopened)
{
    const testdoc::TextLines a(shown);
    const testdoc::TextLines b(reopened);
    for (qsizetype i = 0; i < std::max(a.lines.size(), b.lines.size()); ++i) {
        const QString x = a.lines.value(i, QStringLiteral("<none>"));
        const QString y = b.lines.value(i, QStringLiteral("<none>"));
        if (x != y)
            return ::testing::AssertionFailure() << "line " << i << ": shown \"" << x.toStdString()
                                                 << "\", reopened \"" << y.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

class ShownAsSaved : public ::testing::Test {
protected:
    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    RichTextEdit* view() { return inside(*main).editorView; }
    testdoc::TextLines lines() { return testdoc::TextLines(editor().text()); }
    QString status()
    {
        const QLabel* line = main->findChild<QLabel*>(QStringLiteral("statusLine"));
        return line ? line->text() : QStringLiteral("<no status line>");
    }

    static QString exampleFile(Example example)
    {
        return QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/")
               + (example == Example::School ? QStringLiteral("example-project.txt")
                                             : QStringLiteral("example-dpt-project.txt"));
    }

    // The example copied into the data root (`bytes` in its place when given), opened in a new window on `part`.
    void open(Example example, const QString& part, const QByteArray& bytes = {})
    {
        dialogs.clear();
        main = shownMainWindow();
        path = root.file(QStringLiteral("shown.txt"));
        QFile::remove(path);
        if (bytes.isEmpty()) {
            ASSERT_TRUE(QFile::copy(exampleFile(example), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        original = readBytes();
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        showPart(part);
        if (HasFatalFailure())
            return;
        view()->setFocus();
    }

    void showPart(const QString& part)
    {
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        ASSERT_EQ(inside(*main).state.savertfname, part);
    }

    QByteArray readBytes()
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<record::BoreholeBlock> savedRecord(const QString& part)
    {
        const std::optional<ProjectDocument> file = ProjectDocument::read(path);
        if (!file || !file->findRecord(part))
            return std::nullopt;
        return record::BoreholeBlock::fromLines(file->findRecord(part)->lines());
    }

    // What a new window shows of `part` of the saved file.
    QString reopened(const QString& part)
    {
        MainWindow* shown = main.release();
        auto again = shownMainWindow();
        EXPECT_EQ(inside(*again).editingCore.openproject(path), OpenResult::Opened);
        inside(*again).Combo1->setCurrentIndex(inside(*again).Combo1->findText(part));
        const QString text = inside(*again).RichTextBox1.text();
        again.reset();
        main.reset(shown);
        return text;
    }

    void save() { main->runCommand(QStringLiteral("mnufilesave")); }

    void clickAt(int position) { clickAtPosition(*view(), editor(), position, 2); }
    void clickAtEndOfLine(int line) { clickAt(lines().start(line) + lines().length(line)); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view(), k, modifiers);
        QTest::qWait(20);
    }
    // The line of the part's last value, above the empty line that ends the text.
    int lastValueLine() { return int(lines().lines.size()) - 2; }
    int firstDepthLine() { return lines().find(QStringLiteral("连续动探阵击击数：")) + 1; }
    int caretLine()
    {
        const testdoc::TextLines shown = lines();
        int line = 0;
        while (line + 1 < shown.starts.size() && shown.starts[line + 1] <= editor().selStart())
            ++line;
        return line;
    }

    // What the window shows of `part` is what a reopen shows; then 退出 asks nothing, and the window goes.
    void expectShownAsReopenedAndClose(const QString& part)
    {
        EXPECT_TRUE(sameLines(editor().text(), reopened(part)));
        exitAsksNothing();
        main.reset();
    }

    // 保存工程 says nothing and writes the file as it was; what the window shows is what a reopen shows.
    void expectSavedUnchangedAndClose(const QString& part)
    {
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(readBytes() == original);
        expectShownAsReopenedAndClose(part);
    }

    // 退出 asks nothing once everything shown is saved.
    void exitAsksNothing()
    {
        dialogs.clear();
        main->runCommand(QStringLiteral("mnufileexit"));
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    QString path;
    QByteArray original;
};

} // namespace

// A series' depth lines are worked out from its start depth and penetration; the record keeps only the blow counts.
// Typing, a phrase or Backspace there changes nothing, and the status line says why and what to press: on the last
// depth, which has no blow-count line under it yet, End then Enter makes one. The save writes the file as it was,
// and a reopen shows what the window shows.
TEST_F(ShownAsSaved, ASeriesDepthLineTakesNoTypingAndSaysWhy)
{
    struct Case {
        const char* name;
        Example example;
        const char* part;
        std::function<void()> input;
        QString status;
    };
    const auto ctrlEndLeftThen = [this](const std::function<void()>& then) {
        return [this, then] {
            key(Qt::Key_End, Qt::ControlModifier);
            key(Qt::Key_Left);
            then();
        };
    };
    const auto type5 = [this] { typeInto(view(), QStringLiteral("5")); };
    const std::vector<Case> cases = {
        {"Ctrl+End, Left, 5 in a series of the school example", Example::School, "ZK4", ctrlEndLeftThen(type5),
         lastDepthLineRefused},
        {"Ctrl+End, Left, Backspace", Example::School, "ZK4", ctrlEndLeftThen([this] { key(Qt::Key_Backspace); }),
         lastDepthLineRefused},
        {"a phrase put on a depth line inside the series", Example::School, "ZK4",
         [this] {
             clickAtEndOfLine(firstDepthLine() + 4);
             // The panel shows a phrase as a phrase file shows it: no edit of the panel's own.
             entry::showphrasetext(inside(*main).RichTextBox5, inside(*main).phrasepanel, QStringLiteral("粉质黏土\r\n"));
             inside(*main).RichTextBox5.select(0, 4);
             inside(*main).editorpanel.RICHTEXTBOX5copy = true;
             MainWindowTestAccess::Form_DblClick(*main);
         },
         depthLineRefused},
        {"a number typed on the series' first depth", Example::School, "ZK4",
         [this] {
             clickAtEndOfLine(firstDepthLine());
             typeInto(view(), QStringLiteral("7"));
         },
         depthLineRefused},
        {"Ctrl+End, Left, 5 in a dynamic penetration project", Example::Penetration, "DT1", ctrlEndLeftThen(type5),
         lastDepthLineRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.example, QString::fromUtf8(c.part));
        if (HasFatalFailure())
            return;
        const QString before = editor().text();
        EXPECT_EQ(status(), QString());

        c.input();
        EXPECT_TRUE(sameLines(editor().text(), before));
        EXPECT_EQ(status(), c.status);
        EXPECT_FALSE(inside(*main).editingCore.modified());

        expectSavedUnchangedAndClose(QString::fromUtf8(c.part));
    }
}

// Enter at the end of a series' last depth, whose count is still to be measured, then 30 Enter 31: the two readings
// stand at that depth and the next, as the save writes them and a reopen shows them.
TEST_F(ShownAsSaved, ReadingsEnteredAfterASeriesLastDepthStandAtTheDepthsTheSaveWrites)
{
    struct Case {
        const char* name;
        Example example;
        const char* part;
        QByteArray bottom; // the hole's bottom as the example has it, and deepened for the new readings
        QByteArray deeper;
    };
    const std::vector<Case> cases = {
        {"the school example's series", Example::School, "ZK4", {}, {}},
        // DT1's readings reach its bottom.
        {"a dynamic penetration project's series", Example::Penetration, "DT1", "\r\n7.20\r\n---2\r\n",
         "\r\n7.50\r\n---2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString part = QString::fromUtf8(c.part);
        QByteArray bytes;
        if (!c.bottom.isEmpty()) {
            QFile example(exampleFile(c.example));
            ASSERT_TRUE(example.open(QIODevice::ReadOnly));
            bytes = example.readAll();
            ASSERT_EQ(bytes.count(c.bottom), 1);
            bytes.replace(c.bottom, c.deeper);
        }
        open(c.example, part, bytes);
        if (HasFatalFailure())
            return;
        const QString lastDepth = lines().lines[lastValueLine()];
        const std::optional<record::BoreholeBlock> before = savedRecord(part);
        ASSERT_TRUE(before && !before->series.isEmpty());
        const record::PenetrationSeries& series = before->series.last();
        const int counted = int(series.blows.size());
        const auto depth = [&](int k) {
            return record::dptdepthtext(float(runtime::val(series.startDepth)), float(runtime::val(series.penetration)),
                                        k);
        };
        ASSERT_EQ(lastDepth, depth(counted));

        clickAtEndOfLine(lastValueLine());
        key(Qt::Key_Return);
        typeInto(view(), QStringLiteral("30"));
        key(Qt::Key_Return);
        typeInto(view(), QStringLiteral("31"));

        // Shown: 30 at the last depth, 31 at the next, and the depth still to be measured after them.
        const QStringList shown = lines().lines;
        ASSERT_GE(shown.size(), 6);
        EXPECT_EQ(shown.mid(shown.size() - 6),
                  (QStringList{lastDepth, QStringLiteral("30"), depth(counted + 1), QStringLiteral("31"),
                               depth(counted + 2), QString()}));

        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        const std::optional<record::BoreholeBlock> saved = savedRecord(part);
        ASSERT_TRUE(saved && !saved->series.isEmpty());
        const QStringList counts = series.blows + QStringList{QStringLiteral("30"), QStringLiteral("31")};
        EXPECT_EQ(saved->series.last().blows, counts);
        expectShownAsReopenedAndClose(part);
    }
}

// A series' head changed and saved at once, the caret never in the readings since: the depths shown are those the
// save gives the readings, as a reopen shows them.
TEST_F(ShownAsSaved, ASeriesHeadChangedJustBeforeTheSaveShowsTheDepthsItSaves)
{
    struct Case {
        const char* name;
        Example example;
        const char* part;
        const char* label; // of the head value changed
        const char* typed;
        const char* lastDepth; // the series' last depth, still to be measured, after the change
    };
    const std::vector<Case> cases = {
        {"start depth of the school example's series", Example::School, "ZK4", "起始孔深(m)：", "8.00", "10.00"},
        // DT1's readings reach its bottom (7.20 m): a longer penetration would take them below it.
        {"penetration of a dynamic penetration project's series", Example::Penetration, "DT1", "阵击贯入量(cm)：", "5",
         "3.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString part = QString::fromUtf8(c.part);
        open(c.example, part);
        if (HasFatalFailure())
            return;
        const int value = lines().find(QString::fromUtf8(c.label)) + 1;
        ASSERT_GT(value, 0);
        clickAtEndOfLine(value);
        editor().select(lines().start(value), lines().length(value));
        typeInto(view(), QString::fromUtf8(c.typed));

        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(lines().lines[lastValueLine()], QString::fromUtf8(c.lastDepth));
        expectShownAsReopenedAndClose(part);
    }
}

// A blow count typed as a word ("K8" on a new reading of a borehole without a series, its start typed first) is
// refused at the save with a message naming it, selected, the file as it was; typed as a number it is saved and
// shown alike.
TEST_F(ShownAsSaved, ABlowCountThatIsAWordIsRefusedAtTheSave)
{
    open(Example::School, QStringLiteral("ZK1"));
    if (HasFatalFailure())
        return;
    const int start = lines().find(QStringLiteral("起始孔深(m)：")) + 1;
    ASSERT_GT(start, 0);
    clickAtEndOfLine(start);
    typeInto(view(), QStringLiteral("0.00"));
    clickAtEndOfLine(lastValueLine());
    key(Qt::Key_Return);
    typeInto(view(), QStringLiteral("K8"));
    const QString typed = editor().text();
    const int at = typed.indexOf(QStringLiteral("\r\nK8\r\n"));
    ASSERT_GE(at, 0);
    const QString depth = testdoc::TextLines(typed.left(at)).lines.last();

    save();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("连续动探阵击击数——孔深%1m处的“K8”不是数字，击数必须输入数字值，请予更改！")
                              .arg(depth)});
    EXPECT_TRUE(readBytes() == original);
    EXPECT_EQ(editor().text(), typed); // nothing lost
    EXPECT_EQ(editor().selText(), QStringLiteral("K8"));
    EXPECT_TRUE(inside(*main).editingCore.modified());

    dialogs.clear();
    typeInto(view(), QStringLiteral("8"));
    save();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const std::optional<record::BoreholeBlock> saved = savedRecord(QStringLiteral("ZK1"));
    ASSERT_TRUE(saved && saved->series.size() == 1);
    EXPECT_EQ(saved->series[0].blows.last(), QStringLiteral("8"));
    EXPECT_TRUE(sameLines(editor().text(), reopened(QStringLiteral("ZK1"))));
    exitAsksNothing();
}

// A sample or test typed below the hole's bottom (ZK1 is 28.50 m deep) is refused at the save as a layer depth out
// of order is: the message names the value and the hole's depth, the value is selected, the file stays as it was.
// Corrected, it is saved as shown.
TEST_F(ShownAsSaved, ASampleOrTestBelowTheBottomIsRefusedAtTheSave)
{
    struct Case {
        const char* name;
        const char* label; // the first entry's label; its first depth is changed
        const char* typed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"undisturbed sample", "原状样样品编号及取样深度：", "30.00", "原状样取样位置——“30.00”超过孔深28.50m，请予更改！"},
        {"SPT test", "标贯击数、测试深度及杆长：", "28.60", "标贯测试位置——“28.60”超过孔深28.50m，请予更改！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QStringLiteral("ZK1"));
        if (HasFatalFailure())
            return;
        const int label = lines().find(QString::fromUtf8(c.label));
        ASSERT_GE(label, 0);
        const int depthLine = label + 2;
        clickAt(lines().start(depthLine));
        editor().select(lines().start(depthLine), lines().length(depthLine));
        typeInto(view(), QString::fromUtf8(c.typed));
        const QString typed = editor().text();

        save();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(readBytes() == original);
        EXPECT_EQ(editor().text(), typed);
        EXPECT_EQ(editor().selText(), QString::fromUtf8(c.typed));

        dialogs.clear();
        typeInto(view(), QStringLiteral("2.00"));
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        expectShownAsReopenedAndClose(QStringLiteral("ZK1"));
    }
}

// Typing that is not taken says why in the status line, and the next edit that is taken clears it.
TEST_F(ShownAsSaved, RefusedTypingSaysWhyInTheStatusLine)
{
    struct Case {
        const char* name;
        const char* part;
        std::function<void()> input;
        QString status;
    };
    const std::vector<Case> cases = {
        {"after Ctrl+End in a borehole", "ZK1",
         [this] {
             key(Qt::Key_End, Qt::ControlModifier);
             typeInto(view(), QStringLiteral("x"));
         },
         trailingLineRefused},
        {"after Ctrl+End in the sections", "工程地质剖面",
         [this] {
             key(Qt::Key_End, Qt::ControlModifier);
             typeInto(view(), QStringLiteral("x"));
         },
         trailingLineRefused},
        {"on a label", "ZK1",
         [this] {
             editor().setSelStart(lines().start(lines().find(QStringLiteral("钻孔编号："))) + 2);
             typeInto(view(), QStringLiteral("x"));
         },
         labelRefused},
        {"on a series' depth", "ZK4",
         [this] {
             clickAtEndOfLine(firstDepthLine() + 2);
             typeInto(view(), QStringLiteral("x"));
         },
         depthLineRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QString::fromUtf8(c.part));
        if (HasFatalFailure())
            return;
        const QString before = editor().text();
        c.input();
        EXPECT_EQ(editor().text(), before);
        EXPECT_EQ(status(), c.status);

        // Typed where a value goes, it is taken and the status line is clear again.
        clickAtEndOfLine(lines().find(QStringLiteral("钻孔编号：")) >= 0 ? lines().find(QStringLiteral("钻孔编号：")) + 1
                                                                        : 1);
        typeInto(view(), QStringLiteral("9"));
        EXPECT_NE(editor().text(), before);
        EXPECT_EQ(status(), QString());
        main.reset();
    }
}

// A series whose only reading was deleted keeps its first depth alone, with no blow-count line under it: the status
// line says that End then Enter makes that line, and so they do.
TEST_F(ShownAsSaved, ASeriesFirstDepthWithoutACountLineSaysHowToMakeOne)
{
    open(Example::School, QStringLiteral("ZK1"));
    if (HasFatalFailure())
        return;
    const int depth = firstDepthLine();
    ASSERT_EQ(depth + 2, lastValueLine()); // a series without a count: one empty reading and the next depth
    clickAtEndOfLine(depth);
    main->runCommand(QStringLiteral("deldt"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    ASSERT_EQ(depth, lastValueLine());

    clickAtEndOfLine(depth);
    const QString shown = lines().lines[depth];
    typeInto(view(), QStringLiteral("7"));
    EXPECT_EQ(lines().lines[depth], shown);
    EXPECT_EQ(status(), lastDepthLineRefused);

    key(Qt::Key_End);
    key(Qt::Key_Return);
    typeInto(view(), QStringLiteral("7"));
    EXPECT_EQ(lines().lines.mid(depth), (QStringList{shown, QStringLiteral("7"), QStringLiteral("0.10"), QString()}));
}

// A new borehole's series is worked out as a saved one's: its depth lines take no typing either.
TEST_F(ShownAsSaved, ANewBoreholesSeriesDepthLineTakesNoTyping)
{
    open(Example::School, QStringLiteral("ZK1"));
    if (HasFatalFailure())
        return;
    key(Qt::Key_F11);
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("输入新孔"));
    const int depth = firstDepthLine();
    ASSERT_GT(depth, 0);
    ASSERT_LT(depth + 1, lastValueLine()); // a blow-count line under it
    const QString before = editor().text();

    editor().setSelStart(lines().start(depth));
    typeInto(view(), QStringLiteral("5"));
    EXPECT_EQ(editor().text(), before);
    EXPECT_EQ(status(), depthLineRefused);
}

// Enter on a depth line that has its blow count under it goes on to that count and adds nothing: the readings, the
// file saved and a reopen stay as they were.
TEST_F(ShownAsSaved, EnterOnADepthLineAboveItsCountGoesToTheCount)
{
    open(Example::School, QStringLiteral("ZK4"));
    if (HasFatalFailure())
        return;
    const QString before = editor().text();
    for (const int depth : {firstDepthLine(), firstDepthLine() + 4}) {
        SCOPED_TRACE(depth);
        clickAtEndOfLine(depth);
        key(Qt::Key_Return);
        EXPECT_EQ(editor().text(), before);
        EXPECT_EQ(caretLine(), depth + 1);
    }
    save();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(readBytes() == original);
    expectShownAsReopenedAndClose(QStringLiteral("ZK4"));
}

// Text dragged onto a blow count: a line of text is taken and saved as shown; two lines would split the count's line
// and turn every count under it into a depth line, so they are refused, the status line says why, and nothing moves.
TEST_F(ShownAsSaved, TextDroppedOntoABlowCountIsSavedAsShownOrRefused)
{
    struct Case {
        const char* name;
        int first; // the first line dragged of the first sample: 0 its number, 1 its first depth
        int lines;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"a sample's number and depth", 0, 2, false},
        {"a sample's depth", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QStringLiteral("ZK4"));
        if (HasFatalFailure())
            return;
        const int sample = lines().find(QStringLiteral("原状样样品编号及取样深度：")) + 1 + c.first;
        ASSERT_GT(sample, c.first);
        const int count = firstDepthLine() + 3;
        ASSERT_FALSE(lines().lines[count].isEmpty());
        const QString before = editor().text();
        const int from = lines().start(sample);
        const int to = lines().start(sample + c.lines - 1) + lines().length(sample + c.lines - 1);
        const QString dragged = before.mid(from, to - from);
        editor().select(from, to - from);
        emit editor().oleStartDrag();

        EXPECT_EQ(editor().userMoveSelection(lines().start(count) + lines().length(count)), c.moved);
        if (!c.moved) {
            EXPECT_EQ(editor().text(), before);
            EXPECT_EQ(status(), lineBreakRefused(dragged));
            save();
            EXPECT_TRUE(readBytes() == original);
            main.reset();
            continue;
        }
        EXPECT_EQ(editor().selText(), dragged);
        EXPECT_TRUE(lines().lines[count].endsWith(dragged)) << lines().lines[count].toStdString();
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        expectShownAsReopenedAndClose(QStringLiteral("ZK4"));
    }
}

// A series' head the readings cannot stand at (a start depth that is a word, negative, blank or below the hole's
// bottom, ZK4 being 18.50 m deep; a penetration that is not a positive number), or readings added after the last
// depth until they run below the bottom, are refused at the save as a sample below the bottom is: the message names
// the value, the value is selected, the file stays as it was. Readings down to the bottom are saved.
TEST_F(ShownAsSaved, ASeriesWithAWordOrBelowTheBottomIsRefusedAtTheSave)
{
    const char* startLabel = "起始孔深(m)：";
    const char* penetrationLabel = "阵击贯入量(cm)：";
    struct Case {
        const char* name;
        const char* label;    // of the head value typed over
        const char* start;    // typed there
        QStringList readings; // typed after the series' last depth, each after Enter
        QString message;      // empty: saved
        const char* selected;
    };
    const std::vector<Case> cases = {
        {"start depth a word", startLabel, "abc", {},
         QStringLiteral("连续动探起始孔深——“abc”不是数字，必须输入数字值，请予更改！"), "abc"},
        {"start depth below the bottom", startLabel, "20.00", {},
         QStringLiteral("连续动探起始孔深——“20.00”超过孔深18.50m，请予更改！"), "20.00"},
        {"start depth negative", startLabel, "-1.00", {},
         QStringLiteral("连续动探起始孔深——“-1.00”不能为负数，请予更改！"), "-1.00"},
        {"start depth blank in a series with readings", startLabel, "", {},
         QStringLiteral("连续动探起始孔深——未输入，有击数的连续动探必须输入起始孔深，请予更改！"), ""},
        {"penetration negative", penetrationLabel, "-10", {},
         QStringLiteral("连续动探阵击贯入量——“-10”不是正数，必须输入大于0的数字值，请予更改！"), "-10"},
        {"penetration a word", penetrationLabel, "abc", {},
         QStringLiteral("连续动探阵击贯入量——“abc”不是正数，必须输入大于0的数字值，请予更改！"), "abc"},
        {"readings running below the bottom", startLabel, "16.50", {QStringLiteral("30"), QStringLiteral("31")},
         QStringLiteral("连续动探阵击击数——孔深18.50m至18.60m的“30”超过孔深18.50m，请予更改！"), "30"},
        {"readings down to the bottom", startLabel, "16.50", {}, QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QStringLiteral("ZK4"));
        if (HasFatalFailure())
            return;
        const int start = lines().find(QString::fromUtf8(c.label)) + 1;
        ASSERT_GT(start, 0);
        clickAtEndOfLine(start);
        editor().select(lines().start(start), lines().length(start));
        if (*c.start)
            typeInto(view(), QString::fromUtf8(c.start));
        else
            key(Qt::Key_Delete);
        ASSERT_EQ(lines().lines[start], QString::fromUtf8(c.start));
        for (const QString& reading : c.readings) {
            clickAtEndOfLine(lastValueLine());
            key(Qt::Key_Return);
            typeInto(view(), reading);
        }

        save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
            EXPECT_EQ(lines().lines[lastValueLine()], QStringLiteral("18.50"));
            expectShownAsReopenedAndClose(QStringLiteral("ZK4"));
            continue;
        }
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_TRUE(readBytes() == original);
        EXPECT_EQ(editor().selText(), QString::fromUtf8(c.selected));
        if (c.readings.isEmpty()) {
            EXPECT_EQ(caretLine(), start) << "the value refused is the one selected";
        }
        EXPECT_TRUE(inside(*main).editingCore.modified());
        main.reset();
    }
}

// A series' depth lines follow its start depth and penetration as soon as the caret leaves their line, by Enter, an
// arrow key or a click, also when the start was refused at a save and typed again: the readings are never typed
// against depths that are not saved. The save then writes what the window shows.
TEST_F(ShownAsSaved, ASeriesDepthLinesFollowItsHeadOnceItsLineIsLeft)
{
    struct Case {
        const char* name;
        const char* label;   // of the head value typed over
        const char* refused; // typed and saved first, refused; empty: none
        const char* typed;
        std::function<void()> leave;
        QStringList depths; // the first two depth lines after leaving
    };
    const std::vector<Case> cases = {
        {"a start refused below the bottom, typed again, Enter", "起始孔深(m)：", "20.00", "6.00",
         [this] { key(Qt::Key_Return); }, {QStringLiteral("6.00"), QStringLiteral("6.10")}},
        {"a start, Down", "起始孔深(m)：", "", "8.00", [this] { key(Qt::Key_Down); },
         {QStringLiteral("8.00"), QStringLiteral("8.10")}},
        {"a penetration, Down onto the start", "阵击贯入量(cm)：", "", "5", [this] { key(Qt::Key_Down); },
         {QStringLiteral("7.90"), QStringLiteral("7.95")}},
        {"a penetration, a click on the type", "阵击贯入量(cm)：", "", "5",
         [this] { clickAtEndOfLine(lines().find(QStringLiteral("连续动力触探类型：")) + 1); },
         {QStringLiteral("7.90"), QStringLiteral("7.95")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QStringLiteral("ZK4"));
        if (HasFatalFailure())
            return;
        const int value = lines().find(QString::fromUtf8(c.label)) + 1;
        ASSERT_GT(value, 0);
        auto typeOver = [&](const char* text) {
            clickAtEndOfLine(value);
            editor().select(lines().start(value), lines().length(value));
            typeInto(view(), QString::fromUtf8(text));
        };
        if (*c.refused) {
            typeOver(c.refused);
            clickAtEndOfLine(firstDepthLine() + 1); // into the readings: their depths follow the start
            ASSERT_EQ(lines().lines[firstDepthLine()], QString::fromUtf8(c.refused));
            save();
            ASSERT_EQ(dialogs.messages().size(), 1);
            ASSERT_EQ(editor().selText(), QString::fromUtf8(c.refused));
            dialogs.clear();
            typeInto(view(), QString::fromUtf8(c.typed));
        } else {
            typeOver(c.typed);
        }
        c.leave();
        EXPECT_EQ(lines().lines.mid(firstDepthLine(), 3), (QStringList{c.depths[0], lines().lines[firstDepthLine() + 1],
                                                                       c.depths[1]}));

        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        expectShownAsReopenedAndClose(QStringLiteral("ZK4"));
    }
}

// A series typed as the guide says, in the order the window takes it: the type and the penetration on their lines
// above the start; F9 puts the caret on the start depth while it is blank; Enter after the start goes to the first
// depth, worked out from it, Enter there to its blow count, and each count's Enter to the next. The save writes
// the counts at the depths shown.
TEST_F(ShownAsSaved, ASeriesTypedInTheOrderTheGuideGivesIsSavedAsShown)
{
    open(Example::School, QStringLiteral("ZK1"));
    if (HasFatalFailure())
        return;
    auto typeOn = [this](const char* label, const char* text) {
        const int value = lines().find(QString::fromUtf8(label)) + 1;
        ASSERT_GT(value, 0);
        clickAtEndOfLine(value);
        typeInto(view(), QString::fromUtf8(text));
    };
    typeOn("连续动力触探类型：", "重型");
    typeOn("阵击贯入量(cm)：", "10");
    const int start = lines().find(QStringLiteral("起始孔深(m)：")) + 1;
    ASSERT_TRUE(lines().lines[start].isEmpty());

    key(Qt::Key_F9);
    EXPECT_EQ(caretLine(), start);
    typeInto(view(), QStringLiteral("2.00"));
    key(Qt::Key_Return);
    const int depth = firstDepthLine();
    EXPECT_EQ(caretLine(), depth);
    EXPECT_EQ(lines().lines[depth], QStringLiteral("2.00"));
    key(Qt::Key_Return);
    EXPECT_EQ(caretLine(), depth + 1);
    typeInto(view(), QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(caretLine(), depth + 3);
    typeInto(view(), QStringLiteral("6"));
    EXPECT_EQ(lines().lines.mid(depth, 6), (QStringList{QStringLiteral("2.00"), QStringLiteral("5"),
                                                        QStringLiteral("2.10"), QStringLiteral("6"),
                                                        QStringLiteral("2.20"), QString()}));

    save();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const std::optional<record::BoreholeBlock> saved = savedRecord(QStringLiteral("ZK1"));
    ASSERT_TRUE(saved && saved->series.size() == 1);
    EXPECT_EQ(saved->series[0].type, QStringLiteral("重型"));
    EXPECT_EQ(saved->series[0].startDepth, QStringLiteral("2.00"));
    EXPECT_EQ(saved->series[0].blows, (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    expectShownAsReopenedAndClose(QStringLiteral("ZK1"));
}

// Text dragged with its line break, in any part: the overview, the sections, a borehole's header and its layers all
// keep each value on the line under its label, so the drop is refused as the pointer comes over its place, the
// status line names the text and says why, and the save writes the file as it was, the window showing it so.
TEST_F(ShownAsSaved, TextDraggedWithItsLineBreakIsRefusedInEveryPart)
{
    struct Case {
        const char* part;
        const char* fromLabel; // the value under this label is dragged with its line break
        int fromOffset;        // lines below the label
        const char* toLabel;   // onto the end of the value under this one
        int toOffset;
    };
    const Case cases[] = {
        {"工程概况", "平面图比例尺：", 1, "平面图图表号：", 1},
        {"工程地质剖面", "水平比例：", 1, "垂直比例：", 1},
        {"ZK1", "孔口高程：", 1, "开孔年份：", 1},
        {"ZK1", "岩性描述：", 2, "岩性描述：", 4},
        {"ZK4", "原状样样品编号及取样深度：", 1, "原状样样品编号及取样深度：", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " " + c.fromLabel);
        open(Example::School, QString::fromUtf8(c.part));
        if (HasFatalFailure())
            return;
        const int from = lines().find(QString::fromUtf8(c.fromLabel)) + c.fromOffset;
        const int to = lines().find(QString::fromUtf8(c.toLabel)) + c.toOffset;
        ASSERT_GE(from, c.fromOffset);
        ASSERT_GE(to, c.toOffset);
        const QString before = editor().text();
        ASSERT_FALSE(lines().lines[from].isEmpty());
        const QString dragged = lines().lines[from] + QStringLiteral("\r\n");
        editor().select(lines().start(from), int(dragged.size()));
        ASSERT_EQ(editor().selText(), dragged);
        emit editor().oleStartDrag();
        const int target = lines().start(to) + lines().length(to);

        // The pointer over the drop point, as the view asks while dragging: refused, and said why.
        EXPECT_FALSE(editor().userDragOver(target));
        EXPECT_EQ(status(), lineBreakRefused(dragged));
        EXPECT_FALSE(editor().userMoveSelection(target));
        EXPECT_EQ(editor().text(), before);
        EXPECT_EQ(status(), lineBreakRefused(dragged));

        expectSavedUnchangedAndClose(QString::fromUtf8(c.part));
    }
}

// What the save writes of the sections differs from what was typed where it works values out: a spacing is the
// distance between the collars, and a scale left below 10 is fitted. The sections open in the window show what the
// save wrote, as a reopen shows them.
TEST_F(ShownAsSaved, TheSectionsShowWhatTheSaveWrote)
{
    struct Case {
        const char* name;
        const char* label; // of the value typed over
        int nth;           // of the label's occurrences, from 0
        const char* typed;
    };
    const Case cases[] = {
        {"a borehole's spacing", "钻孔间距：", 1, "30.5"},
        {"a vertical scale below 10", "垂直比例：", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Example::School, QStringLiteral("工程地质剖面"));
        if (HasFatalFailure())
            return;
        int label = -1;
        for (int k = 0; k <= c.nth; ++k)
            label = lines().find(QString::fromUtf8(c.label), label + 1);
        ASSERT_GE(label, 0);
        const int value = label + 1;
        clickAtEndOfLine(value);
        editor().select(lines().start(value), lines().length(value));
        typeInto(view(), QString::fromUtf8(c.typed));
        ASSERT_EQ(lines().lines[value], QString::fromUtf8(c.typed));

        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_NE(lines().lines[value], QString::fromUtf8(c.typed)) << "the save works this value out";
        EXPECT_FALSE(inside(*main).editingCore.modified());
        expectShownAsReopenedAndClose(QStringLiteral("工程地质剖面"));
    }
}

// A file that already holds a value the commit refuses (a sample's depth or a series' start below the bottom, a
// negative start, a negative penetration) opens and shows it, and saved without a visit to that borehole it is
// written as it was; leaving the borehole asks for the value to be corrected, with the value selected.
TEST_F(ShownAsSaved, AFileHoldingAValueTheCommitRefusesStillOpens)
{
    struct Case {
        QByteArray held;
        QByteArray below;
        const char* borehole;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"ZK1-1\r\n1.70\r\n1.90\r\n", "ZK1-1\r\n30.00\r\n30.20\r\n", "ZK1", "30.00",
         "原状样取样位置——“30.00”超过孔深28.50m，请予更改！"},
        // 重型, the scale, the penetration, the start
        {"\xd6\xd8\xd0\xcd\r\n10\r\n10\r\n7.90\r\n", "\xd6\xd8\xd0\xcd\r\n10\r\n10\r\n20.00\r\n", "ZK4",
         "20.00", "连续动探起始孔深——“20.00”超过孔深18.50m，请予更改！"},
        {"\xd6\xd8\xd0\xcd\r\n10\r\n10\r\n7.90\r\n", "\xd6\xd8\xd0\xcd\r\n10\r\n10\r\n-1.00\r\n", "ZK4",
         "-1.00", "连续动探起始孔深——“-1.00”不能为负数，请予更改！"},
        {"\xd6\xd8\xd0\xcd\r\n10\r\n10\r\n7.90\r\n", "\xd6\xd8\xd0\xcd\r\n10\r\n-10\r\n7.90\r\n", "ZK4",
         "-10", "连续动探阵击贯入量——“-10”不是正数，必须输入大于0的数字值，请予更改！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QFile example(exampleFile(Example::School));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        QByteArray bytes = example.readAll();
        ASSERT_EQ(bytes.count(c.held), 1);
        bytes.replace(c.held, c.below);

        open(Example::School, QStringLiteral("工程概况"), bytes);
        if (HasFatalFailure())
            return;
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(readBytes() == bytes);

        showPart(QString::fromUtf8(c.borehole));
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_GE(lines().lines.indexOf(QString::fromUtf8(c.value)), 0);
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("工程概况")));
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(inside(*main).state.savertfname, QString::fromUtf8(c.borehole));
        EXPECT_EQ(editor().selText(), QString::fromUtf8(c.value));
        dialogs.clear();
    }
}

} // namespace shownassavedtest
