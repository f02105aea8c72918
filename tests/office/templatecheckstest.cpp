// Templates are files in the user's data root that he may replace: whatever they hold, opening one either works
// or is refused with a DocumentError naming the file, and the document's own bookkeeping stays right.

#include "platform/office/worddocument.h"

#include "platform/office/docxpackage.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/malformedtemplates.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using office::DocumentError;
using office::WordDocument;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::string documentPart(const QString& docxPath)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(docxPath, &parts, &error)) << error.toStdString();
    for (const auto& p : parts)
        if (p.name == "word/document.xml")
            return p.data;
    return std::string();
}

} // namespace

TEST(TemplateChecks, AMalformedTemplateIsRefusedWithItsFileNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏模板.docx"));
    for (const malformed::Case& c : malformed::templateCases()) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        const bool control = std::string(c.what) == "a well-formed template";
        try {
            WordDocument doc(path);
            EXPECT_TRUE(control) << "opened";
            if (control) {
                EXPECT_EQ(doc.paragraphTexts(), QStringList{QStringLiteral("正文")});
            }
        } catch (const DocumentError& e) {
            EXPECT_FALSE(control) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception other than DocumentError: " << e.what();
        }
    }
}

TEST(TemplateChecks, AStructureFaultIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    const struct {
        const char* what;
        const char* fault;
    } cases[] = {
        {"a cell directly in the body", "表格单元格不在表格行中"},
        {"a row directly in the body", "表格行不在表格中"},
        {"cells in a content control", "表格单元格包在内容控件中"},
        {"rows in a content control", "表格行包在内容控件中"},
        {"runs in a content control", "段落中的文字包在内容控件中"},
        {"18,000 nested tables", "嵌套层次过深"},
        {"26,000 nested content controls", "嵌套层次过深"},
    };
    const std::vector<malformed::Case> all = malformed::templateCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& m) { return std::string(m.what) == c.what; });
        ASSERT_NE(it, all.end());
        writeBytes(path, it->bytes);
        try {
            WordDocument doc(path);
            ADD_FAILURE() << "opened";
        } catch (const DocumentError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fault))) << e.message().toStdString();
        }
    }
}

// A cut over whole paragraphs and the tail of the paragraph it starts in puts the marks reaching out of it back at
// the cut in their document order, and the bookmark index agrees with a fresh reading of the document.
TEST(TemplateChecks, TheBookmarkIndexFollowsTheDocumentAfterACutAcrossParagraphs)
{
    using namespace docx;
    const QString body = para(run("前") + start(1, "选") + run("甲") + start(2, "乙") + run("乙"))
                         + para(start(3, "丙") + run("丙")) + para(run("丁") + end(1) + run("戊"))
                         + para(run("后") + end(2) + end(3), "Heading1");
    for (const char* operation : {"type", "table of contents"}) {
        SCOPED_TRACE(operation);
        QTemporaryDir dir;
        docx::write(dir.filePath("t.docx"), body);
        WordDocument doc(dir.filePath("t.docx"));
        doc.goToBookmark("选");
        if (std::string(operation) == "type")
            doc.typeText("新");
        else
            doc.insertTableOfContents();
        const QStringList live = doc.bookmarks();
        doc.save(dir.filePath("out.docx"));
        EXPECT_EQ(live, WordDocument(dir.filePath("out.docx")).bookmarks());
        EXPECT_EQ(live, QStringList({"选", "乙", "丙"}));
        // The bookmarks still end where they ended.
        EXPECT_EQ(doc.bookmarkText("丙"), doc.bookmarkText("乙"));
    }
}

// Page measures and outline levels a template cannot mean neither overflow nor reach the table of contents.
TEST(TemplateChecks, TableOfContentsTakesNoNonsenseFromTheTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    std::vector<malformed::Entry> parts = malformed::templateParts(
        "<w:p><w:pPr><w:outlineLvl w:val=\"-2147483648\"/></w:pPr><w:r><w:t>负级</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:r><w:t>一、概况</w:t></w:r></w:p>"
        "<w:p/><w:sectPr><w:pgSz w:w=\"2147483647\"/><w:pgMar w:left=\"-2147483648\" w:right=\"-2147483648\"/>"
        "</w:sectPr>");
    // templateParts closes the body with a section of its own; the one above is the body's last element.
    std::string& xml = parts.back().data;
    xml.replace(xml.rfind("<w:sectPr/>"), 11, "");
    writeBytes(path, malformed::zip(parts));
    WordDocument doc(path);
    doc.goToEnd();
    doc.insertTableOfContents();
    EXPECT_EQ(doc.paragraphTexts().filter(QStringLiteral("\t")), QStringList{QStringLiteral("一、概况\t")});
    doc.save(dir.filePath("out.docx"));
    EXPECT_NE(documentPart(dir.filePath("out.docx")).find("w:pos=\"8306\""), std::string::npos);
}
