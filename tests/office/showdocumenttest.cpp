#include "platform/office/showdocument.h"

#include "platform/installroot.h"
#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"
#include "platform/office/worddocument.h"
#include "platform/office/wordtemplates.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/fulldisk.h"
#include "testsupport/mountedfolder.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace showdocumenttest {

using namespace office;

TEST(ShowDocument, WritesANewFileBesideTheProjectAndNeverOverAnExistingOne)
{
    QTemporaryDir dir;
    docx::write(dir.filePath("t.docx"), docx::para(docx::run("正文")));
    WordDocument doc(dir.filePath("t.docx"));
    doc.goToEnd();
    doc.typeText("新写的");
    const QString project = dir.filePath("工程");
    ASSERT_TRUE(QDir().mkpath(project));
    // The user's earlier report stays as it was.
    QFile earlier(QDir(project).filePath("勘察报告.docx"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    launcher::RecordingLauncher recorder;
    launcher::ScopedLauncher guard(&recorder);
    const QStringList expected = {"勘察报告(2).docx", "勘察报告(3).docx"};
    for (const QString& name : expected) {
        const ShownDocument shown = showToUser(doc, project, "勘察报告", QString());
        EXPECT_EQ(shown.path, QDir(project).filePath(name));
        EXPECT_TRUE(shown.opened);
        EXPECT_TRUE(shown.message.isEmpty());
        EXPECT_EQ(WordDocument(shown.path).paragraphTexts(), QStringList({"正文新写的"}));
    }
    EXPECT_EQ(fileBytes(QDir(project).filePath("勘察报告.docx")), QByteArray("earlier"));
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[0].kind, launcher::Request::Kind::DesktopHandler);
    EXPECT_EQ(recorder.requests[0].arguments, QStringList({QDir(project).filePath("勘察报告(2).docx")}));
    // Nothing but the documents is left in the folder.
    EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A document written onto a full disk: saved over a document or shown as a new one, the write fails with a message
// naming the file, the document that was there keeps its bytes and no new or temporary file is left.
TEST(ShowDocument, ADocumentWrittenOntoAFullDiskFailsAndLeavesTheFolderAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    docx::write(path, docx::para(docx::run("正文")));
    WordDocument doc(path);
    doc.goToEnd();
    doc.typeText("新写的");
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown as a new document" : "saved over the document");
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray bytes = fileBytes(path);
        QString message;
        {
            FullDisk full;
            ASSERT_TRUE(full.active());
            try {
                if (shown)
                    showToUser(doc, dir.path(), "勘察报告", QString());
                else
                    doc.save(path);
            } catch (const DocumentError& e) {
                message = e.message();
            }
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("无法写入文件：") + dir.path())) << message.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(fileBytes(path), bytes);
    }
}

// The finishing step (the page numbering of a report) may be cancelled, fail or never end (the program stopped):
// it is handed the document under its own name, so that the user finds the document there whatever becomes of
// the step, and no file under another name is left beside it.
TEST(ShowDocument, TheFinishingStepWorksOnTheDocumentUnderItsOwnName)
{
    QTemporaryDir dir;
    docx::write(dir.filePath("t.docx"), docx::para(docx::run("正文")));
    WordDocument doc(dir.filePath("t.docx"));
    launcher::RecordingLauncher recorder;
    launcher::ScopedLauncher guard(&recorder);
    const QString project = dir.filePath("工程");
    ASSERT_TRUE(QDir().mkpath(project));
    const QString expected = QDir(project).filePath("勘察报告.docx");
    QString handed;
    QStringList seen;
    try {
        showToUser(doc, project, "勘察报告", QString(), [&](const QString& path) {
            handed = path;
            seen = QDir(project).entryList(QDir::Files | QDir::Hidden);
            throw DocumentError(QStringLiteral("编排中断"));
        });
        ADD_FAILURE() << "the step's failure reaches the caller";
    } catch (const DocumentError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("编排中断"));
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(seen, QStringList({"勘察报告.docx"}));
    EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden), QStringList({"勘察报告.docx"}));
    EXPECT_EQ(WordDocument(expected).paragraphTexts(), QStringList({"正文"}));
    EXPECT_TRUE(recorder.requests.empty());
}

