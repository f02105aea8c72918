// The system configuration on temporary data roots: program checks, the library change between release roots
// with its question, the staged library copies, the start-up LISP with the comment marker and the DWF piece.

#include "cad/acadrelease.h"
#include "cad/cadcommands.h"
#include "cad/hatchlibrarystore.h"
#include "settings/settingsrecord.h"
#include "cad/startuplisp.h"
#include "cad/systemconfigdialog.h"
#include "platform/installroot.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace systemconfigtest {

using namespace cad;
using namespace settings;
using Answer = dialogs::Answer;

namespace {

bool touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString program(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    touch(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

struct Config {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir programs;
    SettingsRecord settings;
    QString r14;     // a program of the R14 root
    QString plainCad;   // a program of the 2007 root
    QString word, excel;

    Config()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        r14 = program(programs, QStringLiteral("R14\\acad.exe"));
        plainCad = program(programs, QStringLiteral("cad"));
        word = program(programs, QStringLiteral("writer"));
        excel = program(programs, QStringLiteral("calc"));
        // The support file of the 2007 class exists beside the programs; the R14 one does not.
        EXPECT_TRUE(touch(programs.filePath(QStringLiteral("support/acad2007.lsp")), QByteArray(500, 'o')));
        settings.acaddir = r14;
        settings.worddir = word;
        settings.exceldir = excel;
        settings.hatchlibraryname = QString::fromUtf16(standardLibraryName);
        settings.acadstartmode = QStringLiteral("VBA");
        // Drawings that tell the libraries apart.
        EXPECT_TRUE(touch(workingPatternFolder() + QStringLiteral("/working.dwg")));
        EXPECT_TRUE(touch(libraryFolder(QStringLiteral("AutoCAD2007")) + QStringLiteral("/岩土花纹/new-standard.dwg")));
    }
    QString libraryFolder(const QString& rootName, const QString& name = QString::fromUtf16(standardLibraryName))
    {
        return root.file(rootName) + QLatin1Char('/') + name;
    }
    // Runs OK with `acad` in the dialog and Shell mode chosen.
    int ok(const QString& acad, const QString& wordPath = {})
    {
        SystemConfigDialog dialog(settings, QStringLiteral("/p/project.txt"));
        dialog.Text1->setText(acad);
        if (!wordPath.isNull())
            dialog.Text2->setText(wordPath);
        dialog.Option2->setChecked(true);
        dialog.Command4_Click();
        return dialog.result();
    }
};

} // namespace

TEST(SystemConfig, SameRootAsksNothingInstallsTheLispWithTheMarkerAndWritesTheSettings)
{
    Config c;
    c.settings.acaddir = c.plainCad;
    const QString other = program(c.programs, QStringLiteral("cad2"));
    EXPECT_EQ(c.ok(other), QDialog::Accepted);
    EXPECT_TRUE(c.dialogs.asked().isEmpty());
    EXPECT_EQ(c.settings.acaddir, other);
    EXPECT_EQ(c.settings.acadstartmode, QStringLiteral("Shell"));
    EXPECT_EQ(fileBytes(c.programs.filePath(QStringLiteral("support/acad2007.lsp"))),
              composeStartupLisp(configurationStartText, other, 1, 1));
    EXPECT_EQ(fileBytes(c.programs.filePath(QStringLiteral("support/legacy/dwfout/dwfout.lsp"))),
              fileBytes(lispPiecesFolder() + QStringLiteral("dwfout.lsp")));
    EXPECT_EQ(loadsettingsrecord().acaddir, other);
    EXPECT_EQ(names(workingPatternFolder()), QStringList{QStringLiteral("working.dwg")});
}

TEST(SystemConfig, ChangingRootsAsksAboutTheWorkingLibrary)
{
    const struct {
        const char* name;
        Answer answer;
        const char16_t* library;
        bool createLibraryFolder;
        bool accepted;
        bool acadChanged;
        QStringList working;          // the working drawings afterwards
        QStringList storedInOldRoot;  // the drawings of the library under the old root afterwards
        const char16_t* libraryName;  // afterwards
        int messages;
    } cases[] = {
        {"yes: stored, then the new standard loaded", Answer::Yes, u"标准岩土花纹", true, true, true,
         {"new-standard.dwg"}, {"working.dwg"}, u"标准岩土花纹", 1},
        {"no: dropped, the new standard loaded", Answer::No, u"我的花纹", true, true, true, {"new-standard.dwg"}, {},
         u"标准岩土花纹", 1},
        {"cancel: nothing changes, the dialog stays", Answer::Cancel, u"我的花纹", true, false, false,
         {"working.dwg"}, {}, u"我的花纹", 1},
        {"yes for a library never saved", Answer::Yes, u"新建岩土花纹", true, false, false, {"working.dwg"}, {},
         u"新建岩土花纹", 2},
        {"yes without a name", Answer::Yes, u"", false, false, false, {"working.dwg"}, {}, u"", 2},
        {"yes, its folder missing: the working library stays", Answer::Yes, u"我的花纹", false, true, true,
         {"working.dwg"}, {}, u"我的花纹", 2},
        {"yes, a name that leaves the root", Answer::Yes, u"../../x", false, true, true, {"working.dwg"}, {},
         u"../../x", 2},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Config c;
        const QString name = QString::fromUtf16(t.library);
        c.settings.hatchlibraryname = name;
        if (t.createLibraryFolder) {
            ASSERT_TRUE(QDir().mkpath(c.libraryFolder(QStringLiteral("AutoCAD R14"), name) + QStringLiteral("/岩土花纹")));
        }
        const QString oldAcad = c.settings.acaddir;
        c.dialogs.answer(t.answer);

        EXPECT_EQ(c.ok(c.plainCad) == QDialog::Accepted, t.accepted);
        EXPECT_EQ(c.dialogs.messages().size(), t.messages);
        EXPECT_EQ(c.dialogs.messages().value(0), QStringLiteral("是否保存当前岩土花纹：") + name);
        EXPECT_EQ(c.settings.acaddir, t.acadChanged ? c.plainCad : oldAcad);
        EXPECT_EQ(names(workingPatternFolder()), t.working);
        EXPECT_EQ(c.settings.hatchlibraryname, QString::fromUtf16(t.libraryName));
        if (!name.isEmpty() && name != QLatin1String("../../x")) {
            EXPECT_EQ(names(c.libraryFolder(QStringLiteral("AutoCAD R14"), name) + QStringLiteral("/岩土花纹")),
                      t.storedInOldRoot);
        }
        EXPECT_FALSE(QFileInfo::exists(c.root.file(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(c.root.path()).filePath(QStringLiteral("../x"))));
        // The new root's standard library itself is untouched.
        EXPECT_EQ(names(c.libraryFolder(QStringLiteral("AutoCAD2007")) + QStringLiteral("/岩土花纹")),
                  QStringList{QStringLiteral("new-standard.dwg")});
        EXPECT_EQ(QFileInfo::exists(settingsRecordPath()), t.accepted);
    }
}

TEST(SystemConfig, ARootWithoutItsStandardLibraryIsReportedAndNothingIsSwapped)
{
    Config c;
    ASSERT_TRUE(QDir(c.libraryFolder(QStringLiteral("AutoCAD2007"))).removeRecursively());
    c.settings.hatchlibraryname = QStringLiteral("我的花纹");
    EXPECT_EQ(c.ok(c.plainCad), QDialog::Accepted);
    ASSERT_EQ(c.dialogs.messages().size(), 1);
    EXPECT_TRUE(c.dialogs.messages()[0].contains(QStringLiteral("没有标准岩土花纹")));
    EXPECT_EQ(names(workingPatternFolder()), QStringList{QStringLiteral("working.dwg")});
    EXPECT_EQ(c.settings.hatchlibraryname, QStringLiteral("我的花纹"));
    EXPECT_EQ(c.settings.acaddir, c.plainCad);
}

TEST(SystemConfig, AProgramThatCannotBeStartedIsRefusedWithItsMessageAndChangesNothing)
{
    Config c;
    const QString plain = c.programs.filePath(QStringLiteral("plain.txt"));
    touch(plain);
    const QString gone = c.programs.filePath(QStringLiteral("gone"));
    const QString wildcard = c.programs.filePath(QStringLiteral("wri*"));
    // The message of old, then the field, its path and why that is no program.
    const struct {
        const char* name;
        QString acad;
        QString word;
        QString message;
    } cases[] = {
        {"cad missing", gone, c.word, QStringLiteral("Autocad acad.exe路径配置错误！\nCAD程序路径“%1”不存在。").arg(gone)},
        {"cad a folder", c.programs.path(), c.word,
         QStringLiteral("Autocad acad.exe路径配置错误！\nCAD程序路径“%1”是文件夹，不是程序。").arg(c.programs.path())},
        {"word not executable", c.plainCad, plain,
         QStringLiteral("Microsoft Word.exe 路径配置错误！\n文字处理程序路径“%1”不是可以运行的程序。").arg(plain)},
        {"word with a wildcard", c.plainCad, wildcard,
         QStringLiteral("Microsoft Word.exe 路径配置错误！\n文字处理程序路径“%1”不存在。").arg(wildcard)},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        c.dialogs.clear();
        EXPECT_NE(c.ok(t.acad, t.word), QDialog::Accepted);
        EXPECT_EQ(c.dialogs.messages(), QStringList{t.message});
        EXPECT_EQ(c.settings.acaddir, c.r14);
        EXPECT_EQ(c.settings.worddir, c.word);
        EXPECT_EQ(c.settings.acadstartmode, QStringLiteral("VBA"));
        EXPECT_FALSE(QFileInfo::exists(settingsRecordPath()));
    }
}

// A machine without a CAD program: its path left empty is accepted as not installed, the word processor set, the
// settings saved; a drawing command then says that no CAD program is configured.
TEST(SystemConfig, AnEmptyCadPathMeansNotInstalledAndTheDrawingCommandsSaySo)
{
    Config c;
    c.settings.acaddir = c.plainCad; // same library root: nothing to swap
    const QString found = defaultProgram(ProgramKind::Word);
    const QString writer = found.isEmpty() ? c.word : found;
    EXPECT_EQ(c.ok(QString(), writer), QDialog::Accepted);
    EXPECT_TRUE(c.dialogs.messages().isEmpty()) << c.dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(c.settings.acaddir.isEmpty());
    EXPECT_EQ(c.settings.worddir, writer);
    EXPECT_EQ(loadsettingsrecord().worddir, writer);

    RecordingSurface surface;
    qint64 ReturnValue = 0;
    const CadContext cad{c.settings, surface, ReturnValue};
    for (const auto& command : {mnudatahwyl_Click, mnudatayxms_Click}) {
        c.dialogs.clear();
        command(cad);
        EXPECT_EQ(c.dialogs.messages(), QStringList{QString::fromUtf16(noCadProgramMessage)});
    }
}

TEST(HatchLibraryNames, OnlySinglePathComponentsNameALibrary)
{
    const struct {
        const char16_t* name;
        bool valid;
    } cases[] = {
        {u"标准岩土花纹", true}, {u"my lib", true}, {u"", false},     {u".", false},      {u"..", false},
        {u"a/b", false},         {u"..\\x", false}, {u"a*", false},  {u"a?", false},     {u" a", false},
        {u"a ", false},          {u"a\nb", false},  {u"a:b", false}, {u"\"a\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidLibraryName(QString::fromUtf16(c.name)), c.valid) << QString::fromUtf16(c.name).toStdString();
    EXPECT_TRUE(isUnsavedLibraryName(QString()));
    EXPECT_TRUE(isUnsavedLibraryName(QStringLiteral("  ")));
    EXPECT_TRUE(isUnsavedLibraryName(QStringLiteral("新建岩土花纹")));
    EXPECT_FALSE(isUnsavedLibraryName(QStringLiteral("标准岩土花纹")));
}

TEST(SystemConfig, TheLabelsAreShownWholeBesideTheirPaths)
{
    Config c;
    SystemConfigDialog dialog(c.settings, QStringLiteral("/p/project.txt"));
    const QLabel* labels[] = {dialog.Label1, dialog.Label2, dialog.Label3};
    const QLineEdit* paths[] = {dialog.Text1, dialog.Text2, dialog.Text3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]->text().toStdString());
        EXPECT_GE(labels[i]->width(), labels[i]->sizeHint().width());
        EXPECT_GE(labels[i]->height(), labels[i]->sizeHint().height());
        EXPECT_LE(labels[i]->geometry().right(), paths[i]->geometry().left());
        EXPECT_LE(dialog.Command1->geometry().right(), dialog.width());
    }
}

} // namespace systemconfigtest
