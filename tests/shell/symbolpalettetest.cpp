/*
 * Checks the symbol palette beside the main window. It checks the symbol each palette button
 * stands for, and whether start-up shows or hides the palette as the settings say. It checks how
 * the fhsl menu item and the palette's own close keep the palette's visibility, the item's check
 * mark and the stored option in step. It also checks that a button click types its symbol over the
 * editor's selection.
 */
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "shell/symbolpalette.h"
#include "testsupport/startedprogram.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

namespace symbolpalettetest {

namespace {

// The program started with the palette setting of line 35 (the default when empty).
struct Program : StartedProgram {
    // Only the given setting is passed through settingsWith; null passes an empty QString instead.
    explicit Program(const char* line35 = nullptr)
        : StartedProgram(line35 ? StartedProgram::settingsWith({{35, line35}}) : QString())
    {
    }
};

} // namespace

TEST(SymbolPalette, ButtonsFollowTheUsersOrder)
{
    const struct {
        int button;
        const char16_t* symbol;
    } cases[] = {{1, u"Ⅰ"}, {12, u"Ⅻ"}, {13, u"①"}, {22, u"⑩"}, {23, u"⑾"}, {24, u"⑿"},
                 {33, u"°"}, {36, u"‰"}, {37, u"α"}, {48, u"ο"}, {56, u"ω"}, {0, u""}, {57, u""}};
    // Buttons 0 and 57, one past each end of 1 to 56, give an empty string; the streamed button
    // number names a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(SymbolPalette::symbol(c.button), QString::fromUtf16(c.symbol)) << c.button;
}

TEST(SymbolPalette, StartUpShowsItAsTheSettingsSay)
{
    {
        // With no setting given, the palette shows and its menu item is checked.
        Program program;
        EXPECT_TRUE(inside(program.main()).Form13->isVisible());
        EXPECT_TRUE(program.main().menuItem(QStringLiteral("fhsl"))->isChecked());
    }
    {
        Program program("0");
        EXPECT_FALSE(inside(program.main()).Form13->isVisible());
        EXPECT_FALSE(program.main().menuItem(QStringLiteral("fhsl"))->isChecked());
    }
}

TEST(SymbolPalette, MenuItemShowsAndClosesItAndItsOwnCloseUnchecks)
{
    Program program("0");
    MainWindow& main = program.main();
    QAction* fhsl = main.menuItem(QStringLiteral("fhsl"));
    // Each trigger flips the palette, the check mark and the stored option together: 1 when shown,
    // 0 when hidden.
    fhsl->trigger();
    EXPECT_TRUE(inside(main).Form13->isVisible());
    EXPECT_TRUE(fhsl->isChecked());
    EXPECT_EQ(inside(main).settings.options.optsymbolpalette, 1);
    fhsl->trigger();
    EXPECT_FALSE(inside(main).Form13->isVisible());
    EXPECT_FALSE(fhsl->isChecked());
    EXPECT_EQ(inside(main).settings.options.optsymbolpalette, 0);

    // Shown again, then closed by the palette itself, so the mark and the option must follow that
    // close as well.
    fhsl->trigger();
    inside(main).Form13->close();
    EXPECT_FALSE(fhsl->isChecked());
    EXPECT_EQ(inside(main).settings.options.optsymbolpalette, 0);
}

TEST(SymbolPalette, ClickReplacesTheEditorsSelection)
{
    Program program;
    MainWindow& main = program.main();
    // Types abc at 11 and selects those three characters, so the click must replace them rather
    // than insert beside them.
    inside(main).RichTextBox1.setSelStart(11);
    inside(main).RichTextBox1.setSelText(QStringLiteral("abc"));
    inside(main).RichTextBox1.select(11, 3);
    inside(main).Form13->Toolbar3_ButtonClick(33);
    // Position 11 now holds the degree sign.
    EXPECT_EQ(inside(main).RichTextBox1.text().mid(11, 2), QStringLiteral("°") + inside(main).RichTextBox1.text().mid(12, 1));
    EXPECT_FALSE(inside(main).RichTextBox1.text().contains(QStringLiteral("abc")));
    // With nothing selected, the next symbol goes in at the caret, after the degree sign, leaving
    // the caret at 11 + 2 = 13 and the editor marked changed.
    inside(main).Form13->Toolbar3_ButtonClick(23);
    EXPECT_EQ(inside(main).RichTextBox1.text().mid(11, 2), QStringLiteral("°⑾"));
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), 13);
    EXPECT_TRUE(inside(main).state.richtextbox1change);
}

} // namespace symbolpalettetest
