#include "settings/settingsrecord.h"
#include "platform/textfile.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <set>

namespace settingsrecordtest {

using namespace settings;

namespace {

// Writes raw bytes with no encoding, so tests can place bytes the text writer would not produce. A
// failed open stops only this helper, since an ASSERT in a void function returns from that
// function.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A settings file of the given lines, GBK with CR LF.
void writeSettings(const QString& path, const QStringList& lines)
{
    ASSERT_TRUE(textfile::writeLines(path, lines));
}

// The 38 lines a record of defaults writes, as a base to change single lines of.
QStringList defaultLines()
{
    return settingsRecordLines(SettingsRecord(), QString());
}

// Compares C strings and returns nullptr when no state carries that name.
const MenuItemState* stateOf(const std::vector<MenuItemState>& states, const char* item)
{
    for (const MenuItemState& s : states)
        if (qstrcmp(s.menuItem, item) == 0)
            return &s;
    return nullptr;
}

// A temporary data root that exists, so the settings file can be placed in it.
struct SettingsRoot {
    TemporaryRoot root;
    // The directory is made up front so that writing the settings file into it can succeed.
    SettingsRoot() { QDir().mkpath(root.path()); }
    QString file() const { return root.file(QStringLiteral("gcwz.txt")); }
};

} // namespace

TEST(SettingsRecordLoad, MissingFileKeepsEveryDefault)
{
    SettingsRoot root;
    ASSERT_EQ(settingsRecordPath(), root.file());
    const SettingsRecord record = loadsettingsrecord();

    for (const SettingsLine& line : settingsLines()) {
        SCOPED_TRACE(line.name);
        if (line.kind == SettingsKind::Flag) {
            EXPECT_EQ(record.options.*line.number, line.line == 25 ? 0 : 1);
        } else if (line.kind == SettingsKind::Style) {
            EXPECT_EQ(record.options.*line.number, 1);
        }
    }
    // The last project folder defaults to the home directory with a trailing slash.
    EXPECT_EQ(record.lastprojectfolder, QDir::homePath() + QStringLiteral("/"));
    EXPECT_EQ(record.acaddir, defaultProgram(ProgramKind::Cad));
    EXPECT_EQ(record.worddir, defaultProgram(ProgramKind::Word));
    EXPECT_EQ(record.exceldir, defaultProgram(ProgramKind::Spreadsheet));
    for (const QString& text : {record.lastprojectpath, record.hatchlibraryname, record.settingsline27,
                                record.capacityautosave, record.acadstartmode})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();

    const std::vector<MenuItemState> states = menuStates(record.options);
    ASSERT_EQ(states.size(), 25u);
    for (const MenuItemState& s : states) {
        SCOPED_TRACE(s.menuItem);
        EXPECT_EQ(s.checked, qstrcmp(s.menuItem, "mnuzztsingle") != 0);
        EXPECT_TRUE(s.enabled);
    }
    EXPECT_TRUE(isOn(record.options.optsymbolpalette));
    // With the palette flag on, the button image is 30; with it off, MarksFollowOnlyTheValueOne
    // expects 29.
    EXPECT_EQ(symbolPaletteButtonImage(record.options), 30);
    EXPECT_FALSE(QFileInfo::exists(root.file())) << "loading never writes";
}

TEST(SettingsRecordLoad, ConvertsFlagAndStyleLinesLikeIntegerConversion)
{
    struct Case {
        int line;
        QString text;
        DrawingFlag flag;
        int expected;
    };
    using D = DrawingOptionSet;
    // Values round half to even (2.5 gives 2, 3.5 gives 4, 0.5 gives 0) and may have blanks around
    // them. Anything that does not parse whole, or leaves the 16-bit range, keeps the default 1:
    // 40000 stays 1, while -32768 is taken as written.
    const std::vector<Case> cases = {
        {2, QStringLiteral("0"), &D::optlogundisturbed, 0},
        {2, QStringLiteral("2"), &D::optlogundisturbed, 2},       // kept, though only 1 shows a mark
        {2, QStringLiteral("2.5"), &D::optlogundisturbed, 2},     // half to even
        {2, QStringLiteral("3.5"), &D::optlogundisturbed, 4},
        {2, QStringLiteral("1.4"), &D::optlogundisturbed, 1},
        {2, QStringLiteral("0.5"), &D::optlogundisturbed, 0},
        {2, QStringLiteral("  0  "), &D::optlogundisturbed, 0},   // blanks around the number
        {2, QStringLiteral("abc"), &D::optlogundisturbed, 1},     // not a number: the default stays
        {2, QStringLiteral(""), &D::optlogundisturbed, 1},
        {2, QStringLiteral("1x"), &D::optlogundisturbed, 1},
        {2, QStringLiteral("40000"), &D::optlogundisturbed, 1},   // beyond 16 bits
        {2, QStringLiteral("-32768"), &D::optlogundisturbed, -32768},
        {11, QStringLiteral("7"), &D::sectiontitlestyle, 7},
        {12, QStringLiteral("9"), &D::layerlabelstyle, 9},         // styles are not range-checked
        {21, QStringLiteral("x"), &D::sectionsheetstyle, 1},
        {30, QStringLiteral("0"), &D::optsectioncurves, 0},
        {34, QStringLiteral("0"), &D::optloglayernumber, 0},
        {35, QStringLiteral("0"), &D::optsymbolpalette, 0},
        {38, QStringLiteral("0"), &D::optheavydptwatercorrection, 0},
    };
    SettingsRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1 \"%2\"").arg(c.line).arg(c.text).toStdString());
        QStringList lines = defaultLines();
        // Settings lines are numbered from 1 and the list from 0, hence the minus one.
        lines[c.line - 1] = c.text;
        writeSettings(root.file(), lines);
        const SettingsRecord record = loadsettingsrecord();
        EXPECT_EQ(record.options.*c.flag, c.expected);
        // Nothing else moves.
        SettingsRecord expected = loadsettingsrecord(QStringLiteral("/nonexistent/gcwz.txt"));
        expected.options.*c.flag = std::int16_t(c.expected);
        EXPECT_EQ(record, expected);
    }
}

