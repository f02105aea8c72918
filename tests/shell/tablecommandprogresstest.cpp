// Every stand-alone table command shows its progress window while it writes the table, and the program's windows
// keep painting meanwhile: a table of a large site takes its command seconds without returning to the event loop.
// So does the report, while it is typed and written.

#include "labstats/progresswindow.h"
#include "platform/office/docxpackage.h"
#include "platform/textfile.h"
#include "platform/workpulse.h"
#include "testsupport/commandprogram.h"
#include "testsupport/realisticlabworkbook.h"
#include "testsupport/realisticsite.h"
#include "testsupport/shownprogresswindow.h"
#include "shell/mainwindow.h"

#include <QMap>
#include <QScopeGuard>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace tablecommandprogresstest {

namespace {

// Watches one command: what the progress window showed at each paint of its bar, and whether the main window, asked
// to repaint once the table was under way, was painted while the progress window was still up.
class CommandWatcher : public QObject {
public:
    explicit CommandWatcher(QWidget* main) : m_main(main) { qApp->installEventFilter(this); }
    ~CommandWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        auto* progress = qobject_cast<labstats::ProgressWindow*>(widget);
        if (progress && event->type() == QEvent::Hide)
            m_progressUp = false;
        if (event->type() != QEvent::Paint)
            return false;
        if (auto* window = qobject_cast<labstats::ProgressWindow*>(widget->window());
            window && widget == window->picStatus) {
            m_progressUp = true;
            ++barPaints;
            caption = window->windowTitle();
            if (actions.isEmpty() || actions.last() != window->lb1->text())
                actions << window->lb1->text();
            fraction = window->picStatus->fraction();
            // Asked once the table is under way: it is painted before the command ends only if the program lets its
            // windows paint while the table is written.
            if (!m_asked) {
                m_asked = true;
                m_main->update();
            }
        } else if (widget->window() == m_main && m_asked && m_progressUp) {
            mainPaintedDuringTheTable = true;
        }
        return false;
    }

    int barPaints = 0;
    QString caption;
    QStringList actions;
    float fraction = -1;
    bool mainPaintedDuringTheTable = false;

private:
    QWidget* m_main;
    bool m_asked = false;
    bool m_progressUp = false;
};

TEST(TableCommandProgress, EachTableShowsItsProgressAndTheMainWindowPaintsMeanwhile)
{
    const struct Case {
        const char* item;
        const char* caption;
        const char* lastAction; // the action line last painted; a prefix for the lab tables, which end on a layer
    } cases[] = {
        {"mnubgcgtj", "正在生成标贯成果统计表", "正在保存标贯成果统计表……"},
        {"mnucgtj", "正在生成重Ⅱ成果统计表", "正在保存重Ⅱ成果统计表……"},
        {"ytctjb", "正在生成各岩土层特征一览表", "正在保存各岩土层特征一览表……"},
        {"mnureportjs", "正在生成完成工作量一览表", "正在保存完成工作量一览表……"},
        {"wllxh", "正在统计各岩土层的主要物理力学指标", "正在写入——"},
        {"wllxv", "正在统计各岩土层的主要物理力学指标", "正在写入——"},
    };
    CommandProgram program;
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.openExample();
    program.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.main()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QStringList written;
        {
            CommandWatcher watcher(&program.main());
            const QString document = program.main().runCommand(QString::fromLatin1(c.item)).document;
            EXPECT_FALSE(document.isEmpty()) << program.dialogs.messages().join(u'|').toStdString();
            ASSERT_GT(watcher.barPaints, 0) << "no progress window was painted";
            EXPECT_EQ(watcher.caption, QString::fromUtf8(c.caption));
            // A layer named as it is written, the bar full at the end.
            EXPECT_TRUE(std::any_of(watcher.actions.begin(), watcher.actions.end(),
                                    [](const QString& a) { return a.startsWith(QStringLiteral("正在写入——")); })
                        || QString::fromUtf8(c.item) == u"mnureportjs")
                << watcher.actions.join(u'|').toStdString();
            EXPECT_TRUE(watcher.actions.last().startsWith(QString::fromUtf8(c.lastAction)))
                << watcher.actions.join(u'|').toStdString();
            EXPECT_EQ(watcher.fraction, 1.0f);
            EXPECT_TRUE(watcher.mainPaintedDuringTheTable)
                << "the main window was not painted while the table was written";
        }
        // The window is gone once the command has ended.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<labstats::ProgressWindow*>(top)) {
                EXPECT_FALSE(top->isVisible());
            }
    }
}

