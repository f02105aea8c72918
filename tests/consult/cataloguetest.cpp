#include "consult/catalogue.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace consult;

namespace {

QStringList titles(const Catalogue& catalogue)
{
    QStringList out;
    for (const CatalogueNode* node : catalogue.preorder())
        out << node->title;
    return out;
}

} // namespace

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

    catalogue.remove(catalogue.root());
    ASSERT_TRUE(catalogue.save(path));
    EXPECT_TRUE(Catalogue::load(path).isEmpty());
}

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
    ASSERT_TRUE(catalogue.move(b, catalogue.find("G"), Placement::After));
    EXPECT_EQ(titles(catalogue), (QStringList{"A", "E", "D", "G", "B", "C", "F", "H"}));
    EXPECT_EQ(catalogue.find("C")->parent, catalogue.find("B"));
    EXPECT_EQ(catalogue.find("c"), catalogue.find("C")) << "titles are found ignoring case";
}
