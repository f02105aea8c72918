// Two reports made in one run of the program through its window: the second is numbered by the converter the
// first one started, without a start-up of the office suite of its own.
#include "platform/officeconverter.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace reportconvertertest {

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(ReportConverter, TheSecondReportOfARunIsNumberedByTheConverterTheFirstStarted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    launcher::RecordingLauncher programs;
    programs.installed << QStringLiteral("soffice") << QStringLiteral("libreoffice");
    launcher::ScopedLauncher scoped{&programs};
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    StartedProgram program;
    program.main().show();

    QTemporaryDir projects;
    ASSERT_TRUE(program.openExample(projects.path()));

    QList<qint64> converters;
    for (int report = 1; report <= 2; ++report) {
        SCOPED_TRACE(report);
        QElapsedTimer clock;
        clock.start();
        program.item("A4REPORT")->trigger();
        program.settle();
        const qint64 elapsed = clock.elapsed();
        // Said, not checked: a time depends on the machine and its load.
        std::printf("report %d: %lld ms from the menu item to the numbered document\n", report,
                    static_cast<long long>(elapsed));
        converters << officeconverter::keptConverterProcess();
        // Numbered (no message about contents left without numbers, nor any other), and under its own name only.
        EXPECT_EQ(program.dialogs.messages(), QStringList());
        program.dialogs.clear();
        const QStringList documents = documentsIn(projects.path());
        EXPECT_EQ(documents.size(), report) << documents.join(u' ').toStdString();
        for (const QString& name : documents)
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }
    ASSERT_GT(converters[0], 0) << "no converter was kept: is the office suite's Python bridge (python3-uno) "
                                   "installed? tools/setup.sh installs it";
    EXPECT_EQ(converters[1], converters[0]) << "the second report started a converter of its own";
}

} // namespace

} // namespace reportconvertertest
