// The documents of a site of 200 boreholes (testsupport/sitescaleproject.h) as the word processor lays them out:
// borehole lists of dozens of numbers that break after a comma, tables whose layers run over several pages, and the
// contents numbered on both sheets. One conversion of each document serves every check; the pages are kept as
// pictures under tests/output for review.

#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "testsupport/commandprogram.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/sitescaleproject.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace sitescaledocumentstest {

namespace {

// The lines from the line `from` to the line `to` (headings standing alone, not the contents' entries), blanks taken
// out.
QStringList linesBetween(const QStringList& pages, const QString& from, const QString& to)
{
    QStringList lines;
    bool inside = false;
    for (const QString& page : pages) {
        for (const QString& raw : page.split(u'\n')) {
            const QString line = withoutSpaces(raw);
            if (line == from)
                inside = true;
            else if (inside && line == to)
                return lines;
            if (inside && !line.isEmpty())
                lines << line;
        }
    }
    return lines;
}

class SiteScaleDocuments : public ::testing::Test {
protected:
    enum Document { A4, A3, Spt, LayerTable };
    struct Shared {
        CommandProgram program;
        QStringList documents; // the .docx files, by Document
        QStringList pdfs;      // by Document
    };
    static inline std::unique_ptr<Shared> shared;

    static void SetUpTestSuite()
    {
        shared = std::make_unique<Shared>();
        CommandProgram& program = shared->program;
        program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
        const QString path = program.file(QStringLiteral("site-200.txt"));
        ASSERT_TRUE(textfile::write(path, siteScaleProject(200)));
        program.dialogs.answerFile(path);
        program.main().menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(program.main().projectFile(), path);
        program.dialogs.clear();
        QStringList documents;
        for (const char* command : {"A4REPORT", "A3REPORT", "mnubgcgtj", "ytctjb"})
            documents << program.main().runCommand(QString::fromLatin1(command)).document;
        shared->documents = documents;
        const OfficeConversion pdf = convertWithOffice(documents, QStringLiteral("pdf"));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        shared->pdfs = pdf.outputs;
        // For a person to look at; never compared.
        const QString folder = QStringLiteral(MIRT_TEST_OUTPUT_DIR "/site-documents");
        QDir(folder).removeRecursively();
        const QStringList prefixes = {"report-A4", "report-A3", "spt", "layers"};
        EXPECT_EQ(renderPdfPages(shared->pdfs, folder, prefixes), QStringList());
    }
    static void TearDownTestSuite() { shared.reset(); }

    static QStringList pages(Document d) { return pdfPageTexts(shared->pdfs.value(d)); }
};

TEST_F(SiteScaleDocuments, BoreholeListsBreakAfterACommaNeverInsideANumber)
{
    for (Document document : {A4, A3}) {
        SCOPED_TRACE(document == A4 ? "A4" : "A3");
        const QStringList lines = linesBetween(pages(document), QStringLiteral("（二）岩土体的工程地质特征"),
                                               QStringLiteral("四、场地工程地质条件评价"));
        ASSERT_GT(lines.size(), document == A4 ? 100 : 50);
        int listLines = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QString& line = lines[k];
            EXPECT_FALSE(line.startsWith(u'、')) << "a line starts with 、: " << line.toStdString();
            if (line.count(QStringLiteral("、ZK")) >= 3)
                ++listLines;
            if (k == 0)
                continue;
            // A word of letters and digits that goes on from the end of one line to the start of the next was cut.
            const QString& before = lines[k - 1];
            const auto latin = [](QChar c) { return c.isDigit() || (c.unicode() < 0x80 && c.isLetter()); };
            EXPECT_FALSE(latin(before.back()) && latin(line.front()))
                << "cut between lines:\n" << before.toStdString() << "\n" << line.toStdString();
        }
        // The lists do run over many lines.
        EXPECT_GT(listLines, 20);
    }
}

// The reports hold the lists as typed: no character a reader cannot see stands in them, which Find would stumble
// over ("ZK2、ZK4" is found as the page shows it) and every copied list would carry along.
TEST_F(SiteScaleDocuments, TheReportsHoldTheirListsAsTyped)
{
    const QString hidden = QStringLiteral("\u200B\u200C\u200D\u2060\uFEFF\u00AD");
    for (Document document : {A4, A3}) {
        SCOPED_TRACE(document == A4 ? "A4" : "A3");
        const QStringList paragraphs = office::WordDocument(shared->documents.value(document)).paragraphTexts();
        int lists = 0;
        for (const QString& paragraph : paragraphs) {
            for (QChar c : hidden)
                EXPECT_FALSE(paragraph.contains(c)) << "U+" << QString::number(c.unicode(), 16).toStdString() << " in "
                                                    << paragraph.left(80).toStdString();
            if (paragraph.contains(QStringLiteral("ZK2、ZK4、ZK6")))
                ++lists;
        }
        EXPECT_GT(lists, 0);
    }
}

