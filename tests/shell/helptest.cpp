// The Help menu: which guide lines are headings, the guide window with its headings beside the guide in the side
// panel, the phrases coming back when it closes, the introduction slideshow with pictures missing, the about
// window, and the shipped guide and pictures as their generators make them.

#include "entry/phrasepanel.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "settings/drawingoptionset.h"
#include "cad/styleoptionsdialog.h"
#include "shell/aboutwindow.h"
#include "shell/guide.h"
#include "shell/guidewindow.h"
#include "shell/layoutrule.h"
#include "testsupport/officecheck.h"
#include "testsupport/startedprogram.h"
#include "modaldialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace helptest {

using namespace entry;

namespace {

// This message is expected once, when the guide window closes and the phrase file cannot be read
// back into the panel.
const QString phrasesLost = QStringLiteral("辅助输入数据文件丢失，或文件太长！");

} // namespace

// A heading is recognised by its first two characters after ordinary blanks. So 十三 alone counts
// while 十四、 does not, and 10、 counts while 11、 does not. A single character is too short to match.
TEST(GuideHeadings, ALineIsAHeadingByItsFirstTwoCharactersAfterLeadingBlanks)
{
    const struct {
        const char16_t* line;
        bool heading;
    } cases[] = {
        {u"一、程序概述", true},
        {u"  一、程序概述", true},
        {u"十、图件", true},
        {u"十一、知识库", true},
        {u"十三", true},
        {u"十四、其他", false},
        {u"1、新建工程", true},
        {u"    9、最后一节", true},
        {u"10、第十节", true},
        {u"100 米以下", true}, // "10" is a prefix of its own
        {u"11、第十一节", false},
        {u"一 概述", false},
        {u"（1）列项", false},
        {u"1.1 小节", false},
        {u"正文一、二、三", false},
        {u"\u3000一、全角空格", false}, // only ordinary blanks are skipped
        {u"一", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guide::isheading(QString::fromUtf16(c.line)), c.heading) << QString::fromUtf16(c.line).toStdString();

    // Headings are listed whole, leading blanks kept, in their order.
    const QStringList lines = {QStringLiteral("标题"), QStringLiteral("  一、甲"), QStringLiteral("正文"),
                               QStringLiteral("1、乙"), QStringLiteral("11、丙"), QStringLiteral("100 丁")};
    // headings keeps only the lines isheading accepts, whole and in input order. 11、丙 drops out,
    // and 100 丁 stays through its 10 prefix.
    EXPECT_EQ(guide::headings(lines),
              (QStringList{QStringLiteral("  一、甲"), QStringLiteral("1、乙"), QStringLiteral("100 丁")}));
}

TEST(GuideHeadings, AreReadFromTheGuideFileAndNoneFromAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helptxt.txt"));
    // The text uses CRLF, and its last line has no line end. That last line is still read as a
    // heading, while 十四、丙 is not.
    ASSERT_TRUE(textfile::write(path, QStringLiteral("标题\r\n  一、甲\r\n正文\r\n  1、乙\r\n十四、丙\r\n2、丁")));
    EXPECT_EQ(guide::readheadings(path),
              (QStringList{QStringLiteral("  一、甲"), QStringLiteral("  1、乙"), QStringLiteral("2、丁")}));
    // A file that is not there gives an empty list rather than a failure.
    EXPECT_TRUE(guide::readheadings(dir.filePath(QStringLiteral("none.txt"))).isEmpty());
}

TEST(GuideHeadings, AreFoundInThePanelTextToTheEndOfTheirLine)
{
    const QString text = QStringLiteral("标题\r\n一、甲乙\r\n正文\r\n  1、乙");
    // headingline finds the heading in the text and widens the span to the end of its line. So 一、甲
    // selects the whole line 一、甲乙, while an absent or empty heading gives no span.
    const auto chapter = guide::headingline(text, QStringLiteral("一、甲"));
    ASSERT_TRUE(chapter);
    EXPECT_EQ(text.mid(chapter->start, chapter->length), QStringLiteral("一、甲乙"));
    const auto last = guide::headingline(text, QStringLiteral("  1、乙"));
    ASSERT_TRUE(last);
    EXPECT_EQ(text.mid(last->start, last->length), QStringLiteral("  1、乙"));
    EXPECT_FALSE(guide::headingline(text, QStringLiteral("二、丙")));
    EXPECT_FALSE(guide::headingline(text, QString()));
}

// listsize works in twips: the list is the window less 350 wide and 400 high. For example,
// 3600x5400 gives 3250x5000, and 401x401 gives 51x1. A side of 400 or less gives no size.
TEST(GuideWindowSize, TheListFollowsOnlyAWindowLargerThan400TwipsBothWays)
{
    const struct {
        QSize window;
        std::optional<QSize> list;
    } cases[] = {
        {QSize(3600, 5400), QSize(3250, 5000)},
        {QSize(401, 401), QSize(51, 1)},
        {QSize(300, 5400), std::nullopt},
        {QSize(400, 5400), std::nullopt},
        {QSize(3600, 400), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guide::listsize(c.window), c.list) << c.window.width() << "x" << c.window.height();
}

// nextslide asks the presence callback at most twice. With {1, 2, 4} and current 2, picture 3 is
// missing, so 1 is returned. With {2, 3} and current 3, both 4 and 1 are missing, giving no slide.
TEST(Slideshow, ForwardGoesToTheNextPictureOrOnceBackToTheFirstAndNeverSearchesOn)
{
    const struct {
        std::set<int> present;
        int current;
        std::optional<int> next;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, 1, 2},
        {{1, 2, 3, 4, 5, 6}, 5, 6},
        {{1, 2, 3, 4, 5, 6}, 6, 1}, // never beyond six
        {{1, 2, 3}, 3, 1},
        {{1, 2, 4}, 2, 1},          // a gap ends the show's round
        {{2, 3}, 1, 2},
        {{2, 3}, 3, std::nullopt},  // the first picture missing: nothing more to show
        {{}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        int asked = 0;
        const auto next = guide::nextslide(c.current, [&](int n) {
            ++asked;
            return c.present.count(n) > 0;
        });
        EXPECT_EQ(next, c.next) << c.current;
        EXPECT_LE(asked, 2);
    }
}

namespace {

// m is bound once the StartedProgram base is constructed. The helpers reach the side panel
// RichTextBox5 and the guide window Form4 through it.
struct HelpProgram : StartedProgram {
    using StartedProgram::StartedProgram;
    MainWindow& m = main();
    RichTextBox& panel() { return inside(m).RichTextBox5; }
    GuideWindow* openGuide()
    {
        m.menuItem(QStringLiteral("mnuhelpguarde"))->trigger();
        return inside(m).Form4;
    }
    // The row is scrolled into view first, because its visual rectangle lies inside the viewport,
    // and can be clicked, only while the item is shown.
    void clickHeading(GuideWindow& guide, int row)
    {
        QListWidget* list = guide.List1;
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    QString selectedLine() { return panel().selText(); }
};

// Reads the headings straight from the guide in the source data folder, so the window's list can
// be checked against the file.
QStringList shippedHeadings()
{
    return guide::readheadings(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt"));
}

} // namespace

TEST(GuideWindow, ShowsTheHeadingsBesideTheGuideAndAClickSelectsTheHeadingsLine)
{
    HelpProgram p;
    MainWindow& main = p.m;
    // Showing a field first puts the phrases in the panel, which the guide then replaces.
    // RICHTEXTBOX5load being false confirms the phrases were loaded.
    inside(main).editingCore.showfield(QStringLiteral("状态密度")); // the panel holds the phrases
    ASSERT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);

    GuideWindow* guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("操作指南"));
    EXPECT_EQ(guide->parentWidget(), &main);
    // While the guide is open, list5 is hidden and mnudatasave and Combo4 are disabled. The
    // closing tests below expect these to be undone.
    EXPECT_FALSE(inside(main).list5->isVisible());
    EXPECT_FALSE(main.menuItem(QStringLiteral("mnudatasave"))->isEnabled());
    EXPECT_FALSE(inside(main).Combo4->isEnabled());

    const QStringList headings = shippedHeadings();
    ASSERT_GE(headings.size(), 20);
    ASSERT_EQ(guide->List1->count(), headings.size());
    EXPECT_TRUE(p.panel().text().startsWith(QStringLiteral("MIRT 操作指南")));

    // Every heading is found at its own line, which is shown in bold; the list is in file order.
    for (int row = 0; row < headings.size(); ++row) {
        // Each click must select exactly the heading's line in the panel, in bold, with CRLF just
        // before it. A heading matched inside a body line would fail the last check.
        EXPECT_EQ(guide->List1->item(row)->text(), headings[row]);
        p.clickHeading(*guide, row);
        EXPECT_EQ(p.selectedLine(), headings[row]) << headings[row].toStdString();
        EXPECT_EQ(p.panel().selBold(), std::optional<bool>(true)) << headings[row].toStdString();
        const int start = p.panel().selStart();
        EXPECT_TRUE(start >= 2 && p.panel().text().mid(start - 2, 2) == QStringLiteral("\r\n"));
    }
    // The last heading was brought into view.
    EXPECT_GT(inside(main).panelView->verticalScrollBar()->value(), 0);
    // The window and the guide beside it are kept as pictures for a person to look at.
    const QString folder = QStringLiteral(MIRT_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    p.clickHeading(*guide, 1);
    EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/guide-panel.png")));
    EXPECT_TRUE(guide->grab().save(folder + QStringLiteral("/guide-window.png")));
    // A section heading keeps its leading blanks in the list and in the panel.
    EXPECT_TRUE(headings.contains(QStringLiteral("  1、新建工程")));

    // A heading the panel does not hold changes nothing.
    guide->List1->addItem(QStringLiteral("九、不在指南中"));
    // A known selection of 3 characters at 5 is set first, so an unchanged selection can be told
    // apart after the click on the added row.
    p.panel().select(5, 3);
    guide->List1_Click(guide->List1->count() - 1);
    EXPECT_EQ(p.panel().selStart(), 5);
    EXPECT_EQ(p.panel().selLength(), 3);

    // Opening the guide again brings the same window forward and reloads the guide without refilling the list.
    p.panel().setText(QStringLiteral("别的文字"));
    EXPECT_EQ(p.openGuide(), guide);
    EXPECT_EQ(guide->List1->count(), headings.size() + 1);
    EXPECT_TRUE(p.panel().text().startsWith(QStringLiteral("MIRT 操作指南")));
}

TEST(GuideWindow, TheToolbarsHelpButtonOpensIt)
{
    HelpProgram p;
    // Button 11 of the main toolbar is expected to open the guide window.
    clickToolbarButton(p.m, Toolbar::Main, 11);
    ASSERT_NE(inside(p.m).Form4, nullptr);
    EXPECT_TRUE(inside(p.m).Form4->isVisible());
}

TEST(GuideWindow, ClosingItPutsThePhrasesBackAndEnablesTheirCommands)
{
    HelpProgram p;
    MainWindow& main = p.m;
    const std::optional<QString> phrases = readphrasetext(systemphrasefile());
    ASSERT_TRUE(phrases);

    // On the sections part the section borehole picker comes back as well.
    main.menuItem(QStringLiteral("mnuoptionppt"))->trigger();
    ASSERT_EQ(inside(main).Combo3->currentText(), QStringLiteral("工程地质剖面"));
    ASSERT_TRUE(inside(main).list5->isVisible());

    GuideWindow* guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(inside(main).list5->isVisible());
    guide->close();
    // Events are processed after close before Form4 is expected to read null.
    QCoreApplication::processEvents();

    EXPECT_EQ(inside(main).Form4, nullptr);
    EXPECT_EQ(p.panel().text(), *phrases);
    EXPECT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_TRUE(p.panel().isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnudatasave"))->isEnabled());
    EXPECT_TRUE(inside(main).Combo4->isEnabled());
    EXPECT_TRUE(inside(main).list5->isVisible());
    // The phrases come back in 宋体 and not bold, unlike the guide headings selected earlier.
    p.panel().select(0, 1);
    EXPECT_EQ(p.panel().selFontName(), std::optional<QString>(QStringLiteral("宋体")));
    EXPECT_EQ(p.panel().selBold(), std::optional<bool>(false));
    EXPECT_TRUE(p.dialogs.messages().isEmpty());

    // A new guide window lists the headings afresh.
    guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->List1->count(), shippedHeadings().size());
}

TEST(GuideWindow, ClosingItWithoutThePhraseFileSaysSoAndTheNextFieldChangeFillsThePanel)
{
    HelpProgram p;
    MainWindow& main = p.m;
    GuideWindow* guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    const QString phraseFile = systemphrasefile();
    const QString kept = phraseFile + QStringLiteral(".kept");
    // The phrase file is moved aside after the guide opens and put back later, so only the close
    // finds it missing.
    ASSERT_TRUE(QFile::rename(phraseFile, kept));

    p.dialogs.answer(dialogs::Answer::Ok);
    guide->close();
    EXPECT_EQ(p.dialogs.messages(), QStringList{phrasesLost});
    // RICHTEXTBOX5load stays set when the phrases could not be loaded, while the commands are
    // enabled anyway. The next showfield then fills the panel and clears the flag.
    EXPECT_TRUE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnudatasave"))->isEnabled());
    EXPECT_TRUE(inside(main).Combo4->isEnabled());

    ASSERT_TRUE(QFile::rename(kept, phraseFile));
    inside(main).editingCore.showfield(QStringLiteral("含水量"));
    EXPECT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_EQ(p.panel().text(), *readphrasetext(phraseFile));
}

TEST(GuideWindow, TheListFollowsTheWindowOnlyWhileItIsLargeEnough)
{
    HelpProgram p;
    GuideWindow* guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    // Sizes are given in twips and converted with the window's dpi. Truncating to int can lose a
    // pixel, hence the tolerance of 2.
    const double perPixel = layoutrule::twipsPerPixel(guide->logicalDpiX());
    const auto pixels = [&](int twips) { return int(twips / perPixel); };

    guide->resize(pixels(3000), pixels(4500));
    QCoreApplication::processEvents();
    const QSize before = guide->List1->size();
    // The window's outer size counts, frame included.
    const QSize outer = guide->frameGeometry().size();
    // The list width is checked against the outer frame width less 350 twips, not against the
    // client width the window was resized to.
    EXPECT_NEAR(before.width(), pixels(int(outer.width() * perPixel) - 350), 2);
    // The list gives up the room its close button needs below it, inside the window.
    EXPECT_LE(before.height(), pixels(int(outer.height() * perPixel) - 400) + 2);
    const QRect button = guide->Command1->geometry();
    EXPECT_GT(button.top(), guide->List1->geometry().bottom());
    EXPECT_LE(button.bottom(), guide->height());
    EXPECT_EQ(guide->Command1->text(), QStringLiteral("关闭"));

    // 300 twips is under the 400 limit, so listsize gives nothing and the list keeps the size it
    // had.
    guide->resize(pixels(300), pixels(4500));
    QCoreApplication::processEvents();
    EXPECT_EQ(guide->List1->size(), before);
}

namespace {

// A program whose data root holds only the introduction pictures named.
struct SlideProgram : HelpProgram {
    // The callback given to HelpProgram removes each of slides 1 to 6 that is not in kept, so the
    // show meets exactly the gaps a case names.
    explicit SlideProgram(std::set<int> kept)
        : HelpProgram(QString(), [kept](const QString&) {
            for (int n = 1; n <= 6; ++n)
                if (!kept.count(n))
                    QFile::remove(guide::slidefile(n));
        })
    {
    }
    // Command1 moves forward and Command2 back; picindex holds the number of the picture shown.
    void forward() { QTest::mouseClick(inside(m).Command1, Qt::LeftButton); }
    void back() { QTest::mouseClick(inside(m).Command2, Qt::LeftButton); }
    int picture() const { return inside(m).editorpanel.picindex; }
    bool forwardOn() const { return inside(m).Command1->isEnabled(); }
    bool backOn() const { return inside(m).Command2->isEnabled(); }
};

} // namespace

TEST(Slideshow, AllSixPicturesForwardBackExitAndAgain)
{
    SlideProgram p({1, 2, 3, 4, 5, 6});
    MainWindow& main = p.m;
    // mnuhelpjj hides panelView and shows the three slideshow buttons, starting on picture 1 with
    // back disabled.
    main.menuItem(QStringLiteral("mnuhelpjj"))->trigger();
    EXPECT_FALSE(inside(main).panelView->isVisible());
    for (QPushButton* b : {inside(main).Command1, inside(main).Command2, inside(main).Command3})
        EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(inside(main).Image1->pixmap().isNull());
    EXPECT_EQ(p.picture(), 1);
    EXPECT_FALSE(p.backOn());
    EXPECT_TRUE(p.forwardOn());

    const QImage first = inside(main).Image1->pixmap().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(MIRT_TEST_OUTPUT_DIR)));
    EXPECT_TRUE(main.grab().save(QStringLiteral(MIRT_TEST_OUTPUT_DIR "/slideshow.png")));
    // With all six pictures present, forward steps through 2 to 6 and is disabled on 6, instead of
    // going round to 1 as it does when pictures are missing.
    for (int n = 2; n <= 6; ++n) {
        p.forward();
        EXPECT_EQ(p.picture(), n);
        EXPECT_TRUE(p.backOn());
    }
    EXPECT_FALSE(p.forwardOn());
    EXPECT_NE(inside(main).Image1->pixmap().toImage(), first);
    p.back();
    EXPECT_EQ(p.picture(), 5);
    EXPECT_TRUE(p.forwardOn());
    for (int n = 0; n < 5; ++n)
        p.back();
    EXPECT_EQ(p.picture(), 1);
    EXPECT_FALSE(p.backOn());

    // Command3 ends the show: its buttons are hidden, panelView comes back and List6 stays hidden.
    QTest::mouseClick(inside(main).Command3, Qt::LeftButton);
    for (QPushButton* b : {inside(main).Command1, inside(main).Command2, inside(main).Command3})
        EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(inside(main).panelView->isVisible());
    EXPECT_FALSE(inside(main).List6->isVisible());

    p.forward(); // hidden: nothing
    // Starting the show again begins at picture 1, with forward on and back off.
    main.menuItem(QStringLiteral("mnuhelpjj"))->trigger();
    EXPECT_EQ(p.picture(), 1);
    EXPECT_TRUE(p.forwardOn());
    EXPECT_FALSE(p.backOn());
}

TEST(Slideshow, WithPicturesMissingTheShowGoesRoundOnceAndNeverSearchesOn)
{
    // Traced: with {1, 2, 4, 5}, forward goes to 2, then to 1 because 3 is missing, then to 2.
    // With {2, 3}, the show opens on 1 without a picture and stays on 3 once it gets there.
    const struct {
        std::set<int> present;
        std::vector<int> afterEachForward; // picture shown after each forward click
        bool forwardOnAtEnd;
    } cases[] = {
        {{1, 2, 3}, {2, 3, 1, 2}, true},
        {{1, 2, 4, 5}, {2, 1, 2}, true},  // the gap at 3 sends the show back to 1
        {{2, 3}, {2, 3, 3}, false},       // no picture 1: after the last one the show stays
        {{}, {1}, false},                 // no picture at all
    };
    for (const auto& c : cases) {
        SlideProgram p(c.present);
        p.m.menuItem(QStringLiteral("mnuhelpjj"))->trigger();
        EXPECT_EQ(inside(p.m).Image1->pixmap().isNull(), !c.present.count(1));
        for (int expected : c.afterEachForward) {
            p.forward();
            EXPECT_EQ(p.picture(), expected);
            // Back is enabled exactly when the picture shown is not 1.
            EXPECT_EQ(p.backOn(), expected != 1);
        }
        EXPECT_EQ(p.forwardOn(), c.forwardOnAtEnd);
        QTest::mouseClick(inside(p.m).Command3, Qt::LeftButton);
        EXPECT_TRUE(inside(p.m).panelView->isVisible());
    }
}

TEST(AboutWindow, ShowsThePictureWithTheProgramsNameAndVersionModallyWithoutCaption)
{
    HelpProgram p;
    QString title = QStringLiteral("unset");
    QImage shown;
    bool modal = false;
    // The callback checks the modal window while it is up and closes it so trigger returns. The
    // title starts as unset, so an about window that never shows cannot pass the empty-title
    // check.
    whenModalShown([&](QWidget* w) {
        title = w->windowTitle();
        modal = w->isModal() && w->parentWidget() == nullptr && w->objectName() == QStringLiteral("Form9");
        if (auto* image = w->findChild<QLabel*>(QStringLiteral("Image1")))
            shown = image->pixmap().toImage();
        w->close();
    });
    p.m.menuItem(QStringLiteral("mnuhelpto"))->trigger();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(title.isEmpty());
    ASSERT_FALSE(shown.isNull());

    const QImage picture(AboutWindow::picturefile());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(shown.size(), picture.size());
    // Title and Version are read from text entries stored in the picture file, tying the picture
    // to the build's MIRT_VERSION.
    EXPECT_EQ(picture.text(QStringLiteral("Title")), QStringLiteral("MIRT"));
    EXPECT_EQ(picture.text(QStringLiteral("Version")), QStringLiteral(MIRT_VERSION));
}

TEST(ShippedGuide, AndPicturesAreWhatTheirGeneratorsMake)
{
    // Each generator runs with --check from the folder above the data source and must exit 0
    // within 60 seconds. Its standard output is printed on failure.
    for (const char* script : {"make_guide.py", "make_help_pictures.py"}) {
        QProcess generator;
        generator.setWorkingDirectory(QStringLiteral(MIRT_DATA_SOURCE_DIR "/.."));
        generator.start(QStringLiteral("python3"),
                        {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/") + QString::fromLatin1(script),
                         QStringLiteral("--check")});
        ASSERT_TRUE(generator.waitForFinished(60000));
        EXPECT_EQ(generator.exitCode(), 0) << script << ": " << generator.readAll().toStdString();
    }
    // Every slide from 1 to slidecount must load as an image from the shipped data folder.
    for (int n = 1; n <= guide::slidecount; ++n)
        EXPECT_FALSE(QImage(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/j%1.bmp").arg(n)).isNull()) << n;
}

namespace {

// The shipped guide's section on the penetration series; empty when the guide or the section is not there.
QString seriesSectionOfTheGuide()
{
    const std::optional<QString> guide = textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt"));
    if (!guide)
        return {};
    // Both searches start at the beginning of the guide, so 6、整孔复制 must come after 5、连续动力触探 for a
    // non-empty section.
    const qsizetype section = guide->indexOf(QStringLiteral("5、连续动力触探"));
    const qsizetype next = guide->indexOf(QStringLiteral("6、整孔复制"));
    return section > 0 && next > section ? guide->mid(section, next - section) : QString();
}

} // namespace

// The guide's section on the penetration series says how a reading is added, with the keys the status line names
// when a depth line is typed on, and what the commit refuses.
TEST(ShippedGuide, SaysHowAReadingOfASeriesIsAddedAndWhatTheCommitRefuses)
{
    const QString text = seriesSectionOfTheGuide();
    ASSERT_FALSE(text.isEmpty());
    for (const char* said : {"按End键再按回车键", "起始孔深未输入、不是数字、为负数或超过孔深", "阵击贯入量不是正数",
                             "超过孔深"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
}

// The same section says where F9 puts the caret and how a series is typed in the order the window takes it: the
// type and the penetration on their lines above the start depth, which F9 does not pass; then the start depth, where
// F9 stops while it is blank; Enter to the first depth, Enter to its blow count, one count after another.
TEST(ShippedGuide, SaysWhereF9PutsTheCaretAndTypesASeriesInTheWindowsOrder)
{
    const QString text = seriesSectionOfTheGuide();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("先输入动探类型、起始孔深")))
        << "F9 puts the caret on the start depth, below the type";
    // Each step is searched from just after the previous match, so the steps must appear in this
    // order. A missing step leaves the position unchanged, so the remaining steps are still
    // checked.
    qsizetype at = 0;
    for (const char* step : {"连续动力触探类型：", "阵击贯入量(cm)：", "F9", "起始孔深(m)：", "回车键", "第一个孔深",
                             "回车键", "击数"}) {
        const qsizetype found = text.indexOf(QString::fromUtf8(step), at);
        EXPECT_GE(found, 0) << step << " is not said after the step before it";
        if (found >= 0)
            at = found + 1;
    }
}

TEST(ShippedGuide, TheRichTextReadsInLibreOfficeWithEveryHeading)
{
    const QStringList texts = officeTexts({QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helprtf.rtf")});
    ASSERT_EQ(texts.size(), 1);
    const QString& text = texts[0];
    EXPECT_TRUE(text.contains(QStringLiteral("MIRT 操作指南")));
    // Headings are compared without their leading blanks.
    for (const QString& heading : shippedHeadings())
        EXPECT_TRUE(text.contains(heading.trimmed())) << heading.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("粉质黏土：褐黄色，含铁锰质结核")));
}

TEST(AboutWindow, NamesTheProgramAndItsVersionAsTextAndClosesByButtonEscapeOrClick)
{
    EXPECT_EQ(AboutWindow::nameandversion(), QStringLiteral("MIRT 版本 " MIRT_VERSION));
    // Each closer gets a fresh window. The Command1 button, Escape, a click on Image1 and a click
    // on Label1 must each hide it.
    const std::function<void(AboutWindow&)> closers[] = {
        [](AboutWindow& w) { QTest::mouseClick(w.Command1, Qt::LeftButton); },
        [](AboutWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](AboutWindow& w) { QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); },
        [](AboutWindow& w) { QTest::mouseClick(w.Label1, Qt::LeftButton); },
    };
    for (const auto& close : closers) {
        AboutWindow w;
        EXPECT_TRUE(w.Label1->text().contains(AboutWindow::nameandversion()));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        close(w);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(GuideWindow, AndTheStyleDialogsCloseWithAButtonOfTheirOwn)
{
    HelpProgram p;
    GuideWindow* guide = p.openGuide();
    ASSERT_NE(guide, nullptr);
    QTest::mouseClick(guide->Command1, Qt::LeftButton);
    // The test waits up to two seconds for Form4 to become null after the close button is clicked,
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(p.m).Form4.isNull(); }, 2000));

    // Both StyleOptionsDialog kinds must have a Command1 labelled 关闭 that hides the dialog.
    for (const auto kind : {cad::StyleOptionsDialog::Kind::SectionTitle, cad::StyleOptionsDialog::Kind::LayerNumber}) {
        settings::DrawingOptionSet options;
        cad::StyleOptionsDialog dialog(kind, options);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("关闭"));
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace helptest
