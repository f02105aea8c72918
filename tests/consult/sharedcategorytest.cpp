// One category open in two windows (two programs, or two knowledge-base windows of one), and what a reading of the
// category makes of a journal: a change in progress is left to the window making it whatever the other does at
// each of its steps, a killed program's lock is taken over, and a journal this program cannot have written is
// carried out in no part.

#include "consult/catalogue.h"
#include "consult/categorylock.h"
#include "consult/documentchange.h"
#include "consult/knowledgebase.h"
#include "consult/pellidesk.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace sharedcategorytest {

using namespace consult;
using dialogs::Answer;

namespace {

const QByteArray sheetBytes = QByteArrayLiteral("the sheet of 地基");
const QByteArray outsideBytes = QByteArrayLiteral("a word document from elsewhere");

QString rtfText(const QString& path)
{
    RichTextBox box;
    return box.loadFile(path) ? box.text() : QStringLiteral("(unreadable)");
}

void writeRtf(const QString& path, const QString& text)
{
    RichTextBox box;
    box.setText(text);
    ASSERT_TRUE(box.saveFile(path));
}

QStringList titlesOf(const QString& folder)
{
    QStringList out;
    const Catalogue catalogue = Catalogue::load(folder + QStringLiteral("treedir.txt"));
    for (const CatalogueNode* node : catalogue.preorder())
        out << node->title;
    return out;
}

// Every entry of the folder whose name begins with a dot: a journal, a document not in place, a cut write, a change
// set aside.
QStringList hidden(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !name.startsWith(u'.'); });
    return names;
}

// A knowledge base of one category 规范 whose catalogue is 总则 ─┬─ 地基 ── 承载力, └─ 勘探, with 地基.rtf, 地基.xls,
// 承载力.rtf and 勘探.doc; and a .doc outside it.
class SharedCategory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Pellimor/");
        folder = root + QStringLiteral("规范/");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeCatalogue({"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0", "总则", "勘探", "**end"});
        writeRtf(folder + QStringLiteral("地基.rtf"), QStringLiteral("地基的说明"));
        writeRtf(folder + QStringLiteral("承载力.rtf"), QStringLiteral("承载力的说明"));
        ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("地基.xls"), sheetBytes));
        ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("勘探.doc"), "勘探"));
        ASSERT_TRUE(textfile::writeBytes(dir.path() + QStringLiteral("/外部.doc"), outsideBytes));
    }
    void TearDown() override { DocumentChange::setStepHook({}); }
    // The knowledge base as SetUp leaves it, for the next case of a table.
    void reset()
    {
        ASSERT_TRUE(QDir(root).removeRecursively());
        SetUp();
    }

    void writeCatalogue(const QStringList& lines)
    {
        ASSERT_TRUE(textfile::writeLines(folder + QStringLiteral("treedir.txt"), lines));
    }
    void open(Pellidesk& desk) const
    {
        desk.setRoot(root);
        desk.load();
        ASSERT_EQ(desk.categoryText(), QStringLiteral("规范"));
    }
    bool exists(const QString& name) const { return QFileInfo::exists(folder + name); }
    // The category is free: a rename of 勘探 goes through without a word.
    void expectRenameGoesThrough(Pellidesk& desk)
    {
        desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("勘探")));
        answers.answerInput(QStringLiteral("勘察"));
        desk.dirModify();
        EXPECT_EQ(answers.messages(), QStringList());
        EXPECT_TRUE(exists(QStringLiteral("勘察.doc")));
    }
    // The fixture's catalogue with one changed character in a parent line: 地基's sub-title 承载力 cannot be placed.
    static QByteArray damagedCatalogue()
    {
        return textfile::encode("\r\n1\r\n总则\r\n1\r\n总则\r\n地基\r\n0\r\n地墓\r\n承载力\r\n"
                                "0\r\n总则\r\n勘探\r\n**end\r\n")
            .value();
    }

    QTemporaryDir dir;
    QString root;
    QString folder;
    dialogs::ScriptedDialogs answers;
};

