// The contents' page numbers of whole reports, as the page-number step writes them from the copy it lays out,
// against those the whole document gives when the word processor lays all of it out.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/contentsreference.h"
#include "testsupport/generatedproject.h"
#include "testsupport/officecheck.h"
#include "testsupport/patience.h"
#include "testsupport/realisticsite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace contentspagestest {

namespace {

// The contents' entries of the report at `path`: "heading\tpage".
QStringList contentsEntries(const QString& path)
{
    return office::WordDocument(path).paragraphTexts().filter(QStringLiteral("\t"));
}

// The step as it was before it laid out a copy: the whole document exported, its headings' pages read from the PDF
// and written in.
bool numberFromTheWholeDocument(const QString& path, QString* error)
{
    QTemporaryDir out;
    const int timeoutMs = patience::scaled(office::contentsConversionTimeoutMs(path));
    const auto pdf = convertedByOffice(
        [&](QString* e) { return officeconverter::convert(path, QStringLiteral("pdf"), out.path(), e, timeoutMs); },
        error);
    std::vector<office::HeadingPage> headings;
    std::vector<office::PackagePart> parts;
    if (!pdf || !office::readHeadingPages(*pdf, &headings, error) || !office::readPackage(path, &parts, error))
        return false;
    office::fillContentsPageNumbers(parts, headings);
    return office::writePackage(path, parts, error);
}

// Writes the report of `project` on `paper` to `cut` and a copy of it to `whole`, as the report command saves it.
void writeReportTwice(const QString& paper, const QString& project, const QString& cut, const QString& whole)
{
    reporttest::WrittenReport report(paper, project);
    ASSERT_TRUE(report.finished);
    report.document.keepRowBlocksTogether(); // as the report command writes it
    report.document.save(cut);
    ASSERT_TRUE(QFile::copy(cut, whole));
}

} // namespace

