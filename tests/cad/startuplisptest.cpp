// The start-up LISP: the pieces chosen by the release and the two sheet styles are joined byte for byte into the
// release's support file in the CAD folder, and into nothing else.

#include "cad/acadrelease.h"
#include "settings/drawingoptionset.h"
#include "cad/startuplisp.h"
#include "platform/installroot.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace startuplisptest {

using namespace cad;
using namespace settings;

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below `folder` with its content.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = fileBytes(path);
    }
    return files;
}

// A pieces folder of small pieces whose bytes tell them apart, with line ends of both kinds and non-ASCII bytes
// that no text codec may touch.
struct Pieces {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QByteArray piece(const QString& name) const { return "; " + name.toLatin1() + "\r\n(setq x \"\xb5\xd8\")\n"; }

    Pieces()
    {
        QStringList names = {QStringLiteral("acadr14"), QStringLiteral("acad2000"), QStringLiteral("acad2004"),
                             QStringLiteral("acad2005"), QStringLiteral("acad2007"), QStringLiteral("ppandp")};
        for (int n = 1; n <= 6; ++n)
            names << QStringLiteral("pmt%1").arg(n) << QStringLiteral("zzt%1").arg(n);
        for (const QString& name : names)
            EXPECT_TRUE(writeBytes(folder() + name + QStringLiteral(".lsp"), piece(name)));
    }
};

// A CAD folder holding a program under `programName` and, unless told otherwise, the release's support file.
struct CadFolder {
    QTemporaryDir dir;
    QString acaddir;
    CadFolder(const QString& programName, bool withSupportFile = true)
    {
        acaddir = dir.filePath(programName);
        if (withSupportFile) {
            EXPECT_TRUE(writeBytes(acadsupportfile(acaddir), "(princ \"the CAD program's own start-up file\")\r\n"));
        }
    }
};

DrawingOptionSet styles(int section, int log)
{
    DrawingOptionSet options;
    options.sectionsheetstyle = std::int16_t(section);
    options.logsheetstyle = std::int16_t(log);
    return options;
}

} // namespace

TEST(StartupLisp, EveryReleaseJoinsItsPiecesIntoItsOwnSupportFileByteForByte)
{
    const struct {
        const char16_t* program;
        const char* lispClass;
        int section;
        int log;
    } cases[] = {
        {u"R14\\acad.exe", "acadr14", 1, 2},
        {u"2000\\acad.exe", "acad2000", 6, 6},
        {u"2002\\acad.exe", "acad2000", 2, 1},
        {u"2004\\acad.exe", "acad2004", 3, 5},
        {u"2005\\acad.exe", "acad2005", 4, 3},
        {u"librecad", "acad2007", 5, 4},
    };
    Pieces pieces;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lispClass);
        CadFolder cad(QString::fromUtf16(c.program));
        const QString cls = QString::fromLatin1(c.lispClass);
        const QByteArray expected = pieces.piece(cls) + pieces.piece(QStringLiteral("pmt%1").arg(c.section))
                                    + pieces.piece(QStringLiteral("zzt%1").arg(c.log)) + pieces.piece(QStringLiteral("ppandp"));
        EXPECT_TRUE(CadStartupLispInstaller({}, cad.acaddir, styles(c.section, c.log), {}, pieces.folder()));
        EXPECT_EQ(fileBytes(cad.dir.filePath(QStringLiteral("support/") + cls + QStringLiteral(".lsp"))), expected);
        // Nothing else in the CAD folder was created or changed.
        EXPECT_EQ(snapshot(cad.dir.path()).size(), 1u);
    }
}

TEST(StartupLisp, TheShippedPiecesComposeAndEveryReleasePieceOpensWithAComment)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString folder = lispPiecesFolder();
    for (const char* cls : {"acadr14", "acad2000", "acad2004", "acad2005", "acad2007"}) {
        const QByteArray piece = fileBytes(folder + QString::fromLatin1(cls) + QStringLiteral(".lsp"));
        ASSERT_FALSE(piece.isEmpty()) << cls;
        EXPECT_TRUE(piece.startsWith(";")) << cls;
    }
    CadFolder cad(QStringLiteral("2004\\acad.exe"));
    EXPECT_TRUE(CadStartupLispInstaller({}, cad.acaddir, styles(3, 5)));
    const QByteArray composed = fileBytes(acadsupportfile(cad.acaddir));
    EXPECT_EQ(composed, fileBytes(folder + QStringLiteral("acad2004.lsp")) + fileBytes(folder + QStringLiteral("pmt3.lsp"))
                            + fileBytes(folder + QStringLiteral("zzt5.lsp")) + fileBytes(folder + QStringLiteral("ppandp.lsp")));
    // The commands the program hands over are defined by the composed text.
    for (const char* command : {"(defun c:G ", "(defun c:VS ", "(defun c:E "})
        EXPECT_TRUE(composed.contains(command)) << command;
}