// The changes a window makes that move documents, each with what the category holds once it is made.
struct Operation {
    const char* name;
    std::function<void(Pellidesk&, dialogs::ScriptedDialogs&, const QString& outside)> make;
    std::function<void(const QString& folder)> check;
};

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> all = {
        {"rename",
         [](Pellidesk& desk, dialogs::ScriptedDialogs& answers, const QString&) {
             desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("地基")));
             answers.answerInput(QStringLiteral("地基基础"));
             desk.dirModify();
         },
         [](const QString& folder) {
             EXPECT_TRUE(titlesOf(folder).contains(QStringLiteral("地基基础")));
             EXPECT_FALSE(titlesOf(folder).contains(QStringLiteral("地基")));
             EXPECT_EQ(rtfText(folder + QStringLiteral("地基基础.rtf")), QStringLiteral("地基的说明"));
             EXPECT_EQ(fileBytes(folder + QStringLiteral("地基基础.xls")), sheetBytes);
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("地基.rtf")));
         }},
        {"store under a new title",
         [](Pellidesk& desk, dialogs::ScriptedDialogs& answers, const QString&) {
             desk.fileNew();
             desk.richText().userInsert(QStringLiteral("新文档的内容"));
             answers.answerInput(QStringLiteral("新文档"));
             desk.fileSave();
             answers.answerInput(QStringLiteral("3"));
             desk.nodeClick(desk.catalogue().root());
         },
         [](const QString& folder) {
             EXPECT_TRUE(titlesOf(folder).contains(QStringLiteral("新文档")));
             EXPECT_EQ(rtfText(folder + QStringLiteral("新文档.rtf")), QStringLiteral("新文档的内容"));
         }},
        {"replace a title's document",
         [](Pellidesk& desk, dialogs::ScriptedDialogs& answers, const QString& outside) {
             answers.answerFile(outside);
             desk.fileOpen();
             answers.answerInput(QStringLiteral("外部"));
             desk.toolbarSave();
             answers.answerInput(QStringLiteral("4"));
             desk.nodeClick(desk.catalogue().find(QStringLiteral("地基")));
         },
         [](const QString& folder) {
             EXPECT_TRUE(titlesOf(folder).contains(QStringLiteral("地基")));
             EXPECT_EQ(fileBytes(folder + QStringLiteral("地基.doc")), outsideBytes);
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("地基.rtf")));
         }},
    };
    return all;
}

} // namespace

// Window B opens the category at every step of window A's change and asks for changes of its own there: its reading
// leaves A's change alone, each of its changes is refused and said, and once A is done the category holds A's
// title with its documents and nothing private.
TEST_F(SharedCategory, AnotherWindowMeetingAChangeAtEveryStepLeavesItToTheWindowMakingIt)
{
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        reset();
        Pellidesk a;
        open(a);
        answers.clear();
        int steps = 0;
        bool inside = false;
        DocumentChange::setStepHook([&] {
            if (inside)
                return;
            inside = true;
            ++steps;
            SCOPED_TRACE(QStringLiteral("window B at step %1").arg(steps).toStdString());
            const qsizetype before = answers.messages().size();
            Pellidesk b;
            open(b);
            EXPECT_EQ(answers.messages().size(), before) << "a reading says nothing";
            b.setSelectedTitle(b.catalogue().find(QStringLiteral("勘探")));
            b.dirModify();
            b.dirAdd();
            b.nodeClick(b.catalogue().find(QStringLiteral("承载力")));
            b.richText().userInsert(QStringLiteral("B的修改"));
            b.fileSave();
            const QStringList said = answers.messages().mid(before);
            EXPECT_EQ(said, (QStringList{pellideskText::categoryBusy.arg(QStringLiteral("规范")),
                                         pellideskText::categoryBusy.arg(QStringLiteral("规范")),
                                         pellideskText::documentBusy.arg(QStringLiteral("承载力.rtf"))}));
            EXPECT_TRUE(exists(QStringLiteral("勘探.doc")));
            EXPECT_EQ(rtfText(folder + QStringLiteral("承载力.rtf")), QStringLiteral("承载力的说明"));
            inside = false;
        });
        operation.make(a, answers, dir.path() + QStringLiteral("/外部.doc"));
        DocumentChange::setStepHook({});
        EXPECT_GE(steps, 4);
        EXPECT_EQ(answers.messages().size(), 3 * steps) << answers.messages().join(u'\n').toStdString();

        Pellidesk after;
        open(after);
        operation.check(folder);
        EXPECT_EQ(hidden(folder), QStringList());
        // The change done, the category is free again.
        answers.clear();
        expectRenameGoesThrough(after);
    }
}

