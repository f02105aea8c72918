// Report templates a user put in place of the shipped ones, each with what once gave a report of wrong contents'
// numbers without a word, or a report LibreOffice could not open: through the report commands each gives a report
// whose contents' numbers are those a whole export of it prints, or no report and a message naming the template.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "testsupport/commandprogram.h"
#include "testsupport/patience.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace badtemplatereportstest {

namespace {

using Parts = std::vector<office::PackagePart>;

office::PackagePart& partNamed(Parts& parts, const std::string& name)
{
    for (office::PackagePart& part : parts)
        if (part.name == name)
            return part;
    ADD_FAILURE() << "no part " << name;
    static office::PackagePart none;
    return none;
}

// The paragraph of the document part holding the mark named `name`: where it starts and ends.
std::pair<size_t, size_t> paragraphWithMark(const std::string& xml, const std::string& name)
{
    const size_t mark = xml.find("w:name=\"" + name + "\"");
    const size_t start = xml.rfind("<w:p>", mark) != std::string::npos ? xml.rfind("<w:p>", mark) : 0;
    const size_t end = xml.find("</w:p>", mark) + 6;
    return {start, end};
}

// The highest bookmark id of the document part.
long long highestMarkId(const std::string& xml)
{
    long long highest = 0;
    static const QRegularExpression id(QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\""));
    for (auto it = id.globalMatch(QString::fromStdString(xml)); it.hasNext();)
        highest = std::max(highest, it.next().captured(1).toLongLong());
    return highest;
}

// A bookmark of the template's own over the whole body, from its first paragraph (on the cover) to the end of its
// last.
void addMark(std::string& xml, const std::string& name, long long id)
{
    const size_t last = xml.rfind("</w:p>");
    xml.insert(last, "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>");
    const size_t first = xml.find("<w:p", xml.find("<w:body>"));
    xml.insert(xml.find('>', first) + 1,
               "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>");
}

struct TemplateCase {
    const char* what;
    std::function<void(Parts&)> change;
    // What the message says when the template is refused; empty when a report is written.
    QString refusal;
};

std::vector<TemplateCase> templateCases()
{
    const auto inDocument = [](std::function<void(std::string&)> change) {
        return [change](Parts& parts) { change(partNamed(parts, office::kDocumentPart).data); };
    };
    const auto wrapContents = [](const std::string& before, const std::string& after) {
        return [before, after](std::string& xml) {
            const auto [start, end] = paragraphWithMark(xml, "目录");
            xml.insert(end, after);
            xml.insert(start, before);
        };
    };
    const auto inPart = [](const char* part, std::string from, std::string to) {
        return [part, from, to](Parts& parts) {
            std::string& data = partNamed(parts, part).data;
            const size_t at = data.find(from);
            ASSERT_NE(at, std::string::npos) << part << ": " << from;
            data.replace(at, from.size(), to);
        };
    };
    return {
        {"a bookmark named ContentsPageMark0",
         inDocument([](std::string& xml) { addMark(xml, "ContentsPageMark0", 900); }), {}},
        {"a bookmark named ContentsPageMark00",
         inDocument([](std::string& xml) { addMark(xml, "ContentsPageMark00", 900); }), {}},
        {"a bookmark named ContentsPageMark3",
         inDocument([](std::string& xml) { addMark(xml, "ContentsPageMark3", 900); }), {}},
        {"a '>' in the name of the bookmark of the highest id",
         inDocument([](std::string& xml) { addMark(xml, "甲>乙", highestMarkId(xml) + 1); }), {}},
        {"a bookmark id of 2147483647", inDocument([](std::string& xml) { addMark(xml, "甲", 2147483647); }), {}},
        {"the contents in a content control",
         inDocument(wrapContents("<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/>"
                                 "<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent>",
                                 "</w:sdtContent></w:sdt>")),
         {}},
        {"the contents in a table cell",
         inDocument(wrapContents("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                                 "<w:gridCol w:w=\"8500\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"8500\" "
                                 "w:type=\"dxa\"/></w:tcPr>",
                                 "</w:tc></w:tr></w:tbl>")),
         {}},
        {"a second root element after the document",
         inPart("word/document.xml", "</w:document>",
                "</w:document><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>"),
         QStringLiteral("正文 word/document.xml 在文档元素之后还有其他元素")},
        {"a duplicated content-type override",
         inPart("[Content_Types].xml", "</Types>",
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/xml\"/></Types>"),
         QStringLiteral("内容类型清单中“/word/document.xml”的类型声明了不止一次")},
        {"the main part's name in other letter case (content types)",
         inPart("[Content_Types].xml", "PartName=\"/word/document.xml\"", "PartName=\"/Word/Document.xml\""),
         QStringLiteral("内容类型清单中的“/Word/Document.xml”与正文 word/document.xml 的大小写不同")},
        {"the main part's name in other letter case (package relationships)",
         inPart("_rels/.rels", "Target=\"word/document.xml\"", "Target=\"Word/Document.xml\""),
         QStringLiteral("包关系 _rels/.rels 中的正文“Word/Document.xml”与 word/document.xml 的大小写不同")},
        {"WordprocessingML's namespace under another prefix",
         inPart("word/document.xml", "xmlns:w=", "xmlns:x="),
         QStringLiteral("正文 word/document.xml 中的前缀 w 没有声明为 WordprocessingML 的命名空间")},
    };
}

struct Paper {
    const char* command;
    QString templateName;
};

const Paper kA4{"A4REPORT", QStringLiteral("勘察报告A4《岩土工程勘察规范》")};
const Paper kA3{"A3REPORT", QStringLiteral("勘察报告A3《岩土工程勘察规范》")};

