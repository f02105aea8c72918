// A catalogue change that moves documents, killed (SIGKILL) between any two of its steps: a child program renames a
// title with two documents, stores a new document under a new title, or stores a document of another type over a
// title's, and is killed after step k, for every k until it finishes. The category read again shows each title with
// its own documents, under the old name or the new, none named by no title, and no private file left.

#include "consult/catalogue.h"
#include "consult/documentchange.h"
#include "consult/knowledgebase.h"
#include "consult/pellidesk.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <signal.h>

namespace catalogueinterruptiontest {

using namespace consult;

namespace {

constexpr char kRoot[] = "MIRT_TEST_CATALOGUE_KILL_ROOT";
constexpr char kOperation[] = "MIRT_TEST_CATALOGUE_KILL_OPERATION";
constexpr char kStep[] = "MIRT_TEST_CATALOGUE_KILL_STEP";

const QByteArray sheetBytes = QByteArrayLiteral("the sheet of 地基");
const QByteArray outsideBytes = QByteArrayLiteral("a word document from elsewhere");

QString rtfText(const QString& path)
{
    RichTextBox box;
    return box.loadFile(path) ? box.text() : QStringLiteral("(unreadable)");
}

// A category 规范 whose catalogue is 总则 ─┬─ 地基 ── 承载力, └─ 勘探, with 地基.rtf, 地基.xls, 承载力.rtf and 勘探.doc;
// and a .doc outside the knowledge base.
void makeKnowledgeBase(const QString& root)
{
    const QString folder = root + QStringLiteral("规范/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(textfile::writeLines(folder + QStringLiteral("treedir.txt"),
                                     {"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0", "总则", "勘探",
                                      "**end"}));
    for (const auto& [name, text] : {std::pair{"地基.rtf", "地基的说明"}, std::pair{"承载力.rtf", "承载力的说明"}}) {
        RichTextBox box;
        box.setText(QString::fromUtf8(text));
        ASSERT_TRUE(box.saveFile(folder + QString::fromUtf8(name)));
    }
    ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("地基.xls"), sheetBytes));
    ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("勘探.doc"), "勘探"));
    ASSERT_TRUE(textfile::writeBytes(root + QStringLiteral("外部.doc"), outsideBytes));
}

// The titles of the category as the next start reads them (the change a kill left settled by the reading).
struct Reopened {
    Pellidesk desk;
    QString folder;
    explicit Reopened(const QString& root)
    {
        desk.setRoot(root);
        desk.load();
        folder = desk.categoryFolder(QStringLiteral("规范"));
    }
    bool has(const char* title) const
    {
        const std::vector<CatalogueNode*> titles = desk.catalogue().preorder();
        return std::any_of(titles.begin(), titles.end(),
                           [&](const CatalogueNode* node) { return node->title == QString::fromUtf8(title); });
    }
    bool file(const char* name) const { return QFile::exists(folder + QString::fromUtf8(name)); }
    // Every file of the folder whose name begins with a dot: a journal, a document not in place, a cut write.
    QStringList hidden() const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeIf([](const QString& name) { return !name.startsWith(u'.'); });
        return names;
    }
};

} // namespace

// Run only as the child of the test below: makes one change and is killed after the step it was given.
TEST(CatalogueKillChild, ChangesTheCatalogueAndIsKilledAtItsStep)
{
    if (qEnvironmentVariableIsEmpty(kRoot))
        GTEST_SKIP() << "run by CatalogueKill.EveryStepLeavesTitlesWithTheirDocuments";
    const QString root = qEnvironmentVariable(kRoot);
    const QString operation = qEnvironmentVariable(kOperation);
    const int killAt = qEnvironmentVariableIntValue(kStep);
    dialogs::ScriptedDialogs answers;
    Pellidesk desk;
    desk.setRoot(root);
    desk.load();
    ASSERT_EQ(desk.categoryText(), QStringLiteral("规范"));
    int steps = 0;
    DocumentChange::setStepHook([&] {
        if (++steps == killAt)
            ::raise(SIGKILL);
    });
    if (operation == u"rename") {
        desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("地基")));
        answers.answerInput(QStringLiteral("地基基础"));
        desk.dirModify();
    } else if (operation == u"store") {
        desk.fileNew();
        desk.richText().userInsert(QStringLiteral("新文档的内容"));
        answers.answerInput(QStringLiteral("新文档"));
        desk.fileSave();
        answers.answerInput(QStringLiteral("3"));
        desk.nodeClick(desk.catalogue().root());
    } else if (operation == u"replace") {
        answers.answerFile(root + QStringLiteral("外部.doc"));
        desk.fileOpen();
        answers.answerInput(QStringLiteral("外部"));
        desk.toolbarSave();
        answers.answerInput(QStringLiteral("4"));
        desk.nodeClick(desk.catalogue().find(QStringLiteral("地基")));
    }
    DocumentChange::setStepHook({});
    EXPECT_EQ(answers.messages(), QStringList());
    std::printf("finished after %d steps\n", steps);
}

