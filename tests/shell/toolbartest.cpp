// The two toolbars of the main window, offscreen: every button's tooltip, picture, enabled state and the command a
// click on it runs (recorded instead of run); the buttons that depart from their menu commands; the palette button's
// three indicators; the focus staying in the editor; and a picture of the window with both toolbars kept for review.

#include "core/partnames.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "project/opening.h"
#include "project/sectioncache.h"
#include "testsupport/mainwindowaccess.h"
#include "shell/symbolpalette.h"
#include "shell/toolbartable.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/startedprogram.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QListWidget>
#include <QSignalBlocker>
#include <QIcon>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

namespace toolbartest {

using namespace project;

namespace {

using dialogs::Answer;

struct Expected {
    int index;
    int picture;
    const char16_t* tooltip;
    bool enabled;
    const char* command; // "" for none
};

// The buttons as users know them.
const Expected mainToolbar[] = {
    {1, 1, u"新建工程", true, "mnufilenew"},         {2, 2, u"打开工程", true, "mnufileopen"},
    {3, 3, u"保存工程", true, "mnufilesave"},        {4, 4, u"文字剪切", true, "mnueditcut"},
    {5, 5, u"文字复制", true, "mnueditcopy"},        {6, 6, u"文字粘贴", true, "mnueditpaste"},
    {7, 7, u"打印图件", true, "nmufileprint"},       {8, 8, u"图件预览", true, "munfilepreview"},
    {9, 9, u"撤消文字操作", false, ""},              {10, 10, u"重复文字操作", false, ""},
    {11, 11, u"帮助", true, "mnuhelpguarde"},         {12, 0, u"", false, ""},
    {13, 15, u"输入新孔", true, "mnuoptionnewzk"},   {14, 12, u"工程概况", true, "mnuoptiongk"},
    {15, 13, u"工程地质剖面图", true, "mnuoptionppt"}, {16, 33, u"整孔复制", true, "mnuoptioncopy"},
    {17, 14, u"钻孔概况", true, "mnuoptionzkgk"},    {18, 16, u"分层孔深", true, "mnuoptionks"},
    {19, 17, u"岩性描述", true, "mnuoptionyxms"},    {20, 18, u"状态密度", true, "mnuoptionztmd"},
    {21, 19, u"含水量", true, "mnuoptionhsl"},       {22, 20, u"容许承载力", true, "mnuoptionczl"},
    {23, 21, u"极限摩阻力", true, "mnuoptionmzl"},   {24, 22, u"分层号", true, "mnuoptionfch"},
    {25, 23, u"成因符号", true, "mnuoptioncyfh"},    {26, 24, u"原状样", true, "mnuoptionyzy"},
    {27, 25, u"扰动样", true, "mnuoptionldy"},       {28, 37, u"岩样", true, "rock"},
    {29, 26, u"标贯测试", true, "mnuoptionbg"},      {30, 27, u"重Ⅱ测试", true, "mnuoptionze"},
    {31, 38, u"连续动力触探", true, "lsdt"},
};

const Expected entryToolbar[] = {
    {1, 0, u"", false, ""},
    {2, 0, u"", false, ""},
    {3, 4, u"插入岩土层", true, "mnumodifyinsert"},
    {4, 5, u"删除岩土层", true, "mnumodifydelete"},
    {5, 6, u"剪切岩土层", false, ""},
    {6, 7, u"复制岩土层", false, ""},
    {7, 8, u"粘贴岩土层", false, ""},
    {8, 0, u"", true, ""},
    {9, 12, u"显示输入状态/钻孔列表", true, "mnueditlist"},
    {10, 10, u"钻孔上移", true, "mnueditup"},
    {11, 9, u"钻孔下移", true, "mnueditdown"},
    {12, 13, u"删除钻孔", true, "muneditdel"},
    {13, 0, u"", false, ""},
    {14, 14, u"插入工程地质剖面", true, "mnuinsertpmt"},
    {15, 15, u"全部删除工程地质剖面", true, "delallpmt"},
    {16, 0, u"", false, ""},
    {17, 17, u"插入连续动探数据", true, "insertdt"},
    {18, 16, u"删除连续动探数据", true, "deldt"},
    {19, 18, u"整列删除连续动探数据", true, "clearall"},
    {20, 0, u"", false, ""},
    {21, 20, u"清除辅助输入数据岩土名称", true, "clearyxm"},
    {22, 19, u"清除辅助输入数据岩性描述", true, "clearms"},
    {23, 21, u"录制辅助输入数据岩性", true, "record"},
    {24, 0, u"", false, ""},
    {25, 22, u"图件格式综合选项", true, "tjzhxx"},
    {26, 23, u"剖面图标题样式", true, "mnupmtstylesption"},
    {27, 24, u"剖面图分层号样式", true, "mnupmtfchstyle"},
    {28, 26, u"剖面图图面样式", true, "mnupmtstyle"},
    {29, 25, u"柱状图图面样式", true, "zztstyle"},
    {30, 27, u"岩土花纹编辑", true, "mnudatayxms"},
    {31, 30, u"符号输入", true, "fhsl"},
};

class Toolbars : public ::testing::Test {
protected:
    Toolbars()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    }