TEST(SettingsRecordLoad, MarksFollowOnlyTheValueOne)
{
    SettingsRoot root;
    QStringList lines = defaultLines();
    // A 2 is stored, as the conversion test shows, but it still unchecks the item.
    lines[2 - 1] = QStringLiteral("2");  // mnuzztyzy
    lines[34 - 1] = QStringLiteral("0"); // mnuzztfch
    lines[35 - 1] = QStringLiteral("0"); // fhsl
    lines[20 - 1] = QStringLiteral("abc"); // mnupmttl keeps its default
    writeSettings(root.file(), lines);
    const SettingsRecord record = loadsettingsrecord();
    const std::vector<MenuItemState> states = menuStates(record.options);
    EXPECT_FALSE(stateOf(states, "mnuzztyzy")->checked);
    EXPECT_FALSE(stateOf(states, "mnuzztfch")->checked);
    EXPECT_FALSE(stateOf(states, "fhsl")->checked);
    EXPECT_TRUE(stateOf(states, "mnupmttl")->checked);
    EXPECT_FALSE(isOn(record.options.optsymbolpalette));
    // The palette flag is 0 here, so the button image drops from 30 to 29.
    EXPECT_EQ(symbolPaletteButtonImage(record.options), 29);
}

TEST(SettingsRecordLoad, SingleHoleStylesForceSingleHoleOutput)
{
    struct Case {
        QString style;  // line 8
        QString single; // line 25
        int lineCount;
        int flag;
        bool checked;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("4"), QStringLiteral("0"), 38, 1, true, false},
        {QStringLiteral("2"), QStringLiteral("0"), 38, 1, true, false},
        {QStringLiteral("6"), QStringLiteral("abc"), 38, 1, true, false},
        {QStringLiteral("3.5"), QStringLiteral("0"), 38, 1, true, false}, // rounds to 4
        {QStringLiteral("3"), QStringLiteral("0"), 38, 0, false, true},
        {QStringLiteral("5"), QStringLiteral("1"), 38, 1, true, true},
        {QStringLiteral("1"), QStringLiteral("2"), 38, 2, false, true},
        {QStringLiteral("4"), QString(), 20, 1, true, false},  // line 25 missing: the rule still applies
        {QStringLiteral("1"), QString(), 20, 0, false, true},
    };
    SettingsRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("style %1, line 25 \"%2\", %3 lines").arg(c.style, c.single).arg(c.lineCount)
                         .toStdString());
        QStringList lines = defaultLines();
        lines[8 - 1] = c.style;
        lines[25 - 1] = c.single;
        writeSettings(root.file(), lines.mid(0, c.lineCount));
        const SettingsRecord record = loadsettingsrecord();
        EXPECT_EQ(record.options.optlogsinglehole, c.flag);
        const MenuItemState* single = stateOf(menuStates(record.options), "mnuzztsingle");
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->checked, c.checked);
        EXPECT_EQ(single->enabled, c.enabled);
        // The forced value is what the next write carries.
        EXPECT_EQ(settingsRecordLines(record, QString())[25 - 1], QString::number(c.flag));
    }
}

