// The page-number step's wait on the converter: watched, it keeps the event loop running, stops at cancel() or at
// its deadline with every process the converter started, and leaves the document as it was whenever it ends
// without numbers.
#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/keptconverter.h"
#include "platform/officeconverter.h"
#include "platform/workpulse.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/patience.h"
#include "testsupport/processtable.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/standinconverter.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace contentsconversiontest {

namespace {

using Ending = officeconverter::Watch::Ending;

TEST(ContentsConversion, EndsWithoutNumbersWhenCancelledOutOfTimeOrFailed)
{
    // A suite kept on the stand-in bridge, at work on every document until it is stopped, answering every ping: a
    // suite that used no processor and answered nothing would be taken for one that stopped (on a loaded machine,
    // whose stretched deadlines outlast the silence allowed, before the job's deadline).
    const QStringList working = {QStringLiteral("STANDIN_HANG=1")};
    const struct Case {
        const char* what;
        QString converter;   // the stand-in's commands
        QStringList bridge;  // the stand-in bridge's settings, for a suite kept on it; none: the suite's own bridge
        int timeoutMs;
        bool cancelWhileRunning;
        Ending ending;
        const char* error;   // part of the error said
        bool readable = true; // whether the report is a package at all
    } cases[] = {
        {"cancelled while the converter's child works", StandInConverter::slowChild(600), working, 600000, true,
         Ending::Cancelled, "文档转换已取消"},
        // Time enough for the converter to be started (by the helper that keeps it), not for it to finish.
        {"out of time", StandInConverter::slowChild(600), working, 8000, false, Ending::TimedOut, "文档转换超时"},
        {"the converter fails", QStringLiteral("echo 无法打开 >&2\nexit 1"), {}, 600000, false, Ending::Finished,
         "文档转换失败"},
        // Nothing is laid out or exported of a report that cannot be read: its error comes at once.
        {"the report cannot be read", StandInConverter::slowChild(60), {}, 600000, false, Ending::Running,
         "不是 Word 文档（无法作为 .docx 打开）", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConverter converter(c.converter);
        if (!c.bridge.isEmpty())
            converter.bridgeStandIn(c.bridge);
        launcher::RecordingLauncher programs;
        converter.installIn(programs);
        launcher::ScopedLauncher scoped(&programs);
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.docx"));
        if (c.readable) {
            docx::write(report, docx::para(docx::run(QStringLiteral("正文"))));
        } else {
            QFile file(report);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("PK\3\4 a report as typed");
        }
        const QByteArray written = fileBytes(report);

        officeconverter::Watch watch;
        int ticks = 0;
        QObject::connect(&watch, &officeconverter::Watch::running, [&](qint64) {
            ++ticks;
            // Cancelled once the converter and its child are both at work.
            if (c.cancelWhileRunning && converter.processIds().size() == 2)
                watch.cancel();
        });
        QString error;
        EXPECT_FALSE(office::numberContentsPages(report, &error, &watch, patience::scaled(c.timeoutMs)));
        EXPECT_EQ(int(watch.ending()), int(c.ending));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_EQ(fileBytes(report), written);
        if (c.cancelWhileRunning) {
            EXPECT_GE(ticks, 1) << "the event loop did not run while the converter worked";
        }

        const QList<qint64> ids = converter.processIds();
        if (!c.readable) {
            EXPECT_EQ(ids, QList<qint64>()) << "a report that cannot be read was handed to the converter";
            continue;
        }
        ASSERT_FALSE(ids.isEmpty()) << "the stand-in converter never started";
        const int deadline = patience::scaled(5000);
        for (const qint64 id : ids)
            EXPECT_TRUE(QTest::qWaitFor([id] { return processEnded(id); }, deadline))
                << patience::ranOut(QStringLiteral("the converter's process %1").arg(id), deadline).toStdString();
    }
}

// Counts the socket notifiers' activations while armed.
class Activations : public QObject {
public:
    bool armed = false;
    int count = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (armed && event->type() == QEvent::SockAct)
            ++count;
        return QObject::eventFilter(receiver, event);
    }
};

// The converter answers while a question is open inside the wait (the user closed the progress window and is asked
// whether to stop): the wait hears it, and then lies idle until the question is answered, its socket (here the
// ended converter's, readable from then on) no longer heard at every turn of the question's loop. Answered 是, the
// step stops as it would have; answered 否, the finished conversion is what the step gets, even when the question
// was left open past the step's time limit.
TEST(ContentsConversion, AnAnswerThatComesWhileAQuestionIsOpenLeavesTheWaitIdle)
{
    const struct Case {
        const char* what;
        bool stop; // the question's answer
        Ending ending;
        const char* error;     // part of the error said
        int timeoutMs = 600000; // the step's time limit, before patience
        bool openPastTheLimit = false;
    } cases[] = {
        {"answered 否", false, Ending::Finished, "文档转换失败"},
        {"answered 是", true, Ending::Cancelled, "文档转换已取消"},
        // Time enough for the converter to be started and to answer, not for the question.
        {"answered 否 after the time limit", false, Ending::Finished, "文档转换失败", 8000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is short, and on a busy machine the converter may take as long to be started and to answer: the
        // case is then run again with twice the time, since it shows nothing of an answer that came too late.
        for (int attempt = 0, limitMs = patience::scaled(c.timeoutMs);; ++attempt, limitMs *= 2) {
            QTemporaryDir told;
            const QString go = told.filePath(QStringLiteral("go"));
            // Works until the test says, then gives up without a file.
            StandInConverter converter(QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\nexit 1").arg(go));
            launcher::RecordingLauncher programs;
            converter.installIn(programs);
            launcher::ScopedLauncher scoped(&programs);
            QTemporaryDir dir;
            const QString report = dir.filePath(QStringLiteral("report.docx"));
            docx::write(report, docx::para(docx::run(QStringLiteral("正文"))));
            const QByteArray written = fileBytes(report);

            Activations activations;
            QCoreApplication::instance()->installEventFilter(&activations);
            const auto uninstall = qScopeGuard([&] { QCoreApplication::instance()->removeEventFilter(&activations); });

            // A suite started for the job alone, not the kept converter's helper first: a converter that ended while
            // the question was open would leave the job to such a suite, started only past the limit.
            bool& keptUnavailable = officeconverter::keptConverter().unavailable;
            const bool keptWasUnavailable = keptUnavailable;
            keptUnavailable = keptUnavailable || c.openPastTheLimit;
            const auto keptAgain = qScopeGuard([&] { keptUnavailable = keptWasUnavailable; });

            officeconverter::Watch watch;
            // The question: a loop of its own inside the wait's, opened from outside the wait's timers (as a close
            // is); its answer acts once it has closed.
            QEventLoop question;
            QTimer asking;
            asking.setSingleShot(true);
            workpulse::markStepsOwn(&asking);
            bool asked = false;
            bool open = false;
            QObject::connect(&asking, &QTimer::timeout, [&] {
                open = true;
                EXPECT_TRUE(QFile(go).open(QIODevice::WriteOnly));
                question.exec();
                open = false;
                if (c.stop)
                    watch.cancel();
            });
            // The wait's ticks, counted once the converter has ended: with the answer taken, the wait has nothing to
            // do.
            const int ticksWatched = 5;
            const int patienceTicks = patience::scaled(60000) / 100;
            int ticksOpen = 0;
            int ticksAfterEnd = 0;
            bool ended = false;
            qint64 endedAtMs = -1;
            QObject::connect(&watch, &officeconverter::Watch::running, [&](qint64 elapsedMs) {
                const QList<qint64> ids = converter.processIds();
                if (!asked) {
                    if (!ids.isEmpty()) {
                        asked = true;
                        asking.start(0);
                    }
                    return;
                }
                if (!open)
                    return;
                if (++ticksOpen > patienceTicks) {
                    question.quit();
                    return;
                }
                if (!ended) {
                    ended = std::all_of(ids.begin(), ids.end(), [](qint64 id) { return processEnded(id); });
                    if (ended)
                        endedAtMs = elapsedMs;
                    // From the next turn on: whatever the wait did at the converter's end is not counted.
                    activations.armed = ended;
                    return;
                }
                if (++ticksAfterEnd >= ticksWatched && (!c.openPastTheLimit || elapsedMs > limitMs + 500))
                    question.quit();
            });
            QString error;
            EXPECT_FALSE(office::numberContentsPages(report, &error, &watch, limitMs));
            activations.armed = false;

            ASSERT_TRUE(asked) << "the converter never started";
            ASSERT_TRUE(ended)
                << patience::ranOut(QStringLiteral("the converter's end"), patience::scaled(60000)).toStdString();
            if (c.openPastTheLimit && endedAtMs > limitMs - 1000 && attempt < 2)
                continue;
            if (c.openPastTheLimit)
                EXPECT_GE(ticksAfterEnd, ticksWatched);
            else
                EXPECT_EQ(ticksAfterEnd, ticksWatched);
            EXPECT_LT(activations.count, 5) << "the wait was woken " << activations.count << " times in "
                                            << ticksWatched << " of its ticks while the question was open";
            EXPECT_EQ(int(watch.ending()), int(c.ending));
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_EQ(fileBytes(report), written);
            break;
        }
    }
}

// The page-number step's time limit grows with the report's text as written (a long report compresses to little,
// so its package's size says nothing): ten minutes and two more for each started megabyte.
TEST(ContentsConversion, TheTimeLimitGrowsWithTheReportsText)
{
    const struct Case {
        const char* what;
        int textBytes; // the length of the one paragraph's text; -1: no package at all
        int minutes;
    } cases[] = {
        {"no package", -1, 12},
        {"a short report", 100, 12},
        {"a text part just over a megabyte", 1 << 20, 14},
        {"a text part as long as a 1,000-borehole report's", 3600000, 18},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("%1.docx").arg(c.textBytes));
        if (c.textBytes < 0) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("PK\3\4 a report as typed");
        } else {
            docx::write(path, docx::para(docx::run(QString(c.textBytes, u'x'))));
        }
        EXPECT_EQ(office::contentsConversionTimeoutMs(path), c.minutes * 60000);
    }
}

QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).remove(QChar(0xfeff)).trimmed()
                                          : QString();
}

