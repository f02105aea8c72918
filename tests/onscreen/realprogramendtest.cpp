// The program itself, as a user runs it on an X server: typed into, ended by SIGTERM (a logout, a shutdown), started
// again; the next start offers the typing back, and the recovered project is saved. Keys and clicks come from
// xdotool, as from a keyboard.

#include "platform/installroot.h"
#include "platform/textfile.h"
#include "project/recovery.h"
#include "testsupport/mountedfolder.h"
#include "testsupport/patience.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"
#include "xdotool.h"

#include "project/projectdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <signal.h>

namespace realprogramendtest {

namespace {

using onscreen::xdotool;

// The first window of `program` whose name holds `name`, once it is shown; 0 when none came.
WId windowOf(const QProcess& program, const QString& name)
{
    WId found = 0;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(program.processId()),
                                         QStringLiteral("--name"), name});
            found = ids.isEmpty() ? 0 : WId(ids.split(u'\n').first().toULongLong());
            return found != 0 || program.state() != QProcess::Running;
        },
        patience::scaled(60000)));
    return found;
}

// Whether `window` is mapped and viewable on the screen (the main window exists, unmapped, while the splash shows).
bool viewable(WId window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    info.waitForFinished(patience::scaled(30000));
    return info.readAllStandardOutput().contains("IsViewable");
}

QImage pictureOf(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

// The window's picture once it has stopped changing.
QImage settledPictureOf(WId window)
{
    QImage last = pictureOf(window);
    static_cast<void>(QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            QImage now = pictureOf(window);
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        patience::scaled(30000)));
    return last;
}

void start(QProcess& program)
{
    program.setChildProcessModifier(endedBySignalsAsUsual);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(MIRT_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
}

// The program started on a new project, and `typed` typed with keys where the caret stands at the start, the
// project's name; once painted, the typing has been taken.
void startAndType(QProcess& first, const QString& typed)
{
    start(first);
    // The main window, by its caption (the splash window before it has none of a project).
    const WId window = windowOf(first, QStringLiteral("MIRT Ramblet—"));
    ASSERT_NE(window, 0u) << first.readAll().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(window); }, patience::scaled(60000)));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    const QImage before = settledPictureOf(window);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureOf(window) != before; }, patience::scaled(30000)))
        << "the typing never showed";
}

// The offer of a recovery copy by `program` answered by `key` (Return: 是, its default; Escape: 取消); false when
// no offer came.
bool answerOffer(const QProcess& program, const QString& key)
{
    const WId question = windowOf(program, QStringLiteral("恢复未保存的工程"));
    if (question == 0)
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(question)});
    xdotool({QStringLiteral("key"), key});
    return true;
}

// 打开工程 (Alt+F, O) of the focused main window of `program`, the file at `path` chosen.
void openThroughMenu(const QProcess& program, const QString& path)
{
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("o")});
    const WId dialog = windowOf(program, QStringLiteral("打开工程"));
    ASSERT_NE(dialog, 0u) << "the open asked for no file";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog)});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The next start offers the copy; 是 recovers it, and 保存工程 (Alt+F, S) writes the recovered typing under `saved`,
// after which the copy goes. `shown`, when given, looks at the recovered window before the save.
void recoverAndSave(const QString& copy, const QString& saved, const QString& typed,
                    const std::function<void(WId)>& shown = {})
{
    QProcess second;
    start(second);
    ASSERT_TRUE(answerOffer(second, QStringLiteral("Return")))
        << "the next start did not offer the copy: " << second.readAll().toStdString();
    const WId main = windowOf(second, QStringLiteral("MIRT Ramblet—"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(main); }, patience::scaled(60000)));
    if (shown)
        shown(main);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main)});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("s")});
    const WId saveDialog = windowOf(second, QStringLiteral("保存工程"));
    ASSERT_NE(saveDialog, 0u) << "the save asked for no file";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(saveDialog)});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return textfile::read(saved).value_or(QString()).contains(typed); },
                                patience::scaled(30000)))
        << "the recovered typing was not saved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, patience::scaled(10000)))
        << "the copy stayed after the save";
    second.kill();
    second.waitForFinished();
}

// Keys as the user presses them, one xdotool call each: a key by its name in angle brackets ("<F11>"), or text
// typed as it stands.
void press(const QStringList& keys)
{
    for (const QString& key : keys) {
        const bool named = key.startsWith(u'<') && key.endsWith(u'>');
        xdotool({named ? QStringLiteral("key") : QStringLiteral("type"), QStringLiteral("--delay"),
                 QStringLiteral("30"), named ? key.mid(1, key.size() - 2) : key});
    }
}