    void openExample()
    {
        const QString target = root.file(QStringLiteral("example-project.txt"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
        dialogs.clear();
    }
    void choose(const QString& part)
    {
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        ASSERT_EQ(inside(*main).state.savertfname, part);
    }
    QToolBar* bar(Toolbar which) const { return which == Toolbar::Main ? inside(*main).Toolbar1 : inside(*main).Toolbar2; }
    QWidget* buttonWidget(Toolbar which, int index) const
    {
        return bar(which)->widgetForAction(main->toolbarAction(which, index));
    }
    // A click on the button as the user makes it.
    void click(Toolbar which, int index)
    {
        QWidget* button = buttonWidget(which, index);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList boreholes() const { return inside(*main).parts.boreholeNumbers(); }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(Toolbars, EveryButtonShowsItsTooltipAndPictureAndRunsItsCommandWhenOffered)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QStringList recorded;
    inside(*main).toolbarcommand = [&](const ToolbarButton& button) { recorded << QString::fromLatin1(button.command); };

    const struct {
        Toolbar which;
        const Expected* rows;
        int count;
    } toolbars[] = {
        {Toolbar::Main, mainToolbar, int(std::size(mainToolbar))},
        {Toolbar::Entry, entryToolbar, int(std::size(entryToolbar))},
    };
    for (const auto& t : toolbars) {
        EXPECT_EQ(bar(t.which)->actions().size(), 31);
        for (int i = 0; i < t.count; ++i) {
            const Expected& e = t.rows[i];
            SCOPED_TRACE(QStringLiteral("toolbar %1 button %2").arg(int(t.which)).arg(e.index).toStdString());
            QAction* action = main->toolbarAction(t.which, e.index);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->toolTip(), QString::fromUtf16(e.tooltip));
            EXPECT_EQ(main->toolbarPicture(t.which, e.index), e.picture);
            EXPECT_EQ(action->icon().isNull(), e.picture == 0);

            // A command that is still to come is offered exactly while its menu item is; a command that does
            // nothing at all on the overview the window opens with is not offered there.
            const QString command = QString::fromLatin1(e.command);
            const PartKind open = inside(*main).editingCore.openPartKind();
            bool offered = e.enabled && MainWindowTestAccess::commands(*main).actsOn(command, open);
            if (command == QStringLiteral("mnuhelpguarde"))
                offered = main->menuItem(command)->isEnabled();
            EXPECT_EQ(action->isEnabled(), offered);
            EXPECT_EQ(buttonWidget(t.which, e.index)->focusPolicy(), Qt::NoFocus);

            recorded.clear();
            click(t.which, e.index);
            EXPECT_EQ(recorded, offered && !command.isEmpty() ? QStringList{command} : QStringList{});
            // Called directly, a disabled button or one without a command does nothing either.
            recorded.clear();
            if (t.which == Toolbar::Main)
                clickToolbarButton(*main, Toolbar::Main, e.index);
            else
                clickToolbarButton(*main, Toolbar::Entry, e.index);
            EXPECT_EQ(recorded, offered && !command.isEmpty() ? QStringList{command} : QStringList{});
        }
    }
    recorded.clear();
    clickToolbarButton(*main, Toolbar::Main, 0);
    clickToolbarButton(*main, Toolbar::Main, 32);
    clickToolbarButton(*main, Toolbar::Entry, -1);
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(Toolbars, AButtonWithoutPictureTakesThePlaceOfOneWithAPicture)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QSize pictureButton = buttonWidget(Toolbar::Main, 1)->size();
    ASSERT_GT(pictureButton.width(), 16);
    const struct {
        Toolbar which;
        int index;
    } blanks[] = {{Toolbar::Main, 12}, {Toolbar::Entry, 1},  {Toolbar::Entry, 2},  {Toolbar::Entry, 8},
                  {Toolbar::Entry, 13}, {Toolbar::Entry, 16}, {Toolbar::Entry, 20}, {Toolbar::Entry, 24}};
    for (const auto& b : blanks) {
        ASSERT_EQ(main->toolbarPicture(b.which, b.index), 0);
        QWidget* blank = buttonWidget(b.which, b.index);
        ASSERT_NE(blank, nullptr);
        EXPECT_TRUE(blank->isVisible());
        EXPECT_EQ(blank->size(), pictureButton) << int(b.which) << " " << b.index;
    }
    // Every other button has that size too, so the buttons of both toolbars stand in even columns.
    for (int index = 1; index <= 31; ++index) {
        EXPECT_EQ(buttonWidget(Toolbar::Main, index)->width(), pictureButton.width()) << index;
        EXPECT_EQ(buttonWidget(Toolbar::Entry, index)->width(), pictureButton.width()) << index;
    }
}

TEST_F(Toolbars, AButtonWhoseCommandIsStillToComeFollowsItsMenuItem)
{
    // The help button runs the operation guide's menu item; it is offered exactly while that item is.
    QAction* item = main->menuItem(QStringLiteral("mnuhelpguarde"));
    QAction* button = main->toolbarAction(Toolbar::Main, 11);
    const bool before = item->isEnabled();
    item->setEnabled(!before);
    EXPECT_EQ(button->isEnabled(), !before);
    item->setEnabled(before);
    EXPECT_EQ(button->isEnabled(), before);
}

TEST_F(Toolbars, EveryPictureIsDrawnAndNoTwoAreAlike)
{
    std::set<QByteArray> seen;
    // A sheet of every picture four times enlarged, a row per toolbar, kept for a person to look at.
    QImage sheet(38 * 68, 2 * 64, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    for (Toolbar which : {Toolbar::Main, Toolbar::Entry}) {
        for (int picture : toolbarPictures(which)) {
            const QString file = QStringLiteral(":/toolbarpictures/%1/%2.svg")
                                     .arg(which == Toolbar::Main ? "main" : "entry")
                                     .arg(picture, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(file.toStdString());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(seen.insert(f.readAll()).second) << "drawn twice";
            const QIcon icon(file);
            ASSERT_FALSE(icon.isNull());
            const QImage image = icon.pixmap(QSize(16, 15)).toImage();
            ASSERT_FALSE(image.isNull());
            QIcon(file).paint(&sheetPainter, QRect((picture - 1) * 68, (int(which) - 1) * 64, 64, 60));
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            EXPECT_GT(inked, 20) << "hardly anything drawn";
        }
    }
    sheetPainter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(MIRT_TEST_OUTPUT_DIR)));
    EXPECT_TRUE(sheet.save(QStringLiteral(MIRT_TEST_OUTPUT_DIR "/toolbar-pictures.png")));
    // The pictures the tables name: 30 of the main toolbar's, 25 of the entry toolbar's (the palette button two).
    EXPECT_EQ(toolbarPictures(Toolbar::Main).size(), 30u);
    EXPECT_EQ(toolbarPictures(Toolbar::Entry).size(), 25u);
}

TEST_F(Toolbars, NewProjectByTheButtonLeavesFullWidthParentheses)
{
    clickToolbarButton(*main, Toolbar::Main, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("MIRT Ramblet—新工程（未命名）"));
    main->menuItem(QStringLiteral("mnufilenew"))->trigger();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("MIRT Ramblet—新工程(未命名)"));

    // Cancelled at the question, the button leaves the project and its title alone.
    stateOf(*main).richtextbox1change = true;
    dialogs.answer(Answer::Cancel);
    clickToolbarButton(*main, Toolbar::Main, 1);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("MIRT Ramblet—新工程(未命名)文件已改变,是否保存")});
    EXPECT_EQ(main->windowTitle(), QStringLiteral("MIRT Ramblet—新工程(未命名)"));
    EXPECT_TRUE(inside(*main).state.richtextbox1change);
}

