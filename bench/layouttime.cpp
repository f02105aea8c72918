// Not a benchmark: how long the kept LibreOffice takes to lay out each given report whole and give the pages of its
// contents' headings (the step a report's contents are numbered by), for measuring the layout's time against a
// site's size and a table's shape:
//   bench_layouttime [--out <folder>] <report.docx>...
// Each report is numbered in a copy (the time of each phase of the step printed beside the whole); the converter is started, untimed, on the first before any is timed. With
// --out, each numbered copy is kept in that folder under its report's name, for comparing the numbers two builds or
// two converters give.
#include "bench/startedconverter.h"
#include "platform/installroot.h"
#include "platform/office/contentspages.h"
#include "testsupport/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int first = 1;
    QString out;
    if (argc > 2 && QByteArray(argv[1]) == "--out") {
        out = QString::fromLocal8Bit(argv[2]);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--out <folder>] <report.docx>...\n", argv[0]);
        return 2;
    }
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    QString error;
    startConverterOnTheShippedTemplate(dir, &error);
    int failed = 0;
    for (int k = first; k < argc; ++k) {
        const QString given = QString::fromLocal8Bit(argv[k]);
        const QString work = dir.filePath(QStringLiteral("work.docx"));
        QFile::remove(work);
        QFile::copy(given, work);
        QElapsedTimer timer;
        timer.start();
        office::NumberingTimes times;
        const bool numbered = office::numberContentsPages(work, &error, nullptr, 0, &times);
        std::printf("%s\t%.1f s\t%s\tread %.0f marks %.0f copy %.0f converter %.0f (%s) fill %.0f write %.0f ms\n",
                    QFileInfo(given).fileName().toLocal8Bit().constData(), double(timer.elapsed()) / 1000,
                    numbered ? "numbered" : error.toLocal8Bit().constData(), times.readMs, times.marksMs,
                    times.copyMs, times.converterMs, times.converterPhases.toLocal8Bit().constData(), times.fillMs,
                    times.writeMs);
        std::fflush(stdout);
        failed += numbered ? 0 : 1;
        if (numbered && !out.isEmpty()) {
            const QString kept = out + u'/' + QFileInfo(given).fileName();
            QFile::remove(kept);
            QFile::copy(work, kept);
        }
    }
    return failed == 0 ? 0 : 1;
}