// The suite takes every start in a profile whose last version run is not its own for the first after an upgrade,
// and then runs a long series of drawing tests before it converts anything: a new profile names the installed
// version before the suite's first start in it.
TEST(OfficeConverter, ANewProfileNamesTheInstalledVersion)
{
    StandInConverter converter(QStringLiteral(
        "for a in \"$@\"; do case \"$a\" in -env:UserInstallation=file://*)\n"
        "  cp \"${a#-env:UserInstallation=file://}/user/registrymodifications.xcu\" \"$(dirname \"$0\")/seen.xcu\";;\n"
        "esac; done\nexit 1"));
    const QString folder = QFileInfo(converter.path()).path();
    {
        QFile bootstrap(folder + QStringLiteral("/bootstraprc"));
        ASSERT_TRUE(bootstrap.open(QIODevice::WriteOnly));
        bootstrap.write("[Bootstrap]\r\nInstallMode=<installmode>\r\nProductKey=LibreOffice 7.4\r\n");
    }
    launcher::RecordingLauncher programs;
    converter.installIn(programs);
    launcher::ScopedLauncher scoped(&programs);
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(officeconverter::convert(writeText(dir, "甲.txt", "甲"), "pdf", dir.filePath("out"), &error,
                                          patience::scaled(60000)));
    const QString seen = fileText(folder + QStringLiteral("/seen.xcu"));
    EXPECT_TRUE(seen.contains(QStringLiteral(
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
        "<value>7.4</value></prop></item>")))
        << seen.toStdString();
}