TEST_F(Toolbars, WholeBoreholeCopyByTheButton)
{
    openExample();
    // Over the overview the button does nothing; the menu item still settles a pending copy there.
    choose(QStringLiteral("工程概况"));
    const QString overview = inside(*main).RichTextBox1.text();
    const int partCount = inside(*main).parts.count();
    clickToolbarButton(*main, Toolbar::Main, 16);
    EXPECT_EQ(inside(*main).RichTextBox1.text(), overview) << "nothing ran";
    EXPECT_EQ(inside(*main).parts.count(), partCount) << "nothing ran";
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // A borehole whose commit is refused: the button's own message, and neither a copy nor a new borehole pending.
    choose(QStringLiteral("ZK1"));
    RichTextBox& editor = inside(*main).RichTextBox1;
    const testdoc::TextLines lines(editor.text());
    const int depthLine = lines.find(QStringLiteral("分层孔深：")) + 1;
    editor.select(lines.start(depthLine), lines.length(depthLine));
    editor.setSelText(QStringLiteral("abc"));
    stateOf(*main).pending.refuseNumber();
    clickToolbarButton(*main, Toolbar::Main, 16);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("原孔有错，取消复制！"));
    EXPECT_FALSE(stateOf(*main).pending.isCopy());
    EXPECT_FALSE(stateOf(*main).pending.numberPending());
    EXPECT_EQ(boreholes().size(), 10);

    // A sound borehole: its cache page is written and the copy waits for its number.
    editor.select(lines.start(depthLine), 3);
    editor.setSelText(lines.lines[depthLine]);
    dialogs.clear();
    QFile::remove(SectionCache::filePath(u"ZK1"));
    clickToolbarButton(*main, Toolbar::Main, 16);
    EXPECT_TRUE(QFileInfo(SectionCache::filePath(u"ZK1")).isFile());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("请输入复制后的新孔号！")});
    EXPECT_TRUE(stateOf(*main).pending.isCopy());
}

