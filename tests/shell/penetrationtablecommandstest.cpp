// Report > 标贯成果统计表 and 重(Ⅱ)成果统计表 on the example project: the save first, the documents beside the project,
// read back by the word processor with the statistics a separate computation gives.

#include "project/tabletemplates.h"
#include "testsupport/commandprogram.h"
#include "platform/launcher.h"
#include "platform/office/worddocument.h"
#include "shell/mainwindow.h"
#include "tests/report/expectedpenetration.h"
#include "testsupport/officecheck.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace penetrationtablecommandstest {

using namespace project;

namespace {

const QString unnamed = QStringLiteral("工程未取名保存！请先保存工程！");

using Program = CommandProgram;

TEST(PenetrationTableCommands, UnnamedOrUnsavedProjectsGetNoDocument)
{
    Program program;
    EXPECT_TRUE(program.main().menuItem(QStringLiteral("mnubgcgtj"))->isEnabled());
    EXPECT_TRUE(program.main().menuItem(QStringLiteral("mnucgtj"))->isEnabled());
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("mnubgcgtj")).document.isEmpty());
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("mnucgtj")).document.isEmpty());
    EXPECT_EQ(program.dialogs.messages(), (QStringList{unnamed, unnamed}));

    // The project's folder is gone: the save says why and the command stops there.
    program.openExample();
    *workspaceOf(program.main()).projectPath =
        program.projects.filePath(QStringLiteral("gone/example-project.txt"));
    stateOf(program.main()).richtextbox1change = true;
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("mnubgcgtj")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("保存")))
        << program.dialogs.messages().first().toStdString();
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(program.documents(), QStringList());
}

TEST(PenetrationTableCommands, AMissingTemplateIsSaidBeforeTheSave)
{
    Program program;
    program.openExample();
    // A save now would fail and say so: the only message must be the template's.
    *workspaceOf(program.main()).projectPath =
        program.projects.filePath(QStringLiteral("gone/example-project.txt"));
    stateOf(program.main()).richtextbox1change = true;
    for (const auto table : {TableTemplate::SptStatistics, TableTemplate::HeavyDptStatistics}) {
        SCOPED_TRACE(tableTemplateName(table).toStdString());
        ASSERT_TRUE(QFile::remove(tableTemplatePath(table)));
        program.dialogs.clear();
        const QString made = table == TableTemplate::SptStatistics
                                 ? program.main().runCommand(QStringLiteral("mnubgcgtj")).document
                                 : program.main().runCommand(QStringLiteral("mnucgtj")).document;
        EXPECT_TRUE(made.isEmpty());
        EXPECT_EQ(program.dialogs.messages(), QStringList{missingTemplateMessage(table)});
    }
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(program.documents(), QStringList());
}

TEST(PenetrationTableCommands, BothTablesAreWrittenOpenedAndReadBack)
{
    Program program;
    program.openExample();
    const QString spt = program.main().runCommand(QStringLiteral("mnubgcgtj")).document;
    program.main().menuItem(QStringLiteral("mnucgtj"))->trigger();
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    EXPECT_EQ(QFileInfo(spt).fileName(), QStringLiteral("example-project—标贯成果统计表.docx"));
    const QString heavy = program.projects.filePath(QStringLiteral("example-project—重Ⅱ成果统计表.docx"));
    ASSERT_TRUE(QFileInfo::exists(heavy));
    ASSERT_EQ(program.programs.requests.size(), 2u);
    EXPECT_EQ(program.programs.requests[0].arguments.last(), spt);
    EXPECT_EQ(program.programs.requests[1].arguments.last(), heavy);

    const QStringList texts = officeTexts({spt, heavy});
    ASSERT_EQ(texts.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const office::WordDocument written(k == 0 ? spt : heavy);
        const QList<QStringList> rows = written.tableTexts(written.tableCount() - 1);
        EXPECT_EQ(rows[0].first(), QStringLiteral("江城市滨江新区第二实验小学教学楼及风雨操场"));
        QStringList lines = texts[k].split(u'\n');
        for (QString& line : lines)
            line = line.trimmed();
        // A layer's row taller than a page is written as several rows under its label, its statistics in the first
        // (the cells of the others continue them and read as empty): the layer's tests are those of all its rows.
        struct Layer {
            QStringList first; // the layer's first row
            QStringList tests; // the used counts, one a line
            QStringList marks;
        };
        QList<Layer> found;
        for (const QStringList& row : rows) {
            if (row.size() != 16 || !row[2].startsWith(QStringLiteral("ZK")))
                continue;
            if (row[8].isEmpty() && !found.isEmpty()) {
                found.last().tests << row[6].split(u'\n');
                found.last().marks << row[7].split(u'\n');
            } else {
                found.append({row, row[6].split(u'\n'), row[7].split(u'\n')});
            }
        }
        int layers = 0;
        for (const Layer& layer : found) {
            const QStringList& row = layer.first;
            ++layers;
            // The counts used as the table lists them, worked out here on their own.
            QList<double> used;
            for (const QString& value : layer.tests)
                if (bool ok = false; value.toDouble(&ok), ok)
                    used << value.toDouble();
            const QStringList expected = reporttest::expectedStatistics(used);
            // In the converted text the layer's mark column is followed by n′, range, mean, S, δ, γs, standard.
            const qsizetype at = lines.indexOf(row[0]);
            ASSERT_GE(at, 0) << row[0].toStdString();
            bool seen = false;
            for (qsizetype i = at; i + 7 < lines.size() && !seen; ++i) {
                if (lines[i] != expected[0])
                    continue;
                seen = lines[i + 2] == expected[1] && lines[i + 3] == expected[2] && lines[i + 4] == expected[3]
                       && lines[i + 5] == expected[4] && lines[i + 6] == expected[5];
            }
            EXPECT_TRUE(seen) << row[0].toStdString() << ": " << expected.join(u'|').toStdString();
            EXPECT_EQ(row.mid(8, 1), expected.mid(0, 1));
            EXPECT_EQ(row.mid(10, 5), expected.mid(1, 5));
            EXPECT_EQ(layer.marks.size(), layer.tests.size());
        }
        EXPECT_GT(layers, 0);
    }
}

} // namespace

} // namespace penetrationtablecommandstest
