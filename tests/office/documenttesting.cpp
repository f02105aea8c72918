/*
 * Shared helpers for the document tests: cell rows written as "|"-joined strings, a saved package
 * read back part by part, and structure checks on word/document.xml run as pugixml XPath queries.
 * expectWellFormed gets the body part through partOf, so if the part is missing it receives an
 * empty string and the parse assertion fails. The two typing routines move a WordDocument through
 * a fixed sequence of bookmark jumps, cell steps, splits and typed text, then return the texts of
 * table 0.
 */
#include "tests/office/documenttesting.h"

#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"

#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>

// Joining n empty strings gives n-1 separators, so blanks(3) is "||" and row() splits it back into
// three empty cells. blanks(0) and blanks(1) both give an empty string, which row() reads as one
// empty cell.
QString blanks(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString();
    return l.join(QLatin1Char('|'));
}

// Empty parts are kept, so "a||c" gives three cells with an empty middle cell.
QStringList row(const QString& joined)
{
    return joined.split(QLatin1Char('|'));
}


// EXPECT rather than ASSERT, so a failed read records the failure and the search goes on over
// whatever parts were read. The first part with a matching name wins, and an absent part gives an
// empty string.
std::string partOf(const QString& docxPath, const std::string& name)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(docxPath, &parts, &error)) << error.toStdString();
    for (const auto& p : parts)
        if (p.name == name)
            return p.data;
    return std::string();
}

void expectWellFormed(const QString& docxPath)
{
    const std::string xml = partOf(docxPath, "word/document.xml");
    pugi::xml_document doc;
    // ASSERT returns from this void function, so a body that does not parse skips every check
    // below.
    ASSERT_TRUE(doc.load_string(xml.c_str())) << "document.xml does not parse";
    // A set's insert reports false for a repeated id. Comparing the two sets then shows whether
    // every start id has an end and every end id has a start.
    std::set<std::string> starts, ends;
    for (auto x : doc.select_nodes("//w:bookmarkStart"))
        EXPECT_TRUE(starts.insert(x.node().attribute("w:id").value()).second) << "bookmark id used twice";
    for (auto x : doc.select_nodes("//w:bookmarkEnd"))
        EXPECT_TRUE(ends.insert(x.node().attribute("w:id").value()).second) << "bookmark end used twice";
    EXPECT_EQ(starts, ends) << "a bookmark lost one of its marks";
    const std::vector<std::string> order = {"w:cnfStyle", "w:tcW",  "w:gridSpan", "w:hMerge", "w:vMerge",
                                            "w:tcBorders", "w:shd", "w:noWrap",   "w:tcMar",  "w:textDirection",
                                            "w:tcFitText", "w:vAlign", "w:hideMark"};
    for (auto x : doc.select_nodes("//w:tcPr")) {
        int last = -1;
        for (pugi::xml_node c : x.node().children()) {
            // A name not in the list maps to 13, past every known index. An unknown child
            // therefore passes only after all known ones, and a second unknown child fails. For
            // example, tcW (1) then vAlign (11) passes, while vAlign then tcW fails.
            const int at = static_cast<int>(std::find(order.begin(), order.end(), c.name()) - order.begin());
            EXPECT_GT(at, last) << "w:tcPr child out of order: " << c.name();
            last = at;
        }
        // The properties must also be the first child of their cell.
        EXPECT_EQ(std::string(x.node().parent().first_child().name()), "w:tcPr");
    }
    for (auto x : doc.select_nodes("//w:tc"))
        EXPECT_EQ(std::string(x.node().last_child().name()), "w:p") << "a cell must end with a paragraph";
    EXPECT_EQ(std::string(doc.child("w:document").child("w:body").last_child().name()), "w:sectPr");
    for (auto x : doc.select_nodes("//w:tbl")) {
        int columns = 0;
        // The grid's column count is the number of gridCol children of tblGrid.
        for (pugi::xml_node col : x.node().child("w:tblGrid").children("w:gridCol")) {
            (void)col;
            ++columns;
        }
        for (pugi::xml_node tr : x.node().children("w:tr")) {
            int spanned = 0;
            for (pugi::xml_node tc : tr.children("w:tc"))
                spanned += tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1);
            EXPECT_EQ(spanned, columns) << "a row does not fill the table's grid";
        }
    }
}


QString labelBody()
{
    // Bookmark 7 encloses exactly the run "表4" in the middle of the caption.
    return docx::para(docx::run(QStringLiteral("统计结果见")) + docx::start(7, QStringLiteral("标贯表号"))
                      + docx::run(QStringLiteral("表4")) + docx::end(7) + docx::run(QStringLiteral("。")));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte count written is compared with the size, so a partial write fails the test as well
    // as a failed open.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

using office::WordDocument;

// The keystrokes of the appendix writer for a layer tested in three boreholes: split cells 3 to 8 into three
// rows, type label and names at the caret the split leaves, then three rows of six fields, two next-cell steps
// passing the spanned label and names cells between them.
Rows typeAppendixLayer(WordDocument& doc)
{
    doc.goToBookmark("附表分层号");
    doc.nextCell();
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    // The typing below starts at the caret the split leaves, the first of the split cells.
    doc.splitSelectedCells(3);
    doc.typeText("②");
    doc.nextCell();
    doc.typeText("粉质黏土");
    for (int b = 1; b <= 3; ++b) {
        // The first borehole row starts straight from the names cell. Later rows first step over
        // the spanned label and names cells.
        if (b > 1) {
            doc.nextCell();
            doc.nextCell();
        }
        for (int d = 1; d <= 6; ++d) {
            doc.nextCell();
            // The second field holds two lines joined by "\r\n". The others read ZK<row>-<field>,
            // for example ZK2-5.
            doc.typeText(d == 2 ? QStringLiteral("1.20-1.50\r\n3.20-3.50") : QStringLiteral("ZK%1-%2").arg(b).arg(d));
        }
    }
    doc.nextCell(); // the next layer's row
    doc.typeText("③");
    return doc.tableTexts(0);
}

// The lab statistics writer: layer cell, then label and ten values split into three lines, the capacity cell
// spanning them; three next-cell steps from the last value reach the next line's label.
Rows typeLabLayer(WordDocument& doc)
{
    doc.goToBookmark("土工分层号");
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(11);
    doc.splitSelectedCells(3);
    doc.typeText("粉土③");
    const QStringList labels = {"样本数(n)", "范围值", "平均值"};
    for (int line = 0; line < 3; ++line) {
        if (line == 0)
            doc.nextCell();
        else
            for (int k = 0; k < 3; ++k)
                doc.nextCell();
        doc.typeText(labels[line]);
        for (int v = 1; v <= 10; ++v) {
            doc.nextCell();
            doc.typeText(QString::number(line * 10 + v));
        }
    }
    doc.nextCell();
    doc.typeText("180");
    return doc.tableTexts(0);
}
