// The hatch-pattern library window on a temporary data root: load and save as, their questions, and the refusals
// that keep every library whole.

#include "cad/acadrelease.h"
#include "cad/hatchlibrarydialog.h"
#include "cad/hatchlibrarystore.h"
#include "cad/soilnamelist.h"
#include "cad/startuplisp.h"
#include "settings/settingsrecord.h"
#include "platform/installroot.h"
#include "testsupport/fulldisk.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace hatchlibrarydialogtest {

using namespace cad;
using namespace settings;
using Answer = dialogs::Answer;

namespace {

// Creates any missing parent folders, then writes one byte. Returns true only when the file opened
// and exactly one byte was written; the mkpath result is ignored, so a failure there shows up as a
// failed open.
bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Plain file names only, sorted by name; subfolders are left out.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A data root whose working library holds working.dwg, plus three libraries under the library
// root: 甲 and Mine each hold a drawing and a copy of the working soil-name list, while 残缺 has a
// drawing but no list.
struct Libraries {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    SettingsRecord settings;
    QString libraryRoot;

    Libraries()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        settings.acaddir = QStringLiteral("/usr/bin/librecad");
        settings.hatchlibraryname = QString::fromUtf16(standardLibraryName);
        // Per the release tests, this is the data root followed by "/AutoCAD2007/" for
        // /usr/bin/librecad; the trailing slash is why library() can append a name directly.
        libraryRoot = acadlibraryroot(settings.acaddir);
        EXPECT_TRUE(touch(workingPatternFolder() + QStringLiteral("/working.dwg")));
        EXPECT_TRUE(touch(library(QStringLiteral("甲")) + QStringLiteral("/岩土花纹/jia.dwg")));
        EXPECT_TRUE(QFile::copy(workingSoilNameList(), library(QStringLiteral("甲")) + QStringLiteral("/标准岩土名称.txt")));
        EXPECT_TRUE(touch(library(QStringLiteral("Mine")) + QStringLiteral("/岩土花纹/mine.dwg")));
        EXPECT_TRUE(QFile::copy(workingSoilNameList(), library(QStringLiteral("Mine")) + QStringLiteral("/标准岩土名称.txt")));
        // A library without its list.
        EXPECT_TRUE(touch(library(QStringLiteral("残缺")) + QStringLiteral("/岩土花纹/half.dwg")));
    }
    // Plain concatenation with no check of the name.
    QString library(const QString& name) const { return libraryRoot + name; }
    QStringList drawings(const QString& name) const { return names(library(name) + QStringLiteral("/岩土花纹")); }
};

} // namespace

