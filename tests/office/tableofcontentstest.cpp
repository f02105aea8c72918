// The table of contents: heading levels 1 and 2, and nothing of what a template cannot mean.
#include "platform/office/worddocument.h"

#include "tests/office/documenttesting.h"
#include "testsupport/testsupport.h"
#include "testsupport/malformedtemplates.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tableofcontentstest {

using office::DocumentError;
using office::WordDocument;

TEST(WordDocument, TableOfContentsListsLevelOneAndTwoHeadings)
{
    Template t(docx::para(docx::start(1, "目录") + docx::end(1)) + docx::para(docx::run("一、工程概况"), "Heading1")
               + docx::para(docx::run("1 工程概况"), "Heading2") + docx::para(docx::run("细目"), "Heading3")
               + docx::para(docx::run("正文")) + docx::para(docx::run("二、结论"), "Heading1"));
    WordDocument doc(t.path);
    doc.goToBookmark("目录");
    doc.insertTableOfContents();
    const QStringList paragraphs = doc.paragraphTexts();
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs.mid(0, 3), QStringList({"一、工程概况\t", "1 工程概况\t", "二、结论\t"}));
    const QString saved = t.out("toc.docx");
    doc.save(saved);
    expectWellFormed(saved);
    const std::string body = partOf(saved, "word/document.xml");
    EXPECT_NE(body.find("TOC \\o \"1-2\""), std::string::npos);
    EXPECT_NE(body.find("w:leader=\"dot\""), std::string::npos);
    EXPECT_NE(body.find("w:val=\"right\""), std::string::npos);
    const std::string settings = partOf(saved, "word/settings.xml");
    const size_t update = settings.find("<w:updateFields w:val=\"true\"/>");
    ASSERT_NE(update, std::string::npos);
    EXPECT_LT(update, settings.find("<w:compat>")) << "w:settings children keep their schema order";
}

// Page measures and outline levels a template cannot mean neither overflow nor reach the table of contents.
TEST(WordDocument, TableOfContentsTakesNoNonsenseFromTheTemplate)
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
    EXPECT_NE(partOf(dir.filePath("out.docx"), "word/document.xml").find("w:pos=\"8306\""), std::string::npos);
}

} // namespace tableofcontentstest