TEST_F(SiteScaleDocuments, TheStandaloneSptTableStartsItsRowsOnItsFirstPage)
{
    const QStringList spt = pages(Spt);
    ASSERT_GT(spt.size(), 2);
    EXPECT_TRUE(spt[0].contains(QStringLiteral("ZK"))) << spt[0].toStdString();
    // Every page of rows says which layer they belong to.
    for (qsizetype p = 0; p < spt.size(); ++p) {
        if (!spt[p].contains(QStringLiteral("ZK")))
            continue;
        EXPECT_TRUE(spt[p].contains(QRegularExpression(QStringLiteral("[①-⑩]")))) << "page " << p + 1 << " names no layer";
    }
}

TEST_F(SiteScaleDocuments, AppendixTablesSayTheLayerOnEveryPage)
{
    // From the first appendix table to the end of the A4 report: every page of rows shows a layer's label.
    const QStringList text = pages(A4);
    qsizetype first = -1;
    for (qsizetype p = 0; p < text.size() && first < 0; ++p)
        if (withoutSpaces(text[p]).contains(QStringLiteral("附表1各土层标贯测试成果汇总表")) && text[p].contains(QStringLiteral("ZK")))
            first = p;
    ASSERT_GE(first, 0);
    ASSERT_GT(text.size() - first, 3);
    for (qsizetype p = first; p < text.size(); ++p) {
        if (!text[p].contains(QStringLiteral("ZK")))
            continue;
        EXPECT_TRUE(text[p].contains(QRegularExpression(QStringLiteral("[①-⑩]")))) << "page " << p + 1 << " names no layer";
    }
}

TEST_F(SiteScaleDocuments, TheLayerTableKeepsItsRowsUnderATitleOnEveryPage)
{
    const QStringList text = pages(LayerTable);
    ASSERT_GT(text.size(), 10);
    // The first page holds rows, not the document's title alone; every page of rows says whose rows they are, and a
    // page that goes on with a layer says so.
    EXPECT_TRUE(text[0].contains(QStringLiteral("ZK1"))) << text[0].toStdString();
    int continued = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QString page = withoutSpaces(text[p]);
        if (!page.contains(QStringLiteral("ZK")))
            continue;
        EXPECT_TRUE(page.contains(QStringLiteral("岩土特征一览表"))) << "page " << p + 1 << " has no title";
        if (page.startsWith(QStringLiteral("续表")))
            ++continued;
    }
    EXPECT_GT(continued, 10);
}

TEST_F(SiteScaleDocuments, TheA3ContentsKeepToAMeasureOfTheirOwn)
{
    // The first entry of the contents and its dot leader stand in the middle of the sheet, about as wide as an A4
    // page's text, rather than spread over the whole sheet. The entry is the heading's text followed by a leader,
    // on whichever page the contents stand; the heading itself stands in the body without one.
    const QList<PdfText> pieces = pdfTextPieces(shared->pdfs.value(A3));
    int entries = 0;
    for (qsizetype k = 0; k + 1 < pieces.size(); ++k) {
        const PdfText& entry = pieces[k];
        const PdfText& leader = pieces[k + 1];
        if (entry.text != QStringLiteral("一、工程概况") || !leader.text.startsWith(QStringLiteral("...")))
            continue;
        ++entries;
        EXPECT_GT(entry.left, entry.pageWidth * 0.2);
        EXPECT_LT(leader.left + leader.width, entry.pageWidth * 0.8);
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(SiteScaleDocuments, EveryContentsEntryHasItsPageNumberOnBothSheets)
{
    for (Document document : {A4, A3}) {
        SCOPED_TRACE(document == A4 ? "A4" : "A3");
        const QStringList text = pages(document);
        const QList<PdfHeading> headings = pdfHeadings(shared->pdfs.value(document));
        const QString contents = contentsLines(text);
        ASSERT_FALSE(contents.isEmpty());
        int checked = 0;
        for (const PdfHeading& heading : headings) {
            if (heading.level > 1)
                continue;
            const QRegularExpression entry(QStringLiteral("^") + QRegularExpression::escape(withoutSpaces(heading.title))
                                               + QStringLiteral("[.·…]*(\\d+)$"),
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(entry.match(contents).hasMatch())
                << heading.title.toStdString() << " has no numbered entry in\n" << contents.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, 19);
    }
}

} // namespace

} // namespace sitescaledocumentstest
