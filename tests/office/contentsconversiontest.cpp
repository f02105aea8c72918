// The page-number step's wait on the converter: watched, it keeps the event loop running, stops at cancel() or at
// its deadline with every process the converter started, and leaves the document as it was whenever it ends
// without numbers.
#include "platform/office/contentspages.h"
#include "platform/officeconverter.h"
#include "testsupport/patience.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/standinconverter.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Ending = officeconverter::Watch::Ending;

TEST(ContentsConversion, EndsWithoutNumbersWhenCancelledOutOfTimeOrFailed)
{
    const struct Case {
        const char* what;
        QString converter;   // the stand-in's commands
        int timeoutMs;
        bool cancelWhileRunning;
        Ending ending;
        const char* error;   // part of the error said
    } cases[] = {
        {"cancelled while the converter's child works", StandInConverter::slowChild(60), 600000, true,
         Ending::Cancelled, "文档转换已取消"},
        {"out of time", StandInConverter::slowChild(60), 300, false, Ending::TimedOut, "文档转换超时"},
        {"the converter fails", QStringLiteral("echo 无法打开 >&2\nexit 1"), 600000, false, Ending::Finished,
         "文档转换失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConverter converter(c.converter);
        launcher::RecordingLauncher programs;
        converter.installIn(programs);
        launcher::ScopedLauncher scoped(&programs);
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.docx"));
        const QByteArray written("PK\3\4 a report as typed");
        {
            QFile file(report);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(written);
        }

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
        ASSERT_FALSE(ids.isEmpty()) << "the stand-in converter never started";
        const int deadline = patience::scaled(5000);
        for (const qint64 id : ids)
            EXPECT_TRUE(QTest::qWaitFor([id] { return processEnded(id); }, deadline))
                << patience::ranOut(QStringLiteral("the converter's process %1").arg(id), deadline).toStdString();
    }
}

} // namespace
