/*
 * Selects a span of one column's cells by table, column, first row and last row, merges it, and
 * checks the vertical-merge marks and the texts left; it also checks that any address outside the
 * table, or a last row above the first, throws DocumentError.
 */
#include "platform/office/worddocument.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace selectcolumncellstest {

using office::WordDocument;

namespace {

TEST(SelectColumnCells, MergesByAddressWhateverTheCellsHold)
{
    // Cells of several lines above and inside the block: a merge made by line moves would stop short.
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    // Column 1's cells in rows 1 and 2 hold two paragraphs each, so a merge that walked down by
    // lines would stop before row 3.
    docx::write(path, docx::table({{"h", "h", "h"},
                                   {"L", docx::para(docx::run("a")) + docx::para(docx::run("b")), "1"},
                                   {"", docx::para(docx::run("c")) + docx::para(docx::run("d")), "2"},
                                   {"", "", "3"},
                                   {"x", "y", "z"}}) +
                          docx::para(""));
    WordDocument doc(path);
    doc.selectColumnCells(0, 0, 1, 3);
    doc.mergeSelectedCells();
    doc.selectColumnCells(0, 1, 1, 3);
    doc.mergeSelectedCells();
    // Each merged column reads restart at row 1, continue at rows 2 and 3, and nothing at row 4,
    // so the merge ends at the last row selected.
    for (int column : {0, 1}) {
        EXPECT_EQ(doc.verticalMerge(0, 1, column), "restart");
        EXPECT_EQ(doc.verticalMerge(0, 2, column), "continue");
        EXPECT_EQ(doc.verticalMerge(0, 3, column), "continue");
        EXPECT_EQ(doc.verticalMerge(0, 4, column), "");
    }
    EXPECT_EQ(doc.verticalMerge(0, 1, 2), "");
    const QList<QStringList> rows = doc.tableTexts(0);
    EXPECT_EQ(rows[1][0], "L");
    EXPECT_EQ(rows[4], (QStringList{"x", "y", "z"}));
}

TEST(SelectColumnCells, AMissingTableOrCellIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    docx::write(path, docx::table({{"a", "b"}, {"c", "d"}}) + docx::para(""));
    WordDocument doc(path);
    // The document has one table of two rows and two columns, so index 1 for the table and index 2
    // for a column or row are out of range.
    EXPECT_THROW(doc.selectColumnCells(1, 0, 0, 1), office::DocumentError);
    EXPECT_THROW(doc.selectColumnCells(0, 2, 0, 1), office::DocumentError);
    EXPECT_THROW(doc.selectColumnCells(0, 0, 0, 2), office::DocumentError);
    // A last row above the first throws, while equal first and last rows select one valid cell.
    EXPECT_THROW(doc.selectColumnCells(0, 0, 1, 0), office::DocumentError);
    EXPECT_NO_THROW(doc.selectColumnCells(0, 1, 0, 1));
}

} // namespace

} // namespace selectcolumncellstest