TEST(HatchLibraryWindow, LoadMakesAListedLibraryTheWorkingOne)
{
    // Reading the cases: Ok first stores the working library under the current name and then
    // loads; Cancel loads without storing. The never-saved marker and an empty name with Ok are
    // refused with a second message, and choosing the current name does nothing.
    const struct {
        const char* name;
        const char16_t* current;
        const char16_t* chosen;
        std::vector<Answer> answers;
        QStringList working;
        QStringList storedStandard; // the drawings of 标准岩土花纹 afterwards
        const char16_t* nameAfter;
        bool settingsWritten;
        int messages;
    } cases[] = {
        {"ok: the working library is saved first", u"标准岩土花纹", u"甲", {Answer::Ok}, {"jia.dwg"},
         {"working.dwg"}, u"甲", true, 1},
        {"cancel: loaded without saving", u"标准岩土花纹", u"甲", {Answer::Cancel}, {"jia.dwg"}, {}, u"甲", true, 1},
        {"the current name: nothing happens", u"甲", u"甲", {}, {"working.dwg"}, {}, u"甲", false, 0},
        {"ok while never saved: refused", u"新建岩土花纹", u"甲", {Answer::Ok}, {"working.dwg"}, {},
         u"新建岩土花纹", false, 2},
        {"ok without a name: refused", u"", u"甲", {Answer::Ok}, {"working.dwg"}, {}, u"", false, 2},
        {"an incomplete library is refused before anything changes", u"标准岩土花纹", u"残缺", {}, {"working.dwg"},
         {}, u"标准岩土花纹", false, 1},
        {"other letter case is another name", u"mine", u"Mine", {Answer::Cancel}, {"mine.dwg"}, {}, u"Mine", true, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Libraries l;
        l.settings.hatchlibraryname = QString::fromUtf16(t.current);
        for (Answer a : t.answers)
            l.dialogs.answer(a);
        // QPointer because the dialog may be destroyed when it closes; deleting through data() is
        // then a delete of null.
        QPointer<HatchLibraryDialog> dialog = new HatchLibraryDialog(l.settings, QString());
        dialog->openForLoading();
        EXPECT_FALSE(dialog->Text1->isEnabled());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("岩土花纹调入"));
        const QList<QListWidgetItem*> found = dialog->List1->findItems(QString::fromUtf16(t.chosen), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog->List1->setCurrentItem(found[0]);
        dialog->Command1_Click();
        // Lets any deferred close or deletion take place before the window's state is checked.
        QApplication::processEvents();
        // Only a refused choice leaves the window open for another one.
        EXPECT_EQ(dialog.isNull() || !dialog->isVisible(), QString::fromUtf16(t.chosen) != QStringLiteral("残缺"));
        delete dialog.data();

        EXPECT_EQ(names(workingPatternFolder()), t.working);
        EXPECT_EQ(l.drawings(QString::fromUtf16(standardLibraryName)), t.storedStandard);
        EXPECT_EQ(l.settings.hatchlibraryname, QString::fromUtf16(t.nameAfter));
        // The settings file is written only when a load changed the library name.
        EXPECT_EQ(QFileInfo::exists(settingsRecordPath()), t.settingsWritten);
        if (t.settingsWritten) {
            EXPECT_EQ(loadsettingsrecord().hatchlibraryname, QString::fromUtf16(t.nameAfter));
        }
        EXPECT_EQ(l.dialogs.messages().size(), t.messages);
        // The library loaded from is left as it was.
        EXPECT_EQ(l.drawings(QStringLiteral("甲")), QStringList{QStringLiteral("jia.dwg")});
    }
}

TEST(HatchLibraryWindow, SaveAsStoresTheWorkingLibraryUnderAName)
{
    // Reading the cases: the typed name is matched against listed names after trimming and
    // regardless of letter case, so " mine " finds Mine. The overwrite question quotes the typed
    // text untouched, followed by two spaces. Cancel keeps the old library but still closes the
    // window.
    const struct {
        const char* name;
        const char16_t* typed;
        std::vector<Answer> answers;
        const char16_t* folder;       // the library folder checked afterwards
        QStringList drawings;         // its drawings afterwards
        QStringList messages;
        bool closed;
    } cases[] = {
        {"a new name", u"乙", {}, u"乙", {"working.dwg"}, {}, true},
        {"a listed name in other case, overwritten", u" mine ", {Answer::Ok}, u"Mine", {"working.dwg"},
         {" mine   岩土花纹已存在，是否覆盖？"}, true},
        {"a listed name, not overwritten", u"甲", {Answer::Cancel}, u"甲", {"jia.dwg"},
         {"甲  岩土花纹已存在，是否覆盖？"}, true},
        {"no name", u"  ", {}, u"甲", {"jia.dwg"}, {"请取名保存"}, false},
        {"the never-saved marker", u"新建岩土花纹", {}, u"甲", {"jia.dwg"}, {"请取名保存"}, false},
        {"a name that leaves the root", u"..\\x", {}, u"甲", {"jia.dwg"}, {"岩土花纹名称不能用作文件夹名：..\\x"}, false},
        {"a name with a separator", u"a/b", {}, u"甲", {"jia.dwg"}, {"岩土花纹名称不能用作文件夹名：a/b"}, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Libraries l;
        for (Answer a : t.answers)
            l.dialogs.answer(a);
        // The library folders present before the save-as; after a refusal the test expects exactly
        // this list, with nothing created.
        const QStringList before = QDir(l.libraryRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QPointer<HatchLibraryDialog> dialog = new HatchLibraryDialog(l.settings, QString());
        dialog->openForSavingAs();
        EXPECT_TRUE(dialog->Text1->isEnabled());
        dialog->Text1->setText(QString::fromUtf16(t.typed));
        dialog->Command3_Click();
        QApplication::processEvents();
        EXPECT_EQ(dialog.isNull() || !dialog->isVisible(), t.closed);
        delete dialog.data();

        EXPECT_EQ(l.dialogs.messages(), t.messages);
        EXPECT_EQ(l.drawings(QString::fromUtf16(t.folder)), t.drawings);
        // A save-as names no library: the current name and the settings file stay.
        EXPECT_EQ(l.settings.hatchlibraryname, QString::fromUtf16(standardLibraryName));
        // A save-as does not change the current library name, so the settings file is never
        // written.
        EXPECT_FALSE(QFileInfo::exists(settingsRecordPath()));
        EXPECT_EQ(names(workingPatternFolder()), QStringList{QStringLiteral("working.dwg")});
        if (!t.closed) {
            EXPECT_EQ(QDir(l.libraryRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
            // A refused "..\x" must not create an x in the data root.
            EXPECT_FALSE(QFileInfo::exists(l.root.file(QStringLiteral("x"))));
        }
    }
}

TEST(HatchLibraryStore, StoringOverALibraryKeepsWhatItsWayOfSavingKeeps)
{
    // Every case overwrites 甲; each one differs only in what it keeps of 甲's other contents.
    const QString library = QStringLiteral("甲");
    const struct {
        const char* name;
        std::function<void(Libraries&)> store;
        bool userFolderKept;    // 甲/我的资料/, a folder of the user's own
        bool looseFileKept;     // 甲/说明.txt, lying in the library folder
        bool drawingsFolderSubfolderKept; // 甲/岩土花纹/旧版/
    } cases[] = {
        {"the load's save step keeps the folders and deletes the loose files",
         [&](Libraries& l) {
             // With 甲 current and Ok answered, the load first stores the working library into 甲
             // and only then brings in Mine.
             l.settings.hatchlibraryname = library;
             l.dialogs.answer(Answer::Ok);
             auto* dialog = new HatchLibraryDialog(l.settings, QString());
             dialog->openForLoading();
             dialog->Text1->setText(QStringLiteral("Mine"));
             dialog->Command1_Click();
             delete dialog;
             EXPECT_EQ(names(workingPatternFolder()), QStringList{QStringLiteral("mine.dwg")});
         },
         true, false, true},
        {"save as over a listed library keeps the folders and deletes the loose files",
         [&](Libraries& l) {
             l.dialogs.answer(Answer::Ok);
             auto* dialog = new HatchLibraryDialog(l.settings, QString());
             dialog->openForSavingAs();
             dialog->Text1->setText(library);
             dialog->Command3_Click();
             delete dialog;
         },
         true, false, true},
        {"the configuration's swap removes the other folders and keeps the loose files",
         [&](Libraries& l) {
             QString error;
             EXPECT_TRUE(storeWorkingLibrary(l.libraryRoot, library, LibraryRest::KeepFiles, &error)) << error.toStdString();
         },
         false, true, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Libraries l;
        const QString folder = l.library(library);
        // Seeds 甲 with a folder of the user's own, a loose file, and a subfolder under the
        // drawings folder, and replaces its soil-name list with a one-byte file. That way the
        // check afterwards can only pass if the list was overwritten.
        ASSERT_TRUE(touch(folder + QStringLiteral("/我的资料/笔记.txt")));
        ASSERT_TRUE(touch(folder + QStringLiteral("/说明.txt")));
        ASSERT_TRUE(touch(folder + QStringLiteral("/岩土花纹/旧版/old.dwg")));
        // Read before any store. In the load case the working list is later replaced by Mine's,
        // which was copied from these same bytes.
        const QByteArray workingList = fileBytes(workingSoilNameList());
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/标准岩土名称.txt")));
        ASSERT_TRUE(touch(folder + QStringLiteral("/标准岩土名称.txt")));

        t.store(l);

        // The drawings and the list are the working library's in every way of saving.
        EXPECT_EQ(l.drawings(library), QStringList{QStringLiteral("working.dwg")});
        EXPECT_EQ(fileBytes(folder + QStringLiteral("/标准岩土名称.txt")), workingList);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/我的资料/笔记.txt")), t.userFolderKept);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/说明.txt")), t.looseFileKept);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/岩土花纹/旧版/old.dwg")), t.drawingsFolderSubfolderKept);
        // Nothing staged or replaced is left behind.
        QStringList expected = {QStringLiteral("岩土花纹")};
        if (t.userFolderKept)
            expected << QStringLiteral("我的资料");
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  t.looseFileKept ? QStringList({QStringLiteral("标准岩土名称.txt"), QStringLiteral("说明.txt")})
                                  : QStringList{QStringLiteral("标准岩土名称.txt")});
    }
}

// The drawing files' writers on a full disk: the soil-name list, a library stored from the working one or loaded
// into it, and the CAD program's start-up file. Each fails, and every file of the libraries, the working library
// and the CAD folder keeps its bytes.
TEST(HatchLibraryStore, AFullDiskLeavesEveryLibraryAndTheWorkingOneAsTheyWere)
{
    // Maps each file path to its bytes. A place that is a file is read directly; a folder is
    // walked recursively, hidden files included. A place that does not exist adds nothing.
    const auto snapshot = [](const QStringList& places) {
        std::map<QString, QByteArray> files;
        for (const QString& place : places) {
            if (QFileInfo(place).isFile()) {
                files[place] = fileBytes(place);
                continue;
            }
            QDirIterator it(place, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files[path] = fileBytes(path);
            }
        }
        return files;
    };
    const struct {
        const char* name;
        std::function<bool(Libraries&, QString*)> write;
        // The start-up installer returns no error text, so only the other cases check the message.
        bool saysWhy; // the error names the file that could not be written and the reason
    } cases[] = {
        {"soil-name list",
         [](Libraries&, QString* e) { return writeSoilNameList(workingSoilNameList(), {QStringLiteral("黏土")}, e); },
         true},
        {"store the working library",
         [](Libraries& l, QString* e) {
             return storeWorkingLibrary(l.libraryRoot, QStringLiteral("甲"), LibraryRest::KeepFolders, e);
         },
         true},
        {"store it the configuration's way",
         [](Libraries& l, QString* e) {
             return storeWorkingLibrary(l.libraryRoot, QStringLiteral("甲"), LibraryRest::KeepFiles, e);
         },
         true},
        {"load a library", [](Libraries& l, QString* e) { return loadLibrary(l.libraryRoot, QStringLiteral("Mine"), e); },
         true},
        {"start-up file",
         [](Libraries& l, QString*) {
             return CadStartupLispInstaller({}, l.settings.acaddir, settings::DrawingOptionSet());
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Libraries l;
        // A CAD folder of the test's own, its release's support file in it.
        const QTemporaryDir cadFolder;
        l.settings.acaddir = cadFolder.filePath(QStringLiteral("librecad"));
        const QString support = acadsupportfile(l.settings.acaddir);
        // The support file is created so that the snapshot covers its bytes.
        ASSERT_TRUE(touch(support));
        const QStringList places{l.libraryRoot, workingPatternFolder(), workingSoilNameList(), support};
        const std::map<QString, QByteArray> before = snapshot(places);
        QString error;
        bool written = true;
        {
            // The full disk lasts only for the write; both snapshots are taken outside this scope.
            FullDisk full;
            ASSERT_TRUE(full.active());
            written = c.write(l, &error);
        }
        EXPECT_FALSE(written);
        if (c.saysWhy) {
            EXPECT_TRUE(error.contains(QStringLiteral("无法写入文件："))) << error.toStdString();
        }
        const std::map<QString, QByteArray> after = snapshot(places);
        // Comparing the whole maps also catches a file that was added or removed, not only one
        // whose bytes changed.
        EXPECT_EQ(after, before);
        // Whatever was staged is gone.
        EXPECT_EQ(QDir(installroot::root()).entryList({QStringLiteral(".*.new")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

} // namespace hatchlibrarydialogtest