TEST(ContentsPageNumbers, AreThoseTheWholeDocumentGives)
{
    const QString example =
        textfile::read(reporttest::examplesDir() + QStringLiteral("/example-project.txt")).value_or(QString());
    const QString generated = generatedProject(200);
    const QString site = realisticSite(200).text; // its layer narrative: hundreds of pages before the last heading
    const struct Case {
        const char* what;
        const QString& project;
        const char* paper;
    } cases[] = {
        {"the example, A4", example, "A4"},
        {"the example, A3", example, "A3"},
        {"200 boreholes, A4", generated, "A4"},
        {"200 boreholes, A3", generated, "A3"},
        {"a site of 200 boreholes, A4", site, "A4"},
        {"a site of 200 boreholes, A3", site, "A3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("cut.docx"));
        const QString whole = dir.filePath(QStringLiteral("whole.docx"));
        writeReportTwice(QString::fromUtf8(c.paper), c.project, cut, whole);
        QString error;
        ASSERT_TRUE(office::numberContentsPages(cut, &error)) << error.toStdString();
        ASSERT_TRUE(numberFromTheWholeDocument(whole, &error)) << error.toStdString();

        const QStringList entries = contentsEntries(cut);
        ASSERT_GE(entries.size(), 10);
        for (const QString& entry : entries)
            EXPECT_TRUE(entry.back().isDigit()) << entry.toStdString();
        EXPECT_EQ(entries, contentsEntries(whole));
    }
}

// Whole reports take the numbers, and are cut for the copy laid out, where the step that read the document part
// into a tree wrote and cut them, byte for byte: every entry numbered, a heading the contents lack passed over, the
// part's rest as it was.
TEST(ContentsPageNumbers, AreWrittenAndCutAsTheWholePartsTreeDid)
{
    const QString example =
        textfile::read(reporttest::examplesDir() + QStringLiteral("/example-project.txt")).value_or(QString());
    const QString site = realisticSite(200).text;
    const struct Case {
        const char* what;
        const QString& project;
        const char* paper;
    } cases[] = {
        {"the example, A4", example, "A4"},
        {"the example, A3", example, "A3"},
        {"a site of 200 boreholes, A4", site, "A4"},
        {"a site of 200 boreholes, A3", site, "A3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.docx"));
        writeReportTwice(QString::fromUtf8(c.paper), c.project, path, dir.filePath(QStringLiteral("copy.docx")));
        std::vector<office::PackagePart> parts;
        QString error;
        ASSERT_TRUE(office::readPackage(path, &parts, &error)) << error.toStdString();
        std::vector<office::PackagePart> reference = parts;
        const auto document = std::find_if(parts.begin(), parts.end(),
                                           [](const office::PackagePart& p) { return p.name == office::kDocumentPart; });
        ASSERT_NE(document, parts.end());
        const std::string& part = document->data; // until the numbers are written

        const std::optional<std::string> expected = contentsreference::contentsLayoutPart(reference);
        const std::optional<office::ContentsLayout> layout = office::contentsLayoutPart(parts);
        ASSERT_TRUE(expected.has_value());
        ASSERT_TRUE(layout.has_value());
        EXPECT_LT(layout->kept, part.size());
        EXPECT_TRUE(part.compare(0, layout->kept, *expected, 0, layout->kept) == 0);
        EXPECT_TRUE(expected->compare(layout->kept, std::string::npos, layout->tail) == 0) << layout->tail.substr(0, 300);

        // The headings as an outline lists them: each entry's, a page apart, one more the contents do not name.
        std::vector<office::HeadingPage> headings;
        for (const QString& entry : contentsEntries(path))
            headings.push_back({entry.section(u'\t', 0, 0), QString::number(headings.size() * 3 + 1)});
        ASSERT_GE(headings.size(), 10u);
        headings.insert(headings.begin() + 2, {QStringLiteral("未列入目录的标题"), QStringLiteral("9")});
        EXPECT_EQ(office::fillContentsPageNumbers(parts, headings), int(headings.size()) - 1);
        EXPECT_EQ(contentsreference::fillContentsPageNumbers(reference, headings), int(headings.size()) - 1);
        ASSERT_EQ(parts.size(), reference.size());
        for (size_t k = 0; k < parts.size(); ++k)
            EXPECT_TRUE(contentsreference::content(parts[k]) == contentsreference::content(reference[k]))
                << parts[k].name;
        ASSERT_TRUE(office::writePackage(path, parts, &error)) << error.toStdString();
        EXPECT_EQ(contentsEntries(path).back().section(u'\t', -1), headings.back().pageNumber);
    }
}

// The same for a site of a thousand boreholes, whose layer narrative fills thousands of pages before the last
// heading. A lone export of its whole report lays out and draws for many minutes, A4 and A3 together longer than the
// whole suite: run by hand (--gtest_also_run_disabled_tests --gtest_filter='ContentsPageNumbers.*').
TEST(ContentsPageNumbers, DISABLED_OfAThousandBoreholesAreThoseTheWholeDocumentGives)
{
    const QString site = realisticSite(1000).text;
    for (const char* paper : {"A4", "A3"}) {
        SCOPED_TRACE(paper);
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("cut.docx"));
        const QString whole = dir.filePath(QStringLiteral("whole.docx"));
        writeReportTwice(QString::fromUtf8(paper), site, cut, whole);
        QString error;
        ASSERT_TRUE(office::numberContentsPages(cut, &error)) << error.toStdString();
        ASSERT_TRUE(numberFromTheWholeDocument(whole, &error)) << error.toStdString();

        const QStringList entries = contentsEntries(cut);
        ASSERT_GE(entries.size(), 10);
        EXPECT_GT(entries.back().section(u'\t', -1).toInt(), 1000) << entries.back().toStdString();
        EXPECT_EQ(entries, contentsEntries(whole));
    }
}

} // namespace contentspagestest
