// The contents' page numbers of whole reports, as the page-number step writes them from its layout of the whole
// report, against those a whole export by the word processor prints.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/keptconverter.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "platform/workpulse.h"
#include "report/reportcommand.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/changedtemplates.h"
#include "testsupport/contentsreference.h"
#include "testsupport/editeddocument.h"
#include "testsupport/generatedproject.h"
#include "testsupport/officecheck.h"
#include "testsupport/patience.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/realisticsite.h"
#include "testsupport/sitescaleproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <atomic>
#include <optional>
#include <sstream>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

namespace contentspagestest {

namespace {

// The contents' entries of the report at `path`: "heading\tpage".
QStringList contentsEntries(const QString& path)
{
    return office::WordDocument(path).paragraphTexts().filter(QStringLiteral("\t"));
}

// The whole documents at `paths` as the word processor the user opens them in prints them: exported into `folder`
// as "<name>.pdf" by LibreOffice processes started for them (`soffice --convert-to pdf`, each with a profile of its
// own, up to three side by side, in `environment`), never by the program's own converter, whose layout is what is
// checked.
void exportWhole(const QStringList& paths, const QString& folder, QString* error,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    constexpr int kProcesses = 3;
    struct Export {
        QStringList paths;
        QTemporaryDir profile;
        QProcess office;
    };
    std::vector<std::unique_ptr<Export>> exports;
    for (int k = 0; k < std::min<int>(kProcesses, int(paths.size())); ++k)
        exports.push_back(std::make_unique<Export>());
    for (qsizetype k = 0; k < paths.size(); ++k)
        exports[size_t(k % qsizetype(exports.size()))]->paths << paths[k];
    for (const auto& e : exports) {
        e->office.setProgram(officeconverter::program());
        e->office.setProcessEnvironment(environment);
        const QString profileUrl = QUrl::fromLocalFile(e->profile.path()).toString();
        e->office.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + profileUrl,
                                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                           QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                           QStringLiteral("--outdir"), folder}
                               + e->paths);
        e->office.setProcessChannelMode(QProcess::MergedChannels);
        e->office.start();
    }
    const int deadline = patience::scaled(900000);
    for (const auto& e : exports) {
        if (!e->office.waitForFinished(deadline)) {
            for (const auto& other : exports)
                other->office.kill();
            for (const auto& other : exports)
                other->office.waitForFinished();
            *error = patience::ranOut(QStringLiteral("soffice --convert-to pdf"), deadline);
            return;
        }
    }
    for (const auto& e : exports)
        for (const QString& path : e->paths)
            if (!QFileInfo::exists(QDir(folder).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf")))) {
                *error = path + QStringLiteral(" was not exported:\n") + QString::fromLocal8Bit(e->office.readAll());
                return;
            }
}

// The documents at `paths` exported whole (exportWhole), their headings' printed page numbers written into their
// contents.
void numberFromTheWholeExports(const QStringList& paths, QString* error)
{
    QTemporaryDir out;
    exportWhole(paths, out.path(), error);
    if (!error->isEmpty())
        return;
    for (const QString& path : paths) {
        std::vector<office::HeadingPage> headings;
        std::vector<office::PackagePart> parts;
        const QString pdf = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
        if (!office::readHeadingPages(pdf, &headings, error) || !office::readPackage(path, &parts, error))
            return;
        office::fillContentsPageNumbers(parts, headings);
        if (!office::writePackage(path, parts, error))
            return;
    }
}

QString exampleProject()
{
    return textfile::read(reporttest::examplesDir() + QStringLiteral("/example-project.txt")).value_or(QString());
}

// Writes the report of `project` on `paper` to `numbered` and a copy of it to `whole`, as the report command saves it.
void writeReportTwice(const QString& paper, const QString& project, const QString& numbered, const QString& whole)
{
    reporttest::WrittenReport report(paper, project);
    ASSERT_TRUE(report.finished);
    report.document.keepRowBlocksTogether(); // as the report command writes it
    report.document.save(numbered);
    ASSERT_TRUE(QFile::copy(numbered, whole));
}

} // namespace

namespace {

struct ContentsCase {
    const char* what;
    QString project;
    const char* paper;
};

std::vector<ContentsCase> contentsCases()
{
    return {
        {"the example, A4", exampleProject(), "A4"},
        {"the example, A3", exampleProject(), "A3"},
        {"headings kept with the next paragraph at a page foot, A4", generatedProject(7), "A4"},
        {"a site of 200 boreholes, A3", realisticSite(200).text, "A3"},
    };
}

// Writes each case's report, numbers it, and expects every contents entry to be numbered as a whole export of the
// same report prints it.
void expectTheWholeExportsNumbers(const std::vector<ContentsCase>& cases)
{
    QTemporaryDir dir;
    QStringList numbered;
    QStringList whole;
    for (size_t k = 0; k < cases.size(); ++k) {
        numbered << dir.filePath(QStringLiteral("numbered%1.docx").arg(k));
        whole << dir.filePath(QStringLiteral("whole%1.docx").arg(k));
        writeReportTwice(QString::fromUtf8(cases[k].paper), cases[k].project, numbered.back(), whole.back());
    }
    QString error;
    numberFromTheWholeExports(whole, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        ASSERT_TRUE(office::numberContentsPages(numbered[k], &error)) << error.toStdString();
        const QStringList entries = contentsEntries(numbered[k]);
        ASSERT_GE(entries.size(), 10);
        for (const QString& entry : entries)
            EXPECT_TRUE(entry.back().isDigit()) << entry.toStdString();
        EXPECT_EQ(entries, contentsEntries(whole[k]));
    }
}

} // namespace