TEST(StartupLisp, ConfigurationStartTextTakesTheReleasePiecesFirstLineIntoItsComment)
{
    Pieces pieces;
    CadFolder cad(QStringLiteral("R14\\acad.exe"));
    CadStartupLispInstaller(configurationStartText, cad.acaddir, styles(1, 1), {}, pieces.folder());
    const QByteArray composed = fileBytes(acadsupportfile(cad.acaddir));
    const QByteArray release = pieces.piece(QStringLiteral("acadr14"));
    // ";;" and a two-character word, directly followed by the first byte of the release piece: one comment line.
    EXPECT_TRUE(composed.startsWith(QByteArray(";;MR") + release));
    EXPECT_EQ(QByteArray(configurationStartText).size(), 4);
    const QByteArray firstLine = composed.left(composed.indexOf("\r\n"));
    EXPECT_EQ(firstLine, ";;MR; acadr14");
    EXPECT_FALSE(QByteArray(configurationStartText).contains('\n'));
}

TEST(StartupLisp, MissingOrEmptyPiecesAddNothingAndTheOthersKeepTheirOrder)
{
    Pieces pieces;
    // A damaged section style 7 names a piece that does not exist; an empty common piece.
    ASSERT_TRUE(writeBytes(pieces.folder() + QStringLiteral("ppandp.lsp"), QByteArray()));
    const QByteArray composed = composeStartupLisp({}, QStringLiteral("/x/2005\\acad.exe"), 7, 2, pieces.folder());
    EXPECT_EQ(composed, pieces.piece(QStringLiteral("acad2005")) + pieces.piece(QStringLiteral("zzt2")));

    QFile::remove(pieces.folder() + QStringLiteral("acad2005.lsp"));
    EXPECT_EQ(composeStartupLisp(";;MR", QStringLiteral("/x/2005\\acad.exe"), 1, 2, pieces.folder()),
              ";;MR" + pieces.piece(QStringLiteral("pmt1")) + pieces.piece(QStringLiteral("zzt2")));
}

TEST(StartupLisp, WithoutTheSupportFileNothingIsWrittenAnywhere)
{
    Pieces pieces;
    const auto piecesBefore = snapshot(pieces.dir.path());
    const struct {
        const char16_t* program;
    } cases[] = {{u"2004\\acad.exe"}, {u"librecad"}};
    for (const auto& c : cases) {
        CadFolder cad(QString::fromUtf16(c.program), false);
        std::vector<int> progress;
        EXPECT_FALSE(CadStartupLispInstaller({}, cad.acaddir, styles(3, 5), [&](int v) { progress.push_back(v); },
                                             pieces.folder()));
        EXPECT_TRUE(snapshot(cad.dir.path()).empty());
        // The steps are reported all the same, so a dialog's bar runs through.
        EXPECT_EQ(progress, (std::vector<int>{10, 25, 40, 65, 85, 95}));
    }
    // A program path without a folder names no support file at all.
    EXPECT_FALSE(CadStartupLispInstaller({}, QString(), styles(1, 1), {}, pieces.folder()));
    EXPECT_EQ(snapshot(pieces.dir.path()), piecesBefore);
}

TEST(StartupLisp, ReplacesTheWholeOldContentAndRepeatsIdentically)
{
    Pieces pieces;
    CadFolder cad(QStringLiteral("librecad"), false);
    const QString target = acadsupportfile(cad.acaddir);
    ASSERT_TRUE(writeBytes(target, QByteArray(10000, 'x')));
    std::vector<int> progress;
    EXPECT_TRUE(CadStartupLispInstaller({}, cad.acaddir, styles(2, 4), [&](int v) { progress.push_back(v); },
                                        pieces.folder()));
    EXPECT_EQ(progress, (std::vector<int>{10, 25, 40, 65, 85, 95}));
    const QByteArray first = fileBytes(target);
    EXPECT_FALSE(first.contains('x' + QByteArray(10, 'x')));
    EXPECT_EQ(first, composeStartupLisp({}, cad.acaddir, 2, 4, pieces.folder()));
    EXPECT_TRUE(CadStartupLispInstaller({}, cad.acaddir, styles(2, 4), {}, pieces.folder()));
    EXPECT_EQ(fileBytes(target), first);
}

} // namespace startuplisptest
