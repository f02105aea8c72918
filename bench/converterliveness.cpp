// Not a benchmark: what the kept LibreOffice's helper answers to the converter's pings while the contents of given
// reports are numbered (watched, as the report command numbers them), for measuring, on a quiet machine and on a
// busy one, the rule by which a suite that works is told from one that stopped:
//   bench_converterliveness <report.docx>...
// (bench_reportwriter writes such reports: "A4 site500 site500.docx".) Each report is numbered in a copy; for each,
// the load average before and after, whether every entry got its number, the time, and the times from each ping to
// the first sign of life after it (median and longest), the pings unanswered when a wait ended, the longest
// silence and the waits taken for a converter that does not answer. The converter is started on a small document
// first (its time said).
#include "bench/startedconverter.h"
#include "platform/installroot.h"
#include "platform/keptconverter.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

// The contents entries of the report at `path`, and how many of them end in a page number.
std::pair<int, int> entriesNumbered(const QString& path)
{
    static const QRegularExpression numbered(QStringLiteral("\\t\\d+$"));
    const QStringList entries = office::WordDocument(path).paragraphTexts().filter(QStringLiteral("\t"));
    const auto count = std::count_if(entries.begin(), entries.end(),
                                     [](const QString& entry) { return numbered.match(entry).hasMatch(); });
    return {int(entries.size()), int(count)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <report.docx>...\n", argv[0]);
        return 2;
    }
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    QString error;
    QElapsedTimer started;
    started.start();
    const bool warm = startConverterOnTheShippedTemplate(dir, &error);
    const officeconverter::KeptConverter::Heard& heard = officeconverter::keptConverter().heard;
    std::printf("started (ready in %.1f s, %.1f s of processor time) and converted the template in %.1f s (load "
                "%s): %s, hung %d\n",
                double(heard.startMs) / 1000, double(heard.startProcessorMs) / 1000, double(started.elapsed()) / 1000,
                loadAverage().constData(), warm ? "made" : error.toLocal8Bit().constData(), heard.hung);
    std::fflush(stdout);
    officeconverter::KeptConverter& kept = officeconverter::keptConverter();
    int failed = 0;
    for (int k = 1; k < argc; ++k) {
        const QString given = QString::fromLocal8Bit(argv[k]);
        const QString work = dir.filePath(QStringLiteral("work.docx"));
        QFile::remove(work);
        QFile::copy(given, work);
        const QByteArray loadBefore = loadAverage();
        kept.heard = {};
        officeconverter::Watch watch;
        QElapsedTimer timer;
        timer.start();
        const bool numbered = office::numberContentsPages(work, &error, &watch);
        const double took = double(timer.elapsed()) / 1000;
        const auto [entries, withNumber] = entriesNumbered(work);
        std::vector<qint64> delays = kept.heard.answerMs;
        std::sort(delays.begin(), delays.end());
        const qint64 median = delays.empty() ? -1 : delays[delays.size() / 2];
        const qint64 longest = delays.empty() ? -1 : delays.back();
        std::printf("%s\tload %s -> %s\t%s %d/%d entries\t%.1f s\tpings answered %zu, median %lld ms, longest %lld "
                    "ms, unanswered %d\tlongest silence %lld ms\thung %d\n",
                    QFileInfo(given).fileName().toLocal8Bit().constData(), loadBefore.constData(),
                    loadAverage().constData(), numbered ? "numbered" : error.toLocal8Bit().constData(), withNumber,
                    entries, took, delays.size(), static_cast<long long>(median), static_cast<long long>(longest),
                    kept.heard.unanswered, static_cast<long long>(kept.heard.longestSilenceMs), kept.heard.hung);
        std::fflush(stdout);
        failed += numbered && withNumber == entries ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
