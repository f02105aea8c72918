// Every document the report menu writes for a real site of a hundred boreholes, exported whole by a LibreOffice
// started for it as a user's LibreOffice opens and prints it, ends within a bound: its long tables stand in pieces
// LibreOffice lays out in time proportional to their length, and the A3 report ends with its appendix's section
// (an empty section of columns after it left LibreOffice laying the report out endlessly).

#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "testsupport/commandprogram.h"
#include "testsupport/patience.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/realisticsite.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace longreportexporttest {

TEST(LongReportExport, EveryDocumentOfAHundredBoreholeSiteIsExportedWithinABound)
{
    CommandProgram program;
    program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
    const QString path = program.file(QStringLiteral("site-100.txt"));
    ASSERT_TRUE(textfile::write(path, realisticSite(100).text));
    program.dialogs.answerFile(path);
    program.main().menuItem(QStringLiteral("mnufileopen"))->trigger();
    ASSERT_EQ(program.main().projectFile(), path);
    program.dialogs.clear();
    QStringList documents;
    for (const char* command : {"A4REPORT", "A3REPORT", "mnubgcgtj", "mnucgtj", "ytctjb", "mnureportjs"}) {
        const QString document = program.main().runCommand(QString::fromLatin1(command)).document;
        EXPECT_FALSE(document.isEmpty()) << command;
        if (!document.isEmpty())
            documents << document;
    }

    QTemporaryDir out;
    QTemporaryDir profile;
    QProcess office;
    office.setProgram(officeconverter::program());
    office.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                    out.path()}
                        + documents);
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start();
    // About a minute on a quiet eight-core machine; the bound stretches with the machine's load.
    const int bound = patience::scaled(600000);
    const bool ended = office.waitForFinished(bound);
    if (!ended) {
        office.kill();
        office.waitForFinished();
    }
    ASSERT_TRUE(ended) << patience::ranOut(QStringLiteral("soffice --convert-to pdf"), bound).toStdString();
    for (const QString& document : documents) {
        const QString pdf = out.filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
        EXPECT_GT(pdfPageTexts(pdf).size(), 0) << document.toStdString();
    }
}

} // namespace longreportexporttest
