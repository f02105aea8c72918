// Writes one report, for comparing the documents of two builds part by part and for measuring the peak memory of
// one report run (/usr/bin/time -v). Not a benchmark of its own:
//   bench_reportwriter A4|A3 <boreholes> <out.docx> [workbooks]
// <boreholes>: 0 for the example project, -1 for the example DPT project, "site" and a number (site1000) for the
// report benchmarks' site of that many boreholes (testsupport/realisticsite.h), "brief" and a number that site logged
// briefly, "heavy" and a number that site as heavy as a large real project (kLoggedHeavily, two thirds of its
// boreholes sampled), "scale" and a number the site-scale project of that many (testsupport/sitescaleproject.h), else a
// generated project of that many boreholes; "workbooks" puts the example's lab results and water analysis workbooks
// beside the project. A program without windows: what the report would ask or tell the user (a message about the
// workbooks, say) is answered as a test answers it and written to the standard error.
#include "testsupport/realisticsite.h"
#include "testsupport/sitescaleproject.h"
#include "platform/heapreuse.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/generatedproject.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    heapreuse::keepFreedMemory(); // as the program's main() sets the heap
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s A4|A3 <boreholes> <out.docx> [workbooks]\n", argv[0]);
        return 2;
    }
    const QString size = QString::fromLatin1(argv[1]);
    const QString count = QString::fromLatin1(argv[2]);
    const bool site = count.startsWith(QStringLiteral("site"));
    const bool brief = count.startsWith(QStringLiteral("brief"));
    const bool heavy = count.startsWith(QStringLiteral("heavy"));
    const bool scale = count.startsWith(QStringLiteral("scale"));
    const int boreholes = (site ? count.mid(4) : brief || heavy || scale ? count.mid(5) : count).toInt();
    const QString out = QString::fromLocal8Bit(argv[3]);
    const bool workbooks = argc > 4 && QByteArray(argv[4]) == "workbooks";
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    const struct Told {
        const dialogs::ScriptedDialogs& dialogs;
        ~Told()
        {
            for (const auto& asked : dialogs.asked())
                std::fprintf(stderr, "%s\n", asked.text.toLocal8Bit().constData());
        }
    } told{dialogs};
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    const QString examples = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");
    QString alltext;
    if (boreholes == 0)
        alltext = textfile::read(examples + QStringLiteral("example-project.txt")).value_or(QString());
    else if (boreholes < 0)
        alltext = textfile::read(examples + QStringLiteral("example-dpt-project.txt")).value_or(QString());
    else if (site)
        alltext = realisticSite(boreholes).text;
    else if (brief)
        alltext = realisticSite(boreholes, kLoggedBriefly).text;
    else if (heavy)
        alltext = heavySite(boreholes).text;
    else if (scale)
        alltext = siteScaleProject(boreholes);
    else
        alltext = generatedProject(boreholes);
    QTemporaryDir dir;
    QString project;
    if (workbooks) {
        project = dir.filePath(QStringLiteral("p.txt"));
        QFile::copy(examples + QStringLiteral("example-project—水质分析成果.xls"), dir.filePath(QStringLiteral("p—水质分析成果.xls")));
        QFile::copy(examples + QStringLiteral("example-project—土工试验成果汇总表.xls"),
                    dir.filePath(QStringLiteral("p—土工试验成果汇总表.xls")));
    }
    try {
        office::WordDocument doc(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告%1《岩土工程勘察规范》.docx").arg(size));
        doc.finishRowsEarly(false); // kept before it is saved, as the report command keeps it
        report::ReportInput input;
        input.alltext = alltext;
        input.projectPath = project;
        input.date = QDate(2024, 2, 29);
        report::ReportState state;
        report::ReportRun run(doc, input, state);
        report::writereport(run, report::reportchapters());
        doc.keepRowBlocksTogether(); // as the report command writes it
        doc.save(out);
    } catch (const office::DocumentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