// The headings of the document at `path` with the numbers their pages print, as a LibreOffice started for it alone
// exports the whole document (never the program's own converter, whose layout is what is checked).
std::vector<office::HeadingPage> exportedHeadings(const QString& path, QString* error)
{
    QTemporaryDir out;
    QTemporaryDir profile;
    QProcess office;
    office.setProgram(officeconverter::program());
    office.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path(), path});
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start();
    if (!office.waitForFinished(patience::scaled(600000))) {
        office.kill();
        office.waitForFinished();
    }
    std::vector<office::HeadingPage> headings;
    office::readHeadingPages(out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf")), &headings,
                             error);
    return headings;
}

// What became of one template through one report command: the message, or the report's contents against the
// numbers a whole export of it prints ("12 entries, all as the export prints them"). Adds a failure when neither
// is right.
QString outcome(CommandProgram& program, const Paper& paper, const TemplateCase& c, const QByteArray& shipped)
{
    const QString templatePath = program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + paper.templateName
                                 + QStringLiteral(".docx");
    QTemporaryDir scratch;
    const QString original = scratch.filePath(QStringLiteral("t.docx"));
    {
        QFile file(original);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shipped);
    }
    Parts parts;
    QString error;
    EXPECT_TRUE(office::readPackage(original, &parts, &error)) << error.toStdString();
    c.change(parts);
    QFile::remove(templatePath);
    EXPECT_TRUE(office::writePackage(templatePath, parts, &error)) << error.toStdString();

    program.dialogs.clear();
    const QString report = program.main().runCommand(QString::fromLatin1(paper.command)).document;
    if (!c.refusal.isEmpty()) {
        EXPECT_TRUE(report.isEmpty());
        EXPECT_EQ(program.dialogs.messages().size(), 1) << program.dialogs.messages().join(u'|').toStdString();
        const QString said = program.dialogs.messages().value(0);
        EXPECT_TRUE(said.contains(paper.templateName) && said.contains(c.refusal)) << said.toStdString();
        return QStringLiteral("refused: ") + said;
    }
    if (report.isEmpty()) {
        ADD_FAILURE() << "no report: " << program.dialogs.messages().join(u'|').toStdString();
        return QStringLiteral("no report: ") + program.dialogs.messages().join(u'|');
    }
    // Every entry numbered, each with the number its heading's page prints in the whole export: the entries taken
    // in order, each to the next heading of its text, as the step matches them.
    const QStringList entries = office::WordDocument(report).paragraphTexts().filter(QStringLiteral("\t"));
    const std::vector<office::HeadingPage> headings = exportedHeadings(report, &error);
    EXPECT_FALSE(headings.empty()) << error.toStdString();
    const auto compared = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    int right = 0;
    size_t next = 0;
    QStringList wrong;
    for (const QString& entry : entries) {
        const QString title = compared(entry.section(u'\t', 0, -2));
        size_t found = next;
        while (found < headings.size() && compared(headings[found].title) != title)
            ++found;
        if (found == headings.size()) {
            wrong << entry + QStringLiteral(" (no heading)");
            continue;
        }
        next = found + 1;
        if (entry.section(u'\t', -1) == headings[found].pageNumber && !headings[found].pageNumber.isEmpty())
            ++right;
        else
            wrong << entry + QStringLiteral(" (the export prints ") + headings[found].pageNumber + u')';
    }
    EXPECT_GE(entries.size(), 10);
    EXPECT_EQ(wrong, QStringList());
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    return QStringLiteral("%1 entries, %2 as the whole export prints them%3")
        .arg(entries.size())
        .arg(right)
        .arg(wrong.isEmpty() ? QString() : QStringLiteral("; wrong: ") + wrong.join(QStringLiteral("; ")));
}

void runCases(const std::vector<Paper>& papers, const std::vector<TemplateCase>& cases)
{
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    CommandProgram program;
    // The word processor is found, so that the report's contents are numbered.
    program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
    // As the example ships, with both workbooks: no word on them.
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample();
    for (const Paper& paper : papers) {
        const QString templatePath = program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + paper.templateName
                                     + QStringLiteral(".docx");
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray shipped = file.readAll();
        file.close();
        for (const TemplateCase& c : cases) {
            SCOPED_TRACE(std::string(paper.command) + ", " + c.what);
            const QString said = outcome(program, paper, c, shipped);
            std::printf("%s | %s | %s\n", paper.command, c.what, qPrintable(said));
            std::fflush(stdout);
        }
        QFile::remove(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shipped);
        file.close();
    }
}

} // namespace

// The templates that once gave wrong numbers without a word, through the A4 command, in three templates (the
// bookmarks together, the last id an int holds with the contents in a content control, the contents in a cell):
// each report's contents as the whole export prints them. (Those refused are refused before LibreOffice is asked:
// MalformedTemplates.)
TEST(BadTemplateReports, GiveTheNumbersAWholeExportPrints)
{
    const std::vector<TemplateCase> each = templateCases();
    const auto together = [&](const char* what, std::vector<size_t> cases) {
        return TemplateCase{what, [&each, cases](Parts& parts) {
                                for (const size_t k : cases)
                                    each[k].change(parts);
                            },
                            QString()};
    };
    runCases({kA4}, {together("bookmarks named ContentsPageMark0, 00 and 3, and a '>' in a name", {0, 1, 2, 3}),
                     together("an id of 2147483647, the contents in a content control", {4, 5}),
                     together("the contents in a table cell", {6})});
}

// Every template case on its own through both report commands, each outcome printed: minutes of LibreOffice's
// layout and export, run by hand (--gtest_also_run_disabled_tests --gtest_filter='BadTemplateReports.*').
TEST(BadTemplateReports, DISABLED_EveryCaseThroughBothCommands)
{
    runCases({kA4, kA3}, templateCases());
}

} // namespace badtemplatereportstest