const QString newNumber = QStringLiteral("ZK6");
const QStringList descriptions{QStringLiteral("KEPT2FILL9TOP"), QStringLiteral("KEPT2CLAY9BELOW")};

// The share of the pixels two pictures of a window differ in within `part` of them (fractions of their width and
// height); 1 for pictures of different sizes.
double differing(const QImage& a, const QImage& b, const QRectF& part = QRectF(0, 0, 1, 1))
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const QRect area = QRect(int(part.left() * x.width()), int(part.top() * x.height()), int(part.width() * x.width()),
                             int(part.height() * x.height()))
                           .intersected(x.rect());
    qint64 count = 0;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = area.left(); col <= area.right(); ++col)
            count += p[col] != q[col] ? 1 : 0;
    }
    return area.isEmpty() ? 0.0 : double(count) / (double(area.width()) * area.height());
}

// A new borehole typed as the guide teaches it: 输入新孔 (F11), its number (钻孔概况, Ctrl+R), the depths (F1) each
// with Enter and the Enter on the empty line after them, which lays out the layers and registers the number; then
// the layer numbers (Ctrl+H) and the descriptions (F2). Its picture once the window has taken it all.
QImage typeNewBorehole(WId window)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    const QImage before = settledPictureOf(window);
    // The commands wait for the window's load, which typing does not: F11 until the new-borehole entry shows, a
    // picture another in much more than a blinking caret.
    bool entered = false;
    for (int tries = 0; tries < 20 && !entered; ++tries) {
        press({QStringLiteral("<F11>")});
        entered = QTest::qWaitFor([&] { return differing(pictureOf(window), before) > 0.05; }, patience::scaled(3000));
    }
    if (!entered)
        return {};
    press({QStringLiteral("<ctrl+r>"), newNumber, QStringLiteral("<F1>"), QStringLiteral("0"),
           QStringLiteral("<Return>"), QStringLiteral("1.2"), QStringLiteral("<Return>"), QStringLiteral("3.5"),
           QStringLiteral("<Return>"), QStringLiteral("<Return>"), QStringLiteral("<ctrl+h>"), QStringLiteral("1"),
           QStringLiteral("<Return>"), QStringLiteral("2"), QStringLiteral("<F2>"), descriptions[0],
           QStringLiteral("<Return>"), descriptions[1]});
    static_cast<void>(QTest::qWaitFor([&] { return pictureOf(window) != before; }, patience::scaled(30000)));
    return settledPictureOf(window);
}

// The new borehole ended by `ending` (SIGKILL once the background copy holds the descriptions), offered back by the
// next start, shown after 是 as the window showed it before the end, and saved with its descriptions.
void newBoreholeEndedBy(int ending)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    QProcess first;
    start(first);
    const WId window = windowOf(first, QStringLiteral("MIRT Ramblet—"));
    ASSERT_NE(window, 0u) << first.readAll().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(window); }, patience::scaled(60000)));
    const QImage typed = typeNewBorehole(window);
    ASSERT_FALSE(typed.isNull()) << "the new-borehole entry never showed";
    const QString copy = project::recovery::copypath(QString());
    if (ending == SIGKILL) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return textfile::read(copy).value_or(QString()).contains(descriptions[1]); },
            patience::scaled(150000)))
            << "nothing was kept in the background";
    }
    ::kill(pid_t(first.processId()), ending);
    ASSERT_TRUE(first.waitForFinished(patience::scaled(30000)));
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
    ASSERT_TRUE(textfile::read(copy).value_or(QString()).contains(descriptions[1]))
        << "the typing was not kept: " << first.readAll().toStdString();

    const QString saved = root.file(QStringLiteral("recovered.txt"));
    recoverAndSave(copy, saved, descriptions[1], [&](WId main) {
        const QImage shown = settledPictureOf(main);
        // Above the editor the menus, the tool bars and the selectors (the part, the field), on its right the
        // phrases of the field: the same as before the end. In the editor the text typed may stand scrolled
        // otherwise; the save below reads it back.
        const double above = differing(typed, shown, QRectF(0, 0, 1, 0.22));
        const double right = differing(typed, shown, QRectF(0.55, 0, 0.45, 1));
        std::cout << "after 是 the window differs from the one typed into in " << differing(typed, shown) * 100
                  << "% of its pixels, " << above * 100 << "% above the editor and " << right * 100
                  << "% on its right" << std::endl;
        EXPECT_LT(above, 0.001) << "the recovered window shows another part or field";
        EXPECT_LT(right, 0.001) << "the recovered window shows another field's phrases";
    });
    const std::optional<project::ProjectDocument> file = project::ProjectDocument::read(saved);
    ASSERT_TRUE(file) << "nothing was saved";
    const project::ProjectDocument::Block* record = file->findRecord(newNumber);
    ASSERT_TRUE(record) << "the save wrote the project without the new borehole: "
                        << file->boreholeNumbers().join(u' ').toStdString();
    for (const QString& text : descriptions)
        EXPECT_TRUE(record->text().contains(text)) << text.toStdString();
}