const char* const kKeptChild = "MIRT_TEST_KEPT_CONVERTER_CHILD";

// Run only as the child of the next test: converts once, says the kept converter's process and ends at once,
// without the clean-up of a normal end, as a program that crashed or was killed does.
TEST(OfficeConverter, ChildThatEndsWithoutCleaningUp)
{
    if (qEnvironmentVariableIsEmpty(kKeptChild))
        GTEST_SKIP() << "run by OneKeptConverterTakesEveryJob";
    QTemporaryDir dir;
    QString error;
    const auto made = officeconverter::convert(writeText(dir, "甲.txt", "甲"), "pdf", dir.filePath("out"), &error);
    std::printf("kept %lld %d\n", officeconverter::keptConverterProcess(), made ? 1 : 0);
    std::fflush(stdout);
    ::_exit(0);
}

// Every job goes to one kept converter; a job it cannot do fails alone; a converter that ended is started again;
// and the converter ends with the program that started it, however that program ends.
TEST(OfficeConverter, OneKeptConverterTakesEveryJob)
{
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    const int deadline = patience::scaled(240000);
    QTemporaryDir dir;
    const QString text = QStringLiteral("txt:Text (encoded):UTF8");
    QString error;
    ASSERT_TRUE(officeconverter::convert(writeText(dir, "甲.txt", "第一份"), "pdf", dir.filePath("out"), &error,
                                         deadline))
        << error.toStdString();
    const qint64 first = officeconverter::keptConverterProcess();
    ASSERT_GT(first, 0) << "no converter was kept: the office suite's Python bridge (python3-uno) is missing? "
                           "tools/setup.sh installs it";

    const auto second = officeconverter::convert(writeText(dir, "乙.txt", "第二份"), text, dir.filePath("out"), &error,
                                                 deadline);
    ASSERT_TRUE(second) << error.toStdString();
    EXPECT_EQ(fileText(*second), QStringLiteral("第二份"));
    EXPECT_EQ(officeconverter::keptConverterProcess(), first);

    // A document the suite cannot read fails with the suite's words; the next job finds the converter at work.
    const QString broken = writeText(dir, "坏.docx", QByteArray("PK\3\4") + QByteArray(64, '\x7f'));
    EXPECT_FALSE(officeconverter::convert(broken, "pdf", dir.filePath("out"), &error, deadline));
    EXPECT_TRUE(error.startsWith(QStringLiteral("文档转换失败"))) << error.toStdString();
    const auto third = officeconverter::convert(writeText(dir, "丙.txt", "第三份"), text, dir.filePath("out"), &error,
                                                deadline);
    ASSERT_TRUE(third) << error.toStdString();
    EXPECT_EQ(fileText(*third), QStringLiteral("第三份"));
    EXPECT_EQ(officeconverter::keptConverterProcess(), first);

    // Ended from outside: the next job starts a new one.
    ::kill(-pid_t(first), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupMembers(first).isEmpty(); }, patience::scaled(5000)));
    const auto fourth = officeconverter::convert(dir.filePath("甲.txt"), text, dir.filePath("again"), &error,
                                                 deadline);
    ASSERT_TRUE(fourth) << error.toStdString();
    EXPECT_EQ(fileText(*fourth), QStringLiteral("第一份"));
    EXPECT_NE(officeconverter::keptConverterProcess(), first);
    EXPECT_GT(officeconverter::keptConverterProcess(), 0);

    // A program that ends without cleaning up takes its converter with it.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKeptChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=OfficeConverter.ChildThatEndsWithoutCleaningUp")});
    ASSERT_TRUE(child.waitForFinished(deadline));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = said.indexOf(QStringLiteral("kept "));
    ASSERT_GE(at, 0) << said.toStdString();
    const QStringList words = said.mid(at).section(u'\n', 0, 0).split(u' ');
    ASSERT_EQ(words.size(), 3) << said.toStdString();
    EXPECT_EQ(words[2], QStringLiteral("1")) << "the child's conversion failed";
    const qint64 childConverter = words[1].toLongLong();
    ASSERT_GT(childConverter, 0);
    const int ending = patience::scaled(10000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupMembers(childConverter).isEmpty(); }, ending))
        << patience::ranOut(QStringLiteral("the end of the converter of a program that ended"), ending).toStdString();
}