TEST(SettingsRecordLoad, ShortFileKeepsTheDefaultsOfMissingLines)
{
    SettingsRoot root;
    const QStringList full = *textfile::readLines(MIRT_FIXTURE("gcwz-full.txt"));
    ASSERT_EQ(full.size(), 38);
    const SettingsRecord whole = loadsettingsrecord(MIRT_FIXTURE("gcwz-full.txt"));
    const SettingsRecord defaults = loadsettingsrecord(QStringLiteral("/nonexistent/gcwz.txt"));

    writeSettings(root.file(), full.mid(0, 33));
    SettingsRecord record = loadsettingsrecord();
    EXPECT_EQ(record.lastprojectfolder, whole.lastprojectfolder);
    EXPECT_EQ(record.options.optplancoordinates, whole.options.optplancoordinates);
    EXPECT_EQ(record.options.optloglayernumber, 1);
    EXPECT_EQ(record.options.optsymbolpalette, 1);
    EXPECT_EQ(record.capacityautosave, QString());
    EXPECT_EQ(record.acadstartmode, QString());
    EXPECT_EQ(record.options.optheavydptwatercorrection, 1);
    // Lines 1 to 33 are taken as a whole file gives them.
    QStringList expected = settingsRecordLines(whole, whole.lastprojectpath).mid(0, 33)
                           + settingsRecordLines(defaults, QString()).mid(33);
    EXPECT_EQ(settingsRecordLines(record, record.lastprojectpath), expected);

    writeSettings(root.file(), full.mid(0, 20));
    record = loadsettingsrecord();
    EXPECT_EQ(record.options.logsheetstyle, whole.options.logsheetstyle);
    EXPECT_EQ(record.options.sectionsheetstyle, 1);
    EXPECT_EQ(record.acaddir, defaultProgram(ProgramKind::Cad));
    EXPECT_EQ(record.hatchlibraryname, QString());

    // Lines after 38 are not read.
    writeSettings(root.file(), full + QStringList{QStringLiteral("0"), QStringLiteral("extra")});
    // Lines beyond 38 leave the record equal to the one from the 38-line fixture.
    EXPECT_EQ(loadsettingsrecord(), whole);
}

