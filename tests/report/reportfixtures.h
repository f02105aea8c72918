#pragma once
// What the report writers' tests share: the shipped report templates, the example project, a whole report run and a
// way to find a table of the typed document by a text it holds.

#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/testsupport.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace reporttest {

inline QString examplesDir()
{
    return QDir::cleanPath(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples"));
}

inline QString reportTemplate(bool a3 = false)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/")
           + (a3 ? QStringLiteral("勘察报告A3《岩土工程勘察规范》.docx") : QStringLiteral("勘察报告A4《岩土工程勘察规范》.docx"));
}

// The shipped report template of `paper`, "A4" or "A3"; a path to a template of its own (".docx") is taken as it is.
inline QString reportTemplate(const QString& paper)
{
    if (paper.endsWith(QStringLiteral(".docx")))
        return paper;
    return reportTemplate(paper == QStringLiteral("A3"));
}

// A whole report run on the template of `paper` (reportTemplate), dated 2024-02-29, over a data root holding the shipped parameter
// files the in-situ statistics read.
struct WrittenReport {
    TemporaryRoot root;
    bool rootMade = installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    office::WordDocument document;
    report::ReportState state;
    report::ReportInput input;
    bool finished = false;

    WrittenReport(const QString& paper, const QString& alltext,
                  const report::ReportChapters& chapters = report::reportchapters(), const QString& projectPath = {})
        : document(reportTemplate(paper))
    {
        input.alltext = alltext;
        input.projectPath = projectPath;
        input.date = QDate(2024, 2, 29);
        report::ReportRun run(document, input, state);
        finished = report::writereport(run, chapters);
    }
};

// The index of the first table one of whose cells contains `text`; -1 when none does.
inline int tableHolding(const office::WordDocument& document, const QString& text)
{
    for (int t = 0; t < document.tableCount(); ++t)
        for (const QStringList& row : document.tableTexts(t))
            for (const QString& cell : row)
                if (cell.contains(text))
                    return t;
    return -1;
}

} // namespace reporttest