// The child of the test below: begins a rename and stops between writing its journal and writing the catalogue,
// holding the category, until it is killed.
TEST(SharedCategoryChild, BeginsARenameAndWaitsThere)
{
    const QString root = qEnvironmentVariable("MIRT_TEST_SHARED_CATEGORY_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by SharedCategory.ALiveProgramsChangeIsLeftAloneAndAKilledOnesIsTakenOver";
    dialogs::ScriptedDialogs answers;
    Pellidesk desk;
    desk.setRoot(root);
    desk.load();
    const QString journal = desk.categoryFolder(QStringLiteral("规范")) + DocumentChange::journalName();
    DocumentChange::setStepHook([&] {
        if (!QFileInfo::exists(journal))
            return;
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("地基")));
    answers.answerInput(QStringLiteral("地基基础"));
    desk.dirModify();
}

// Measured with a real second program: while it stands in the middle of a rename, this one's reading leaves its
// journal and private documents and its changes are refused; once it is killed, the next reading takes the category
// over and undoes the rename the catalogue file never named, and changes go through.
TEST_F(SharedCategory, ALiveProgramsChangeIsLeftAloneAndAKilledOnesIsTakenOver)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIRT_TEST_SHARED_CATEGORY_ROOT"), root);
    child.setProcessEnvironment(environment);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=SharedCategoryChild.BeginsARenameAndWaitsThere")});
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    const int deadline = patience::scaled(60000);
    while (!said.contains("holding") && child.state() != QProcess::NotRunning && waited.elapsed() < deadline) {
        child.waitForReadyRead(1000);
        said += child.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("holding")) << said.toStdString()
                                          << patience::ranOut(QStringLiteral("the child's rename"), deadline).toStdString();
    const QStringList inProgress = hidden(folder);
    ASSERT_TRUE(inProgress.contains(DocumentChange::journalName()));
    ASSERT_EQ(inProgress.size(), 3) << inProgress.join(u' ').toStdString();

    Pellidesk desk;
    open(desk);
    EXPECT_EQ(hidden(folder), inProgress);
    desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("勘探")));
    answers.answerInput(QStringLiteral("勘察"));
    desk.dirModify();
    EXPECT_EQ(answers.messages(), QStringList{pellideskText::categoryBusy.arg(QStringLiteral("规范"))});
    EXPECT_TRUE(exists(QStringLiteral("勘探.doc")));
    EXPECT_EQ(hidden(folder), inProgress);

    child.kill();
    ASSERT_TRUE(child.waitForFinished(patience::scaled(30000)));
    answers.clear();
    open(desk);
    EXPECT_EQ(hidden(folder), QStringList());
    EXPECT_EQ(rtfText(folder + QStringLiteral("地基.rtf")), QStringLiteral("地基的说明"));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("地基.xls")), sheetBytes);
    EXPECT_TRUE(desk.catalogue().find(QStringLiteral("地基")));
    expectRenameGoesThrough(desk);
}

