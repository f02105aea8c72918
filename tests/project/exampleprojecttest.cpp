// The example projects under examples/ read back as the projects they describe, and what the save and the commit
// compute in them (spacings, elevations, log-sheet groups, corrected blow counts) agrees with the program's rules.

#include "record/boreholeblock.h"
#include "platform/runtimerules.h"
#include "platform/workbook.h"
#include "platform/textfile.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "core/appstate.h"
#include "tables/rodcorrection.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace exampleprojecttest {

using namespace project;
using namespace record;

namespace {

// Reads each example project under examples/ and checks it against an expected description from
// examples(). The description gives its parts, log-sheet groups, sections and minimum record
// counts. Spacings and log-sheet groups are recomputed independently from the values that
// PartModel puts into AppState, and then compared with what the document holds. Record blocks must
// parse through BoreholeBlock and give back their exact text. Corrected blow counts are recomputed
// from the correction workbooks for the first example only. readExample reports a failed read
// without aborting, so the remaining checks still run against an empty document.
QString examplePath(const QString& name)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name;
}

// One expected description per example file; groups lists the log-sheet groups in order and
// sections the section numbers in document order.
struct Example {
    QString file;
    QString kind;
    QStringList boreholes;
    QList<QStringList> groups;
    QStringList sections;
    int samples;      // undisturbed, disturbed and rock samples over all boreholes, at least
    int tests;        // SPT and 重Ⅱ tests, at least
    // Compared exactly, unlike samples and tests, which are lower bounds.
    int series;
};

const std::vector<Example>& examples()
{
    // Built once on first use; the second example has an empty kind replaced by its own, no
    // samples or tests, and six series.
    static const std::vector<Example> list = {
        {"example-project.txt", "",
         {"ZK1", "ZK2", "ZK3", "ZK4", "ZK5", "ZK6", "ZK7", "ZK8", "ZK9", "ZK10"},
         {{"ZK1", "ZK2"}, {"ZK3", "ZK4"}, {"ZK5", "ZK6"}, {"ZK7"}, {"ZK8"}, {"ZK9", "ZK10"}},
         {"1-1'", "2-2'"}, 30, 30, 1},
        {"example-dpt-project.txt", "动探工程",
         {"DT1", "DT2", "DT3", "DT4", "DT5", "DT6"},
         {{"DT1", "DT2"}, {"DT3", "DT4"}, {"DT5", "DT6"}},
         {"1-1'"}, 0, 0, 6},
    };
    return list;
}

ProjectDocument readExample(const Example& e)
{
    QString error;
    const std::optional<ProjectDocument> doc = ProjectDocument::read(examplePath(e.file), &error);
    // A non-fatal failure, so a missing or unreadable file still lets the caller's other
    // expectations report what differs.
    EXPECT_TRUE(doc) << error.toStdString();
    return doc.value_or(ProjectDocument());
}

// The save's spacing: the collar distance plus 0.005 in 15 significant digits, cut after two decimals.
QString spacing(double x1, double y1, double x2, double y2)
{
    // Adding 0.005 and then cutting after two decimals rounds half up; 15 significant digits hide
    // binary noise in the sum. For collars (0,0) and (3,4), 5 + 0.005 prints as "5.005" and is cut
    // to "5.00".
    QString text = QString::number(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) + 0.005, 'g', 15);
    const qsizetype point = text.indexOf(u'.');
    // With no decimal point the whole text is returned unchanged.
    return point < 0 ? text : text.left(point + 3);
}

} // namespace

