// The CAD release told from the configured program's path: the release class, the hatch-library root, the R14
// test on both sides, the CAD folder and the support file.

#include "cad/acadrelease.h"
#include "platform/installroot.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace acadreleasetest {

using namespace cad;

TEST(AcadRelease, ClassLibraryRootAndR14FollowThePathsTail)
{
    const struct {
        const char16_t* path;
        const char* lispClass;
        const char16_t* libraryRoot;
        bool r14;
    } cases[] = {
        // The configuration dialog's preset and the start-up default.
        {u"c:\\program files\\Autocad R14\\acad.exe", "acadr14", u"AutoCAD R14", true},
        {u"C:\\program files\\AutoCAD AutoCAD 2002\\acad.exe", "acad2000", u"AutoCAD2000", false},
        {u"c:\\ACAD2000\\acad.exe", "acad2000", u"AutoCAD2000", false},
        {u"d:\\AutoCAD 2004\\acad.exe", "acad2004", u"AutoCAD2004", false},
        {u"d:\\AutoCAD 2005\\acad.exe", "acad2005", u"AutoCAD2005", false},
        {u"d:\\AutoCAD 2007\\acad.exe", "acad2007", u"AutoCAD2007", false},
        // Tails are compared exactly: capitals, or a lower-case r, match nothing.
        {u"C:\\PROGRAM FILES\\ACAD2000\\ACAD.EXE", "acad2007", u"AutoCAD2007", false},
        {u"c:\\Autocad r14\\acad.exe", "acad2007", u"AutoCAD R14", false},
        // The two tails decide independently: a 2014 folder has the R14 root but not the R14 class.
        {u"c:\\AutoCAD 2014\\acad.exe", "acad2007", u"AutoCAD R14", false},
        {u"c:\\AutoCAD 2008\\acad.exe", "acad2007", u"AutoCAD2007", false},
        {u"c:\\AutoCAD 2010\\acad.exe", "acad2007", u"AutoCAD2007", false},
        // A Linux program falls in the class of every other path.
        {u"/usr/bin/librecad", "acad2007", u"AutoCAD2007", false},
        {u"/opt/cad2004/bin/acad", "acad2007", u"AutoCAD2007", false},
        {u"", "acad2007", u"AutoCAD2007", false},
        {u"acad.exe", "acad2007", u"AutoCAD2007", false},
    };
    TemporaryRoot root;
    for (const auto& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(acadlispclass(path), QString::fromLatin1(c.lispClass));
        EXPECT_EQ(acadlibraryrootname(path), QString::fromUtf16(c.libraryRoot));
        EXPECT_EQ(acadlibraryroot(path), root.path() + QLatin1Char('/') + QString::fromUtf16(c.libraryRoot) + QLatin1Char('/'));
        EXPECT_EQ(acadisr14(path), c.r14);
    }
}

TEST(AcadRelease, OnlyR14IsToldApartFromARunningInstance)
{
    const struct {
        const char16_t* configured;
        const char16_t* instance;
        bool instanceR14;
        bool wrong;
    } cases[] = {
        {u"c:\\program files\\Autocad R14\\acad.exe", u"c:\\program files\\Autocad R14", true, false},
        {u"c:\\program files\\Autocad R14\\acad.exe", u"c:\\ACAD2000", false, true},
        {u"c:\\ACAD2000\\acad.exe", u"c:\\program files\\Autocad R14", true, true},
        {u"d:\\AutoCAD 2004\\acad.exe", u"d:\\AutoCAD 2005", false, false},
        {u"c:\\program files\\Autocad R14\\acad.exe", u"c:\\Autocad r14", false, true},
        {u"/usr/bin/librecad", u"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.instance).toStdString());
        EXPECT_EQ(instanceisr14(QString::fromUtf16(c.instance)), c.instanceR14);
        EXPECT_EQ(iswrongrelease(QString::fromUtf16(c.configured), QString::fromUtf16(c.instance)), c.wrong);
    }
}

TEST(AcadRelease, SupportFileLiesInTheFolderThatHoldsTheProgram)
{
    const struct {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* support;
    } cases[] = {
        {u"c:\\program files\\Autocad R14\\acad.exe", u"c:\\program files\\Autocad R14\\",
         u"c:\\program files\\Autocad R14\\support\\acadr14.lsp"},
        {u"C:\\program files\\AutoCAD AutoCAD 2002\\acad.exe", u"C:\\program files\\AutoCAD AutoCAD 2002\\",
         u"C:\\program files\\AutoCAD AutoCAD 2002\\support\\acad2000.lsp"},
        {u"/usr/bin/librecad", u"/usr/bin/", u"/usr/bin/support/acad2007.lsp"},
        // A Linux folder holding a program whose name carries the original's release tail.
        {u"/opt/cad/2004\\acad.exe", u"/opt/cad/", u"/opt/cad/support/acad2004.lsp"},
        // No folder, no support file.
        {u"", u"", u""},
        {u"acad.exe", u"", u""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(acadfolder(path), QString::fromUtf16(c.folder));
        EXPECT_EQ(acadsupportfile(path), QString::fromUtf16(c.support));
    }
}

} // namespace acadreleasetest