// Journals this program does not write: the reading carries out no part of one, sets it aside with the private
// documents beside it in a folder whose name says so, and says so once.
TEST_F(SharedCategory, AJournalThisProgramCannotHaveWrittenIsSetAsideUntouched)
{
    const QString staged = QStringLiteral(".0123456789abcdef0123456789abcdef.staged");
    struct Case {
        const char* name;
        QByteArray journal;
        std::function<void(const QString& folder, const QString& outside)> prepare;
    } cases[] = {
        {"a drop of another title's document", "title\t地基\ndrop\t承载力.rtf\n", {}},
        {"a drop of a title the catalogue still names", "title\t地基\nreplaces\t勘探\ndrop\t勘探.doc\n", {}},
        {"a put over another title's document", "title\t地基\nput\t" + staged.toUtf8() + "\t承载力.rtf\n",
         [&](const QString& folder, const QString&) { ASSERT_TRUE(textfile::writeBytes(folder + staged, "x")); }},
        {"a staged document that is a link", "title\t地基\nput\t" + staged.toUtf8() + "\t地基.doc\ndrop\t地基.rtf\n",
         [&](const QString& folder, const QString& outside) { ASSERT_TRUE(QFile::link(outside, folder + staged)); }},
        {"an unreadable journal", "title\t地基\nmove\t地基.rtf\t/tmp\n",
         [&](const QString& folder, const QString&) { ASSERT_TRUE(textfile::writeBytes(folder + staged, "x")); }},
        // Read leniently, the title would be another (one the catalogue does not name) and the journal dropped.
        {"a journal that is not UTF-8", "title\t" + textfile::encode(QStringLiteral("地基")).value() + "\n", {}},
        {"a journal that is no file", QByteArray(),
         [&](const QString& folder, const QString&) {
             ASSERT_TRUE(QDir().mkpath(folder + DocumentChange::journalName()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const QString outside = dir.path() + QStringLiteral("/外部.doc");
        if (!c.journal.isEmpty()) {
            ASSERT_TRUE(textfile::writeBytes(folder + DocumentChange::journalName(), c.journal));
        }
        if (c.prepare)
            c.prepare(folder, outside);
        const QStringList before = QDir(folder).entryList(QDir::Files, QDir::Name);
        answers.clear();
        Pellidesk desk;
        open(desk);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), before);
        EXPECT_EQ(rtfText(folder + QStringLiteral("承载力.rtf")), QStringLiteral("承载力的说明"));
        EXPECT_EQ(rtfText(folder + QStringLiteral("地基.rtf")), QStringLiteral("地基的说明"));
        EXPECT_EQ(fileBytes(folder + QStringLiteral("勘探.doc")), "勘探");
        EXPECT_EQ(fileBytes(outside), outsideBytes);
        const QStringList aside = hidden(folder);
        ASSERT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();
        EXPECT_TRUE(aside[0].startsWith(QStringLiteral(".未执行的目录修改-"))) << aside[0].toStdString();
        const QString asideFolder = folder + aside[0] + u'/';
        EXPECT_TRUE(QFileInfo::exists(asideFolder + DocumentChange::journalName()));
        if (!c.journal.isEmpty()) {
            EXPECT_EQ(fileBytes(asideFolder + DocumentChange::journalName()), c.journal);
        }
        if (c.prepare && c.journal.contains(".staged")) {
            EXPECT_TRUE(QFileInfo(asideFolder + staged).exists() || QFileInfo(asideFolder + staged).isSymLink());
        }
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(answers.messages()[0], pellideskText::changeSetAside.arg(
                                             QStringLiteral("规范"), QDir::toNativeSeparators(folder + aside[0])));
        // Said once: the next reading finds nothing left to settle.
        Pellidesk again;
        open(again);
        EXPECT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(hidden(folder), aside);
    }
}

// A rename's journal the program wrote is carried out all the same, whether it names the old title or not: the
// catalogue file decides.
TEST_F(SharedCategory, ARenamesOwnJournalIsCarriedOutAsTheCatalogueDecides)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "the catalogue names the new title" : "the catalogue names the old title");
        reset();
        {
            DocumentChange change(folder, QStringLiteral("地基基础"));
            change.replaces(QStringLiteral("地基"));
            change.put(QStringLiteral("地基基础.xls"), sheetBytes);
            change.drop(QStringLiteral("地基.xls"));
            QString error;
            ASSERT_TRUE(change.prepare(&error)) << error.toStdString();
            if (named)
                writeCatalogue({"", "1", "总则", "0", "总则", "地基基础", "**end"});
            // The program is killed here; the next reading settles.
        }
        EXPECT_FALSE(DocumentChange::settleFolder(folder).busy);
        EXPECT_EQ(exists(QStringLiteral("地基基础.xls")), named);
        EXPECT_EQ(exists(QStringLiteral("地基.xls")), !named);
        EXPECT_EQ(hidden(folder), QStringList());
    }
}