TEST(ExampleProjects, AreGbkTextWithCrLfEndingAfterTheEndMarker)
{
    for (const Example& e : examples()) {
        QFile f(examplePath(e.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.file.toStdString();
        const QByteArray bytes = f.readAll();
        // The end marker must be followed by one CRLF and then an empty CRLF line.
        EXPECT_TRUE(bytes.endsWith("\r\n**end\r\n\r\n")) << e.file.toStdString();
        // Equal counts mean every line feed is part of a CRLF, so there are no bare LF endings.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << e.file.toStdString();
        const QString text = textfile::decode(bytes);
        // Decoding and re-encoding must give back the same bytes, so nothing in the file is lost
        // by textfile's codec.
        EXPECT_EQ(textfile::encode(text), bytes) << e.file.toStdString();
    }
}

TEST(ExampleProjects, OpenWithTheirPartsSectionsAndRecords)
{
    for (const Example& e : examples()) {
        SCOPED_TRACE(e.file.toStdString());
        const ProjectDocument doc = readExample(e);
        EXPECT_EQ(doc.problems(), QList<ProjectDocument::Problem>());
        EXPECT_EQ(doc.projectkind(), e.kind);
        EXPECT_EQ(doc.overviewValues().size(), 27);
        EXPECT_FALSE(doc.projectName().isEmpty());
        // The stored project name must not keep a leading '+'.
        EXPECT_FALSE(doc.projectName().startsWith(u'+'));
        EXPECT_EQ(doc.logSheetGroups(), e.groups);
        EXPECT_EQ(doc.recordNumbers(), e.boreholes);

        AppState state;
        PartModel model(state);
        // The section and group checks below read coordinates, elevations and depths from state
        // after this call, so it must come first; an empty report means the index found nothing to
        // flag.
        const BoreholeIndex::Report report = model.resetForOpening(doc);
        EXPECT_EQ(report, BoreholeIndex::Report{});
        EXPECT_EQ(model.boreholeNumbers(), e.boreholes);
        EXPECT_EQ(model.projectkind(), e.kind);

        QStringList sections;
        for (const ProjectDocument::Section& s : doc.sectionList()) {
            EXPECT_TRUE(s.complete);
            sections << s.number;
            for (qsizetype k = 0; k < s.holes.size(); ++k) {
                const ProjectDocument::SectionHole& h = s.holes[k];
                // Each section hole's elevation is the text held for that borehole in gcollection.
                EXPECT_EQ(h.elevation, state.gcollection.text(h.number));
                // The first hole is at spacing "0"; each later hole is measured from the hole
                // before it in the section, not from the first hole.
                const QString expected =
                    k == 0 ? QStringLiteral("0")
                           : spacing(runtime::val(state.xcollection.text(s.holes[k - 1].number)),
                                     runtime::val(state.ycollection.text(s.holes[k - 1].number)),
                                     runtime::val(state.xcollection.text(h.number)),
                                     runtime::val(state.ycollection.text(h.number)));
                EXPECT_EQ(h.spacing, expected) << h.number.toStdString();
            }
        }
        EXPECT_EQ(sections, e.sections);

        // Log sheets pair two boreholes when depth / log scale is at most 0.21 for both.
        QList<QStringList> groups;
        // Pairing is greedy in borehole order. With ratios 0.20 and 0.21 the two holes are paired
        // and i skips past the second. With 0.20 and 0.22 the first stands alone, and the second
        // is tested again with its own successor.
        for (qsizetype i = 0; i < e.boreholes.size(); ++i) {
            auto ratio = [&state](const QString& n) {
                return runtime::val(state.scollection.text(n)) / runtime::val(state.bcollection.text(n));
            };
            if (i + 1 < e.boreholes.size() && ratio(e.boreholes[i]) <= 0.21 && ratio(e.boreholes[i + 1]) <= 0.21) {
                groups << QStringList{e.boreholes[i], e.boreholes[i + 1]};
                ++i;
            } else {
                groups << QStringList{e.boreholes[i]};
            }
        }
        EXPECT_EQ(groups, e.groups);
    }
}

TEST(ExampleProjects, RecordsReadAndWriteBackUnchanged)
{
    for (const Example& e : examples()) {
        SCOPED_TRACE(e.file.toStdString());
        const ProjectDocument doc = readExample(e);
        int samples = 0;
        int tests = 0;
        int series = 0;
        for (const ProjectDocument::Block* r : doc.records()) {
            QString error;
            const std::optional<BoreholeBlock> b = BoreholeBlock::fromLines(r->lines(), &error);
            ASSERT_TRUE(b) << r->number.toStdString() << ": " << error.toStdString();
            // Writing the parsed block back must reproduce the record's text exactly.
            EXPECT_EQ(b->text(), r->text()) << r->number.toStdString();
            EXPECT_GE(b->layerCount(), 4);
            EXPECT_LE(b->layerCount(), 8);
            EXPECT_EQ(b->projectName, doc.projectName());
            // Lines after the block's first line may break the line format only when they start
            // with "---".
            for (const QString& line : r->lines().mid(1))
                EXPECT_FALSE(BoreholeBlock::breaksLineFormat(line) && !line.startsWith(QStringLiteral("---")))
                    << line.toStdString();
            samples += b->undisturbedSamples.size() + b->disturbedSamples.size() + b->rockSamples.size();
            tests += b->sptTests.size() + b->heavyTests.size();
            series += b->series.size();
        }
        EXPECT_GE(samples, e.samples);
        EXPECT_GE(tests, e.tests);
        EXPECT_EQ(series, e.series);
    }
}

TEST(ExampleProjects, CorrectedBlowCountsAreTheProgramsCorrection)
{
    // Each rod table kind is loaded from its own workbook and registered before any correction is
    // computed.
    tables::RodCorrectionTables corrections;
    for (const auto& [kind, file] : {std::pair{tables::RodTableKind::Spt, "bgjzxs.xls"},
                                      std::pair{tables::RodTableKind::HeavyDpt, "zejzxs.xls"}}) {
        QString error;
        const std::optional<workbook::Sheet> sheet = workbook::readSheet(
            QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/计算参数表/") + QString::fromUtf8(file), {}, &error);
        ASSERT_TRUE(sheet) << error.toStdString();
        tables::RodCorrectionTable table{};
        ASSERT_TRUE(tables::readCorrectionWorkbook(*sheet, kind, table, &error)) << error.toStdString();
        corrections.setTable(kind, table);
    }
    // Passed to every heavy-test correction, so the under-water flag below takes effect.
    constexpr int groundwaterCorrectionOn = 1; // the setting's default

    // Only the first example is used, since the second has no SPT or heavy tests.
    const ProjectDocument doc = readExample(examples().front());
    int checked = 0;
    for (const ProjectDocument::Block* r : doc.records()) {
        const BoreholeBlock b = BoreholeBlock::fromLines(r->lines()).value();
        const QString groundwater = b.header[BoreholeBlock::GroundwaterDepth];
        // With no numeric groundwater depth, 1000 is used, so in practice no test counts as under
        // water.
        const float water = runtime::isNumeric(groundwater) ? float(runtime::val(groundwater)) : 1000.0f;
        for (const BoreholeTest& t : b.sptTests) {
            // Without a numeric rod length, the rod is taken as the test's depth1 plus 2.0, so
            // depth1 3.0 gives a rod of 5.0.
            const float rod = runtime::isNumeric(t.rodLength) ? float(runtime::val(t.rodLength))
                                                              : float(runtime::val(t.depth1)) + 2.0f;
            EXPECT_EQ(t.corrected, corrections.correctsptblows(rod, t.blows)) << b.number.toStdString();
            ++checked;
        }
        for (const BoreholeTest& t : b.heavyTests) {
            const float rod = runtime::isNumeric(t.rodLength) ? float(runtime::val(t.rodLength))
                                                              : float(runtime::val(t.depth1)) + 1.5f;
            // A local copy is passed, so t.blows stays as read for the failure message.
            QString blows = t.blows;
            // A test exactly at the groundwater depth counts as under water.
            const int underWater = float(runtime::val(t.depth1)) >= water ? 1 : 0;
            EXPECT_EQ(t.corrected, corrections.correctheavydptblows(rod, blows, underWater, groundwaterCorrectionOn))
                << b.number.toStdString() << " " << t.blows.toStdString();
            ++checked;
        }
    }
    // Guards against the loops passing with few or no tests checked.
    EXPECT_GT(checked, 30);
}

TEST(ExampleProjects, TheComposedTextCutsIntoItsBlocks)
{
    for (const Example& e : examples()) {
        const std::optional<QString> text = textfile::read(examplePath(e.file));
        ASSERT_TRUE(text);
        // The save composes the text without the file's last empty line.
        const QStringList pieces = ProjectDocument::cutComposedText(text->chopped(2));
        // There are three head blocks, one block per borehole, and the end block, so ten boreholes
        // give 14 pieces.
        ASSERT_EQ(pieces.size(), 3 + e.boreholes.size() + 1) << e.file.toStdString();
        EXPECT_TRUE(pieces[0].startsWith(QStringLiteral("**gcgk\r\n")));
        EXPECT_TRUE(pieces[1].startsWith(QStringLiteral("**zzt\r\n")));
        EXPECT_TRUE(pieces[2].startsWith(QStringLiteral("**pmt\r\n")));
        for (qsizetype k = 0; k < e.boreholes.size(); ++k)
            EXPECT_TRUE(pieces[3 + k].startsWith(QStringLiteral("**") + e.boreholes[k] + QStringLiteral("\r\n")));
        // The end block keeps a single CRLF once the last empty line is dropped.
        EXPECT_EQ(pieces.last(), QStringLiteral("**end\r\n"));
    }
}

} // namespace exampleprojecttest