TEST(ShowDocument, AFailedStartNamesTheFileThatWasWritten)
{
    QTemporaryDir dir;
    docx::write(dir.filePath("t.docx"), docx::para(docx::run("正文")));
    WordDocument doc(dir.filePath("t.docx"));
    launcher::RecordingLauncher recorder;
    recorder.desktopFails = true;
    launcher::ScopedLauncher guard(&recorder);
    const ShownDocument shown = showToUser(doc, dir.path(), "表", QString());
    EXPECT_FALSE(shown.opened);
    EXPECT_TRUE(QFile::exists(shown.path));
    EXPECT_TRUE(shown.message.contains(shown.path)) << shown.message.toStdString();
    // A configured word processor that is not there is named, beside the file written; the desktop is not asked
    // instead.
    recorder.requests.clear();
    const ShownDocument missing = showToUser(doc, dir.path(), "表", dir.filePath("lowriter"));
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(QFile::exists(missing.path));
    EXPECT_TRUE(missing.message.contains(missing.path)) << missing.message.toStdString();
    EXPECT_TRUE(missing.message.contains(dir.filePath("lowriter"))) << missing.message.toStdString();
    EXPECT_TRUE(recorder.requests.empty());
    // A folder that cannot be written is an error, not a document reported as shown.
    EXPECT_THROW(showToUser(doc, dir.filePath("no/such"), "表", QString()), DocumentError);
}

// A document that cannot be written is named as the user will look for it, with the cause: never by the name it is
// written under before it gets its own. Beside a project on a read-only file system the cause is the mount.
TEST(ShowDocument, AFailedWriteNamesTheDocumentAndItsCause)
{
    QTemporaryDir dir;
    docx::write(dir.filePath("t.docx"), docx::para(docx::run("正文")));
    WordDocument doc(dir.filePath("t.docx"));
    launcher::RecordingLauncher recorder;
    launcher::ScopedLauncher guard(&recorder);
    auto message = [&](const QString& folder) {
        try {
            showToUser(doc, folder, "勘察报告", QString());
        } catch (const DocumentError& e) {
            return e.message();
        }
        return QString();
    };
    const QString missing = dir.filePath("没有");
    EXPECT_EQ(message(missing), QStringLiteral("无法写入文件：%1/勘察报告.docx（文件或文件夹不存在）").arg(missing));
    const QString project = dir.filePath("工程");
    ASSERT_TRUE(QDir().mkpath(project));
    MountedFolder readOnly(project, MountedFolder::Kind::ReadOnly);
    if (!readOnly.active())
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(message(project),
              QStringLiteral("无法写入文件：%1/勘察报告.docx（文件夹不可写入：文件系统是只读的）").arg(project));
    EXPECT_TRUE(recorder.requests.empty());
}

TEST(WordTemplates, ACommandsTemplateNameFindsTheShippedDocument)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure());
    const QStringList names = {"勘察报告A4《岩土工程勘察规范》.dot", "勘察报告A3《岩土工程勘察规范》", "标贯成果统计表.dot",
                               "重Ⅱ成果统计表.DOT", "主要物理力学指标统计成果表.dot", "主要物理力学指标统计成果表-纵.dot",
                               "各岩土层特征一览表.docx", "完成工作量一览表.dot"};
    for (const QString& name : names) {
        const QString path = wordTemplatePath(name);
        EXPECT_TRUE(path.startsWith(root.path())) << path.toStdString();
        EXPECT_TRUE(path.endsWith(".docx"));
        EXPECT_NO_THROW(WordDocument{path}) << name.toStdString();
    }
    EXPECT_THROW(WordDocument{wordTemplatePath("没有这个模板.dot")}, DocumentError);
}

} // namespace showdocumenttest