// Each report's contents against the pages the whole report's headings print on. The cases: the example on both
// papers (on A3 its last headings stand in two columns balanced where their section ends), a small project whose
// "三" and "（一）" are kept with what follows (where it was chosen they stood at the foot of a page; elsewhere the
// faces may set them higher: the numbers are compared whatever the layout), and a site whose layer narrative fills
// hundreds of pages before the last heading.
TEST(ContentsPageNumbers, AreThoseTheWholeDocumentGives)
{
    expectTheWholeExportsNumbers(contentsCases());
}

// Generated sites of sixty to two hundred boreholes on both sheets, among them those whose numbers a copy cut after
// the last heading got wrong (LibreOffice placed a heading dozens of pages before the cut by what followed it):
// every entry of each report, numbered from the program's layout of the whole report, is the page a whole export
// prints the heading on. The sites: real sites' narratives and tables (realisticsite.h), and site-scale projects with
// long layer blocks and continuous 重Ⅱ tests (sitescaleproject.h).
TEST(ContentsPageNumbers, OfGeneratedSitesAreThoseTheWholeExportGives)
{
    expectTheWholeExportsNumbers({
        {"a real site of 60 boreholes, A3", realisticSite(60).text, "A3"},
        {"a real site of 75 boreholes, A4", realisticSite(75).text, "A4"},
        {"a real site of 90 boreholes, A3", realisticSite(90).text, "A3"},
        {"a real site of 120 boreholes, A3", realisticSite(120).text, "A3"},
        {"a real site of 150 boreholes, A3", realisticSite(150).text, "A3"},
        {"a real site of 198 boreholes, A3", realisticSite(198).text, "A3"},
        {"a site-scale project of 60 boreholes, A4", siteScaleProject(60), "A4"},
        {"a site-scale project of 110 boreholes, A3", siteScaleProject(110), "A3"},
        {"a site-scale project of 140 boreholes with continuous 重Ⅱ tests, A4", siteScaleProject(140, true), "A4"},
        {"a site-scale project of 170 boreholes with continuous 重Ⅱ tests, A3", siteScaleProject(170, true), "A3"},
        {"a site-scale project of 200 boreholes, A4", siteScaleProject(200), "A4"},
    });
}

// The same numbers while every processor is kept busy: the layout does not depend on how busy the machine is.
TEST(ContentsPageNumbers, AreTheSameOnABusyMachine)
{
    QTemporaryDir dir;
    const std::vector<ContentsCase> cases = contentsCases();
    std::vector<QStringList> quiet;
    for (size_t k = 0; k < 3; ++k) { // the site's layout takes long enough on a busy machine: the small ones
        const QString path = dir.filePath(QStringLiteral("quiet%1.docx").arg(k));
        writeReportTwice(QString::fromUtf8(cases[k].paper), cases[k].project, path,
                         dir.filePath(QStringLiteral("busy%1.docx").arg(k)));
        QString error;
        ASSERT_TRUE(office::numberContentsPages(path, &error)) << error.toStdString();
        quiet.push_back(contentsEntries(path));
    }
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinning;
    for (unsigned n = 0; n < std::max(1u, std::thread::hardware_concurrency()); ++n)
        spinning.emplace_back([&busy] {
            volatile unsigned long turns = 0;
            while (busy.load(std::memory_order_relaxed))
                turns = turns + 1;
        });
    std::vector<QStringList> loaded;
    for (size_t k = 0; k < quiet.size(); ++k) {
        const QString path = dir.filePath(QStringLiteral("busy%1.docx").arg(k));
        QString error;
        const bool numbered = office::numberContentsPages(path, &error);
        EXPECT_TRUE(numbered) << error.toStdString();
        loaded.push_back(contentsEntries(path));
    }
    busy = false;
    for (std::thread& t : spinning)
        t.join();
    for (size_t k = 0; k < quiet.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        EXPECT_EQ(loaded[k], quiet[k]);
    }
}

// Whole reports take the numbers, and are marked for the copy laid out, where the step that read the document part
// into a tree wrote and marked them, byte for byte: every entry numbered, a heading the contents lack passed over,
// the part's rest as it was.
TEST(ContentsPageNumbers, AreWrittenAndMarkedAsTheWholePartsTreeDid)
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

        {
            const std::optional<contentsreference::Layout> expected = contentsreference::contentsLayout(reference);
            const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
            ASSERT_TRUE(expected.has_value());
            ASSERT_TRUE(layout.has_value());
            EXPECT_TRUE(layout->documentPart(part) == expected->documentPart);
            ASSERT_EQ(layout->marks.size(), expected->marks.size());
            for (size_t k = 0; k < layout->marks.size(); ++k) {
                EXPECT_EQ(layout->marks[k].title, expected->marks[k].title);
                EXPECT_EQ(layout->marks[k].restart, expected->marks[k].restart);
            }
        }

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