TEST_F(Toolbars, MoveUpByTheButtonActsOnTheOpenBoreholeWhateverTheFieldSelectorShows)
{
    openExample();
    choose(QStringLiteral("ZK2"));
    const QStringList order = boreholes();
    // A borehole is open, so the button moves it, also with the field selector on the sections' name.
    {
        const QSignalBlocker quiet(inside(*main).Combo3);
        inside(*main).Combo3->setEditText(QStringLiteral("工程地质剖面"));
    }
    clickToolbarButton(*main, Toolbar::Entry, 10);
    QStringList moved = order;
    moved.swapItemsAt(0, 1);
    EXPECT_EQ(boreholes(), moved);
    EXPECT_EQ(inside(*main).state.combo1listindex, 3);
    EXPECT_EQ(inside(*main).Combo1->currentText(), QStringLiteral("ZK2"));
    // The first borehole has none above it.
    clickToolbarButton(*main, Toolbar::Entry, 10);
    EXPECT_EQ(boreholes(), moved);
    // Nor does anything move while the overview is open: the button is not offered there.
    choose(QStringLiteral("工程概况"));
    EXPECT_FALSE(main->toolbarAction(Toolbar::Entry, 10)->isEnabled());
    clickToolbarButton(*main, Toolbar::Entry, 10);
    EXPECT_EQ(boreholes(), moved);
}