// A document that is not in place when the catalogue names its title keeps the title's old documents and the
// journal: its private document gone while no document has its name, or its name taken by a folder. Once the
// folder is gone, the next reading puts the document in place and the old ones go.
TEST_F(SharedCategory, ADocumentNotInPlaceKeepsTheOldDocumentsAndTheJournal)
{
    for (const bool stagedMissing : {true, false}) {
        SCOPED_TRACE(stagedMissing ? "the private document is missing" : "a folder has the document's name");
        reset();
        if (!stagedMissing) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("地基基础.xls")));
        }
        QStringList staged;
        {
            DocumentChange change(folder, QStringLiteral("地基基础"));
            change.replaces(QStringLiteral("地基"));
            change.put(QStringLiteral("地基基础.xls"), sheetBytes);
            change.drop(QStringLiteral("地基.xls"));
            QString error;
            ASSERT_TRUE(change.prepare(&error)) << error.toStdString();
            staged = hidden(folder);
            staged.removeAll(DocumentChange::journalName());
            ASSERT_EQ(staged.size(), 1);
            writeCatalogue({"", "1", "总则", "0", "总则", "地基基础", "**end"});
            if (!stagedMissing) {
                EXPECT_TRUE(change.settle());
            }
            // Otherwise the program is killed here, and its private document is lost before the next reading.
        }
        if (stagedMissing) {
            ASSERT_TRUE(QFile::remove(folder + staged[0]));
            EXPECT_FALSE(DocumentChange::settleFolder(folder).busy);
        }
        EXPECT_EQ(fileBytes(folder + QStringLiteral("地基.xls")), sheetBytes);
        EXPECT_TRUE(exists(DocumentChange::journalName()));
        EXPECT_EQ(exists(staged[0]), !stagedMissing);
        // A reading again keeps them as long as the document cannot be put in place.
        DocumentChange::settleFolder(folder);
        EXPECT_EQ(fileBytes(folder + QStringLiteral("地基.xls")), sheetBytes);
        EXPECT_TRUE(exists(DocumentChange::journalName()));
        if (!stagedMissing) {
            ASSERT_TRUE(QDir(folder + QStringLiteral("地基基础.xls")).removeRecursively());
            DocumentChange::settleFolder(folder);
            EXPECT_EQ(fileBytes(folder + QStringLiteral("地基基础.xls")), sheetBytes);
            EXPECT_FALSE(exists(QStringLiteral("地基.xls")));
            EXPECT_EQ(hidden(folder), QStringList());
        }
    }
}