// The step hands the converter its marked copy stored, not deflated: every numbered report is byte for byte the one
// the step wrote when it handed it a deflated copy (that copy made here as the step made it, laid out by the same
// kept converter, its marks' pages written into the report as the step writes them), on generated sites of both
// sheets, and every entry numbered.
TEST(ContentsPageNumbers, AreWrittenAsFromADeflatedCopy)
{
    const std::vector<ContentsCase> cases = {
        {"the example, A4", exampleProject(), "A4"},
        {"a real site of 60 boreholes, A3", realisticSite(60).text, "A3"},
        {"a real site of 90 boreholes logged briefly, A4", realisticSite(90, kLoggedBriefly).text, "A4"},
        {"a site-scale project of 110 boreholes, A3", siteScaleProject(110), "A3"},
        {"a heavy site of 120 boreholes, A3", heavySite(120).text, "A3"},
    };
    for (const ContentsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString numbered = dir.filePath(QStringLiteral("numbered.docx"));
        const QString reference = dir.filePath(QStringLiteral("reference.docx"));
        writeReportTwice(QString::fromUtf8(c.paper), c.project, numbered, reference);
        QString error;
        ASSERT_TRUE(office::numberContentsPages(numbered, &error)) << error.toStdString();

        std::vector<office::PackagePart> parts;
        ASSERT_TRUE(office::readPackage(reference, &parts, &error)) << error.toStdString();
        const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
        ASSERT_TRUE(layout.has_value());
        std::vector<office::PackagePart> copied;
        for (const office::PackagePart& part : parts) {
            copied.push_back({part.name, part.name == office::kDocumentPart ? std::string() : part.data});
            if (part.name != office::kDocumentPart)
                continue;
            office::PartDeflater deflater(copied.back());
            layout->write(part.data, [&](const char* data, std::size_t size) { deflater.add(data, size); });
            deflater.finish();
        }
        const QString copy = dir.filePath(QStringLiteral("document.docx"));
        ASSERT_TRUE(office::writePackage(copy, copied, &error)) << error.toStdString();
        bool notTaken = false;
        const std::optional<QString> pages = officeconverter::markedPages(
            copy, layout->markPrefix, dir.filePath(QStringLiteral("out")), &notTaken, &error, 600000, nullptr);
        if (notTaken)
            GTEST_SKIP() << "no converter can be kept here (no Python bridge of the suite)";
        ASSERT_TRUE(pages.has_value()) << error.toStdString();
        office::fillContentsPageNumbers(parts, office::markedHeadingPages(*layout, *pages));
        ASSERT_TRUE(office::writePackage(reference, parts, &error)) << error.toStdString();

        QFile written(numbered);
        QFile expected(reference);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == expected.readAll());
        const QStringList entries = contentsEntries(numbered);
        ASSERT_GE(entries.size(), 10);
        for (const QString& entry : entries)
            EXPECT_TRUE(entry.back().isDigit()) << entry.toStdString();
    }
}

// The windows paint while the numbering step reads the report before the converter lays it out, and while it
// writes the numbers in after: at least once for each 16 KiB of the report's body on either side of the layout.
// Counted against the work done, not the time it takes, so the measure holds on a machine however busy; every beat
// of the work is passed to the painting. The converter is stopped first, so that the one the step starts answers
// only once the report has been read, and stands ready from the layout on.
TEST(ContentsPageNumbers, TheWindowsPaintWhileTheReportIsReadAndWrittenAroundItsLayout)
{
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.docx"));
    {
        reporttest::WrittenReport report(QStringLiteral("A4"), realisticSite(60, kLoggedBriefly).text);
        ASSERT_TRUE(report.finished);
        report.document.keepRowBlocksTogether();
        report.document.save(path);
    }
    std::vector<office::PackagePart> parts;
    QString error;
    ASSERT_TRUE(office::readPackage(path, &parts, &error)) << error.toStdString();
    std::size_t body = 0;
    for (const office::PackagePart& part : parts)
        if (part.name == office::kDocumentPart)
            body = part.data.size();
    parts.clear();
    ASSERT_GT(body, 0u);

    officeconverter::stopConverters();
    int beforeLayout = 0;
    int afterLayout = 0;
    workpulse::setPulseTrial({true, [&] { ++(officeconverter::keptConverterProcess() == 0 ? beforeLayout : afterLayout); }});
    const auto cleared = qScopeGuard([] { workpulse::setPulseTrial({}); });
    report::numbercontentspages(path);
    if (officeconverter::keptConverter().unavailable)
        GTEST_SKIP() << "no converter can be kept here (no Python bridge of the suite)";
    const std::size_t least = body / (16 * 1024);
    EXPECT_GE(std::size_t(beforeLayout), least) << body << " bytes";
    EXPECT_GE(std::size_t(afterLayout), least) << body << " bytes";
    const QStringList entries = contentsEntries(path);
    ASSERT_GE(entries.size(), 10);
    EXPECT_FALSE(entries.back().section(u'\t', -1).isEmpty()) << entries.back().toStdString();
}