TEST_F(Toolbars, DeleteByTheButtonNeedsAnOpenBoreholeAndTheListShowingIt)
{
    openExample();
    const QStringList order = boreholes();

    // No borehole open: the button is not offered, and a click asks nothing.
    for (const QString& part : {partnames::overview(), partnames::sections(), partnames::newBorehole()}) {
        SCOPED_TRACE(part.toStdString());
        choose(part);
        EXPECT_FALSE(main->toolbarAction(Toolbar::Entry, 12)->isEnabled());
        clickToolbarButton(*main, Toolbar::Entry, 12);
        EXPECT_TRUE(dialogs.asked().isEmpty());
        EXPECT_EQ(boreholes(), order);
    }

    // The list hidden: only the focus goes to the editor.
    choose(QStringLiteral("ZK3"));
    EXPECT_TRUE(main->toolbarAction(Toolbar::Entry, 12)->isEnabled());
    inside(*main).List4->hide();
    clickToolbarButton(*main, Toolbar::Entry, 12);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(boreholes(), order);

    // The part selector showing another part does not change which borehole is open: the button acts on it, and
    // the user's cancel keeps it.
    inside(*main).List4->show();
    {
        const QSignalBlocker quiet(inside(*main).Combo1);
        inside(*main).Combo1->setCurrentIndex(0);
    }
    dialogs.answer(Answer::Cancel);
    clickToolbarButton(*main, Toolbar::Entry, 12);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(boreholes(), order);

    // The open borehole selected in the shown list: the command's question, then the deletion.
    dialogs.clear();
    dialogs.answer(Answer::Ok);
    clickToolbarButton(*main, Toolbar::Entry, 12);
    ASSERT_EQ(dialogs.asked().size(), 1);
    QStringList rest = order;
    rest.removeAll(QStringLiteral("ZK3"));
    EXPECT_EQ(boreholes(), rest);
}

TEST(ToolbarPalette, TheButtonsPictureTheMarkAndTheSettingStayInStep)
{
    StartedProgram program(StartedProgram::settingsWith({{35, "1"}}));
    MainWindow& main = program.main();
    QAction* mark = main.menuItem(QStringLiteral("fhsl"));
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    const std::vector<Step> steps = {
        {"start-up from the settings", [] {}, true},
        {"button hides", [&] { clickToolbarButton(main, Toolbar::Entry, 31); }, false},
        {"button shows", [&] { clickToolbarButton(main, Toolbar::Entry, 31); }, true},
        {"menu item hides", [&] { mark->trigger(); }, false},
        {"menu item shows", [&] { mark->trigger(); }, true},
        {"the palette's own close box", [&] { inside(main).Form13->close(); }, false},
        {"button shows again", [&] { clickToolbarButton(main, Toolbar::Entry, 31); }, true},
        {"button hides again", [&] { clickToolbarButton(main, Toolbar::Entry, 31); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(inside(main).Form13->isVisible(), step.shown);
        EXPECT_EQ(main.toolbarPicture(Toolbar::Entry, 31), step.shown ? 30 : 29);
        EXPECT_EQ(mark->isChecked(), step.shown);
        EXPECT_EQ(inside(main).settings.options.optsymbolpalette, step.shown ? 1 : 0);
    }
    // Where the mark and the picture disagree, the button goes by its picture and sets the mark to match.
    mark->setChecked(true);
    clickToolbarButton(main, Toolbar::Entry, 31);
    EXPECT_TRUE(inside(main).Form13->isVisible());
    EXPECT_TRUE(mark->isChecked());
    EXPECT_EQ(main.toolbarPicture(Toolbar::Entry, 31), 30);
}

TEST(ToolbarPalette, AStartWithThePaletteOffShowsTheHiddenPicture)
{
    StartedProgram program(StartedProgram::settingsWith({{35, "0"}}));
    EXPECT_FALSE(inside(program.main()).Form13->isVisible());
    EXPECT_EQ(program.main().toolbarPicture(Toolbar::Entry, 31), 29);
    EXPECT_FALSE(program.item("fhsl")->isChecked());
}

TEST(ToolbarFocus, ClickingAButtonLeavesTheFocusInTheEditorAndTheEditButtonsServeIt)
{
    StartedProgram program(StartedProgram::settingsWith({{35, "0"}}));
    MainWindow& main = program.main();
    main.activateWindow();
    inside(main).editorView->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside(main).editorView->hasFocus(); }, 2000));
    RichTextBox& editor = inside(main).RichTextBox1;
    editor.setSelStart(11);
    editor.setSelText(QStringLiteral("北区"));
    editor.select(11, 2);

    auto click = [&](int index) {
        QTest::mouseClick(inside(main).Toolbar1->widgetForAction(main.toolbarAction(Toolbar::Main, index)), Qt::LeftButton);
    };
    click(5); // copy
    EXPECT_TRUE(inside(main).editorView->hasFocus());
    EXPECT_TRUE(inside(main).editorpanel.richtextbox1gotfocus);
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, QStringLiteral("北区"));
    editor.setSelStart(13);
    click(6); // paste
    EXPECT_EQ(editor.text().mid(11, 4), QStringLiteral("北区北区"));
    editor.select(11, 2);
    const QString before = editor.text();
    click(4); // cut
    EXPECT_EQ(editor.text(), before.left(11) + before.mid(13));
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, QStringLiteral("北区"));
    EXPECT_TRUE(inside(main).editorView->hasFocus());

    // A field button over the overview does nothing.
    const int caret = editor.selStart();
    const QString field = inside(main).Combo3->currentText();
    click(18);
    EXPECT_EQ(editor.selStart(), caret);
    EXPECT_EQ(inside(main).Combo3->currentText(), field);
}

