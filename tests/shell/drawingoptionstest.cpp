// The 24 drawing switches, their menu marks and the boxes of the combined options `Form12`, both ways, and the
// section title and layer-number style dialogs, on the main window offscreen.

#include "cad/drawingoptionsdialog.h"
#include "settings/drawingoptionset.h"
#include "settings/settingsrecord.h"
#include "cad/sheetstyledialog.h"
#include "cad/styleoptionsdialog.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/mainwindowaccess.h"
#include "tests/shell/modaldialog.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace drawingoptionstest {

namespace {

// A fresh program per test. The install root is ensured before the window is built, and `window`,
// declared last, is destroyed before the scripted dialogs and the temporary root it uses.
struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    Program()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
    }
    MainWindow& main() { return *window; }
    // Menu actions are looked up by their object names, such as "tjzhxx" for the combined options
    // dialog.
    QAction* item(const char* name) { return main().menuItem(QString::fromLatin1(name)); }

    // Opens `menuItem`'s dialog, lets `act` work on it and closes it with its close box.
    template <typename Dialog>
    void withDialog(const char* menuItem, std::function<void(Dialog&)> act)
    {
        // `ran` is true only if the shown modal is a `Dialog`. A modal of another type is still
        // closed, so the trigger returns and the check after it fails.
        bool ran = false;
        // The callback must be registered before the trigger, because it is what closes the modal
        // that the trigger opens.
        whenModalShown([&](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            ran = dialog != nullptr;
            if (dialog)
                act(*dialog);
            // Closing with the close box, not OK or Cancel, shows what the dialog keeps without a
            // confirming button.
            w->close();
        });
        item(menuItem)->trigger();
        EXPECT_TRUE(ran) << menuItem;
    }
};

// Only mirrors that name a box in `Form12` are kept. Entries with no box are not drawing switches
// here.
std::vector<settings::FlagMirror> switches()
{
    std::vector<settings::FlagMirror> rows;
    for (const settings::FlagMirror& m : settings::flagMirrors())
        if (m.box)
            rows.push_back(m);
    return rows;
}

} // namespace

TEST(DrawingSwitches, MenuItemFlagAndBoxMoveTogetherBothWaysAndReachTheSettingsFile)
{
    const std::vector<settings::FlagMirror> rows = switches();
    // The count is pinned, so a mirror that gains or loses a box fails here before any row is
    // tried.
    ASSERT_EQ(rows.size(), 24u);
    Program p;
    MainWindow& main = p.main();
    // `Form12` does not exist until a switch or the options item creates it.
    EXPECT_FALSE(inside(main).Form12);
    for (const settings::FlagMirror& row : rows) {
        SCOPED_TRACE(row.menuItem);
        QAction* item = p.item(row.menuItem);
        // The flag is flipped three times: trigger, box click, trigger. For example, before 0
        // gives 1, then 0, then 1.
        const std::int16_t before = inside(main).settings.options.*row.flag;

        // The menu item: the flag follows the mark and the box follows, the dialog created hidden.
        item->trigger();
        const bool on = item->isChecked();
        // The flag follows the mark as 1 or 0, and the trigger must really change it.
        EXPECT_EQ(inside(main).settings.options.*row.flag, on ? 1 : 0);
        EXPECT_NE(inside(main).settings.options.*row.flag, before);
        // The trigger creates the dialog but does not show it. Its box already matches the mark.
        ASSERT_TRUE(inside(main).Form12);
        EXPECT_FALSE(inside(main).Form12->isVisible());
        EXPECT_EQ(inside(main).Form12->box(row.box)->isChecked(), on);

        // The box in the open dialog: flag and mark follow.
        p.withDialog<cad::DrawingOptionsDialog>("tjzhxx", [&](cad::DrawingOptionsDialog& d) {
            EXPECT_EQ(d.box(row.box)->isChecked(), on);
            // While the dialog is open, a click changes the flag and the menu mark at once, not
            // only on close.
            d.box(row.box)->click();
            EXPECT_EQ(inside(main).settings.options.*row.flag, on ? 0 : 1);
            EXPECT_EQ(item->isChecked(), !on);
        });
        // Closing clears `Form12`, so the next trigger creates a new hidden dialog.
        EXPECT_FALSE(inside(main).Form12);
        // After the menu flip and the box flip, flag and mark are back where they started.
        EXPECT_EQ(inside(main).settings.options.*row.flag, before);
        EXPECT_EQ(item->isChecked(), before == 1);

        // And once more through the menu, so that every switch ends changed.
        item->trigger();
        // The third flip leaves each switch opposite to `before`, and the save check below depends
        // on that.
        EXPECT_EQ(inside(main).Form12->box(row.box)->isChecked(), item->isChecked());
    }

    // A save writes what the switches hold.
    const settings::DrawingOptionSet changed = inside(main).settings.options;
    // The scripted answer gives the save dialog a file name inside the temporary root.
    p.dialogs.answerFile(p.root.file(QStringLiteral("p.txt")));
    main.runCommand(QStringLiteral("mnufilesave"));
    // The record is loaded back from the settings file, so this checks what the save wrote rather
    // than the copy in memory.
    EXPECT_EQ(settings::loadsettingsrecord().options, changed);
    // This holds only if each switch began at its `DrawingOptionSet` default, since the odd number
    // of flips leaves it changed.
    for (const settings::FlagMirror& row : rows)
        EXPECT_NE(changed.*row.flag, settings::DrawingOptionSet().*row.flag) << row.menuItem;
}