// The main window of `program` once it is shown, focused.
WId shownMainWindow(const QProcess& program)
{
    const WId window = windowOf(program, QStringLiteral("MIRT Ramblet—"));
    if (window == 0 || !QTest::qWaitFor([&] { return viewable(window); }, patience::scaled(60000)))
        return 0;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    return window;
}

// The project at `path` opened through 打开工程 (Alt+F, O) of the started program's window, and `typed` typed where
// the caret stands; once painted, the typing has been taken.
void openAndType(QProcess& program, const QString& path, const QString& typed)
{
    const WId window = shownMainWindow(program);
    ASSERT_NE(window, 0u) << program.readAll().toStdString();
    ASSERT_NO_FATAL_FAILURE(openThroughMenu(program, path));
    const WId opened = windowOf(program, QFileInfo(path).fileName());
    ASSERT_NE(opened, 0u) << "the project was not opened: " << program.readAll().toStdString();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(opened)});
    const QImage before = settledPictureOf(opened);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureOf(opened) != before; }, patience::scaled(30000)))
        << "the typing never showed";
    settledPictureOf(opened);
}

// Ends `program` by SIGTERM, as a logout does.
void endBySigterm(QProcess& program)
{
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(patience::scaled(30000)));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
}

// The example project in `folder`, made for the test.
QString placedProject(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/project.txt");
    EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

// A new borehole past the Enter that registers it, its descriptions typed, at a SIGTERM and at a kill after the
// background copy: the next start offers it, 是 shows it as typed, and the save writes it.
TEST(RealProgramEnd, ANewBoreholeTypedPastItsEnterComesBackAsShownAndIsSaved)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const int ending : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(ending);
        ASSERT_NO_FATAL_FAILURE(newBoreholeEndedBy(ending));
    }
}

TEST(RealProgramEnd, TypingKeptAtSigtermIsOfferedBackByTheNextStartAndSaved)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString typed = QStringLiteral("KEPT2AT9SIGTERM");

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(startAndType(first, typed));
    settledPictureOf(windowOf(first, QStringLiteral("MIRT Ramblet—")));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(patience::scaled(30000)));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
    const QString copy = project::recovery::copypath(QString());
    ASSERT_TRUE(QFileInfo::exists(copy)) << "nothing was kept: " << first.readAll().toStdString();
    ASSERT_TRUE(textfile::read(copy).value_or(QString()).contains(typed)) << "the typing was not kept";

    recoverAndSave(copy, root.file(QStringLiteral("recovered.txt")), typed);
}

// A kill leaves no time to keep anything: what the program kept in the background within its minute is offered by
// the next start, and 是 shows it.
TEST(RealProgramEnd, TypingKeptInTheBackgroundSurvivesAKill)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString typed = QStringLiteral("KEPT2BEFORE9KILL");

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(startAndType(first, typed));
    // The background copy comes within its minute of the change.
    const QString copy = project::recovery::copypath(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return textfile::read(copy).value_or(QString()).contains(typed); },
                                patience::scaled(150000)))
        << "nothing was kept in the background";
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(patience::scaled(30000)));

    recoverAndSave(copy, root.file(QStringLiteral("killed.txt")), typed);
}

