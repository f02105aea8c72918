// The sheet-style dialogs on their own: options change the style at once, OK composes the start-up LISP with both
// current styles and writes the settings file, every other way of closing puts the opening style back.

#include "cad/acadrelease.h"
#include "settings/settingsrecord.h"
#include "cad/sheetstyledialog.h"
#include "cad/startuplisp.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sheetstyledialogtest {

using namespace cad;
using namespace settings;
using Kind = SheetStyleDialog::Kind;

namespace {

struct StyleSetup {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir cadDir;
    SettingsRecord settings;
    QString support;

    StyleSetup()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        settings.acaddir = cadDir.filePath(QStringLiteral("librecad"));
        support = acadsupportfile(settings.acaddir);
        QDir().mkpath(QFileInfo(support).absolutePath());
        QFile file(support);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList settingsLines() const
    {
        return textfile::read(settingsRecordPath()).value_or(QString()).split(QStringLiteral("\r\n"));
    }
};

} // namespace

TEST(SheetStyleDialog, OkComposesBothCurrentStylesAndWritesTheSettings)
{
    const struct {
        Kind kind;
        int click;
        int section;
        int log;
    } cases[] = {
        {Kind::Section, 3, 3, 5},
        {Kind::Log, 2, 4, 2},
        // The style unchanged: OK still composes and writes.
        {Kind::Section, 4, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        StyleSetup s;
        s.settings.options.sectionsheetstyle = std::int16_t(c.kind == Kind::Section ? 4 : c.section);
        s.settings.options.logsheetstyle = std::int16_t(c.kind == Kind::Log ? 5 : c.log);
        SheetStyleDialog dialog(c.kind, s.settings, QStringLiteral("/p/project.txt"));
        dialog.Option[c.click - 1]->click();
        EXPECT_EQ(c.kind == Kind::Section ? s.settings.options.sectionsheetstyle : s.settings.options.logsheetstyle,
                  c.click);
        dialog.Command1->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.remembered(), c.click);
        EXPECT_EQ(s.settings.options.sectionsheetstyle, c.section);
        EXPECT_EQ(s.settings.options.logsheetstyle, c.log);
        EXPECT_EQ(fileBytes(s.support), composeStartupLisp({}, s.settings.acaddir, c.section, c.log));
        EXPECT_EQ(dialog.ProgressBar1->value(), 100);
        const QStringList lines = s.settingsLines();
        ASSERT_GE(lines.size(), 38);
        EXPECT_EQ(lines[0], QStringLiteral("/p/project.txt"));
        EXPECT_TRUE(lines.contains(QString::number(c.section)));
        EXPECT_TRUE(s.dialogs.messages().isEmpty());
    }
}

TEST(SheetStyleDialog, CancelAndEveryOtherCloseRestoreTheOpeningStyleAndWriteNothing)
{
    const struct {
        const char* how;
        std::function<void(SheetStyleDialog&)> close;
    } cases[] = {
        {"cancel", [](SheetStyleDialog& d) { d.Command2->click(); }},
        {"close box", [](SheetStyleDialog& d) { d.close(); }},
        {"escape", [](SheetStyleDialog& d) { d.reject(); }},
    };
    for (const auto& c : cases) {
        for (Kind kind : {Kind::Section, Kind::Log}) {
            SCOPED_TRACE(c.how);
            StyleSetup s;
            s.settings.options.sectionsheetstyle = 2;
            s.settings.options.logsheetstyle = 3;
            s.settings.options.optlogsinglehole = 1;
            SheetStyleDialog dialog(kind, s.settings, QStringLiteral("/p/project.txt"));
            dialog.show();
            EXPECT_TRUE(dialog.Option[kind == Kind::Section ? 1 : 2]->isChecked());
            dialog.Option[5]->click();
            dialog.Option[0]->click();
            c.close(dialog);
            EXPECT_EQ(s.settings.options.sectionsheetstyle, 2);
            EXPECT_EQ(s.settings.options.logsheetstyle, 3);
            EXPECT_EQ(s.settings.options.optlogsinglehole, 1);
            EXPECT_TRUE(fileBytes(s.support).isEmpty());
            EXPECT_FALSE(QFile::exists(settingsRecordPath()));
        }
    }
}

TEST(SheetStyleDialog, EveryStyleHasItsPreviewAndAMissingOneLeavesTheDialogUsable)
{
    StyleSetup s;
    for (Kind kind : {Kind::Section, Kind::Log}) {
        SheetStyleDialog dialog(kind, s.settings, QString());
        for (int n = 1; n <= 6; ++n) {
            dialog.Option[n - 1]->click();
            ASSERT_FALSE(dialog.Image1->pixmap().isNull()) << n;
            EXPECT_GT(dialog.Image1->pixmap().width(), 100);
        }
    }
    ASSERT_TRUE(QFile::remove(SheetStyleDialog::previewPath(Kind::Log, 4)));
    SheetStyleDialog dialog(Kind::Log, s.settings, QString());
    dialog.Option[3]->click();
    EXPECT_TRUE(dialog.Image1->pixmap().isNull());
    EXPECT_TRUE(dialog.Image1->text().contains(QStringLiteral("zzt4bmp.bmp")));
    dialog.Command1->click();
    EXPECT_EQ(s.settings.options.logsheetstyle, 4);
}

TEST(SheetStyleDialog, DamagedStyleSelectsNoOptionAndOkKeepsIt)
{
    StyleSetup s;
    s.settings.options.sectionsheetstyle = 9;
    SheetStyleDialog dialog(Kind::Section, s.settings, QString());
    for (QRadioButton* option : dialog.Option)
        EXPECT_FALSE(option->isChecked());
    EXPECT_TRUE(dialog.Image1->pixmap().isNull());
    dialog.Command1->click();
    EXPECT_EQ(s.settings.options.sectionsheetstyle, 9);
    // The missing section piece adds nothing; the others are joined.
    EXPECT_EQ(fileBytes(s.support), composeStartupLisp({}, s.settings.acaddir, 9, 1));
}

TEST(SheetStyleDialog, ASettingsFileThatCannotBeWrittenIsReported)
{
    StyleSetup s;
    // A folder where the settings file should be.
    ASSERT_TRUE(QDir().mkpath(settingsRecordPath()));
    SheetStyleDialog dialog(Kind::Section, s.settings, QString());
    dialog.Option[1]->click();
    dialog.Command1->click();
    ASSERT_EQ(s.dialogs.messages().size(), 1);
    EXPECT_TRUE(s.dialogs.messages()[0].startsWith(QStringLiteral("设置文件无法写入！")));
    EXPECT_EQ(s.settings.options.sectionsheetstyle, 2);
}

TEST(SheetStyleDialog, LogDialogWidensItsProgressBarWithThePicture)
{
    StyleSetup s;
    for (Kind kind : {Kind::Section, Kind::Log}) {
        SheetStyleDialog dialog(kind, s.settings, QString());
        dialog.show();
        const int barWidth = dialog.ProgressBar1->width();
        const int pictureWidth = dialog.Image1->width();
        dialog.resize(dialog.width() + 200, dialog.height() + 100);
        QApplication::processEvents();
        EXPECT_GT(dialog.Image1->width(), pictureWidth);
        if (kind == Kind::Log) {
            EXPECT_EQ(dialog.ProgressBar1->width(), dialog.Image1->width());
        } else {
            EXPECT_EQ(dialog.ProgressBar1->width(), barWidth);
        }
        EXPECT_EQ(dialog.ProgressBar1->y(), dialog.Image1->y() + dialog.Image1->height());
    }
}

} // namespace sheetstyledialogtest