// The default of each program is the first of its usual programs on the search path, or nothing: a machine
// without one has that program not installed.
TEST(SettingsRecordLoad, TheDefaultProgramsAreTheOnesFoundOnTheMachine)
{
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // The guard puts PATH back however the test ends, so later tests search the real path again.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    // PATH now holds only the empty temporary folder, so no program is found and each default is
    // empty.
    qputenv("PATH", QFile::encodeName(bin.path()));
    for (const ProgramKind kind : {ProgramKind::Cad, ProgramKind::Word, ProgramKind::Spreadsheet})
        EXPECT_EQ(defaultProgram(kind), QString());
    auto place = [&bin](const char* name) {
        QFile program(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // Owner execute permission is what makes the script count as an installed program.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    place("soffice");
    EXPECT_EQ(defaultProgram(ProgramKind::Word), bin.filePath(QStringLiteral("soffice")));
    EXPECT_EQ(defaultProgram(ProgramKind::Spreadsheet), bin.filePath(QStringLiteral("soffice")));
    // Once both exist, lowriter is chosen over soffice for Word; neither counts as a CAD program.
    place("lowriter");
    EXPECT_EQ(defaultProgram(ProgramKind::Word), bin.filePath(QStringLiteral("lowriter")));
    EXPECT_EQ(defaultProgram(ProgramKind::Cad), QString());
    place("qcad");
    EXPECT_EQ(defaultProgram(ProgramKind::Cad), bin.filePath(QStringLiteral("qcad")));
    // A path left empty where no program is found stays empty: the program is not installed.
    SettingsRecord record;
    record.exceldir.clear();
    // The CAD path is filled with the qcad now found on PATH.
    fillEmptyProgramPaths(record);
    EXPECT_EQ(record.acaddir, bin.filePath(QStringLiteral("qcad")));
    // An empty path is accepted because it means the program is not installed. An absolute path to
    // an existing executable is also accepted; a bare name or a missing file is not.
    EXPECT_TRUE(isAcceptableProgramPath(QString()));
    EXPECT_TRUE(isAcceptableProgramPath(bin.filePath(QStringLiteral("qcad"))));
    EXPECT_FALSE(isAcceptableProgramPath(QStringLiteral("qcad")));
    EXPECT_FALSE(isAcceptableProgramPath(bin.filePath(QStringLiteral("none"))));
}

TEST(SettingsRecordLoad, OnlyEmptyProgramPathsTakeTheDefaults)
{
    struct Case {
        int line;
        QString text;
        QString SettingsRecord::*field;
        QString expected;
    };
    const QString cad = defaultProgram(ProgramKind::Cad);
    // Only an empty line takes the default. A lone blank or a trailing blank is kept as written,
    // unlike the number lines, which ignore blanks around the value.
    const std::vector<Case> cases = {
        {22, QString(), &SettingsRecord::acaddir, cad},
        {22, QStringLiteral(" "), &SettingsRecord::acaddir, QStringLiteral(" ")},
        {22, QStringLiteral("/opt/cad/bin/cad "), &SettingsRecord::acaddir, QStringLiteral("/opt/cad/bin/cad ")},
        {23, QString(), &SettingsRecord::worddir, defaultProgram(ProgramKind::Word)},
        {24, QString(), &SettingsRecord::exceldir, defaultProgram(ProgramKind::Spreadsheet)},
        {24, QStringLiteral("/usr/bin/gnumeric"), &SettingsRecord::exceldir, QStringLiteral("/usr/bin/gnumeric")},
    };
    SettingsRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1 \"%2\"").arg(c.line).arg(c.text).toStdString());
        QStringList lines = defaultLines();
        lines[c.line - 1] = c.text;
        writeSettings(root.file(), lines);
        EXPECT_EQ(loadsettingsrecord().*c.field, c.expected);
    }
}

