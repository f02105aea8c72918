/*
 * Tests the reading and writing of a project file: text is cut at its "**" head lines into blocks,
 * which the expectations name as overview, log sheets, sections, borehole records and the end, and
 * the resulting document answers for record lookup, overview values, section lists and problem
 * checks. Texts are built with CRLF line ends and fed to fromText, or written and read back
 * through disk. The disk tests rely on write adding a closing CRLF and on read dropping its held
 * document whenever the file's bytes change. The last test checks that the problem list comes out
 * in a fixed order.
 */
#include "record/boreholeblock.h"
#include "platform/textfile.h"
#include "project/projectdocument.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace projectdocumenttest {

using namespace project;
using namespace record;

namespace {

// Ends every line, the last one included, so {"a", "b"} gives "a\r\nb\r\n". An empty list still
// gives a lone "\r\n".
QString crlfJoin(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The blocks of a document, one word each: O overview, L log sheets, S sections, B:<number> a record.
QStringList blockSummary(const ProjectDocument& doc)
{
    // Document order is kept, and a record's number is appended exactly as read, so a head with a
    // trailing blank shows as "B:gcgk ".
    QStringList out;
    for (const ProjectDocument::Block& b : doc.blocks()) {
        switch (b.kind) {
        case ProjectDocument::BlockKind::Overview: out << QStringLiteral("O"); break;
        case ProjectDocument::BlockKind::LogSheets: out << QStringLiteral("L"); break;
        case ProjectDocument::BlockKind::Sections: out << QStringLiteral("S"); break;
        case ProjectDocument::BlockKind::Borehole: out << QStringLiteral("B:") + b.number; break;
        }
    }
    return out;
}

// A record in the record layout, with its depths.
QStringList recordOf(const QString& number, const QStringList& depths = {QStringLiteral("0"), QStringLiteral("5")})
{
    // Built through BoreholeBlock so that the lines follow the record layout the checks look for;
    // the same header values every time mean two records differ only in number and depths.
    BoreholeBlock b;
    b.number = number;
    b.header[BoreholeBlock::CollarX] = QStringLiteral("100");
    b.header[BoreholeBlock::CollarY] = QStringLiteral("200");
    b.header[BoreholeBlock::CollarElevation] = QStringLiteral("30.5");
    b.header[BoreholeBlock::LogScale] = QStringLiteral("100");
    b.depths = depths;
    return b.lines();
}

} // namespace

// Each case gives the blocks found, whether "**end" was seen, the log-sheet borehole list and the
// number of sections.
TEST(ProjectFileReading, FollowsTheReadingRules)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList blocks;
        bool hasEnd;
        QStringList boreholes; // of the log-sheet block
        qsizetype sections;
    };
    // Heads match only exactly: "**gcgk " with a blank, "**GCGK" and "**end " all become records,
    // and a bare "**" becomes a record with an empty number; "**end" stops reading, so later heads
    // are ignored.
    const std::vector<Case> cases = {
        {"a head with a trailing blank is a borehole record",
         {"**gcgk ", "a", "**end"}, {"B:gcgk "}, true, {}, 0},
        {"nothing after **end is read",
         {"**gcgk", "name", "**end", "**zzt", "---zzt", "ZK9", "---zzt", "**ZK9", "---0"}, {"O"}, true, {}, 0},
        {"lines before the first head are skipped",
         {"junk", "---zzt", "ZK0", "**zzt", "---zzt", "ZK1", "---zzt", "**end"}, {"L"}, true, {"ZK1"}, 0},
        {"the log-sheet groups give the boreholes in order",
         {"**zzt", "---zzt", "ZK1", "ZK2", "---zzt", "ZK3", "---zzt", "**pmt", "---pmt", "**end"},
         {"L", "S"}, true, {"ZK1", "ZK2", "ZK3"}, 0},
        {"**pmt, ---pmt is a project without sections",
         {"**gcgk", "x", "**zzt", "---zzt", "**pmt", "---pmt", "**end", ""}, {"O", "L", "S"}, true, {}, 0},
        {"a section without boreholes",
         {"**pmt", "---pmt", "1-1'", "200", "100", "---pmt", "**end"}, {"S"}, true, {}, 1},
        {"a file cut off has no end",
         {"**gcgk", "x", "**zzt", "---zzt", "ZK1"}, {"O", "L"}, false, {"ZK1"}, 0},
        {"heads are compared exactly",
         {"**GCGK", "**end "}, {"B:GCGK", "B:end "}, false, {}, 0},
        {"a head alone", {"**"}, {"B:"}, false, {}, 0},
    };
    for (const Case& c : cases) {
        // Joining with crlfJoin closes every line; a trailing "" in a case adds one more empty
        // line after "**end".
        const ProjectDocument doc = ProjectDocument::fromText(crlfJoin(c.lines));
        EXPECT_EQ(blockSummary(doc), c.blocks) << c.what;
        EXPECT_EQ(doc.hasEnd(), c.hasEnd) << c.what;
        EXPECT_EQ(doc.boreholeNumbers(), c.boreholes) << c.what;
        EXPECT_EQ(doc.sectionList().size(), c.sections) << c.what;
    }
}

