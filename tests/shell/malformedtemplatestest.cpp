// A report template the user replaced with a bad file: each report command names the template in one message,
// MIRT goes on, no document is written and the project file stays as it was.

#include "testsupport/commandprogram.h"
#include "testsupport/malformedtemplates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace malformedtemplatestest {

namespace {

// Writes each malformed package over the real template for each paper size, runs that report
// command, and checks it fails with one message and no side effects, restoring the shipped
// template after each paper.
TEST(MalformedTemplates, EachReportNamesTheTemplateAndWritesNothing)
{
    // A package a word processor would not open says what it lacks.
    const std::map<std::string, QString> faults = {
        {"no list of content types", QStringLiteral("缺少内容类型清单 [Content_Types].xml")},
        {"a main document part typed as plain XML", QStringLiteral("正文 word/document.xml 的内容类型“application/xml”")},
        {"no package relationships", QStringLiteral("缺少包关系 _rels/.rels")},
        {"the main part named in other letter case in the package relationships",
         QStringLiteral("包关系 _rels/.rels 中的正文“Word/Document.xml”与 word/document.xml 的大小写不同")},
        {"the main part named in other letter case in the list of content types",
         QStringLiteral("内容类型清单中的“/Word/Document.xml”与正文 word/document.xml 的大小写不同")},
        {"a duplicated content-type override", QStringLiteral("内容类型清单中“/word/document.xml”的类型声明了不止一次")},
        {"the list of content types under a namespace prefix",
         QStringLiteral("内容类型清单 [Content_Types].xml 中的元素“ct:Types”带有命名空间前缀")},
        {"the package relationships under a namespace prefix",
         QStringLiteral("包关系 _rels/.rels 中的元素“r:Relationship”带有命名空间前缀")},
        {"a second root element after the document", QStringLiteral("正文 word/document.xml 在文档元素之后还有其他元素")},
        {"a bookmark in a text box", QStringLiteral("书签标记位于文本框之中")},
        {"the WordprocessingML namespace under another prefix",
         QStringLiteral("正文 word/document.xml 中的前缀 w 没有声明为 WordprocessingML 的命名空间")},
    };
    const struct Paper {
        const char* command;
        QString templateName;
    } papers[] = {
        {"A4REPORT", QStringLiteral("勘察报告A4《岩土工程勘察规范》")},
        {"A3REPORT", QStringLiteral("勘察报告A3《岩土工程勘察规范》")},
    };
    CommandProgram program;
    // The example project is opened once, and its bytes are kept so each failed report can be
    // checked against them.
    program.openExample();
    const QString project = inside(program.main()).projectPath;
    const QByteArray before = fileBytes(project);
    for (const Paper& paper : papers) {
        const QString templatePath = program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + paper.templateName
                                     + QStringLiteral(".docx");
        // The shipped template is kept so that it can be written back once this paper's cases are
        // done.
        const QByteArray shipped = fileBytes(templatePath);
        for (const malformed::Case& c : malformed::templateCases()) {
            // A well-formed template lacks the report's bookmarks, so it would fail for another
            // reason and is skipped.
            if (std::string(c.what) == "a well-formed template") // it has none of the report's bookmarks
                continue;
            SCOPED_TRACE(std::string(paper.command) + ", " + c.what);
            QFile file(templatePath);
            // Truncate drops the shipped bytes, so the file holds only the malformed case.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A short write would test a different file than the case intends.
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
            file.close();
            // Cleared so the message count covers only this command.
            program.dialogs.clear();
            EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(paper.command)).document.isEmpty());
            ASSERT_EQ(program.dialogs.messages().size(), 1);
            EXPECT_TRUE(program.dialogs.messages().first().contains(paper.templateName))
                << program.dialogs.messages().first().toStdString();
            // Only the cases listed in faults also have their specific fault wording checked.
            if (const auto fault = faults.find(c.what); fault != faults.end()) {
                EXPECT_TRUE(program.dialogs.messages().first().contains(fault->second))
                    << program.dialogs.messages().first().toStdString();
            }
            EXPECT_FALSE(program.dialogs.waitCursorOn());
            EXPECT_EQ(program.documents(), QStringList());
            // No external program was asked to start, so nothing tried to open a document.
            EXPECT_TRUE(program.programs.requests.empty());
            EXPECT_EQ(fileBytes(project), before);
        }
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes the shipped template back, so later tests and the next paper start from a good
        // file.
        file.write(shipped);
    }
}

} // namespace

} // namespace malformedtemplatestest