// A document stored over a title's document of the same type: the old document's name is the new one's, and the
// new document stays when the old ones go; the title's documents of other types go.
TEST_F(SharedCategory, ADocumentStoredOverOneOfTheSameTypeStays)
{
    Pellidesk desk;
    open(desk);
    desk.fileNew();
    desk.richText().userInsert(QStringLiteral("地基的新说明"));
    answers.answerInput(QStringLiteral("随便"));
    desk.fileSave();
    answers.answerInput(QStringLiteral("4"));
    desk.nodeClick(desk.catalogue().find(QStringLiteral("地基")));
    EXPECT_EQ(answers.messages(), QStringList());
    EXPECT_EQ(rtfText(folder + QStringLiteral("地基.rtf")), QStringLiteral("地基的新说明"));
    EXPECT_FALSE(exists(QStringLiteral("地基.xls")));
    EXPECT_EQ(hidden(folder), QStringList());
}

// The damaged catalogue's question right after a change says what a No does to it: an edit is kept in the window
// and asked about again; a rename or a stored document is undone at once, and the question says so and offers no
// Cancel that would mean anything else.
TEST_F(SharedCategory, TheDamagedCataloguesQuestionSaysWhatANoDoesToTheChangeAtHand)
{
    const QByteArray damaged = damagedCatalogue();
    struct Case {
        const char* name;
        std::function<void(Pellidesk&)> change;
        QString says;
        dialogs::Buttons buttons;
        const char* titleAfterNo;
    } cases[] = {
        {"a new title",
         [&](Pellidesk& desk) {
             answers.answerInput(QStringLiteral("新标题"));
             desk.dirAdd();
             answers.answerInput(QStringLiteral("3"));
             desk.nodeClick(desk.catalogue().root());
         },
         QStringLiteral("选“否”暂不保存，修改留在窗口中，离开此类别或关闭窗口时再问。"), dialogs::Buttons::YesNoCancel,
         "新标题"},
        {"a rename",
         [&](Pellidesk& desk) {
             desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("勘探")));
             answers.answerInput(QStringLiteral("勘察"));
             desk.dirModify();
         },
         QStringLiteral("选“否”不改名，标题仍为“勘探”。"), dialogs::Buttons::YesNo, "勘探"},
        {"a stored document", [&](Pellidesk& desk) { operations()[1].make(desk, answers, QString()); },
         QStringLiteral("选“否”不存入，“新文档”不加入目录。"), dialogs::Buttons::YesNo, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("treedir.txt"), damaged));
        Pellidesk desk;
        open(desk);
        answers.clear();
        answers.answer(Answer::No);
        c.change(desk);
        ASSERT_GE(answers.asked().size(), 1);
        const auto question = std::find_if(answers.asked().begin(), answers.asked().end(), [](const auto& asked) {
            return asked.text.contains(QStringLiteral("treedir.txt.bak"));
        });
        ASSERT_NE(question, answers.asked().end());
        EXPECT_TRUE(question->text.endsWith(c.says)) << question->text.toStdString();
        EXPECT_EQ(question->buttons, c.buttons);
        EXPECT_EQ(fileBytes(folder + QStringLiteral("treedir.txt")), damaged);
        if (c.titleAfterNo) {
            EXPECT_TRUE(desk.catalogue().find(QString::fromUtf8(c.titleAfterNo)));
        } else {
            EXPECT_FALSE(desk.catalogue().find(QStringLiteral("新文档")));
            EXPECT_FALSE(exists(QStringLiteral("新文档.rtf")));
        }
        EXPECT_EQ(hidden(folder), QStringList());
        answers.clear();
        answers.answer(Answer::No);
        desk.unload();
    }
}