TEST(DrawingSwitches, OpeningTheCombinedOptionsChangesNothingAndItsFourLooseBoxesBindNothing)
{
    Program p;
    MainWindow& main = p.main();
    inside(main).settings.options.optsectioncurves = 0;
    inside(main).settings.options.optlogspt = 0;
    // Pushes the two zeroed flags to the menu marks before the dialog is opened.
    MainWindowTestAccess::mirrorDrawingOptions(main);
    const settings::DrawingOptionSet before = inside(main).settings.options;
    p.withDialog<cad::DrawingOptionsDialog>("tjzhxx", [&](cad::DrawingOptionsDialog& d) {
        // Opening the dialog and filling its boxes must write nothing back into the options.
        EXPECT_EQ(inside(main).settings.options, before);
        EXPECT_FALSE(d.Check(14)->isChecked());
        EXPECT_FALSE(d.Check(5)->isChecked());
        EXPECT_TRUE(d.Check(20)->isChecked());
        // Boxes 24 to 27 start unchecked, and clicking them changes no option.
        for (int n : {24, 25, 26, 27}) {
            EXPECT_FALSE(d.Check(n)->isChecked());
            d.Check(n)->click();
        }
        EXPECT_EQ(inside(main).settings.options, before);
    });
    EXPECT_TRUE(p.item("mnuautoczl")->isChecked());
    // After the dialog is closed and opened again, boxes 24 to 27 are unchecked once more, so the
    // clicks were not kept.
    p.withDialog<cad::DrawingOptionsDialog>("tjzhxx", [&](cad::DrawingOptionsDialog& d) {
        for (int n : {24, 25, 26, 27})
            EXPECT_FALSE(d.Check(n)->isChecked()) << n;
    });
}