// The joins here leave the last line unterminated, so the final "**end" is still read as a line
// with no line end after it.
TEST(ProjectFileReading, AnyLineEndEndsALine)
{
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const QString text = QStringList{"**zzt", "---zzt", "ZK1", "ZK2", "---zzt", "**end"}.join(QString::fromLatin1(end));
        EXPECT_EQ(ProjectDocument::fromText(text).boreholeNumbers(), (QStringList{"ZK1", "ZK2"}));
    }
}

// The overview block runs from its head to the next head, "**zzt", and text() is its lines
// rejoined, each closed with CRLF.
TEST(ProjectFileReading, BlocksKeepTheirLinesWithTheHeadFirst)
{
    const QStringList zk1 = recordOf(QStringLiteral("ZK1"));
    const ProjectDocument doc = ProjectDocument::fromText(crlfJoin(QStringList{"**gcgk", "v1", "**zzt"} + zk1 + QStringList{"**end"}));
    const ProjectDocument::Block* r = doc.findRecord(QStringLiteral("ZK1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lines(), zk1);
    EXPECT_EQ(r->text(), crlfJoin(zk1));
    EXPECT_EQ(doc.overview()->lines(), (QStringList{"**gcgk", "v1"}));
    // Records are found by their exact number.
    EXPECT_FALSE(doc.findRecord(QStringLiteral("zk1")));
    EXPECT_FALSE(doc.findRecord(QStringLiteral("ZK1 ")));
}

// findRecord stops at the first match, while recordNumbers lists every record in file order,
// duplicates included.
TEST(ProjectFileReading, FindsTheFirstOfTwoRecordsWithOneNumber)
{
    const ProjectDocument doc = ProjectDocument::fromText(
        crlfJoin(recordOf(QStringLiteral("ZK1"), {"0", "5"}) + recordOf(QStringLiteral("ZK1"), {"0", "9"})));
    EXPECT_EQ(doc.findRecord(QStringLiteral("ZK1"))->lines(), recordOf(QStringLiteral("ZK1"), {"0", "5"}));
    EXPECT_EQ(doc.recordNumbers(), (QStringList{"ZK1", "ZK1"}));
}

// The first overview line can carry the project kind as a "+++kind+++" prefix; the name is what
// follows it with ASCII blanks trimmed, and the first overview value is that remainder left
// untrimmed.
TEST(ProjectFileReading, OverviewValuesAndProjectKind)
{
    struct Case {
        QStringList lines;
        QString kind;
        QString name;
        QString firstValue;
    };
    // A leading blank before "+++" means the line has no kind and is kept whole. U+3000 survives
    // the trimming, and a file without an overview gives three empty strings.
    const std::vector<Case> cases = {
        {{"**gcgk", "  某住宅楼  ", "委托单位"}, "", "某住宅楼", "  某住宅楼  "},
        {{"**gcgk", "+++动探工程+++某住宅楼", "委托单位"}, "动探工程", "某住宅楼", "某住宅楼"},
        {{"**gcgk", "+++动探工程+++"}, "动探工程", "", ""},
        {{"**gcgk", " +++动探工程+++x"}, "", "+++动探工程+++x", " +++动探工程+++x"},
        {{"**gcgk", "\u3000名称"}, "", "\u3000名称", "\u3000名称"}, // only blanks are taken off the name
        {{"**zzt"}, "", "", ""},
    };
    for (const Case& c : cases) {
        const ProjectDocument doc = ProjectDocument::fromText(crlfJoin(c.lines + QStringList{"**end"}));
        EXPECT_EQ(doc.projectkind(), c.kind) << c.lines.join('|').toStdString();
        EXPECT_EQ(doc.projectName(), c.name) << c.lines.join('|').toStdString();
        EXPECT_EQ(doc.overviewValues().value(0), c.firstValue) << c.lines.join('|').toStdString();
    }
}

// Each "---pmt" starts a section: its name, two values, then number/value/value triples. The
// closing flag is true when another "---pmt" ends the section and false when a head such as
// "**ZK1" ends it.
TEST(ProjectFileReading, ReadsSectionsAndTellsACutShortOne)
{
    using S = ProjectDocument::Section;
    // The second section has no triples and is closed by the third section's "---pmt"; the third
    // is cut off one value short by "**ZK1".
    const QStringList lines = {"**pmt",
                               "---pmt", "1-1'", "200", "100", "ZK1", "0", "35.2", "ZK2", "12.35", "35.6",
                               "---pmt", "2-2'", "300", "150",
                               "---pmt", "3-3'", "200", "100", "ZK3", "0",
                               "**ZK1"};
    const QList<S> sections = ProjectDocument::fromText(crlfJoin(lines)).sectionList();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0], (S{"1-1'", "200", "100", {{"ZK1", "0", "35.2"}, {"ZK2", "12.35", "35.6"}}, true}));
    EXPECT_EQ(sections[1], (S{"2-2'", "300", "150", {}, true}));
    // The last triple lacks its elevation and no closing "---pmt" follows.
    EXPECT_EQ(sections[2], (S{"3-3'", "200", "100", {{"ZK3", "0", ""}}, false}));
}