// An edit the window still holds when it leaves the category (its write was put off) meets another window holding
// the category: the user chooses to try again, to drop the edit or to stay; a program ending without questions
// writes nothing over the other's change. Once the category is free, leaving writes the edit.
TEST_F(SharedCategory, AnEditLeftForLaterWaitsWhileAnotherWindowHoldsTheCategory)
{
    const QByteArray damaged = damagedCatalogue();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("资料")));
    const QString busy = pellideskText::catalogueBusyLeaving.arg(QStringLiteral("规范"));
    struct Case {
        const char* name;
        std::vector<Answer> answers; // while the other window holds the category
        QStringList asked;
        bool left;
    } cases[] = {
        {"cancel stays with the edit", {Answer::Cancel}, {busy}, false},
        {"yes asks again while the category is held", {Answer::Yes, Answer::Cancel}, {busy, busy}, false},
        {"no drops the edit", {Answer::No}, {busy}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("treedir.txt"), damaged));
        QFile::remove(folder + QStringLiteral("treedir.txt.bak"));
        Pellidesk desk;
        open(desk);
        desk.setSelectedTitle(desk.catalogue().find(QStringLiteral("勘探")));
        answers.clear();
        answers.answer(Answer::Ok);
        answers.answer(Answer::No); // the damaged catalogue's question: put off
        desk.dirDelete();
        ASSERT_TRUE(desk.isCatalogueChanged());

        std::optional<CategoryLock> other(std::in_place, folder);
        ASSERT_FALSE(other->busy());
        EXPECT_FALSE(desk.keepEdits(false));
        EXPECT_EQ(fileBytes(folder + QStringLiteral("treedir.txt")), damaged);
        answers.clear();
        for (const Answer answer : c.answers)
            answers.answer(answer);
        EXPECT_EQ(desk.selectCategory(QStringLiteral("资料")), c.left);
        EXPECT_EQ(answers.messages(), c.asked);
        EXPECT_EQ(fileBytes(folder + QStringLiteral("treedir.txt")), damaged);
        EXPECT_EQ(desk.isCatalogueChanged(), !c.left);

        other.reset();
        if (!c.left) {
            answers.clear();
            answers.answer(Answer::Yes); // the damaged catalogue's question, the category free
            EXPECT_TRUE(desk.selectCategory(QStringLiteral("资料")));
            EXPECT_FALSE(titlesOf(folder).contains(QStringLiteral("勘探")));
            EXPECT_EQ(fileBytes(folder + QStringLiteral("treedir.txt.bak")), damaged);
        }
    }
}

// The shipped knowledge base is the user's once copied: a shipped title he renamed keeps its new name and its
// document at the next start, and renaming it back is not refused for a shipped document copied in again.
TEST(ShippedKnowledgeBase, ARenamedShippedTitleSurvivesARestart)
{
    TemporaryRoot dataRoot;
    dialogs::ScriptedDialogs answers;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString shipped = QStringLiteral("岩土工程名词");
    const QString folder = dataRoot.file(QStringLiteral("Pellimor/岩土工程名词/"));
    const QString text = rtfText(folder + QStringLiteral("岩土工程名词.rtf"));
    for (const auto& [from, to] : {std::pair{shipped, QStringLiteral("ABC")}, std::pair{QStringLiteral("ABC"), shipped}}) {
        SCOPED_TRACE(to.toStdString());
        Pellidesk desk;
        desk.setRoot(dataRoot.file(QStringLiteral("Pellimor")));
        desk.load();
        ASSERT_TRUE(desk.selectCategory(shipped));
        desk.setSelectedTitle(desk.catalogue().find(from));
        answers.answerInput(to);
        desk.dirModify();
        EXPECT_EQ(answers.messages(), QStringList());
        ASSERT_TRUE(desk.unload());

        // The next start.
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        Pellidesk again;
        again.setRoot(dataRoot.file(QStringLiteral("Pellimor")));
        again.load();
        ASSERT_TRUE(again.selectCategory(shipped));
        EXPECT_TRUE(again.catalogue().find(to));
        EXPECT_FALSE(again.catalogue().find(from));
        EXPECT_EQ(rtfText(folder + to + QStringLiteral(".rtf")), text);
        EXPECT_FALSE(QFileInfo::exists(folder + from + QStringLiteral(".rtf")));
    }
}

} // namespace sharedcategorytest
