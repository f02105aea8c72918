// The example project's reports and lab tables as the word processor lays them out: the contents numbered with the
// pages the headings stand on, Chinese serif body text under sans headings, the A3 report in two columns. One
// conversion of each document serves every check; the pages are kept as pictures under tests/output for review.

#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "testsupport/commandprogram.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "tests/shell/printedcontents.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace finisheddocumentstest {

namespace {

const QString a4Name = QStringLiteral("勘察报告A4《岩土工程勘察规范》");

class FinishedDocuments : public ::testing::Test {
protected:
    struct Shared {
        CommandProgram program;
        QString a4, a3, labLandscape, labPortrait;
        QStringList pdfs; // A4, A3, lab landscape, lab portrait
    };
    static inline std::unique_ptr<Shared> shared;

    static void SetUpTestSuite()
    {
        shared = std::make_unique<Shared>();
        CommandProgram& program = shared->program;
        // The converter is there for these commands, as on a machine set up by ./run.
        program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
        program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
        program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
        program.openExample();
        shared->a4 = program.main().runCommand(QStringLiteral("A4REPORT")).document;
        shared->a3 = program.main().runCommand(QStringLiteral("A3REPORT")).document;
        shared->labLandscape = program.main().runCommand(QStringLiteral("wllxh")).document;
        shared->labPortrait = program.main().runCommand(QStringLiteral("wllxv")).document;
        const OfficeConversion pdf = convertWithOffice(
            {shared->a4, shared->a3, shared->labLandscape, shared->labPortrait}, QStringLiteral("pdf"));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        shared->pdfs = pdf.outputs;
        // For a person to look at; never compared.
        const QString folder = QStringLiteral(MIRT_TEST_OUTPUT_DIR "/documents");
        QDir(folder).removeRecursively();
        const QStringList prefixes = {"report-A4", "report-A3", "lab-landscape", "lab-portrait"};
        EXPECT_EQ(renderPdfPages(shared->pdfs, folder, prefixes), QStringList());
    }
    static void TearDownTestSuite() { shared.reset(); }
};

// The program's own example gives a new user's first reports and tables without a word of warning.
TEST_F(FinishedDocuments, TheCommandsWroteEveryDocumentWithoutAMessage)
{
    EXPECT_EQ(shared->program.dialogs.messages(), QStringList());
    for (const QString& path : {shared->a4, shared->a3, shared->labLandscape, shared->labPortrait})
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(shared->pdfs.size(), 4);
}

TEST_F(FinishedDocuments, TheContentsShowThePageNumberPrintedWhereEachHeadingStands)
{
    for (int document : {0, 1}) {
        SCOPED_TRACE(document == 0 ? "A4" : "A3");
        // The template's chapters and sections.
        printedcontents::expectContentsAsPrinted(shared->pdfs.value(document), 19);
    }
}

TEST_F(FinishedDocuments, BodyTextIsSetInASerifChineseFaceAndHeadingsInASans)
{
    for (int document : {0, 1}) {
        SCOPED_TRACE(document == 0 ? "A4" : "A3");
        QStringList bodyFaces, headingFaces;
        for (const PdfText& piece : pdfTextPieces(shared->pdfs.value(document))) {
            if (piece.text.startsWith(QStringLiteral("本次勘察的目的是")))
                bodyFaces << piece.font;
            if (piece.text == QStringLiteral("二、技术依据及工作方法"))
                headingFaces << piece.font;
        }
        ASSERT_FALSE(bodyFaces.isEmpty());
        ASSERT_FALSE(headingFaces.isEmpty());
        for (const QString& face : bodyFaces)
            EXPECT_TRUE(face.contains(QStringLiteral("SerifCJK"))) << face.toStdString();
        // The heading stands in the body in 黑体, and in the contents in the entries' 宋体.
        EXPECT_TRUE(headingFaces.filter(QStringLiteral("SansCJK")).size() >= 1) << headingFaces.join(u' ').toStdString();
    }
}

TEST_F(FinishedDocuments, TheA3ReportSetsItsTextInTwoColumnsAndItsWideTablesAcross)
{
    // The sections of the text: two columns; the wide tables' sections one, going on on the same page.
    std::vector<office::PackagePart> parts;
    QString error;
    ASSERT_TRUE(office::readPackage(shared->a3, &parts, &error)) << error.toStdString();
    QString body;
    for (const office::PackagePart& part : parts)
        if (part.name == "word/document.xml")
            body = QString::fromStdString(part.data);
    const QRegularExpression section(QStringLiteral("<w:sectPr>.*?</w:sectPr>"));
    QStringList columns;
    for (auto it = section.globalMatch(body); it.hasNext();) {
        const QString s = it.next().captured(0);
        columns << (s.contains(QStringLiteral("w:num=\"2\"")) ? QStringLiteral("2") : QStringLiteral("1"))
                       + (s.contains(QStringLiteral("continuous")) ? QStringLiteral("c") : QString());
    }
    // Front matter; the text; the lab table across; the text; the appendix tables across, the body's last section:
    // an empty section of columns after them would leave LibreOffice laying the report out endlessly.
    EXPECT_EQ(columns, QStringList({"1", "2", "1c", "2c", "1c"}));
    const QList<PdfText> pieces = pdfTextPieces(shared->pdfs.value(1));
    // On the page where the text begins, every line stands in one half of the sheet, and both halves hold text.
    int firstPage = -1;
    for (const PdfText& piece : pieces)
        if (piece.text == QStringLiteral("一、工程概况") && piece.font.contains(QStringLiteral("Sans")))
            firstPage = piece.page;
    ASSERT_GE(firstPage, 0);
    int left = 0, right = 0;
    for (const PdfText& piece : pieces) {
        if (piece.page != firstPage || office::footerPageNumber(piece.text).size() > 0)
            continue;
        const double middle = piece.pageWidth / 2;
        if (piece.left + piece.width <= middle)
            ++left;
        else if (piece.left >= middle)
            ++right;
        else
            ADD_FAILURE() << "across the fold: " << piece.text.toStdString();
    }
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // The lab statistics table stands across the sheet.
    bool wideTable = false;
    for (const PdfText& piece : pieces)
        if (piece.text.contains(QStringLiteral("主要物理力学指标统计表")))
            for (const PdfText& other : pieces)
                wideTable = wideTable
                            || (other.page == piece.page && other.text.contains(QStringLiteral("特征值"))
                                && other.left > piece.pageWidth * 0.75);
    EXPECT_TRUE(wideTable);
}

TEST(FinishedDocumentsWithoutConverter, TheReportIsWrittenWithContentsEntriesWithoutNumbers)
{
    CommandProgram program; // its launcher finds no converter
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample();
    const QString a4 = program.main().runCommand(QStringLiteral("A4REPORT")).document;
    ASSERT_FALSE(a4.isEmpty());
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    EXPECT_EQ(QFileInfo(a4).fileName(), QStringLiteral("example-project—") + a4Name + QStringLiteral(".docx"));
    ASSERT_EQ(program.programs.requests.size(), 1u);
    const QStringList paragraphs = office::WordDocument(a4).paragraphTexts();
    const QStringList entries = paragraphs.filter(QRegularExpression(QStringLiteral("^[一二三四五六]、.*\\t")));
    EXPECT_GE(entries.size(), 6);
    for (const QString& entry : entries)
        EXPECT_TRUE(entry.endsWith(u'\t')) << entry.toStdString();
}

} // namespace

} // namespace finisheddocumentstest
