// The report templates as a user on Linux changes them: the cover edited and the template saved by LibreOffice,
// which writes its bookmarks, sections and footers in a shape of its own. The reports written from them are as right
// as the shipped templates' (the example project, A4 and A3): written without a word, the contents numbered with the
// pages the headings stand on, every body page numbered, the A3 text in its two columns. The pages are kept as
// pictures under tests/output for review.

#include "platform/office/contentspages.h"
#include "platform/office/wordtemplates.h"
#include "testsupport/changedtemplates.h"
#include "testsupport/commandprogram.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "tests/shell/printedcontents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace officesavedtemplatestest {

namespace {

const QStringList templateNames = {QStringLiteral("勘察报告A4《岩土工程勘察规范》"),
                                   QStringLiteral("勘察报告A3《岩土工程勘察规范》")};
const QString editedTitle = QStringLiteral("岩土工程勘察报告（详细勘察）");

// The cover's title given more words, as a user retypes it.
void editCover(pugi::xml_node body)
{
    for (pugi::xml_node p = body.child("w:p"); p; p = p.next_sibling("w:p")) {
        pugi::xml_node t = p.select_node(".//w:t").node();
        if (t && std::string(t.child_value()) == "岩土工程勘察报告") {
            t.text().set(editedTitle.toStdString().c_str());
            return;
        }
    }
    ADD_FAILURE() << "no cover title";
}

class OfficeSavedTemplates : public ::testing::Test {
protected:
    struct Shared {
        CommandProgram program;
        QStringList reports; // A4, A3
        QStringList pdfs;    // A4, A3
    };
    static inline std::unique_ptr<Shared> shared;

    static void SetUpTestSuite()
    {
        shared = std::make_unique<Shared>();
        CommandProgram& program = shared->program;
        program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
        program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
        program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
        program.openExample();
        // Each template edited, saved by LibreOffice, and put where the program reads it.
        QStringList edited;
        for (const QString& name : templateNames) {
            const QString path = program.file(name + QStringLiteral(".docx"));
            ASSERT_TRUE(changedtemplates::writeChanged(office::wordTemplatePath(name), path, editCover));
            edited << path;
        }
        const QStringList saved = savedByOffice(edited);
        ASSERT_EQ(saved.size(), templateNames.size());
        for (int k = 0; k < saved.size(); ++k) {
            const QString target = office::wordTemplatePath(templateNames[k]);
            ASSERT_TRUE(QFile::remove(target));
            ASSERT_TRUE(QFile::copy(saved[k], target));
        }
        for (const char* command : {"A4REPORT", "A3REPORT"})
            shared->reports << program.main().runCommand(QString::fromLatin1(command)).document;
        const OfficeConversion pdf = convertWithOffice(shared->reports, QStringLiteral("pdf"));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        shared->pdfs = pdf.outputs;
        // For a person to look at; never compared.
        const QString folder = QStringLiteral(MIRT_TEST_OUTPUT_DIR "/office-saved-templates");
        QDir(folder).removeRecursively();
        EXPECT_EQ(renderPdfPages(shared->pdfs, folder, {"report-A4", "report-A3"}), QStringList());
        for (int k = 0; k < shared->reports.size(); ++k) {
            QFile::copy(saved[k], QDir(folder).filePath(QStringLiteral("template-%1.docx").arg(k == 0 ? "A4" : "A3")));
            QFile::copy(shared->reports[k], QDir(folder).filePath(QStringLiteral("report-%1.docx").arg(k == 0 ? "A4" : "A3")));
        }
    }
    static void TearDownTestSuite() { shared.reset(); }

    // The page the text begins on: the one the first chapter's heading stands on.
    static int firstBodyPage(const QString& pdf)
    {
        for (const PdfHeading& heading : pdfHeadings(pdf))
            if (heading.title.contains(QStringLiteral("一、工程概况")))
                return heading.page;
        return -1;
    }
};

TEST_F(OfficeSavedTemplates, TheReportsAreWrittenWithoutAWordAndKeepTheEditedCover)
{
    EXPECT_EQ(shared->program.dialogs.messages(), QStringList());
    ASSERT_EQ(shared->pdfs.size(), 2);
    for (const QString& pdf : shared->pdfs)
        EXPECT_TRUE(withoutSpaces(pdfPageTexts(pdf).value(0)).contains(editedTitle)) << pdf.toStdString();
}

TEST_F(OfficeSavedTemplates, TheContentsShowThePageNumberPrintedWhereEachHeadingStands)
{
    for (int document : {0, 1}) {
        SCOPED_TRACE(templateNames[document].toStdString());
        // The template's chapters and sections.
        printedcontents::expectContentsAsPrinted(shared->pdfs.value(document), 19);
    }
}

// From the first chapter to the last appendix page every page prints its number, one more than the page before's.
TEST_F(OfficeSavedTemplates, EveryBodyPageIsNumberedInTurn)
{
    for (int document : {0, 1}) {
        SCOPED_TRACE(templateNames[document].toStdString());
        const QString pdf = shared->pdfs.value(document);
        const QStringList pages = pdfPageTexts(pdf);
        const int first = firstBodyPage(pdf);
        ASSERT_GE(first, 0);
        ASSERT_GT(pages.size(), first + 2);
        EXPECT_EQ(office::footerPageNumber(pages[first]), QStringLiteral("1"));
        for (int page = first + 1; page < pages.size(); ++page)
            EXPECT_EQ(office::footerPageNumber(pages[page]), QString::number(page - first + 1))
                << "sheet " << page + 1 << " of " << pages.size();
    }
}

// On the A3 sheet the text begins on, each line stands in one half of the sheet, and both halves hold text.
TEST_F(OfficeSavedTemplates, TheA3TextStandsInTwoColumns)
{
    const QString pdf = shared->pdfs.value(1);
    const int first = firstBodyPage(pdf);
    ASSERT_GE(first, 0);
    int left = 0, right = 0;
    for (const PdfText& piece : pdfTextPieces(pdf)) {
        if (piece.page != first || !office::footerPageNumber(piece.text).isEmpty())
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
}

} // namespace

} // namespace officesavedtemplatestest