// Pieces are cut before a "**" that starts a line after a CRLF, and each piece keeps its own
// closing CRLF, so joining the pieces gives back the input exactly.
TEST(ComposedProjectText, IsCutAtEveryLineEndBeforeAHead)
{
    const QString overview = crlfJoin({"**gcgk", "name"});
    const QString logSheets = crlfJoin({"**zzt", "---zzt", "ZK1", "---zzt"});
    const QString sections = crlfJoin({"**pmt", "---pmt"});
    const QString zk1 = crlfJoin(recordOf(QStringLiteral("ZK1")));
    const QString end = crlfJoin({"**end"});
    const QStringList pieces = ProjectDocument::cutComposedText(overview + logSheets + sections + zk1 + end);
    EXPECT_EQ(pieces, (QStringList{overview, logSheets, sections, zk1, end}));
    // A "**" inside a line is no cut; a lone LF before "**" is none either.
    EXPECT_EQ(ProjectDocument::cutComposedText(QStringLiteral("**gcgk\r\na**b\n**c\r\n")),
              QStringList{QStringLiteral("**gcgk\r\na**b\n**c\r\n")});
}

// The file is written through textfile::write and read back, so the Chinese project name must
// survive the round trip; a missing file gives no document and a non-empty error.
TEST(ProjectFileReading, ReadsAFileInCodePage936)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.txt"));
    ASSERT_TRUE(textfile::write(path, crlfJoin({"**gcgk", "滨江小学", "**zzt", "---zzt", "ZK1", "---zzt", "**end", ""})));
    const std::optional<ProjectDocument> doc = ProjectDocument::read(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->projectName(), QStringLiteral("滨江小学"));
    EXPECT_EQ(doc->boreholeNumbers(), QStringList{QStringLiteral("ZK1")});

    QString error;
    EXPECT_FALSE(ProjectDocument::read(dir.filePath(QStringLiteral("missing.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The document of the file last opened or written is handed back while the file's bytes are unchanged; a file
// changed on disk since, even to the same length, is read as it is now.
TEST(ProjectFileReading, AFileChangedOnDiskIsReadAgain)
{
    // write adds a closing CRLF, so writing project(...).chopped(2) leaves on disk the same bytes
    // that textfile::write(project(...)) leaves.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.txt"));
    // The trailing "" makes crlfJoin end in "**end\r\n\r\n". Every number used is three
    // characters, so each rewrite keeps the file the same length and only the bytes differ.
    const auto project = [](const char* number) {
        return crlfJoin({"**gcgk", "滨江小学", "**zzt", "---zzt", number, "---zzt", "**pmt", "---pmt",
                         QStringLiteral("**") + QString::fromUtf8(number), "**end", ""});
    };
    // This first read holds the document; the next read must still give ZK1 while the file is
    // unchanged.
    ASSERT_TRUE(ProjectDocument::write(path, project("ZK1").chopped(2)));
    ASSERT_TRUE(ProjectDocument::read(path));
    EXPECT_EQ(ProjectDocument::read(path)->boreholeNumbers(), QStringList{QStringLiteral("ZK1")});

    // Changed by another program: the same length, other bytes.
    ASSERT_TRUE(textfile::write(path, project("ZK2")));
    EXPECT_EQ(ProjectDocument::read(path)->boreholeNumbers(), QStringList{QStringLiteral("ZK2")});
    EXPECT_EQ(ProjectDocument::read(path)->recordNumbers(), QStringList{QStringLiteral("ZK2")});

    // Opened anew, then changed: read again.
    ASSERT_TRUE(ProjectDocument::readAnew(path));
    ASSERT_TRUE(textfile::write(path, project("ZK3")));
    EXPECT_EQ(ProjectDocument::readAnew(path)->boreholeNumbers(), QStringList{QStringLiteral("ZK3")});
    ASSERT_TRUE(textfile::write(path, project("ZK4")));
    EXPECT_EQ(ProjectDocument::read(path)->boreholeNumbers(), QStringList{QStringLiteral("ZK4")});

    // Gone, or no longer text: refused as any such file is.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(ProjectDocument::read(path));
    ASSERT_TRUE(ProjectDocument::write(path, project("ZK5").chopped(2)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(QByteArray(1, '\0')); // a NUL is no text
    file.close();
    QString error;
    EXPECT_FALSE(ProjectDocument::read(path, &error));
    EXPECT_FALSE(error.isEmpty());
}

// What a save writes is the file's text with the empty last line, and the document held for it is the one a parse
// of the composed text gives; another text is parsed as it is.
TEST(ProjectFileReading, TheWrittenTextIsTheHeldDocument)
{
    // The composed text has no empty last line, and write is expected to add one CRLF.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.txt"));
    const QString composed = crlfJoin(QStringList{QStringLiteral("**gcgk"), QStringLiteral("滨江小学"),
                                                  QStringLiteral("**zzt"), QStringLiteral("---zzt"), QStringLiteral("ZK1"),
                                                  QStringLiteral("---zzt"), QStringLiteral("**pmt"), QStringLiteral("---pmt")}
                                      + recordOf(QStringLiteral("ZK1")) + QStringList{QStringLiteral("**end")});
    ASSERT_TRUE(ProjectDocument::write(path, composed));
    EXPECT_EQ(*textfile::read(path), composed + QStringLiteral("\r\n"));

    // ASSERT_EQ inside the lambda leaves only the lambda, so the per-block loop runs only when
    // both documents have the same number of blocks.
    const auto same = [](const ProjectDocument& a, const ProjectDocument& b) {
        EXPECT_EQ(blockSummary(a), blockSummary(b));
        ASSERT_EQ(a.blocks().size(), b.blocks().size());
        for (qsizetype i = 0; i < a.blocks().size(); ++i) {
            EXPECT_EQ(a.blocks()[i].lines(), b.blocks()[i].lines());
            EXPECT_EQ(a.blocks()[i].text(), b.blocks()[i].text());
        }
        EXPECT_EQ(a.hasEnd(), b.hasEnd());
        EXPECT_EQ(a.problems(), b.problems());
    };
    const ProjectDocument parsed = ProjectDocument::fromText(composed);
    same(ProjectDocument::fromComposedText(composed), parsed);
    same(*ProjectDocument::read(path), parsed);

    // A text other than the one written, and a text without its end, are their own documents.
    const QString other = QString(composed).replace(QStringLiteral("滨江小学"), QStringLiteral("江城中学"));
    EXPECT_EQ(ProjectDocument::fromComposedText(other).projectName(), QStringLiteral("江城中学"));
    const QString cut = composed.left(composed.indexOf(QStringLiteral("**end")));
    ASSERT_TRUE(ProjectDocument::write(path, cut));
    EXPECT_FALSE(ProjectDocument::fromComposedText(cut).hasEnd());
    same(ProjectDocument::fromComposedText(cut), ProjectDocument::fromText(cut));

    // A write that fails leaves the file and its document as they were.
    ASSERT_TRUE(ProjectDocument::write(path, composed));
    EXPECT_FALSE(ProjectDocument::write(path, composed + QStringLiteral("\U0001F600")));
    EXPECT_EQ(*textfile::read(path), composed + QStringLiteral("\r\n"));
    same(*ProjectDocument::read(path), parsed);
}

// Problems are compared as a whole list, so both their order and their count are part of what is
// checked.
TEST(ProjectFileChecks, ReportWhatWouldOtherwiseBeLostOrMisread)
{
    using P = ProjectDocument::Problem;
    struct Case {
        const char* what;
        QStringList lines;
        QList<P> problems;
    };
    const QStringList head = {"**gcgk", "name", "**zzt", "---zzt"};
    const QStringList pmt = {"**pmt", "---pmt"};
    const QStringList end = {"**end"};
    // Taking out the "---9" line breaks the record layout, and the problem carries the message
    // that names the missing line.
    QStringList broken = recordOf(QStringLiteral("ZK2"));
    broken.removeAt(broken.indexOf(QStringLiteral("---9")));
    QStringList blankHead = recordOf(QStringLiteral("G"));
    blankHead[0] = QStringLiteral("**gcgk ");
    blankHead[3] = QStringLiteral("gcgk ");
    // Numbers differing only in case count as duplicates here, even though findRecord matches case
    // exactly. A listed "end" has no record because "**end" is the end head, not a record head.
    const std::vector<Case> cases = {
        {"a sound project", head + QStringList{"ZK1", "---zzt"} + pmt + recordOf("ZK1") + end, {}},
        {"no heads at all", {"text"}, {{P::MissingOverview, {}, {}}, {P::MissingLogSheets, {}, {}},
                                       {P::MissingSections, {}, {}}, {P::MissingEnd, {}, {}}}},
        {"a listed borehole without record", head + QStringList{"ZK1", "ZK2", "---zzt"} + pmt + recordOf("ZK1") + end,
         {{P::ListedWithoutRecord, "ZK2", {}}}},
        {"a record nobody lists", head + QStringList{"ZK1", "---zzt"} + pmt + recordOf("ZK1") + recordOf("ZK7") + end,
         {{P::RecordNotListed, "ZK7", {}}}},
        {"two records whose numbers differ in case only",
         head + QStringList{"ZK1", "zk1", "---zzt"} + pmt + recordOf("ZK1") + recordOf("zk1") + end,
         {{P::DuplicateListed, "zk1", {}}, {P::DuplicateRecord, "zk1", {}}}},
        {"a borehole numbered like a block",
         head + QStringList{"end", "---zzt"} + pmt + QStringList{"**end"}, {{P::ReservedNumber, "end", {}},
                                                                           {P::ListedWithoutRecord, "end", {}}}},
        {"a record head with a trailing blank",
         head + QStringList{"---zzt"} + pmt + blankHead + end,
         {{P::RecordNotListed, "gcgk ", {}}, {P::ReservedNumber, "gcgk ", {}}}},
        {"a record without its layout", head + QStringList{"ZK2", "---zzt"} + pmt + broken + end,
         {{P::MalformedRecord, "ZK2", "记录缺少“---9”"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectDocument::fromText(crlfJoin(c.lines)).problems(), c.problems) << c.what;
}

} // namespace projectdocumenttest