TEST(SettingsRecordWrite, LoadThenWriteGivesTheFileBackExceptLineOne)
{
    SettingsRoot root;
    const QByteArray original = fileBytes(MIRT_FIXTURE("gcwz-full.txt"));
    ASSERT_FALSE(original.isEmpty());
    writeBytes(root.file(), original);

    const SettingsRecord record = loadsettingsrecord();
    EXPECT_EQ(record.lastprojectpath, QStringLiteral("/home/张工/工程/翠湖小区详勘.txt"));
    EXPECT_EQ(record.hatchlibraryname, QStringLiteral("标准岩土花纹"));
    EXPECT_EQ(record.options.optsectionspt, 2);
    // -1 is read and kept as is, since flags are only converted and not range-checked.
    EXPECT_EQ(record.options.optheavydptwatercorrection, -1);

    const QString project = QStringLiteral("/home/李工/新项目/滨江花园初勘.txt");
    QString error;
    ASSERT_TRUE(writesettingsrecord(record, project, &error)) << error.toStdString();
    // The expected bytes are the new project, encoded, followed by the original from its first CR
    // LF on. Only line one may change; every other line must round-trip byte for byte.
    const QByteArray expected = *textfile::encode(project) + original.mid(original.indexOf("\r\n"));
    EXPECT_EQ(fileBytes(root.file()), expected);

    // An unnamed project writes an empty first line.
    ASSERT_TRUE(writesettingsrecord(record, QString(), &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(root.file()), original.mid(original.indexOf("\r\n")));
}

TEST(SettingsRecordWrite, WritesWhatStartUpMadeOfADamagedFile)
{
    SettingsRoot root;
    QStringList lines = *textfile::readLines(MIRT_FIXTURE("gcwz-full.txt"));
    lines[2 - 1] = QStringLiteral(" 2.5 ");
    lines[3 - 1] = QStringLiteral("abc");
    lines[8 - 1] = QStringLiteral("4");
    lines[22 - 1] = QString();
    writeSettings(root.file(), lines.mid(0, 30));

    ASSERT_TRUE(writesettingsrecord(loadsettingsrecord(), QStringLiteral("/p/a.txt")));
    QStringList expected = lines;
    expected[1 - 1] = QStringLiteral("/p/a.txt");
    expected[2 - 1] = QStringLiteral("2");
    expected[3 - 1] = QStringLiteral("1");
    expected[22 - 1] = defaultProgram(ProgramKind::Cad);
    expected[25 - 1] = QStringLiteral("1");
    const QStringList defaults = defaultLines();
    for (int i = 30; i < 38; ++i)
        expected[i] = defaults[i];
    EXPECT_EQ(*textfile::readLines(root.file()), expected);
    // The last line also ends in CR LF.
    EXPECT_TRUE(fileBytes(root.file()).endsWith("\r\n"));
}

TEST(SettingsRecordWrite, FailureIsReportedAndLeavesTheOldFile)
{
    struct Case {
        const char* what;
        QString hatchlibraryname;
        QString project;
        bool intoMissingFolder;
    };
    const std::vector<Case> cases = {
        {"folder missing", QStringLiteral("标准岩土花纹"), QStringLiteral("/p/a.txt"), true},
        {"character outside code page 936", QStringLiteral("花纹😀"), QStringLiteral("/p/a.txt"), false},
        {"line break in the project name", QStringLiteral("标准岩土花纹"), QStringLiteral("/p/a\nb.txt"), false},
        {"carriage return in a value", QStringLiteral("a\rb"), QStringLiteral("/p/a.txt"), false},
    };
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("gcwz.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(existing, "old\r\n");
        SettingsRecord record;
        record.hatchlibraryname = c.hatchlibraryname;
        // Only the missing-folder case writes elsewhere. The others target the existing file, so
        // the check below sees whether it was touched.
        const QString target =
            c.intoMissingFolder ? dir.filePath(QStringLiteral("missing/gcwz.txt")) : existing;
        QString error;
        EXPECT_FALSE(writesettingsrecord(record, c.project, &error, target));
        EXPECT_FALSE(error.isEmpty());
        // A failed write leaves the old bytes in place and never creates the missing folder.
        EXPECT_EQ(fileBytes(existing), QByteArray("old\r\n"));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }
}

// The settings file is short enough to wait in the write buffer until the very end: a full disk must still be
// reported, naming the file, and leave the old file byte for byte.
TEST(SettingsRecordWrite, AFullDiskIsReportedAndLeavesTheOldFile)
{
    SettingsRoot root;
    const QByteArray original = fileBytes(MIRT_FIXTURE("gcwz-full.txt"));
    writeBytes(root.file(), original);
    const SettingsRecord record = loadsettingsrecord();
    QString error;
    bool written = true;
    {
        // FullDisk is scoped so the disk is full only during the write. The assertion stops the
        // test if that state could not be set up.
        FullDisk full;
        ASSERT_TRUE(full.active());
        written = writesettingsrecord(record, QStringLiteral("/p/a.txt"), &error);
    }
    EXPECT_FALSE(written);
    // The error starts with its fixed text followed by the settings file's path.
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + root.file())) << error.toStdString();
    EXPECT_EQ(fileBytes(root.file()), original);
}