// The bytes of the body of the document at `path` (word/document.xml as written); 0 when it cannot be read.
std::size_t bodyBytes(const QString& path)
{
    std::vector<office::PackagePart> parts;
    QString error;
    if (!office::readPackage(path, &parts, &error))
        return 0;
    for (const office::PackagePart& part : parts)
        if (part.name == office::kDocumentPart)
            return part.data.size();
    return 0;
}

// The action line of the progress window shown, "" when none is shown.
QString shownAction()
{
    const labstats::ProgressWindow* window = shownProgressWindow();
    return window ? window->lb1->text() : QString();
}

// The windows are let paint (the command's painting reached) while the report is typed and while each document is
// kept together and written, at least once for each 8 KiB of the document's body: counted against the work done, not
// the time it takes, the measure holds on a machine however busy. Every beat of the work is passed to the painting
// here, so the count does not depend on the machine's speed either.
TEST(TableCommandProgress, TheWindowsPaintThroughTheReportsTypingAndEveryDocumentsSave)
{
    constexpr int boreholes = 30;
    constexpr std::size_t bytesPerPaint = 8 * 1024;
    const struct Case {
        const char* item;
        const char* typing; // the action line while the document is typed; none for a table, which names its layers
        const char* saving; // while it is kept together and written; "" where the window has closed by then
    } cases[] = {
        {"A4REPORT", "正在编写勘察报告……", "正在保存勘察报告A4《岩土工程勘察规范》……"},
        {"mnubgcgtj", nullptr, "正在保存标贯成果统计表……"},
        {"mnucgtj", nullptr, "正在保存重Ⅱ成果统计表……"},
        {"ytctjb", nullptr, "正在保存各岩土层特征一览表……"},
        {"mnureportjs", nullptr, "正在保存完成工作量一览表……"},
        {"wllxh", nullptr, ""},
        {"wllxv", nullptr, ""},
    };
    CommandProgram program;
    const RealisticSite site = realisticSite(boreholes);
    const QString path = program.file(QStringLiteral("site.txt"));
    ASSERT_TRUE(textfile::write(path, site.text));
    ASSERT_TRUE(writeRealisticLabWorkbook(site, program.projects.path(),
                                          program.file(QStringLiteral("site—土工试验成果汇总表.xls"))));
    program.openProject(path);
    program.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.main()));

    QMap<QString, int> paintsByAction; // the times the windows were let paint, by the action line shown
    workpulse::setPulseTrial({true, [&paintsByAction] { ++paintsByAction[shownAction()]; }});
    const auto cleared = qScopeGuard([] { workpulse::setPulseTrial({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        paintsByAction.clear();
        const QString document = program.main().runCommand(QString::fromLatin1(c.item)).document;
        ASSERT_FALSE(document.isEmpty()) << program.dialogs.messages().join(u'|').toStdString();
        const QString shown = QStringList(paintsByAction.keys()).join(u'|');
        const std::size_t body = bodyBytes(document);
        ASSERT_GT(body, 0u);
        const std::size_t least = body / bytesPerPaint + 1;
        if (c.typing) {
            EXPECT_GE(std::size_t(paintsByAction.value(QString::fromUtf8(c.typing))), least)
                << "typing " << body << " bytes; " << shown.toStdString();
        }
        EXPECT_GE(std::size_t(paintsByAction.value(QString::fromUtf8(c.saving))), least)
            << "saving " << body << " bytes; " << shown.toStdString();
    }
}

} // namespace

} // namespace tablecommandprogresstest