TEST(CatalogueKill, EveryStepLeavesTitlesWithTheirDocuments)
{
    struct Operation {
        const char* name;
        // Checks the category read again; true when the change was made, false when it was not.
        std::function<bool(const Reopened&)> check;
    };
    const std::vector<Operation> operations = {
        {"rename",
         [](const Reopened& r) {
             const bool renamed = r.has("地基基础");
             EXPECT_NE(renamed, r.has("地基"));
             const QString now = renamed ? QStringLiteral("地基基础") : QStringLiteral("地基");
             EXPECT_EQ(rtfText(r.folder + now + ".rtf"), QStringLiteral("地基的说明"));
             EXPECT_EQ(fileBytes(r.folder + now + ".xls"), sheetBytes);
             for (const char* other : renamed ? std::initializer_list<const char*>{"地基.rtf", "地基.xls"}
                                              : std::initializer_list<const char*>{"地基基础.rtf", "地基基础.xls"})
                 EXPECT_FALSE(r.file(other)) << other;
             EXPECT_TRUE(r.has("承载力"));
             return renamed;
         }},
        {"store",
         [](const Reopened& r) {
             const bool stored = r.has("新文档");
             EXPECT_EQ(r.file("新文档.rtf"), stored);
             if (stored) {
                 EXPECT_EQ(rtfText(r.folder + "新文档.rtf"), QStringLiteral("新文档的内容"));
             }
             return stored;
         }},
        {"replace",
         [](const Reopened& r) {
             EXPECT_TRUE(r.has("地基"));
             const bool replaced = r.file("地基.doc");
             EXPECT_NE(replaced, r.file("地基.rtf"));
             if (replaced) {
                 EXPECT_EQ(fileBytes(r.folder + "地基.doc"), outsideBytes);
             } else {
                 EXPECT_EQ(rtfText(r.folder + "地基.rtf"), QStringLiteral("地基的说明"));
             }
             return replaced;
         }},
    };
    for (const Operation& operation : operations) {
        bool finished = false;
        bool killedBefore = false; // a kill left the change undone
        bool killedAfter = false;  // a kill left the change to the next reading to finish
        for (int step = 1; !finished && step < 40; ++step) {
            SCOPED_TRACE(QStringLiteral("%1, killed after step %2").arg(operation.name).arg(step).toStdString());
            QTemporaryDir dir;
            const QString root = dir.path() + QStringLiteral("/Pellimor/");
            makeKnowledgeBase(root);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kRoot), root);
            environment.insert(QString::fromLatin1(kOperation), QString::fromLatin1(operation.name));
            environment.insert(QString::fromLatin1(kStep), QString::number(step));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                        {QStringLiteral("--gtest_filter=CatalogueKillChild.ChangesTheCatalogueAndIsKilledAtItsStep")});
            ASSERT_TRUE(child.waitForFinished(patience::scaled(120000))) << "the child did not end";
            const QByteArray said = child.readAll();
            finished = child.exitStatus() == QProcess::NormalExit;
            if (finished) {
                ASSERT_EQ(child.exitCode(), 0) << said.toStdString();
                ASSERT_TRUE(said.contains("finished after")) << said.toStdString();
            }

            const Reopened reopened(root);
            const bool made = operation.check(reopened);
            EXPECT_EQ(reopened.hidden(), QStringList());
            EXPECT_FALSE(reopened.desk.catalogueDamage().isDamaged());
            if (finished) {
                EXPECT_TRUE(made);
            } else {
                (made ? killedAfter : killedBefore) = true;
            }
        }
        EXPECT_TRUE(finished) << operation.name;
        // The kills fell on both sides of the step that decides: before it the change is undone, after it finished.
        EXPECT_TRUE(killedBefore) << operation.name;
        EXPECT_TRUE(killedAfter) << operation.name;
    }
}

// The private file of a write cut short by a kill (the catalogue's, a document's) is removed when the category is
// read; a file of the user that only looks alike stays.
TEST(CatalogueKill, APrivateFileOfACutWriteIsRemovedWhenTheCategoryIsRead)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Pellimor/");
    makeKnowledgeBase(root);
    const QString folder = root + QStringLiteral("规范/");
    const QString cut = folder + QStringLiteral(".0123456789abcdef0123456789abcdef.tmp");
    const QString staged = folder + QStringLiteral(".0123456789abcdef0123456789abcdef.staged");
    const QString users = folder + QStringLiteral(".我的笔记.tmp");
    for (const QString& path : {cut, staged, users})
        ASSERT_TRUE(textfile::writeBytes(path, "half"));
    dialogs::ScriptedDialogs answers;
    const Reopened reopened(root);
    EXPECT_FALSE(QFile::exists(cut));
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_TRUE(QFile::exists(users));
    EXPECT_TRUE(reopened.has("地基"));
}

} // namespace catalogueinterruptiontest