// The same for sites of a thousand boreholes: one logged at length, whose layer narrative fills thousands of pages
// before the last heading, and one logged briefly, whose report is about a thousand pages. A lone export of the
// first's whole report lays out and draws for many minutes, A4 and A3 together longer than the whole suite: run by
// hand (--gtest_also_run_disabled_tests --gtest_filter='ContentsPageNumbers.*').
TEST(ContentsPageNumbers, DISABLED_OfAThousandBoreholesAreThoseTheWholeDocumentGives)
{
    const struct Site {
        const char* what;
        int observations; // clauses to a layer's log in each borehole
        int lastHeadingAfter; // the page the last entry lies beyond, on either paper: the narrative is that long
    } sites[] = {{"logged at length", kLoggedAtLength, 1000}, {"logged briefly", kLoggedBriefly, 300}};
    for (const Site& s : sites) {
        const QString site = realisticSite(1000, s.observations).text;
        for (const char* paper : {"A4", "A3"}) {
            SCOPED_TRACE(std::string(s.what) + ", " + paper);
            QTemporaryDir dir;
            const QString numbered = dir.filePath(QStringLiteral("numbered.docx"));
            const QString whole = dir.filePath(QStringLiteral("whole.docx"));
            writeReportTwice(QString::fromUtf8(paper), site, numbered, whole);
            QString error;
            ASSERT_TRUE(office::numberContentsPages(numbered, &error)) << error.toStdString();
            numberFromTheWholeExports({whole}, &error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();

            const QStringList entries = contentsEntries(numbered);
            ASSERT_GE(entries.size(), 10);
            EXPECT_GT(entries.back().section(u'\t', -1).toInt(), s.lastHeadingAfter) << entries.back().toStdString();
            EXPECT_EQ(entries, contentsEntries(whole));
        }
    }
}

namespace {

// The report at `path` with its end changed, written to `copy`: its last table's last row at least `rowHeight` twips
// high and kept whole (0 leaves the row as it is), and with `asTyped` its closing paragraph as the template has it, a
// line of the body's text high, as it stood before the keeping set it a point high. `bodyHeight` is set to the height
// of the last section's text area (the page less its top and bottom margins).
void withEndChanged(const QString& path, const QString& copy, int rowHeight, bool asTyped, int* bodyHeight,
                    QString* error)
{
    editeddocument::writeEdited(
        path, copy,
        [&](pugi::xml_node body, QString* why) {
            pugi::xml_node closing;
            for (pugi::xml_node n : body.children())
                if (n.type() == pugi::node_element && std::string_view(n.name()) != "w:sectPr")
                    closing = n;
            pugi::xml_node table = closing.previous_sibling();
            while (table && table.type() != pugi::node_element)
                table = table.previous_sibling();
            if (std::string_view(closing.name()) != "w:p" || std::string_view(table.name()) != "w:tbl") {
                *why = QStringLiteral("the report's body does not end in a table and a paragraph");
                return false;
            }
            *bodyHeight = editeddocument::textAreaHeight(body.child("w:sectPr"));
            if (rowHeight > 0) {
                pugi::xml_node last;
                for (pugi::xml_node r : table.children("w:tr"))
                    last = r;
                if (!last) {
                    *why = QStringLiteral("the report's last table has no rows");
                    return false;
                }
                pugi::xml_node properties = last.child("w:trPr");
                if (!properties)
                    properties = last.child("w:tblPrEx") ? last.insert_child_after("w:trPr", last.child("w:tblPrEx"))
                                                         : last.prepend_child("w:trPr");
                properties.remove_child("w:trHeight");
                pugi::xml_node height = properties.append_child("w:trHeight");
                height.append_attribute("w:val") = rowHeight;
                height.append_attribute("w:hRule") = "atLeast";
                if (!properties.child("w:cantSplit"))
                    properties.prepend_child("w:cantSplit");
            }
            if (asTyped)
                closing.remove_child("w:pPr");
            return true;
        },
        error);
}

// The page texts of each of `paths` as LibreOffice lays them out.
std::vector<QStringList> laidOut(const QStringList& paths, QString* error)
{
    const OfficeConversion pdf = convertWithOffice(paths, QStringLiteral("pdf"));
    std::vector<QStringList> pages;
    if (!pdf.ok) {
        *error = pdf.error;
        return pages;
    }
    for (const QString& output : pdf.outputs)
        pages.push_back(pdfPageTexts(output));
    return pages;
}

// A page holding only its number: "— 67 —".
bool onlyItsNumber(const QString& page)
{
    return withoutSpaces(page).size() <= 20;
}

} // namespace

// No report ends on a sheet holding only its page number. The report's body ends with the paragraph a document
// ending in a table must have after it (holding the end of the appendix's bookmark), which the keeping sets a point
// high. Whether a report comes to end within a line of a page's foot depends on the faces and the word processor
// that lay it out, so the edge is found where the test runs: the last row of the example's report is made taller
// step by step, halving the steps, until the copy with the closing paragraph a line high (as typed) goes on to a
// sheet of its own, and the report as written, with its last row as tall, is expected to end on the rows' page.
TEST(ReportEnd, IsNoSheetHoldingOnlyItsNumber)
{
    struct Search {
        const char* paper = nullptr;
        QString report;
        int bodyHeight = 0;
        int low = 0;  // a row height at which the copy as typed ends on the rows' page
        int high = 0; // one at which it has a page more
        int pages = 0; // of the copy as typed with its last row as written
        QStringList typedAtHigh;
    };
    QTemporaryDir dir;
    std::vector<Search> searches(2);
    searches[0].paper = "A4";
    searches[1].paper = "A3";
    int made = 0;
    // The report at `s` with its last row `height` high, as typed or as written: a file of its own.
    const auto variant = [&](Search& s, int height, bool asTyped, QString* error) {
        const QString copy = dir.filePath(QStringLiteral("%1-%2-%3.docx").arg(QString::fromLatin1(s.paper)).arg(height).arg(made++));
        withEndChanged(s.report, copy, height, asTyped, &s.bodyHeight, error);
        return copy;
    };
    QStringList firsts;
    for (Search& s : searches) {
        s.report = dir.filePath(QStringLiteral("report-%1.docx").arg(QString::fromLatin1(s.paper)));
        writeReportTwice(QString::fromLatin1(s.paper), exampleProject(), s.report,
                         dir.filePath(QStringLiteral("copy-%1.docx").arg(QString::fromLatin1(s.paper))));
        QString error;
        firsts << variant(s, 0, true, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // A row as tall as the page's text area less a sliver: it goes on to a page of its own if need be, and
        // leaves no room for a line under it.
        s.high = s.bodyHeight - 100;
        ASSERT_GT(s.high, 1000) << s.paper;
        firsts << variant(s, s.high, true, &error);
    }
    QString error;
    std::vector<QStringList> pages = laidOut(firsts, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t k = 0; k < searches.size(); ++k) {
        Search& s = searches[k];
        SCOPED_TRACE(s.paper);
        ASSERT_GE(pages[2 * k].size(), 3); // more than the cover and the contents
        if (onlyItsNumber(pages[2 * k].back())) {
            // The report as typed ends within a line of a page's foot already: the edge is where it stands.
            s.high = 0;
            s.pages = int(pages[2 * k].size()) - 1;
            s.typedAtHigh = pages[2 * k];
            continue;
        }
        s.pages = int(pages[2 * k].size());
        ASSERT_GT(pages[2 * k + 1].size(), s.pages) << "a last row as tall as a page went on to no page of its own";
        s.typedAtHigh = pages[2 * k + 1];
    }
    // Halving: the copy as typed has a page more from a row height on (the first at which the closing paragraph has
    // no room under the row). A line is some 300 twips: found to 40, the report as written has a line's room less
    // those 40 under its row, where the point its closing paragraph takes fits.
    for (;;) {
        QStringList tried;
        std::vector<Search*> searching;
        for (Search& s : searches) {
            if (s.high - s.low <= 40)
                continue;
            tried << variant(s, (s.low + s.high) / 2, true, &error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            searching.push_back(&s);
        }
        if (searching.empty())
            break;
        pages = laidOut(tried, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (size_t k = 0; k < searching.size(); ++k) {
            Search& s = *searching[k];
            const int middle = (s.low + s.high) / 2;
            if (int(pages[k].size()) > s.pages) {
                s.high = middle;
                s.typedAtHigh = pages[k];
            } else {
                s.low = middle;
            }
        }
    }
    QStringList written;
    for (Search& s : searches) {
        written << variant(s, s.high, false, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    pages = laidOut(written, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t k = 0; k < searches.size(); ++k) {
        const Search& s = searches[k];
        SCOPED_TRACE(std::string(s.paper) + ", the last row " + std::to_string(s.high) + " twips high");
        ASSERT_EQ(int(s.typedAtHigh.size()), s.pages + 1);
        ASSERT_TRUE(onlyItsNumber(s.typedAtHigh.back()))
            << "as typed, the report's page more is no sheet holding only its number: "
            << withoutSpaces(s.typedAtHigh.back()).toStdString();
        EXPECT_EQ(int(pages[k].size()), s.pages) << "as written, the report has a page more";
        ASSERT_FALSE(pages[k].isEmpty());
        EXPECT_FALSE(onlyItsNumber(pages[k].back()))
            << "as written, the report ends on a sheet holding only its number: " << withoutSpaces(pages[k].back()).toStdString();
    }
}

// A template whose captions are numbered by SEQ fields that all keep the result 1, as a word processor leaves captions
// copied from one another and never updated: the word processor numbers them as it lays the report out, and every
// continuation of a long table repeats its caption as printed, 表2 under 表2 (a site of 300 boreholes: its survey
// table and its first appendix are cut), never the result the file kept.
TEST(ChangedTemplates, CaptionsOfStaleFieldsAreContinuedAsTheWordProcessorPrintsThem)
{
    QTemporaryDir dir;
    const QString changed = dir.filePath(QStringLiteral("勘察报告A4.docx"));
    ASSERT_TRUE(changedtemplates::writeChanged(reporttest::reportTemplate(QStringLiteral("A4")), changed, [](pugi::xml_node body) {
        changedtemplates::numberEveryCaptionByField(body, " \\* ARABIC \\* MERGEFORMAT", "1");
    }));
    const QString report = dir.filePath(QStringLiteral("report.docx"));
    writeReportTwice(changed, realisticSite(300, kLoggedBriefly).text, report, dir.filePath(QStringLiteral("copy.docx")));
    QString error;
    exportWhole({report}, dir.path(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList pages = pdfPageTexts(dir.filePath(QStringLiteral("report.pdf")));
    ASSERT_GE(pages.size(), 100);
    const auto count = [&](const QString& text) {
        return std::count_if(pages.begin(), pages.end(), [&](const QString& page) { return withoutSpaces(page).contains(text); });
    };
    for (const char* printed : {"表1完成工作量一览表", "表2勘探点测量成果表", "附表1各土层标贯测试成果汇总表"})
        EXPECT_GE(count(QString::fromUtf8(printed)), 1) << printed;
    EXPECT_GE(count(QStringLiteral("续表表2勘探点测量成果表")), 1);
    EXPECT_GE(count(QStringLiteral("续表附表1各土层标贯测试成果汇总表")), 5);
    EXPECT_EQ(count(QStringLiteral("续表表1勘探点测量成果表")), 0);
}

namespace {

// The paragraph's runs replaced by one of text `text`, as a user retypes a caption; its bookmarks stay.
void retype(pugi::xml_node p, const char* text)
{
    pugi::xml_node props = p.child("w:r").child("w:rPr");
    pugi::xml_node run = p.insert_child_after("w:r", p.child("w:r"));
    if (props)
        run.append_copy(props);
    pugi::xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    t.text().set(text);
    for (pugi::xml_node r = p.child("w:r"); r;) {
        const pugi::xml_node next = r.next_sibling("w:r");
        if (r != run)
            p.remove_child(r);
        r = next;
    }
}

// The row's height made fixed, as a word processor writes "Fit to size" off (Writer) or 固定值 (Word): a line high.
void fixHeight(pugi::xml_node tr)
{
    pugi::xml_node trPr = tr.child("w:trPr") ? tr.child("w:trPr") : tr.prepend_child("w:trPr");
    trPr.remove_child("w:trHeight");
    pugi::xml_node height = trPr.append_child("w:trHeight");
    height.append_attribute("w:val") = "255";
    height.append_attribute("w:hRule") = "exact";
}

// Where the packages of the faces LibreOffice recommends put them (fonts-liberation2, fonts-droid-fallback,
// fonts-urw-base35, fonts-dejavu-extra: what installing its word processor the usual way brings).
const char* const kRecommendedFaceFiles[] = {
    "/usr/share/fonts/truetype/liberation*/*",          "/usr/share/fonts/truetype/droid/*",
    "/usr/share/fonts-droid-fallback/*",                "/usr/share/fonts/opentype/urw-base35/*",
    "/usr/share/fonts/type1/urw-base35/*",              "/usr/share/fonts/X11/Type1/*",
    "/usr/share/fonts/truetype/dejavu/DejaVu*Oblique*", "/usr/share/fonts/truetype/dejavu/DejaVu*Italic*",
    "/usr/share/fonts/truetype/dejavu/DejaVu*Condensed*", "/usr/share/fonts/truetype/dejavu/DejaVu*ExtraLight*",
    "/usr/share/fonts/truetype/dejavu/DejaVuMath*",
};

enum class RecommendedFaces { Shown, Hidden };

// An environment in which the word processor sees the machine's faces with LibreOffice's recommended ones shown (the
// Liberation faces' folder named: Times New Roman, in which the templates set Latin text, is then its metric twin
// Liberation Serif) or hidden (Times New Roman is then a face of other widths): a fontconfig of the test's own in
// `folder`, over the machine's, so that a report is laid out both ways on any machine. Which face stands for Times New
// Roman is asked of fontconfig, not assumed; `error` says what is missing.
QProcessEnvironment withRecommendedFaces(RecommendedFaces faces, const QString& folder, QString* error)
{
    QString conf = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n");
    if (faces == RecommendedFaces::Shown) {
        conf += QStringLiteral("  <dir>/usr/share/fonts/truetype/liberation2</dir>\n");
    } else {
        conf += QStringLiteral("  <selectfont><rejectfont>\n");
        for (const char* files : kRecommendedFaceFiles)
            conf += QStringLiteral("    <glob>%1</glob>\n").arg(QString::fromLatin1(files));
        conf += QStringLiteral("  </rejectfont></selectfont>\n");
    }
    conf += QStringLiteral("</fontconfig>\n");
    const QString path = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) != conf.toUtf8().size()) {
        *error = QStringLiteral("cannot write ") + path;
        return {};
    }
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), path);

    QProcess match;
    match.setProcessEnvironment(environment);
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"), QStringLiteral("Times New Roman")});
    const int deadline = patience::scaled(60000);
    if (!match.waitForFinished(deadline)) {
        match.kill();
        match.waitForFinished();
        *error = patience::ranOut(QStringLiteral("fc-match"), deadline);
        return {};
    }
    const QString family = QString::fromUtf8(match.readAllStandardOutput());
    const bool liberation = family.split(u',').contains(QStringLiteral("Liberation Serif"));
    if (faces == RecommendedFaces::Shown && !liberation)
        *error = QStringLiteral("Times New Roman is set in \"%1\", not in its metric twin Liberation Serif (tools/setup.sh "
                                "installs fonts-liberation2)").arg(family);
    else if (faces == RecommendedFaces::Hidden && liberation)
        *error = QStringLiteral("the recommended faces could not be hidden: Times New Roman is still Liberation Serif");
    return environment;
}

// The pieces of a print that set a reading the test typed (every word of the piece one of `typed`) over another piece
// of their page, as a row lower than its text clips it and the word processor prints the part clipped under the next
// row's text: lines that overlap by half a line's height are not legible. Pieces of one line stand side by side at
// one height; a piece set lower beside another, as a subscript beside the bracket after it, may touch it by less than
// a point, which covers nothing.
QStringList readingsPrintedOver(const QList<PdfText>& pieces, const std::map<QString, int>& typed)
{
    QStringList over;
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (qsizetype k = 0, first = 0; k < pieces.size(); ++k) {
        const PdfText& p = pieces[k];
        while (pieces[first].page != p.page)
            ++first;
        const QStringList words = p.text.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty() || !std::all_of(words.begin(), words.end(), [&](const QString& w) { return typed.count(w) > 0; }))
            continue;
        for (qsizetype j = first; j < pieces.size() && pieces[j].page == p.page; ++j) {
            const PdfText& q = pieces[j];
            const double across = std::min(p.left + p.width, q.left + q.width) - std::max(p.left, q.left);
            const double down = std::min(p.top + p.height, q.top + q.height) - std::max(p.top, q.top);
            if (j != k && q.top != p.top && across >= kPdfUnitsPerPoint && down > std::min(p.height, q.height) / 2) {
                over << p.text;
                break;
            }
        }
    }
    return over;
}

} // namespace

// What counts as a reading printed over another piece: only the readings typed, and only where they cover a point or
// more of another line's piece.
TEST(PrintedReadings, AReadingCoversAnotherLineOnlyWhereItWasTypedAndCoversAPoint)
{
    const auto piece = [](double left, double width, double top, const char* text) {
        PdfText p;
        p.left = left, p.width = width, p.top = top, p.height = 18, p.text = QString::fromUtf8(text);
        return p;
    };
    const double point = kPdfUnitsPerPoint;
    const struct {
        const char* what;
        QList<PdfText> pieces;
        QStringList over;
    } cases[] = {
        {"a reading clipped by its row, printed half a line under the next row's",
         {piece(50, 40, 100, "12.30"), piece(50, 40, 108, "34.50")}, {"12.30", "34.50"}},
        {"an untyped number printed over a reading: only the reading counts",
         {piece(50, 40, 100, "12.30"), piece(60, 40, 105, "63.5")}, {"12.30"}},
        {"a header's subscript set lower, touching the bracket after it by less than a point",
         {piece(100, 20, 106, "63.5"), piece(120 - point / 2, 30, 100, "（击）")}, {}},
        {"a typed reading set lower, touching the piece beside it by less than a point",
         {piece(100, 20, 106, "12.30"), piece(120 - point / 2, 30, 100, "（击）")}, {}},
        {"the same reading a point into the piece beside it", {piece(100, 20, 106, "12.30"), piece(120 - point, 30, 100, "（击）")},
         {"12.30"}},
        {"readings side by side on one line", {piece(50, 40, 100, "12.30"), piece(60, 40, 100, "34.50")}, {}},
        {"readings on lines a line apart", {piece(50, 40, 100, "12.30"), piece(50, 40, 118, "34.50")}, {}},
    };
    const std::map<QString, int> typed{{QStringLiteral("12.30"), 1}, {QStringLiteral("34.50"), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(readingsPrintedOver(c.pieces, typed), c.over) << c.what;
}

// A template changed as report writers change one, the report of a site of 300 boreholes read from the word
// processor's print of it: the typed rows of 表2 and 附表1 given a fixed height, 表2's caption a remark in brackets
// with a comma and moved under the table, a note that goes on from the table's number left above it, 附表1's caption
// a full stop and a units row
// under its header (the bookmark moved to it, as the refusal of the units row says). Every reading the typed rows
// hold is printed whole, and every page the appendix runs over repeats its header and units rows; every continuation
// of 表2 and 附表1 opens with its caption headed "续表", the note never taken for it. Each paper is printed with the
// faces LibreOffice recommends and without them, as a desktop with the word processor installed the usual way and
// one with its bare packages print it (the 重Ⅱ appendix's header subscript "63.5", set lower beside "（击）", then
// touches the bracket or stands clear of it).
TEST(ChangedTemplates, EditedTablesPrintEveryReadingUnderTheirCaptionAndHead)
{
    const struct {
        const char* paper;
        RecommendedFaces faces;
    } cases[] = {{"A4", RecommendedFaces::Shown}, {"A3", RecommendedFaces::Shown},
                 {"A4", RecommendedFaces::Hidden}, {"A3", RecommendedFaces::Hidden}};
    for (const auto& c : cases) {
        const QString paper = QString::fromLatin1(c.paper);
        SCOPED_TRACE(std::string(c.paper) + (c.faces == RecommendedFaces::Shown ? ", the recommended faces shown"
                                                                                  : ", the recommended faces hidden"));
        QTemporaryDir dir;
        QString error;
        const QProcessEnvironment faces = withRecommendedFaces(c.faces, dir.path(), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString changed = dir.filePath(QStringLiteral("勘察报告%1.docx").arg(paper));
        ASSERT_TRUE(changedtemplates::writeChanged(reporttest::reportTemplate(paper), changed, [](pugi::xml_node body) {
            using namespace changedtemplates;
            pugi::xml_node survey = tableUnder(body, "表2");
            pugi::xml_node spt = tableUnder(body, "附表1");
            addUnitsRow(spt, false, true);
            fixHeight(survey.last_child());
            fixHeight(spt.last_child());
            pugi::xml_node surveyCaption = captionParagraph(body, "表2");
            retype(surveyCaption, "表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）");
            pugi::xml_node note = body.insert_copy_after(surveyCaption, surveyCaption);
            for (pugi::xml_node n = note.first_child(); n;) {
                const pugi::xml_node next = n.next_sibling();
                if (std::string_view(n.name()).rfind("w:bookmark", 0) == 0)
                    note.remove_child(n);
                n = next;
            }
            retype(note, "表2为各勘探点坐标及孔口高程");
            body.insert_move_after(surveyCaption, survey);
            retype(captionParagraph(body, "附表1"), "附表1  各土层标贯测试成果汇总表。");
        }));
        const QString report = dir.filePath(QStringLiteral("report.docx"));
        writeReportTwice(changed, realisticSite(300, kLoggedBriefly).text, report, dir.filePath(QStringLiteral("copy.docx")));
        // The readings as typed, word by word: every line of every cell of the survey table's and the appendix's
        // pieces. A reading cut by its row is missing from the print; one that holds a point or a dash (a coordinate, a
        // depth, a rod length) stands nowhere else on the report's pages.
        const office::WordDocument written(report);
        const QRegularExpression reading(QStringLiteral("^[0-9]+[.-][0-9.-]+$"));
        std::map<QString, int> typed;
        int readings = 0;
        for (int t = 0; t < written.tableCount(); ++t) {
            const QList<QStringList> rows = written.tableTexts(t);
            QString head; // a continuation's caption row stands before the header
            for (qsizetype r = 0; r < std::min<qsizetype>(rows.size(), 2); ++r)
                head += withoutSpaces(rows[r].join(QString()));
            if (!head.contains(QStringLiteral("孔口高程")) && !head.contains(QStringLiteral("修正后击数N（击）")))
                continue;
            for (const QStringList& row : rows)
                for (const QString& cell : row)
                    for (const QString& word : cell.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                        if (reading.match(word).hasMatch())
                            ++typed[word], ++readings;
        }
        ASSERT_GE(readings, 2000);
        exportWhole({report}, dir.path(), &error, faces);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList pages = pdfPageTexts(dir.filePath(QStringLiteral("report.pdf")));
        ASSERT_GE(pages.size(), 100);
        std::map<QString, int> printed;
        for (const QString& page : pages)
            for (const QString& word : page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                ++printed[word];
        int cut = 0;
        QStringList someCut;
        for (const auto& [word, times] : typed)
            if (printed[word] < times && ++cut <= 5)
                someCut << word;
        EXPECT_EQ(cut, 0) << "readings not printed, among them: " << someCut.join(QStringLiteral(" ")).toStdString();
        const QStringList over = readingsPrintedOver(pdfTextPieces(dir.filePath(QStringLiteral("report.pdf"))), typed);
        EXPECT_TRUE(over.isEmpty()) << over.size() << " readings printed over one another, among them: "
                                    << over.mid(0, 5).join(QStringLiteral(" ")).toStdString();

        const auto count = [&](const QString& text) {
            return std::count_if(pages.begin(), pages.end(), [&](const QString& page) { return withoutSpaces(page).contains(text); });
        };
        EXPECT_GE(count(QStringLiteral("续表表2勘探点测量成果表（1980西安坐标系，1985国家高程基准）")), 1);
        EXPECT_EQ(count(QStringLiteral("续表表2为")), 0);
        EXPECT_GE(count(QStringLiteral("续表附表1各土层标贯测试成果汇总表。")), 5);
        EXPECT_EQ(count(QStringLiteral("续表续表")), 0);
        // The appendix's header and units row on every page it runs over.
        int headed = 0;
        for (const QString& page : pages)
            if (const QString text = withoutSpaces(page); text.contains(QStringLiteral("修正后击数N（击）"))) {
                ++headed;
                EXPECT_TRUE(text.contains(QStringLiteral("m击m击kPa"))) << text.left(200).toStdString();
            }
        EXPECT_GE(headed, 10);
    }
}

// Tables whose heads a user reshaped in Word, in the report of a site of 300 boreholes as the word processor prints it:
// 表2's coordinates under a heading merged across them the Word way (its other header cells merged down), the
// appendices' last header cells set out as small tables of two lines. All go on in continuations as the shipped tables
// do, each headed "续表", and every page of the appendices, which end the report, shows the reshaped head with its
// small table above the boreholes' readings.
TEST(ChangedTemplates, ReshapedHeadsGoOnInContinuationsAndHeadEveryPage)
{
    QTemporaryDir dir;
    QStringList reports;
    for (const char* paper : {"A4", "A3"}) {
        const QString changed = dir.filePath(QStringLiteral("changed%1.docx").arg(QString::fromLatin1(paper)));
        ASSERT_TRUE(changedtemplates::writeChanged(reporttest::reportTemplate(QString::fromLatin1(paper)), changed, [](pugi::xml_node body) {
            using namespace changedtemplates;
            mergeHeading(tableUnder(body, "表2"), 1, 2, "坐标", HeadingMark::Upper);
            nestHeading(tableUnder(body, "附表1"), "承载力特征值", "取值（kPa）");
            nestHeading(tableUnder(body, "附表2"), "承载力特征值", "取值（kPa）");
        }));
        reports << dir.filePath(QStringLiteral("report%1.docx").arg(QString::fromLatin1(paper)));
        writeReportTwice(changed, realisticSite(300, kLoggedBriefly).text, reports.last(), dir.filePath(QStringLiteral("copy.docx")));
        QFile::remove(dir.filePath(QStringLiteral("copy.docx")));
    }
    QString error;
    exportWhole(reports, dir.path(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString& report : reports) {
        SCOPED_TRACE(report.toStdString());
        const QStringList pages = pdfPageTexts(QDir(dir.path()).filePath(QFileInfo(report).completeBaseName() + QStringLiteral(".pdf")));
        ASSERT_GE(pages.size(), 50);
        int surveyContinued = 0, appendixContinued = 0, surveyPages = 0, appendixPages = 0;
        bool inAppendices = false;
        for (const QString& page : pages) {
            const QString text = withoutSpaces(page);
            surveyContinued += text.contains(QStringLiteral("续表表2勘探点测量成果表"));
            appendixContinued += text.contains(QStringLiteral("续表附表1各土层标贯测试成果汇总表"));
            if (text.contains(QStringLiteral("孔口高程（m）"))) {
                ++surveyPages;
                EXPECT_TRUE(text.contains(QStringLiteral("坐标"))) << text.left(200).toStdString();
            }
            inAppendices = inAppendices || text.contains(QStringLiteral("附表1各土层标贯测试成果汇总表"));
            if (inAppendices && text.contains(QStringLiteral("ZK"))) {
                ++appendixPages;
                EXPECT_TRUE(text.contains(QStringLiteral("修正后击数")) && text.contains(QStringLiteral("取值（kPa）")))
                    << text.left(200).toStdString();
            }
        }
        EXPECT_GE(surveyContinued, 1);
        EXPECT_GE(appendixContinued, 5);
        EXPECT_GE(surveyPages, 3);
        EXPECT_GE(appendixPages, 20);
    }
}

} // namespace contentspagestest