// A copy whose writer's number a kernel thread holds now (after a reboot, say) is offered by the next start, whether
// the copy names its writer's run or was kept before copies did; 是 shows it, and its save keeps it.
TEST(RealProgramEnd, ACopyWhoseWriterNumberAKernelThreadHoldsIsOffered)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // A kernel thread's number: the kernel's thread maker, 2, where this system shows it.
    const QByteArray stat = [] {
        QFile file(QStringLiteral("/proc/2/stat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    constexpr qulonglong kernelThread = 0x00200000;
    if (fields.size() < 7 || !(fields[6].toULongLong() & kernelThread))
        GTEST_SKIP() << "this system shows no kernel thread as process 2";
    for (const bool olderCopy : {false, true}) {
        SCOPED_TRACE(olderCopy ? "a copy kept before copies named their writer's run" : "a copy naming its run");
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        const QString typed = QStringLiteral("KEPT2BY9KTHREAD");
        QProcess first;
        ASSERT_NO_FATAL_FAILURE(startAndType(first, typed));
        settledPictureOf(windowOf(first, QStringLiteral("MIRT Ramblet—")));
        ASSERT_NO_FATAL_FAILURE(endBySigterm(first));
        const QString copy = project::recovery::copypath(QString());
        QByteArray bytes;
        {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        const qsizetype writer = bytes.indexOf("\r\nwriter=");
        ASSERT_GE(writer, 0);
        bytes.replace(writer, bytes.indexOf("\r\n", writer + 2) - writer, "\r\nwriter=2");
        if (olderCopy) {
            const qsizetype run = bytes.indexOf("\r\nrun=");
            ASSERT_GE(run, 0);
            bytes.remove(run, bytes.indexOf("\r\n", run + 2) - run);
        }
        {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        recoverAndSave(copy, root.file(QStringLiteral("recovered.txt")), typed);
    }
}

// A project opened from a folder the program may read but not write (here a read-only file system) keeps its copy
// in the data root at SIGTERM, and the next start offers it, naming the project; 是 opens it as it was typed.
TEST(RealProgramEnd, AProjectInAReadOnlyFolderIsOfferedAtTheNextStart)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString folder = root.file(QStringLiteral("colleague"));
    const QString project = placedProject(folder);
    const QByteArray before = fileBytes(project);
    MountedFolder readOnly(folder, MountedFolder::Kind::ReadOnly);
    if (!readOnly.active())
        GTEST_SKIP() << "no right to mount a folder read-only here";
    const QString typed = QStringLiteral("KEPT2READ9ONLY");
    QProcess first;
    start(first);
    ASSERT_NO_FATAL_FAILURE(openAndType(first, project, typed));
    ASSERT_NO_FATAL_FAILURE(endBySigterm(first));
    const QStringList copies = project::recovery::offered();
    ASSERT_EQ(copies.size(), 1) << "nothing was kept: " << first.readAll().toStdString();
    EXPECT_EQ(QFileInfo(copies.first()).absolutePath(), QFileInfo(project::recovery::copypath(QString())).absolutePath());
    EXPECT_TRUE(textfile::read(copies.first()).value_or(QString()).contains(typed));

    QProcess second;
    start(second);
    ASSERT_TRUE(answerOffer(second, QStringLiteral("Return")))
        << "the next start did not offer the copy: " << second.readAll().toStdString();
    EXPECT_NE(windowOf(second, QFileInfo(project).fileName()), 0u) << "the recovered project is not shown";
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(fileBytes(project), before);
}

// A project folder copied with its copy after a SIGTERM: the start's offer of the original's copy is left for
// later (取消), the copied folder's project is opened, its own copy offered and recovered (是), and its save writes
// the file opened, never the original.
TEST(RealProgramEnd, ACopiedProjectFolderIsRecoveredOntoTheFileOpened)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString original = placedProject(root.file(QStringLiteral("site")));
    const QString typed = QStringLiteral("KEPT2IN9COPY");
    QProcess first;
    start(first);
    ASSERT_NO_FATAL_FAILURE(openAndType(first, original, typed));
    ASSERT_NO_FATAL_FAILURE(endBySigterm(first));
    const QString copy = project::recovery::copypath(original);
    ASSERT_TRUE(textfile::read(copy).value_or(QString()).contains(typed)) << "the typing was not kept";
    const QByteArray originalBytes = fileBytes(original);

    const QString copiedFolder = root.file(QStringLiteral("site copy"));
    ASSERT_TRUE(QDir().mkpath(copiedFolder));
    for (const QString& file : {original, copy})
        ASSERT_TRUE(QFile::copy(file, copiedFolder + u'/' + QFileInfo(file).fileName()));
    const QString opened = copiedFolder + QStringLiteral("/project.txt");

    QProcess second;
    start(second);
    ASSERT_TRUE(answerOffer(second, QStringLiteral("Escape"))) << "the start did not offer the original's copy";
    ASSERT_NE(shownMainWindow(second), 0u);
    ASSERT_NO_FATAL_FAILURE(openThroughMenu(second, opened));
    ASSERT_TRUE(answerOffer(second, QStringLiteral("Return"))) << "the open did not offer the copied folder's copy";
    const WId recovered = windowOf(second, QStringLiteral("site copy"));
    ASSERT_NE(recovered, 0u) << "the window does not name the file opened";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(recovered)});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("s")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return textfile::read(opened).value_or(QString()).contains(typed); },
                                patience::scaled(30000)))
        << "the recovered typing was not saved into the file opened";
    EXPECT_EQ(fileBytes(original), originalBytes) << "the original was written";
    EXPECT_TRUE(QFileInfo::exists(copy)) << "the original's copy, left for later, went";
    second.kill();
    second.waitForFinished();
}

} // namespace realprogramendtest
