/*
 * Checks the six table templates against the files placed in a temporary root. For each one it
 * checks the template's path, that no missing-template message is given while the file exists, and
 * that its opener yields a document whose last table ends in a row with the expected cell count.
 * Each file is then renamed away, so the message must name it and the opener must throw, and
 * renamed back before the next case.
 */
#include "project/tabletemplates.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tabletemplatestest {

using namespace project;

namespace {

TEST(TableTemplates, EachOpenerStartsANewDocumentFromItsOwnShippedTemplate)
{
    TemporaryRoot root;
    // ensure is given the source data folder and must succeed; afterwards each template is
    // expected under the root's Quorvane/wordtemplate folder.
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const struct {
        TableTemplate table;
        office::WordDocument (*opener)();
        const char* file;
        int lastRowCells;
    } cases[] = {
        {TableTemplate::SptStatistics, opensptstatisticstemplate, "标贯成果统计表.docx", 16},
        {TableTemplate::HeavyDptStatistics, openheavydptstatisticstemplate, "重Ⅱ成果统计表.docx", 16},
        {TableTemplate::LabIndexLandscape, openlabindextemplatelandscape, "主要物理力学指标统计成果表.docx", 19},
        {TableTemplate::LabIndexPortrait, openlabindextemplateportrait, "主要物理力学指标统计成果表-纵.docx", 14},
        {TableTemplate::LayerFeature, openlayerfeaturetemplate, "各岩土层特征一览表.docx", 9},
        {TableTemplate::Workload, openworkloadtemplate, "完成工作量一览表.docx", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = tableTemplatePath(c.table);
        EXPECT_EQ(path, root.file(QStringLiteral("Quorvane/wordtemplate/") + QString::fromUtf8(c.file)));
        EXPECT_EQ(missingTemplateMessage(c.table), QString());
        const office::WordDocument document = c.opener();
        ASSERT_GE(document.tableCount(), 1);
        // The cell count of the last row tells the templates apart, for example 19 for the
        // landscape lab table against 14 for the portrait one.
        EXPECT_EQ(document.tableTexts(document.tableCount() - 1).last().size(), c.lastRowCells);

        // Without its template an opener fails and the message names the file.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".kept")));
        EXPECT_TRUE(missingTemplateMessage(c.table).contains(QFileInfo(path).fileName()));
        EXPECT_THROW(c.opener(), office::DocumentError);
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".kept"), path));
    }
}

} // namespace

} // namespace tabletemplatestest
