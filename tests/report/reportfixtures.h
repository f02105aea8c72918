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

// The shipped report template of `paper`, "A4" or "A3".
inline QString reportTemplate(const QString& paper)
{
    return reportTemplate(paper == QStringLiteral("A3"));
}

// A whole report run on the template of `paper`, dated 2024-02-29, over a data root holding the shipped parameter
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

// What a report of the example project, its lab results workbook beside it, says of the workbook's row of a sample
// sent in for another job: the row takes no part in the statistics, and the user is told so.
inline QString exampleLeftOutRow()
{
    return QStringLiteral("土工试验成果汇总表中有1行的土样编号与本工程钻孔的原状样对不上，未参加统计：第24行的“ZK11-1”。"
                          "汇总表中的土样编号应写作“钻孔编号-土样编号”，如 ZK1-1，对应钻孔 ZK1 中编号为“ZK1-1”或“1”的"
                          "原状样。\n报告中的土工试验成果统计未计入以上各行。");
}

// The messages of such a report but that one, which the report gives once.
inline QStringList besidesLeftOutRow(QStringList messages)
{
    EXPECT_EQ(messages.removeAll(exampleLeftOutRow()), 1) << messages.join(u'|').toStdString();
    return messages;
}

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