TEST(DrawingSwitches, SingleHoleBoxFollowsTheLogStyleEvenInAHiddenDialog)
{
    Program p;
    MainWindow& main = p.main();
    // A switch creates the dialog hidden under log style 1.
    p.item("mnuzztbg")->trigger();
    ASSERT_TRUE(inside(main).Form12);
    EXPECT_TRUE(inside(main).Form12->Check(10)->isEnabled());
    EXPECT_FALSE(inside(main).Form12->Check(10)->isChecked());

    // The log style changes to a single-hole one while the dialog is hidden.
    inside(main).settings.options.logsheetstyle = 6;
    // Derives the options that depend on the log style from `logsheetstyle`. The mirror call then
    // pushes them to the marks and the existing dialog.
    cad::applyLogSheetStyleChoice(inside(main).settings.options);
    MainWindowTestAccess::mirrorDrawingOptions(main);
    p.withDialog<cad::DrawingOptionsDialog>("tjzhxx", [&](cad::DrawingOptionsDialog& d) {
        // The style changed while the dialog was hidden, yet the box shows it when the dialog
        // opens: checked and disabled.
        EXPECT_TRUE(d.Check(10)->isChecked());
        EXPECT_FALSE(d.Check(10)->isEnabled());
    });
    EXPECT_EQ(inside(main).settings.options.optlogsinglehole, 1);
    EXPECT_FALSE(p.item("mnuzztsingle")->isEnabled());

    // Back to a two-hole style: the box is offered again.
    inside(main).settings.options.logsheetstyle = 1;
    // Going back to style 1 clears single-hole output again and enables both the box and the item.
    cad::applyLogSheetStyleChoice(inside(main).settings.options);
    MainWindowTestAccess::mirrorDrawingOptions(main);
    p.withDialog<cad::DrawingOptionsDialog>("tjzhxx", [&](cad::DrawingOptionsDialog& d) {
        EXPECT_TRUE(d.Check(10)->isEnabled());
        EXPECT_FALSE(d.Check(10)->isChecked());
    });
}

TEST(StyleDialogs, OptionsShowAndSetTheTitleAndLayerNumberStyles)
{
    const struct {
        const char* item;
        std::int16_t settings::DrawingOptionSet::*style;
        int count;
    } cases[] = {
        {"mnupmtstylesption", &settings::DrawingOptionSet::sectiontitlestyle, 7},
        {"mnupmtfchstyle", &settings::DrawingOptionSet::layerlabelstyle, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Program p;
        MainWindow& main = p.main();
        // `value` counts from 1 and the options from 0. For example, value 3 leaves only
        // `Option[2]` checked.
        for (int value = 1; value <= c.count; ++value) {
            inside(main).settings.options.*c.style = std::int16_t(value);
            p.withDialog<cad::StyleOptionsDialog>(c.item, [&](cad::StyleOptionsDialog& d) {
                ASSERT_EQ(int(d.Option.size()), c.count);
                for (int k = 0; k < c.count; ++k)
                    EXPECT_EQ(d.Option[k]->isChecked(), k + 1 == value);
            });
            EXPECT_EQ(inside(main).settings.options.*c.style, value);
        }
        // Several clicks: the last one holds once the dialog is closed.
        p.withDialog<cad::StyleOptionsDialog>(c.item, [&](cad::StyleOptionsDialog& d) {
            // The style ends as the last click: for the section titles, `Option[6]` gives 7.
            d.Option[1]->click();
            d.Option[c.count - 1]->click();
            d.Option[c.count - 1]->click();
        });
        EXPECT_EQ(inside(main).settings.options.*c.style, c.count);
        // A damaged value selects nothing and stays.
        inside(main).settings.options.*c.style = 9;
        // 9 lies outside 1..count for both kinds, so no option is checked and the close keeps 9.
        p.withDialog<cad::StyleOptionsDialog>(c.item, [&](cad::StyleOptionsDialog& d) {
            for (QRadioButton* option : d.Option)
                EXPECT_FALSE(option->isChecked());
        });
        EXPECT_EQ(inside(main).settings.options.*c.style, 9);
    }
    // The captions are read statically, without opening a dialog.
    EXPECT_EQ(cad::StyleOptionsDialog::captions(cad::StyleOptionsDialog::Kind::SectionTitle)[0],
              QStringLiteral("   输入A              剖面图显示为 A—A'工程地质剖面图"));
    EXPECT_EQ(cad::StyleOptionsDialog::captions(cad::StyleOptionsDialog::Kind::LayerNumber)[5],
              QStringLiteral("输入1或1.1     剖面图显示为A或A-①"));
}

} // namespace drawingoptionstest
