#include "project/companionfiles.h"
#include "platform/launcher.h"
#include "platform/office/worddocument.h"
#include "project/companiondocument.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace companionfilestest {

using namespace project;

namespace {

TEST(CompanionPath, BesideTheProjectUnderItsName)
{
    const struct {
        QString project;
        QString workbook;
    } cases[] = {
        {"/jobs/p1.txt", "/jobs/p1—土工试验成果汇总表.xls"},
        {"/jobs/江滨小学.TXT", "/jobs/江滨小学—土工试验成果汇总表.xls"},
        {"/jobs/v1.2/p1.txt", "/jobs/v1.2/p1—土工试验成果汇总表.xls"},
        // Without an extension nothing is cut: the workbook stays in the project's folder.
        {"/p/ab", "/p/ab—土工试验成果汇总表.xls"},
        {"/jobs/v1.2/project", "/jobs/v1.2/project—土工试验成果汇总表.xls"},
        {"/jobs/.txt", "/jobs/.txt—土工试验成果汇总表.xls"},
        // Another extension is part of the name: a copy "p1.bak" keeps workbooks of its own.
        {"/jobs/p1.bak", "/jobs/p1.bak—土工试验成果汇总表.xls"},
        {"/jobs/p1.txt.txt", "/jobs/p1.txt—土工试验成果汇总表.xls"},
        {"C:\\jobs\\p1.txt", "C:\\jobs\\p1—土工试验成果汇总表.xls"},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companionpath(c.project, labResultsSuffix()), c.workbook) << c.project.toStdString();
    EXPECT_EQ(companionpath("/jobs/p1.txt", waterAnalysisSuffix()), "/jobs/p1—水质分析成果.xls");
}

// The bytes a file name holds on the disk.
qsizetype bytes(const QString& name)
{
    return QFile::encodeName(name).size();
}

// A project whose name the file system just takes (81 Chinese characters and a letter, 248 bytes with ".txt"), and
// one of 70 characters: the workbooks beside it are named within what a copy of them needs, the project's part cut
// at a whole character and the workbook's own part whole.
TEST(CompanionPath, ALongProjectNameGivesWayToTheWorkbooksOwnPart)
{
    QTemporaryDir dir;
    for (const QString& stem : {QString(81, u'岩') + u'a', QString(70, u'岩')}) {
        SCOPED_TRACE(bytes(stem));
        const QString project = dir.filePath(stem + QStringLiteral(".txt"));
        for (const QString& suffix : {labResultsSuffix(), waterAnalysisSuffix()}) {
            const QString path = companionpath(project, suffix);
            const QString name = QFileInfo(path).fileName();
            EXPECT_EQ(QFileInfo(path).absolutePath(), dir.path());
            EXPECT_LE(bytes(name), 247);
            EXPECT_TRUE(name.endsWith(suffix)) << name.toStdString();
            EXPECT_TRUE(stem.startsWith(name.chopped(suffix.size()))) << name.toStdString();
            EXPECT_GE(name.size() - suffix.size(), 60) << "no more is cut than the name needs";
            // Made there, and found there by the readers.
            QFile made(path);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
            made.close();
            EXPECT_EQ(existingcompanionpath(project, suffix), path);
        }
    }
    // A name that fits keeps all its characters.
    EXPECT_EQ(companionpath(dir.filePath(QString(60, u'岩') + ".txt"), labResultsSuffix()),
              dir.filePath(QString(60, u'岩') + labResultsSuffix()));
    // A workbook put there by hand under a whole name the file system takes (250 bytes) is the project's.
    const QString project = dir.filePath(QString(72, u'石') + ".txt");
    const QString whole = dir.filePath(QString(72, u'石') + labResultsSuffix());
    EXPECT_EQ(companionpath(project, labResultsSuffix()), dir.filePath(QString(71, u'石') + labResultsSuffix()));
    QFile byHand(whole);
    ASSERT_TRUE(byHand.open(QIODevice::WriteOnly)) << byHand.errorString().toStdString();
    byHand.close();
    EXPECT_EQ(companionpath(project, labResultsSuffix()), whole);
    EXPECT_EQ(existingcompanionpath(project, labResultsSuffix()), whole);
}

// Every document beside a project whose file could be saved is written: beside a name of 70 characters and beside
// the longest one, the project's part of a document's name gives way, the document's own part and its numbering stay.
TEST(CompanionDocument, ALongProjectNameGetsItsDocumentsNumberedAndNamedInFull)
{
    dialogs::ScriptedDialogs dialogs;
    launcher::RecordingLauncher recorder;
    launcher::ScopedLauncher guard(&recorder);
    const QString templatePath = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/完成工作量一览表.docx");
    QTemporaryDir dir;
    const QStringList names = {QStringLiteral("勘察报告A4《岩土工程勘察规范》"), QStringLiteral("主要物理力学指标统计成果表-纵"),
                               QStringLiteral("完成工作量一览表")};
    for (const QString& stem : {QString(81, u'岩') + u'a', QString(70, u'土'), QString(244, u'a')}) {
        SCOPED_TRACE(bytes(stem));
        const QString project = dir.filePath(stem + QStringLiteral(".txt"));
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            for (const QString& numbering : {QString(), QStringLiteral("(2)"), QStringLiteral("(3)")}) {
                office::WordDocument document(templatePath);
                const QString written = project::showbesideproject(document, project, name, QString());
                EXPECT_EQ(dialogs.messages(), QStringList());
                ASSERT_TRUE(QFileInfo(written).isFile()) << written.toStdString();
                EXPECT_EQ(QFileInfo(written).absolutePath(), dir.path());
                const QString file = QFileInfo(written).fileName();
                const QString ending = u'—' + name + numbering + QStringLiteral(".docx");
                EXPECT_TRUE(file.endsWith(ending)) << file.toStdString();
                EXPECT_TRUE(stem.startsWith(file.chopped(ending.size()))) << file.toStdString();
                EXPECT_LE(bytes(file), 247) << "room for the word processor's lock file beside it";
            }
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 27) << "no other file is left";
    EXPECT_EQ(recorder.requests.size(), 27u);
}

// A document that cannot be written is named in the message as the user will look for it, never by the name it is
// written under before it gets its own.
TEST(CompanionDocument, AFailedWriteNamesTheDocument)
{
    dialogs::ScriptedDialogs dialogs;
    launcher::RecordingLauncher recorder;
    launcher::ScopedLauncher guard(&recorder);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("没有/江滨小学.txt"));
    office::WordDocument document(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/完成工作量一览表.docx"));
    EXPECT_TRUE(project::showbesideproject(document, project, QStringLiteral("完成工作量一览表"), QString()).isEmpty());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("无法写入文件：%1（文件或文件夹不存在）")
                              .arg(dir.filePath(QStringLiteral("没有/江滨小学—完成工作量一览表.docx")))});
    EXPECT_TRUE(recorder.requests.empty());
}

} // namespace

} // namespace companionfilestest
