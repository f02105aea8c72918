// A report template the user replaced with a bad file: the report command names the template in one message,
// MIRT goes on, no document is written and the project file stays as it was.

#include "testsupport/commandprogram.h"
#include "testsupport/malformedtemplates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace malformedtemplatestest {

namespace {

TEST(MalformedTemplates, TheA4ReportNamesTheTemplateAndWritesNothing)
{
    const QString a4Name = QStringLiteral("勘察报告A4《岩土工程勘察规范》");
    CommandProgram program;
    program.openExample();
    const QString project = inside(program.main()).projectPath;
    const QByteArray before = fileBytes(project);
    const QString templatePath = program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + a4Name
                                 + QStringLiteral(".docx");
    for (const malformed::Case& c : malformed::templateCases()) {
        if (std::string(c.what) == "a well-formed template") // it has none of the report's bookmarks
            continue;
        SCOPED_TRACE(c.what);
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        program.dialogs.clear();
        EXPECT_TRUE(program.main().runCommand(QStringLiteral("A4REPORT")).document.isEmpty());
        ASSERT_EQ(program.dialogs.messages().size(), 1);
        EXPECT_TRUE(program.dialogs.messages().first().contains(a4Name))
            << program.dialogs.messages().first().toStdString();
        // A package a word processor would not open says what it lacks.
        const std::map<std::string, QString> faults = {
            {"no list of content types", QStringLiteral("缺少内容类型清单 [Content_Types].xml")},
            {"a main document part typed as plain XML", QStringLiteral("正文 word/document.xml 的内容类型“application/xml”")},
        };
        if (const auto fault = faults.find(c.what); fault != faults.end()) {
            EXPECT_TRUE(program.dialogs.messages().first().contains(fault->second))
                << program.dialogs.messages().first().toStdString();
        }
        EXPECT_FALSE(program.dialogs.waitCursorOn());
        EXPECT_EQ(program.documents(), QStringList());
        EXPECT_TRUE(program.programs.requests.empty());
        EXPECT_EQ(fileBytes(project), before);
    }
}

} // namespace

} // namespace malformedtemplatestest
