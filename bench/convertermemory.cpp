// The memory the kept converter holds through one run: after a small job, at the end of a large one, and after the
// small job that follows (when a fresh converter has taken the outgrown one's place). Not a benchmark of its own:
//   bench_convertermemory <small.docx> <large.docx>
// (bench_reportwriter writes such reports: "A4 0 small.docx" for the example, "A4 site200 large.docx" for a site).
#include "platform/officeconverter.h"
#include "testsupport/processtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// The resident set sizes of the processes of group `group`, in bytes.
qint64 groupResident(qint64 group)
{
    qint64 total = 0;
    for (const qint64 pid : groupMembers(group)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                total += line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return total;
}

void say(const char* when, qint64 converter, qint64 pss, qint64 rss)
{
    std::printf("%-44s converter %7lld  PSS %6.1f MiB  RSS %6.1f MiB\n", when, static_cast<long long>(converter),
                double(pss) / (1 << 20), double(rss) / (1 << 20));
    std::fflush(stdout);
}

void sayNow(const char* when)
{
    const qint64 converter = officeconverter::keptConverterProcess();
    say(when, converter, officeconverter::keptConverterMemory(), converter > 0 ? groupResident(converter) : 0);
}

bool convert(const QString& input, const QString& out, officeconverter::Watch* watch = nullptr)
{
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool made = officeconverter::convert(input, QStringLiteral("pdf"), out, &error, 3600000, watch).has_value();
    std::printf("  %s: %s in %.1f s\n", qPrintable(input), made ? "converted" : qPrintable(error),
                double(clock.elapsed()) / 1000);
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <small.docx> <large.docx>\n", argv[0]);
        return 2;
    }
    const QString small = QString::fromLocal8Bit(argv[1]);
    const QString large = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir out;
    if (!convert(small, out.filePath(QStringLiteral("1"))))
        return 1;
    sayNow("after the first small job");

    // The large job's peak, looked at while it runs, and what its converter held when it answered.
    officeconverter::Watch watch;
    const qint64 converter = officeconverter::keptConverterProcess();
    if (converter <= 0) {
        std::fprintf(stderr, "no converter kept after the small job\n");
        return 1;
    }
    qint64 peakPss = 0;
    qint64 peakRss = 0;
    QObject::connect(&watch, &officeconverter::Watch::running, [&](qint64) {
        peakPss = std::max(peakPss, officeconverter::keptConverterMemory());
        peakRss = std::max(peakRss, groupResident(converter));
    });
    if (!convert(large, out.filePath(QStringLiteral("2")), &watch))
        return 1;
    say("at the end of the large job (peak seen)", converter, peakPss, peakRss);
    sayNow("right after the large job");
    QTest::qWait(5000);
    sayNow("idle 5 s after the large job");

    if (!convert(small, out.filePath(QStringLiteral("3"))))
        return 1;
    sayNow("after the next small job");
    QTest::qWait(5000);
    sayNow("idle 5 s later");
    return 0;
}