// The converter lays out the whole document, whatever stands after the last heading the contents name: the word
// processor places a heading by what follows it too (a heading kept with the next, columns balanced at a section's
// end, a long table after it), so a copy cut short is not laid out as the document prints. Only the marks are added.
TEST(ContentsConversion, TheConverterLaysOutTheWholeDocument)
{
    using docx::para;
    using docx::run;
    // A paragraph with the properties `properties` of its own.
    const auto kept = [](const QString& text, const char* properties) {
        return QStringLiteral("<w:p><w:pPr>%1</w:pPr>%2</w:p>").arg(QString::fromUtf8(properties), run(text));
    };
    const auto table = [](const QString& text, const QString& lastRowParagraph) {
        return docx::table({{docx::text(text + QStringLiteral("首行"))}, {lastRowParagraph}});
    };
    const QString landscape = QStringLiteral(
        "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr></w:pPr>%1</w:p>")
                                  .arg(run(QStringLiteral("横向节末")));
    // The appendix starts a page.
    const QString appendix = kept(QStringLiteral("附表1"), "<w:pStyle w:val=\"Kept\"/><w:pageBreakBefore/>")
                             + table(QStringLiteral("附表"), docx::text(QStringLiteral("附表末行")))
                             + para(run(QStringLiteral("文末")));
    const struct Case {
        const char* what;
        QString afterLastHeading; // the body after "二、结论", the last heading the contents list
        QStringList laidOut;      // the texts of the copy laid out, from that heading on
        int pageWidth;            // of the copy's last section
        size_t sections = 1;      // section settings in the copy
    } cases[] = {
        {"an appendix that starts a page", para(run(QStringLiteral("结论正文"))) + appendix,
         {"二、结论", "结论正文", "附表1", "附表首行", "附表末行", "文末"}, 11906},
        {"a section of its own after the heading, the appendix after it",
         para(run(QStringLiteral("结论正文"))) + landscape + appendix,
         {"二、结论", "结论正文", "横向节末", "附表1", "附表首行", "附表末行", "文末"}, 11906, 2},
        {"a chain of paragraphs kept with the next",
         kept(QStringLiteral("其一"), "<w:keepNext/>") + kept(QStringLiteral("其二"), "<w:keepNext w:val=\"true\"/>")
             + para(run(QStringLiteral("其三"))) + appendix,
         {"二、结论", "其一", "其二", "其三", "附表1", "附表首行", "附表末行", "文末"}, 11906},
        {"the last heading is the last block", QString(), {"二、结论"}, 11906},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString given = dir.filePath(QStringLiteral("given.docx"));
        // Keeps the document it is given to convert, and converts nothing.
        StandInConverter converter(QStringLiteral("for a in \"$@\"; do last=\"$a\"; done\n"
                                                  "case \"$last\" in *.docx) cp \"$last\" '%1';; esac\nexit 1")
                                       .arg(given));
        launcher::RecordingLauncher programs;
        converter.installIn(programs);
        launcher::ScopedLauncher scoped(&programs);

        const QString source = dir.filePath(QStringLiteral("source.docx"));
        docx::write(source, para(docx::start(1, QStringLiteral("目录")) + docx::end(1))
                                + para(run(QStringLiteral("一、概况")), QStringLiteral("Heading1"))
                                + para(run(QStringLiteral("概况正文")))
                                + para(run(QStringLiteral("二、结论")), QStringLiteral("Heading1"))
                                + c.afterLastHeading);
        const QString report = dir.filePath(QStringLiteral("report.docx"));
        {
            office::WordDocument doc(source);
            doc.goToBookmark(QStringLiteral("目录"));
            doc.insertTableOfContents();
            doc.save(report);
        }
        const QByteArray written = fileBytes(report);
        QString error;
        EXPECT_FALSE(office::numberContentsPages(report, &error, nullptr, 0));
        EXPECT_EQ(fileBytes(report), written);
        ASSERT_TRUE(QFileInfo::exists(given));

        const QStringList texts = office::WordDocument(given).paragraphTexts();
        EXPECT_EQ(texts.mid(texts.lastIndexOf(QStringLiteral("二、结论"))), c.laidOut);
        // Everything before the heading is there, contents and all.
        EXPECT_EQ(texts.mid(0, texts.lastIndexOf(QStringLiteral("二、结论"))),
                  office::WordDocument(report).paragraphTexts().mid(0, texts.lastIndexOf(QStringLiteral("二、结论"))));
        std::vector<office::PackagePart> parts;
        ASSERT_TRUE(office::readPackage(given, &parts, &error));
        for (const office::PackagePart& part : parts) {
            if (part.name != office::kDocumentPart)
                continue;
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_buffer(part.data.data(), part.data.size()));
            const pugi::xml_node body = doc.child("w:document").child("w:body");
            EXPECT_TRUE(QString::fromUtf8(body.last_child().name()) == QStringLiteral("w:sectPr"));
            EXPECT_EQ(body.last_child().child("w:pgSz").attribute("w:w").as_int(), c.pageWidth);
            EXPECT_EQ(body.select_nodes("//w:sectPr").size(), c.sections);
        }
    }
}

