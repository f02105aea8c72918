// The drawing-format menu's sheet-style dialogs opened from the main window: the log dialog's OK ties single-hole
// output, its menu mark and the item's availability to the chosen style, and the settings file holds the result.

#include "cad/acadrelease.h"
#include "cad/hatchlibrarydialog.h"
#include "settings/settingsrecord.h"
#include "cad/sheetstyledialog.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/mainwindowaccess.h"
#include "tests/shell/modaldialog.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace drawingsettingstest {

namespace {

// `cadDir` is a temporary folder that stands as the CAD program's folder. Its support file is
// created empty, so a later non-empty file shows that something wrote to it.
struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir cadDir;
    std::unique_ptr<MainWindow> window;
    QString support;

    Program()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
        inside(main()).settings.acaddir = cadDir.filePath(QStringLiteral("librecad"));
        // The support file's path is derived from `acaddir`, so it has to be read after `acaddir`
        // is set.
        support = cad::acadsupportfile(inside(main()).settings.acaddir);
        QDir().mkpath(QFileInfo(support).absolutePath());
        QFile file(support);
        // Opening write-only creates the empty file. The `QFile` closes it when the constructor
        // ends.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MainWindow& main() { return *window; }
    QAction* item(const char* name) { return main().menuItem(QString::fromLatin1(name)); }

    // Opens the dialog of `menuItem`, clicks option `n` and then OK or Cancel.
    void choose(const char* menuItem, int n, bool ok)
    {
        // `n` counts from 1, so option 1 is `Option[0]`. `Command1` is OK and `Command2` is
        // Cancel.
        whenModalShown([n, ok](QWidget* w) {
            auto* dialog = qobject_cast<cad::SheetStyleDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->Option[n - 1]->click();
            (ok ? dialog->Command1 : dialog->Command2)->click();
        });
        item(menuItem)->trigger();
    }
};

} // namespace

TEST(SheetStyleMenus, LogStyleOkSetsSingleHoleOutputAsTheLayoutDemands)
{
    for (int style = 1; style <= 6; ++style) {
        for (int before : {0, 1}) {
            // Each case is traced as one number: 41 means style 4 with single-hole output on
            // before.
            SCOPED_TRACE(style * 10 + before);
            Program p;
            inside(p.main()).settings.options.optlogsinglehole = std::int16_t(before);
            MainWindowTestAccess::mirrorDrawingOptions(p.main());
            p.choose("zztstyle", style, true);

            // Even styles are single-hole. For style 4, output is 1, the item is checked and
            // disabled whatever `before` was. For style 3 it is 0, unchecked and enabled.
            const bool single = style % 2 == 0;
            EXPECT_EQ(inside(p.main()).settings.options.logsheetstyle, style);
            EXPECT_EQ(inside(p.main()).settings.options.optlogsinglehole, single ? 1 : 0);
            EXPECT_EQ(p.item("mnuzztsingle")->isChecked(), single);
            EXPECT_EQ(p.item("mnuzztsingle")->isEnabled(), !single);
            // OK saves the record to the settings file, read back here.
            const settings::SettingsRecord saved = settings::loadsettingsrecord();
            EXPECT_EQ(saved.options.logsheetstyle, style);
            EXPECT_EQ(saved.options.optlogsinglehole, single ? 1 : 0);
            // OK also writes the support file that the constructor created empty.
            EXPECT_FALSE(fileBytes(p.support).isEmpty());
        }
    }
}

TEST(SheetStyleMenus, CancelKeepsStyleSingleHoleOutputAndTheMenuItem)
{
    Program p;
    inside(p.main()).settings.options.optlogsinglehole = 1;
    MainWindowTestAccess::mirrorDrawingOptions(p.main());
    p.choose("zztstyle", 3, false);
    // Cancel keeps the fresh program's log style 1 and the single-hole state set above.
    EXPECT_EQ(inside(p.main()).settings.options.logsheetstyle, 1);
    EXPECT_EQ(inside(p.main()).settings.options.optlogsinglehole, 1);
    EXPECT_TRUE(p.item("mnuzztsingle")->isChecked());
    EXPECT_TRUE(p.item("mnuzztsingle")->isEnabled());
    // Cancel writes no settings file at all.
    EXPECT_FALSE(QFile::exists(settings::settingsRecordPath()));

    // The section dialog keeps its style 1 on Cancel and saves 5 only after OK.
    p.choose("mnupmtstyle", 5, false);
    EXPECT_EQ(inside(p.main()).settings.options.sectionsheetstyle, 1);
    p.choose("mnupmtstyle", 5, true);
    EXPECT_EQ(inside(p.main()).settings.options.sectionsheetstyle, 5);
    EXPECT_EQ(settings::loadsettingsrecord().options.sectionsheetstyle, 5);
}

TEST(HatchLibraryMenus, CurrentNameAndOneLibraryWindowForBothCommands)
{
    Program p;
    // A fresh root's library, never saved under a name, is said to be the shipped one.
    inside(p.main()).settings.hatchlibraryname.clear();
    p.item("mnudatacur")->trigger();
    EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("当前岩土花纹：程序自带的岩土花纹（未命名）")});
    p.dialogs.clear();
    inside(p.main()).settings.hatchlibraryname = QStringLiteral("甲");
    p.item("mnudatacur")->trigger();
    EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("当前岩土花纹：甲")});

    p.item("mnuhwdl")->trigger();
    ASSERT_TRUE(inside(p.main()).Form11);
    cad::HatchLibraryDialog* window = inside(p.main()).Form11;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("岩土花纹调入"));
    // The second command reuses the open `Form11` and changes only its title.
    p.item("mnudatahwwc")->trigger();
    EXPECT_EQ(inside(p.main()).Form11, window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("岩土花纹外存"));
    EXPECT_TRUE(window->Command1->isVisible());
    EXPECT_TRUE(window->Command3->isVisible());
    window->Command2->click();
    // The pointer clearing is polled for up to five seconds rather than checked right after the
    // click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(p.main()).Form11; }, 5000));
}

} // namespace drawingsettingstest