TEST(SettingsRecordWrite, ALineWithABadByteIsReportedAndKeptAsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gcwz.txt");
    // Line 26 (the hatch library's name) holds a byte that is no text of the code page: a lead byte alone.
    QStringList lines = defaultLines();
    lines[25] = "岩土花纹";
    QByteArray bytes = textfile::encode(lines.join("\r\n") + "\r\n").value();
    const QByteArray bad = textfile::encode("岩土花纹").value() + "\x81";
    bytes.replace(textfile::encode("岩土花纹").value(), bad);
    writeBytes(path, bytes);

    SettingsRecord record = loadsettingsrecord(path);
    ASSERT_EQ(record.keptLines.size(), 1u);
    EXPECT_EQ(record.keptLines.begin()->first, 26);
    EXPECT_TRUE(keptLinesMessage(record, path).contains("第26行")) << keptLinesMessage(record, path).toStdString();
    // A record with nothing kept yields an empty message.
    EXPECT_TRUE(keptLinesMessage(SettingsRecord()).isEmpty());

    // Other settings still save; the line is written back byte for byte.
    record.options.optlogspt = 0;
    QString error;
    ASSERT_TRUE(writesettingsrecord(record, QString(), &error, path)) << error.toStdString();
    const QByteArray written = fileBytes(path);
    // The kept line goes back unchanged between its CR LFs, even though another setting changed in
    // the same save.
    EXPECT_TRUE(written.contains("\r\n" + bad + "\r\n"));
    EXPECT_EQ(loadsettingsrecord(path).options.optlogspt, 0);

    // A value the user changed is written as he set it.
    record.hatchlibraryname = "新花纹库";
    ASSERT_TRUE(writesettingsrecord(record, QString(), &error, path)) << error.toStdString();
    EXPECT_EQ(loadsettingsrecord(path).hatchlibraryname, "新花纹库");
    // Once the user's value replaces it, the line is no longer kept.
    EXPECT_TRUE(loadsettingsrecord(path).keptLines.empty());
}

