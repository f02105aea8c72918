/*
 * Tests of the catalogue file and its tree. The file holds three header lines, of which only the
 * third, the root's title, is read, then records of three lines: a flag, the parent's title and
 * the title. A closing **end line follows. Reading builds the tree in pre-order, writing gives the
 * lines back, and editing places, moves and removes whole branches. Whatever the reader drops or
 * cannot read is counted in a CatalogueDamage. Very deep trees are walked, written and destroyed
 * as well.
 */
#include "consult/catalogue.h"
#include "platform/textfile.h"
#include "testsupport/patience.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cataloguetest {

using namespace consult;

namespace {

// Titles in pre-order only, without parents. A test therefore checks the order in which titles are
// reached, but two shapes with the same order would compare equal.
QStringList titles(const Catalogue& catalogue)
{
    QStringList out;
    for (const CatalogueNode* node : catalogue.preorder())
        out << node->title;
    return out;
}

} // namespace

// In this file the flag is "1" on B's record, and B has a sub-title; it is "0" on the records of
// the leaves C and D. The root's flag is the header's second line. The images follow: A and B get
// branchImage, D gets leafImage.
TEST(CatalogueFile, ReadsAndWritesPreorderRecords)
{
    const QStringList file{"", "1", "A", "1", "A", "B", "0", "B", "C", "0", "A", "D", "**end"};
    const Catalogue catalogue = Catalogue::fromLines(file);
    EXPECT_EQ(titles(catalogue), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(catalogue.root()->image, branchImage);
    EXPECT_EQ(catalogue.find("B")->image, branchImage);
    EXPECT_EQ(catalogue.find("D")->image, leafImage);
    EXPECT_EQ(catalogue.lines(), file);
}

// In these cases a record is attached only when its parent was already read. In "parent that comes
// later", B's record names C before C's record, so B is skipped. **end ends the file only where a
// record's flag line would stand; as a title line it is a title.
TEST(CatalogueFile, ReadsTheEdgeCases)
{
    struct Case {
        const char* name;
        QStringList lines;
        QStringList titles;
    } cases[] = {
        {"root alone", {"", "1", "A", "**end"}, {"A"}},
        {"ends before its third line", {"", "1"}, {}},
        {"ends right after its third line", {"", "1", "A"}, {"A"}},
        {"lines 1 and 2 are not examined", {"x", "y", "A", "0", "A", "B", "**end"}, {"A", "B"}},
        {"missing parent is skipped", {"", "1", "A", "0", "Z", "B", "0", "A", "C", "**end"}, {"A", "C"}},
        {"parent that comes later is skipped", {"", "1", "A", "0", "C", "B", "0", "A", "C", "**end"}, {"A", "C"}},
        {"duplicate title keeps the first", {"", "1", "A", "1", "A", "B", "0", "A", "B", "0", "B", "C", "**end"},
         {"A", "B", "C"}},
        {"a title reading **end is a title", {"", "1", "A", "0", "A", "**end", "**end"}, {"A", "**end"}},
        {"record cut short is dropped", {"", "1", "A", "0", "A"}, {"A"}},
        {"blanks kept", {"", "1", " A ", "0", " A ", "B ", "**end"}, {" A ", "B "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(Catalogue::fromLines(c.lines)), c.titles) << c.name;
}

// The CRLF endings and the bytes from textfile::encode must survive a load and a save unchanged.
TEST(CatalogueFile, RoundTripIsByteIdenticalAndAnEmptiedTreeStaysEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("treedir.txt");
    const QByteArray bytes = textfile::encode("\r\n1\r\n规范要点\r\n1\r\n规范要点\r\n地基\r\n0\r\n地基\r\n"
                                              "承载力\r\n0\r\n规范要点\r\n勘探\r\n**end\r\n")
                                 .value();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Catalogue catalogue = Catalogue::load(path);
    ASSERT_TRUE(catalogue.save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    f.close();

    // Removing the root empties the whole tree, and whatever save writes for it must read back as
    // no catalogue.
    catalogue.remove(catalogue.root());
    ASSERT_TRUE(catalogue.save(path));
    EXPECT_TRUE(Catalogue::load(path).isEmpty());
}

// Before and After add a sibling, and Child adds the last sub-title: E and F go around D, and G
// goes under D. The root has no siblings, so H, placed before it, becomes the root's last
// sub-title.
TEST(CatalogueEditing, PlacesMovesWholeBranchesAndRefusesItsOwnBranch)
{
    Catalogue catalogue = Catalogue::fromLines({"", "1", "A", "1", "A", "B", "0", "B", "C", "0", "A", "D", "**end"});
    CatalogueNode* b = catalogue.find("B");
    CatalogueNode* d = catalogue.find("D");
    catalogue.place(d, Placement::Before, "E");
    catalogue.place(d, Placement::After, "F");
    catalogue.place(d, Placement::Child, "G");
    catalogue.place(catalogue.root(), Placement::Before, "H"); // at the root: its last sub-title
    EXPECT_EQ(titles(catalogue), (QStringList{"A", "B", "C", "E", "D", "G", "F", "H"}));

    EXPECT_FALSE(catalogue.move(b, catalogue.find("C"), Placement::After)) << "into its own branch";
    EXPECT_FALSE(catalogue.move(b, b, Placement::After)) << "onto itself";
    EXPECT_FALSE(catalogue.move(catalogue.root(), d, Placement::Child)) << "the root";
    // G is D's sub-title, so B moves under D, after G. That gives the pre-order A E D G B C F H.
    ASSERT_TRUE(catalogue.move(b, catalogue.find("G"), Placement::After));
    EXPECT_EQ(titles(catalogue), (QStringList{"A", "E", "D", "G", "B", "C", "F", "H"}));
    EXPECT_EQ(catalogue.find("C")->parent, catalogue.find("B"));
    EXPECT_EQ(catalogue.find("c"), catalogue.find("C")) << "titles are found ignoring case";
}

TEST(CatalogueFile, WhatTheReaderLeavesOutIsReported)
{
    // The damage of reading lines, where the catalogue built from them is thrown away.
    const auto damageOf = [](const QStringList& lines) {
        CatalogueDamage damage;
        Catalogue::fromLines(lines, &damage);
        return damage;
    };
    struct Case {
        const char* name;
        QStringList lines;
        // In "a changed parent line drops its branch", B's record names "Ax", which is no title.
        // So B is skipped, and so is C, whose parent B was never placed; that counts 2.
        int missingParent, duplicate;
        // unfinished is set once any line is read but no **end was reached; no lines at all, or
        // the header of an emptied catalogue, count as finished. trailing counts only non-empty
        // text after **end.
        bool unfinished, trailing;
    } cases[] = {
        {"complete", {"", "1", "A", "1", "A", "B", "0", "B", "C", "**end"}, 0, 0, false, false},
        {"emptied catalogue", {"", "1"}, 0, 0, false, false},
        {"nothing at all", {}, 0, 0, false, false},
        {"a line only", {"x"}, 0, 0, true, false},
        {"root without end", {"", "1", "A"}, 0, 0, true, false},
        {"a changed parent line drops its branch",
         {"", "1", "A", "1", "Ax", "B", "0", "B", "C", "0", "A", "D", "**end"}, 2, 0, false, false},
        {"duplicate title", {"", "1", "A", "0", "A", "B", "0", "A", "B", "**end"}, 0, 1, false, false},
        {"cut inside a record", {"", "1", "A", "0", "A", "B", "0", "A"}, 0, 0, true, false},
        {"cut between records", {"", "1", "A", "0", "A", "B"}, 0, 0, true, false},
        {"text after the end", {"", "1", "A", "**end", "", "0", "A", "B"}, 0, 0, false, true},
        {"empty lines after the end", {"", "1", "A", "**end", "", ""}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        const CatalogueDamage damage = damageOf(c.lines);
        EXPECT_EQ(damage.missingParent, c.missingParent) << c.name;
        EXPECT_EQ(damage.duplicate, c.duplicate) << c.name;
        EXPECT_EQ(damage.unfinished, c.unfinished) << c.name;
        EXPECT_EQ(damage.trailing, c.trailing) << c.name;
        const bool damaged = c.missingParent || c.duplicate || c.unfinished || c.trailing;
        EXPECT_EQ(damage.isDamaged(), damaged) << c.name;
        // findings() must be empty exactly when isDamaged() is false.
        EXPECT_EQ(damage.findings().isEmpty(), !damaged) << c.name;
    }
}

TEST(CatalogueFile, BytesThatAreNoTextAndAnUnreadableFileAreReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("treedir.txt");
    const auto load = [&](const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        CatalogueDamage damage;
        Catalogue::load(path, &damage);
        return damage;
    };
    EXPECT_FALSE(load(textfile::encode("\r\n1\r\n总则\r\n0\r\n总则\r\n地基\r\n**end\r\n").value()).isDamaged());
    static const char withNul[] = "\r\n1\r\nA\r\n0\r\nA\0\r\nB\r\n**end\r\n";
    EXPECT_EQ(load(QByteArray(withNul, sizeof withNul - 1)).badLine, 5);
    const QString text = "\r\n1\r\n总则\r\n**end\r\n";
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(load(utf16).badLine, 1);

    CatalogueDamage missing;
    EXPECT_TRUE(Catalogue::load(dir.filePath("none.txt"), &missing).isEmpty());
    EXPECT_FALSE(missing.isDamaged()) << "a category without a catalogue is no damage";
    // Entries that are no file: read as no catalogue, and a pipe without a writer does not keep the reader waiting.
    QDir().mkpath(dir.filePath("folder.txt"));
    // A FIFO with no writer would block a plain open for reading. The loop checks that the reader
    // neither waits nor takes the entry for a catalogue.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0600), 0);
    for (const char* name : {"folder.txt", "pipe.txt"}) {
        SCOPED_TRACE(name);
        CatalogueDamage damage;
        auto reading = std::async(std::launch::async, [&] { return Catalogue::load(dir.filePath(name), &damage); });
        // The future from std::async blocks in its destructor until the task ends. A reader stuck
        // on the pipe is therefore freed first by opening a non-blocking writer, so the test fails
        // instead of hanging.
        if (reading.wait_for(std::chrono::milliseconds(patience::scaled(20000))) != std::future_status::ready) {
            // Let the waiting reader go before failing.
            const int writer = ::open(QFile::encodeName(dir.filePath(name)).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            reading.wait();
            ADD_FAILURE() << "the reading waited on a pipe";
        }
        EXPECT_TRUE(reading.get().isEmpty());
        EXPECT_TRUE(damage.notAFile);
        EXPECT_TRUE(damage.isDamaged());
    }
}

// Each record's parent is the title just before it, so every title is one level deeper than the
// last.
TEST(CatalogueFile, ADeepCatalogueIsReadToItsDeepestLevelAndWalkedWithoutRecursion)
{
    // 150,000 titles, each below the one before.
    constexpr int depth = 150000;
    QStringList lines{"", "1", "t0"};
    for (int i = 1; i <= depth; ++i)
        lines << "1" << QString("t%1").arg(i - 1) << QString("t%1").arg(i);
    lines << "**end";
    CatalogueDamage damage;
    Catalogue read = Catalogue::fromLines(lines, &damage);
    // Reading keeps the root and maximumDepth levels below it. tooDeep counts each title that was
    // dropped: depth - maximumDepth of them.
    EXPECT_EQ(int(read.preorder().size()), Catalogue::maximumDepth + 1);
    EXPECT_EQ(damage.tooDeep, depth - Catalogue::maximumDepth);
    EXPECT_TRUE(damage.isDamaged());

    // Built by editing, a tree may grow deeper still: every walk, the file's lines and the destruction cope.
    Catalogue built;
    CatalogueNode* node = built.setRoot("t0");
    for (int i = 1; i <= depth; ++i)
        node = built.place(node, Placement::Child, QString("t%1").arg(i));
    EXPECT_EQ(int(built.preorder().size()), depth + 1);
    // There are 3 header lines, 3 lines for each of the 150,000 titles below the root and 1 for
    // **end, which makes 450,004.
    EXPECT_EQ(built.lines().size(), 3 + 3 * depth + 1);
    EXPECT_TRUE(built.contains(node));
    // The deepest title, t150000, has t149999 as its parent, and the search must reach it.
    EXPECT_EQ(built.find("t149999"), node->parent);
    // Removing t1 drops 150,000 titles in one branch and leaves only the root.
    built.remove(built.root()->children.front().get());
    EXPECT_EQ(int(built.preorder().size()), 1);
    // This second tree, 150,001 levels deep, is never emptied by hand, so destroying it must cope
    // with its whole depth.
    Catalogue again;
    node = again.setRoot("t0");
    for (int i = 1; i <= depth; ++i)
        node = again.place(node, Placement::Child, QString("t%1").arg(i));
    // `again` goes out of scope whole.
}

} // namespace cataloguetest