// The kept converter numbers the contents from its own layout of the whole document, laid out before the headings'
// pages are read: every heading an entry names gets the page the word processor puts it on, also in a document
// whose pages print no number (an export's pages would give none to read), and the step writes those numbers into
// the entries.
TEST(ContentsConversion, TheWordProcessorNumbersTheContentsFromItsOwnLayout)
{
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    using docx::para;
    using docx::run;
    const QString pageBreak = QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    // 90,000 characters of text: more than fifty pages however the faces set them (at most 40 characters a line and
    // 45 lines a page), and more than the suite lays out while it loads the document (it gave the last heading
    // page 19 when the step did not lay the document out).
    const QString text = para(run(QStringLiteral("正文").repeated(150))).repeated(300);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.docx"));
    docx::write(source, para(docx::start(1, QStringLiteral("目录")) + docx::end(1))
                            + para(run(QStringLiteral("一、概况")), QStringLiteral("Heading1"))
                            + para(run(QStringLiteral("概况正文"))) + pageBreak
                            + para(run(QStringLiteral("1、细目")), QStringLiteral("Heading2")) + text
                            + para(run(QStringLiteral("二、结论")), QStringLiteral("Heading1"))
                            + para(run(QStringLiteral("结论正文"))));
    const QString report = dir.filePath(QStringLiteral("report.docx"));
    {
        office::WordDocument doc(source);
        doc.goToBookmark(QStringLiteral("目录"));
        doc.insertTableOfContents();
        doc.save(report);
    }

    QString error;
    ASSERT_TRUE(office::numberContentsPages(report, &error)) << error.toStdString();
    const QStringList entries = office::WordDocument(report).paragraphTexts().filter(QStringLiteral("\t"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.mid(0, 2), QStringList({QStringLiteral("一、概况\t1"), QStringLiteral("1、细目\t2")}));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("二、结论\t"))) << entries[2].toStdString();
    EXPECT_GE(entries[2].section(u'\t', -1).toInt(), 50) << entries[2].toStdString();
}

} // namespace

} // namespace contentsconversiontest