TEST(SettingsRecordWrite, WhatALineShowsIsWhatTheNextSaveWrites)
{
    // One line of the file replaced by bytes as another program or an editor left them; the program reads the
    // file, saves it with nothing changed, and reads it again.
    struct Case {
        const char* what;
        int line;
        QByteArray bytes;
        bool kept;      // announced as kept at start-up
        QString shown;  // a text line's value as read; empty for a flag or style line
    };
    const QByteArray gbkA = textfile::encode(QStringLiteral("花纹")).value();
    // A flag or style line with extra bytes, a NUL or a leading EF BB BF is kept, as is a text
    // line starting FF FE. A text line starting EF BB BF whose bytes decode in the code page is
    // read as text, not kept, and is shown as decodeLine gives it.
    const std::vector<Case> cases = {
        {"flag line with a byte that is no text", 3, QByteArray("1\x81"), true, {}},
        {"style line holding a NUL", 8, QByteArray("2\0", 2), true, {}},
        {"flag line starting as a byte-order mark", 4, QByteArray("\xEF\xBB\xBF" "1"), true, {}},
        {"text line starting EF BB BF", 26, "\xEF\xBB\xBF" "A" + gbkA, false,
         textfile::decodeLine("\xEF\xBB\xBF" "A" + gbkA).text},
        {"text line starting EF BB BF with ASCII after it", 27, QByteArray("\xEF\xBB\xBF" "abc"), false,
         textfile::decodeLine("\xEF\xBB\xBF" "abc").text},
        {"text line starting FF FE", 27, QByteArray("\xFF\xFE" "a\x00b", 5), true, {}},
        {"text line starting FF FE and code page text", 23, "\xFF\xFE" + gbkA, true, {}},
        // The file's own mark, before UTF-8 the code page cannot hold: kept, mark and all.
        {"line 1 marked as UTF-8 beyond the code page", 1, "\xEF\xBB\xBF" + QString("/p/한.txt").toUtf8(), true, {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("gcwz.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> lines;
        for (const QString& line : defaultLines())
            lines << textfile::encode(line).value();
        lines[0] = "/p/a.txt";
        // Program paths that are set, so that reading leaves them as they are.
        lines[21] = "/opt/cad";
        lines[22] = "/opt/word";
        lines[23] = "/opt/calc";
        lines[c.line - 1] = c.bytes;
        const QByteArray original = lines.join("\r\n") + "\r\n";
        writeBytes(path, original);

        const SettingsRecord first = loadsettingsrecord(path);
        EXPECT_EQ(first.keptLines.count(c.line) == 1, c.kept);
        if (c.kept) {
            EXPECT_TRUE(keptLinesMessage(first, path).contains(QStringLiteral("第%1行").arg(c.line)));
        }
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(settingsRecordLines(first, "/p/a.txt")[c.line - 1], c.shown);
        }

        QString error;
        ASSERT_TRUE(writesettingsrecord(first, first.lastprojectpath, &error, path)) << error.toStdString();
        // Saving with nothing changed must give back the original bytes exactly, and a second load
        // must show the same values and keep the same line.
        EXPECT_EQ(fileBytes(path), original);
        const SettingsRecord again = loadsettingsrecord(path);
        EXPECT_EQ(again.options, first.options);
        EXPECT_EQ(settingsRecordLines(again, again.lastprojectpath), settingsRecordLines(first, first.lastprojectpath));
        EXPECT_EQ(again.keptLines.count(c.line) == 1, c.kept);
    }
}

TEST(SettingsRecordWrite, AKeptFlagLineTakesTheValueTheUserSets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gcwz.txt");
    QList<QByteArray> lines;
    for (const QString& line : defaultLines())
        lines << textfile::encode(line).value();
    lines[2] = "0\x81";
    writeBytes(path, lines.join("\r\n") + "\r\n");
    SettingsRecord record = loadsettingsrecord(path);
    const std::int16_t shown = record.options.optlogdisturbed;
    record.options.optlogdisturbed = shown ? 0 : 1;
    QString error;
    ASSERT_TRUE(writesettingsrecord(record, QString(), &error, path)) << error.toStdString();
    // The user's value is written out and the line stops being kept.
    EXPECT_EQ(loadsettingsrecord(path).options.optlogdisturbed, shown ? 0 : 1);
    EXPECT_TRUE(loadsettingsrecord(path).keptLines.empty());
}

TEST(SettingsRecordWrite, AProjectNameThatBeginsAsAByteOrderMarkReadsBackAsItself)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gcwz.txt");
    // "锘" followed by a character led by BF: the file's first bytes are EF BB BF.
    const QString name = textfile::decodeLine(QByteArray("\xEF\xBB\xBF\x41") + "/a.txt").text;
    ASSERT_FALSE(name.contains(QChar::ReplacementCharacter));
    QString error;
    ASSERT_TRUE(writesettingsrecord(SettingsRecord(), name, &error, path)) << error.toStdString();
    // Reading must not strip the first three bytes as a byte-order mark, because they are part of
    // the written name.
    EXPECT_EQ(loadsettingsrecord(path).lastprojectpath, name);
}

TEST(DrawingOptionMenus, EachItemSetsTheFlagOfItsSettingsLine)
{
    // Menu item and settings line as the file layout pairs them.
    const std::vector<std::pair<const char*, int>> items = {
        {"mnuzztyzy", 2},  {"mnuzztldy", 3},    {"mnuzztbg", 4},   {"mnuzztze", 5},   {"mnuzztsw", 6},
        {"mnuzztcyfh", 7}, {"pmtfch", 9},       {"pmtcyfh", 10},   {"mnupmtdxx", 13}, {"mnupmtfcx", 14},
        {"mnupmtswx", 15}, {"mnupmtyzy", 16},   {"mnupmtldy", 17}, {"mnupmtbg", 18},  {"mnupmtze", 19},
        {"mnupmttl", 20},  {"mnuzztsingle", 25}, {"mnuautobg", 28}, {"mnuautoze", 29}, {"pmlx", 30},
        {"ppa4", 32},      {"ppbz", 33},        {"mnuzztfch", 34}, {"fhsl", 35},      {"mnuautoswze", 38},
    };
    // One mirror per listed item, 25 in all.
    ASSERT_EQ(flagMirrors().size(), items.size());
    const QStringList on = defaultLines();
    for (const auto& [item, line] : items) {
        SCOPED_TRACE(item);
        DrawingOptionSet options;
        // The single-hole flag defaults to 0, so it is set to 1 first. That leaves every flag line
        // at 1 except the one the menu clears.
        options.optlogsinglehole = 1;
        ASSERT_TRUE(setFlagFromMenu(options, QString::fromLatin1(item), false));
        QStringList expected = on;
        expected[25 - 1] = QStringLiteral("1");
        expected[line - 1] = QStringLiteral("0");
        SettingsRecord record;
        record.options = options;
        EXPECT_EQ(settingsRecordLines(record, QString()), expected);
        // Setting the item back on checks it again.
        ASSERT_TRUE(setFlagFromMenu(options, QString::fromLatin1(item), true));
        EXPECT_TRUE(stateOf(menuStates(options), item)->checked);
    }
}

TEST(DrawingOptionMenus, BoxesAndMenuItemsShareTheirFlags)
{
    std::set<std::string> boxes;
    for (const FlagMirror& mirror : flagMirrors()) {
        // Mirrors without a box are skipped. Each box may be bound to one flag only, which the
        // insert into the set checks.
        if (!mirror.box)
            continue;
        SCOPED_TRACE(mirror.box);
        EXPECT_TRUE(boxes.insert(mirror.box).second) << "box bound twice";
        DrawingOptionSet options;
        ASSERT_TRUE(setFlagFromBox(options, QString::fromLatin1(mirror.box), false));
        EXPECT_FALSE(stateOf(menuStates(options), mirror.menuItem)->checked);
    }
    // 24 boxes for 25 mirrors, so exactly one menu item has no box.
    EXPECT_EQ(boxes.size(), 24u);
    EXPECT_EQ(mirrorOfBox(u"Check20")->flag, &DrawingOptionSet::optsectionspt);
}

TEST(DrawingOptionMenus, UnknownItemsChangeNothing)
{
    DrawingOptionSet options;
    EXPECT_FALSE(setFlagFromMenu(options, u"mnuautodpm", false)); // a mark-only item
    EXPECT_FALSE(setFlagFromMenu(options, u"zztstyle", false));
    EXPECT_FALSE(setFlagFromBox(options, u"Check24", false));
    // The option set still equals a default one.
    EXPECT_EQ(options, DrawingOptionSet());
}

TEST(DrawingOptionMenus, SingleHoleOutputCannotBeClearedUnderASingleHoleStyle)
{
    struct Case {
        int style;
        int afterClearing;
        bool enabled;
    };
    const std::vector<Case> cases = {{2, 1, false}, {4, 1, false}, {6, 1, false}, {1, 0, true}, {5, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        DrawingOptionSet options;
        options.logsheetstyle = std::int16_t(c.style);
        // The rule is applied before the flag is set, so under styles 2, 4 and 6 the item is
        // disabled and clearing Check10 leaves the flag at 1; under styles 1 and 5 it clears to 0.
        applySingleHoleRule(options);
        options.optlogsinglehole = 1;
        ASSERT_TRUE(setFlagFromBox(options, u"Check10", false));
        EXPECT_EQ(options.optlogsinglehole, c.afterClearing);
        const MenuItemState* single = stateOf(menuStates(options), "mnuzztsingle");
        EXPECT_EQ(single->checked, c.afterClearing == 1);
        EXPECT_EQ(single->enabled, c.enabled);
    }
}

TEST(ProgramPaths, OnlyAnExistingExecutableFileCounts)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("cad"));
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    writeBytes(program, "#!/bin/sh\n");
    // Only the program file gains owner execute permission; the plain file gets read and write
    // alone.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    writeBytes(plain, "x");
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Only the first path counts. The plain file cannot be executed, a folder is not a file, and
    // neither wildcards nor bare names are resolved.
    const std::vector<std::pair<QString, bool>> cases = {
        {program, true},
        {plain, false},
        {dir.path(), false},
        {dir.filePath(QStringLiteral("missing")), false},
        {dir.filePath(QStringLiteral("ca?")), false}, // no wildcards
        {dir.filePath(QStringLiteral("*")), false},
        {QStringLiteral("sh"), false},                // no search of PATH
        {QString(), false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(isExecutableProgram(path), expected) << path.toStdString();
}

} // namespace settingsrecordtest
