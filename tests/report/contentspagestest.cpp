// The contents' page numbers of whole reports, as the page-number step writes them from the copy it lays out,
// against those the whole document gives when the word processor lays all of it out.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/generatedproject.h"
#include "testsupport/officecheck.h"
#include "testsupport/patience.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace contentspagestest {

namespace {

// The contents' entries of the report at `path`: "heading\tpage".
QStringList contentsEntries(const QString& path)
{
    return office::WordDocument(path).paragraphTexts().filter(QStringLiteral("\t"));
}

// The step as it was before it laid out a copy: the whole document converted, its headings' pages written in.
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

} // namespace

TEST(ContentsPageNumbers, AreThoseTheWholeDocumentGives)
{
    const QString example =
        textfile::read(reporttest::examplesDir() + QStringLiteral("/example-project.txt")).value_or(QString());
    const QString generated = generatedProject(200);
    const struct Case {
        const char* what;
        const QString& project;
        const char* paper;
    } cases[] = {
        {"the example, A4", example, "A4"},
        {"the example, A3", example, "A3"},
        {"200 boreholes, A4", generated, "A4"},
        {"200 boreholes, A3", generated, "A3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("cut.docx"));
        const QString whole = dir.filePath(QStringLiteral("whole.docx"));
        {
            reporttest::WrittenReport report(QString::fromUtf8(c.paper), c.project);
            ASSERT_TRUE(report.finished);
            report.document.keepRowBlocksTogether(); // as the report command writes it
            report.document.save(cut);
        }
        ASSERT_TRUE(QFile::copy(cut, whole));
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

} // namespace contentspagestest