TEST(ToolbarReview, TheMainWindowWithBothToolbarsIsKeptAsAPicture)
{
    StartedProgram program(StartedProgram::settingsWith({{35, "0"}}));
    MainWindow& main = program.main();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QImage picture = main.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = QStringLiteral(MIRT_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/mainwindow-toolbars.png");
    ASSERT_TRUE(picture.save(file));
    // The toolbars are on it: each shows its buttons at the top of the window.
    EXPECT_GT(inside(main).Toolbar1->height(), 15);
    EXPECT_GT(inside(main).Toolbar2->height(), 15);
    EXPECT_TRUE(inside(main).Toolbar1->isVisible());
    EXPECT_TRUE(inside(main).Toolbar2->isVisible());
    EXPECT_LT(inside(main).Toolbar1->geometry().bottom(), inside(main).editorView->geometry().top());
}

TEST_F(Toolbars, OrdinaryButtonsRunTheirMenuCommands)
{
    openExample();
    choose(QStringLiteral("ZK1"));
    RichTextBox& editor = inside(*main).RichTextBox1;

    // A field button takes the caret to its field, as its menu item does.
    clickToolbarButton(*main, Toolbar::Main, 18);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("分层孔深"));
    const testdoc::TextLines lines(editor.text());
    EXPECT_EQ(editor.selStart(), lines.start(lines.find(QStringLiteral("分层孔深：")) + 1));

    // The layer insertion outside the depth field answers with the command's own message and inserts nothing.
    clickToolbarButton(*main, Toolbar::Main, 17);
    const QString before = editor.text();
    clickToolbarButton(*main, Toolbar::Entry, 3);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("岩土层操作，必须将光标移至（分层孔深：）处！")});
    EXPECT_EQ(editor.text(), before);

    // The borehole-list switch turns the mark of its menu item over, as the item itself does.
    QAction* listItem = main->menuItem(QStringLiteral("mnueditlist"));
    const bool shown = !inside(*main).List4->isHidden();
    clickToolbarButton(*main, Toolbar::Entry, 9);
    EXPECT_EQ(!inside(*main).List4->isHidden(), !shown);
    EXPECT_EQ(listItem->isChecked(), shown);
    clickToolbarButton(*main, Toolbar::Entry, 9);
    EXPECT_EQ(!inside(*main).List4->isHidden(), shown);
    EXPECT_EQ(listItem->isChecked(), !shown);

    // The sections button opens the sections, as its menu item does.
    clickToolbarButton(*main, Toolbar::Main, 15);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("工程地质剖面"));
}

} // namespace toolbartest
