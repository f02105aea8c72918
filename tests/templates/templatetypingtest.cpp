// The shipped Word templates as the writers use them, through the document layer: the moves each writer makes
// from its bookmark or from the document's start or end land in the cells it means to fill, and a section the
// report deletes without data takes its table with it and leaves every other bookmark.

#include <gtest/gtest.h>

#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "testsupport/changedtemplates.h"
#include "testsupport/officecheck.h"

#include <QStringList>
#include <QTemporaryDir>

namespace templatetypingtest {

namespace {

const QString templateDir = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/");
const QStringList reports = {QStringLiteral("勘察报告A4《岩土工程勘察规范》.docx"),
                             QStringLiteral("勘察报告A3《岩土工程勘察规范》.docx")};
const QString p4 = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
const QString p4water = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价");

// The bookmarks in the order the chapters place them.
QStringList documentOrder()
{
    return {
        QStringLiteral("封面工程名称"),
        QStringLiteral("封面勘察单位"),
        QStringLiteral("封面提交报告日期"),
        QStringLiteral("责任页工程名称"),
        QStringLiteral("责任页勘察单位"),
        QStringLiteral("责任页提交报告日期"),
        QStringLiteral("目录"),
        QStringLiteral("附图目录"),
        QStringLiteral("一、工程概况、1工程概况"),
        QStringLiteral("一、工程概况、2承接任务的勘察单位"),
        QStringLiteral("二、技术依据及工作方法、2技术要求"),
        QStringLiteral("二、技术依据及工作方法、3工作方法及概况"),
        QStringLiteral("二、技术依据及工作方法、4完成工作量"),
        QStringLiteral("二、技术依据及工作方法、5测量方法"),
        QStringLiteral("二、技术依据及工作方法、6测量成果表"),
        QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况1地形地貌"),
        QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况2地质简况"),
        QStringLiteral("三、场地工程地质条件（二）岩土体的工程地质特征"),
        p4 + QStringLiteral("一"),
        p4 + QStringLiteral("1土工"),
        p4 + QStringLiteral("1土工分层号"),
        p4 + QStringLiteral("2标贯表号"),
        p4 + QStringLiteral("2标贯"),
        p4 + QStringLiteral("2标贯分层号"),
        p4 + QStringLiteral("重2表号"),
        p4 + QStringLiteral("重2"),
        p4 + QStringLiteral("重2分层号"),
        p4 + QStringLiteral("二"),
        p4 + QStringLiteral("承载力取值表号"),
        p4 + QStringLiteral("承载力土层代号"),
        QStringLiteral("四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价"),
        p4water + QStringLiteral("1水文地质条件"),
        p4water + QStringLiteral("2腐蚀性评价表"),
        p4water + QStringLiteral("3、SO4等含量"),
        p4water + QStringLiteral("3、SO4腐蚀等级"),
        p4water + QStringLiteral("4、PH等含量"),
        p4water + QStringLiteral("5、PH腐蚀等级"),
        p4water + QStringLiteral("6、CI等含量"),
        p4water + QStringLiteral("7、CI腐蚀等级"),
        p4water + QStringLiteral("8、CI加SO4含量"),
        p4water + QStringLiteral("9、CI加SO4腐蚀等级"),
        QStringLiteral("五、基础持力层选择及基础型式建议1持力层选择"),
        QStringLiteral("六、结论和建议1、场地稳定性及适宜性"),
        QStringLiteral("六、结论和建议2场地地形地貌"),
        QStringLiteral("六、结论和建议3场地地质概况"),
        QStringLiteral("六、结论和建议4水文地质条件及评价"),
        QStringLiteral("六、结论和建议5持力层选择及基础型式建议"),
        QStringLiteral("附表2各土层标贯测试成果汇总表"),
        QStringLiteral("附表2各土层标贯测试成果汇总表分层号"),
        QStringLiteral("附表3各土层重Ⅱ测试成果汇总表表号"),
        QStringLiteral("附表3各土层重Ⅱ测试成果汇总表"),
        QStringLiteral("附表3各土层重Ⅱ测试成果汇总表分层号"),
    };
}

// The index of the table that holds the caret, found by the text typed there.
int tableHolding(const office::WordDocument& document, const QString& typed, int* row, int* cell)
{
    for (int t = 0; t < document.tableCount(); ++t) {
        const QList<QStringList> rows = document.tableTexts(t);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == typed) {
                    *row = r;
                    *cell = c;
                    return t;
                }
    }
    return -1;
}

TEST(ReportTemplateTyping, BookmarksAreListedInChapterOrder)
{
    for (const QString& file : reports) {
        const office::WordDocument document(templateDir + file);
        EXPECT_EQ(document.bookmarks(), documentOrder()) << file.toStdString();
    }
}

// From each row bookmark the writer's first move (none for a bookmark in the first data cell, one next-cell
// step for one at the end of the header) enters the first cell of the table's last, empty row; typing a whole
// row from there fills exactly one row, and the next step appends a row of the same cells.
TEST(ReportTemplateTyping, RowBookmarksLeadIntoTheRowsTheWritersFill)
{
    struct Case {
        QString bookmark;
        bool moveFirst;
        int cells;
    };
    const QList<Case> cases = {
        {QStringLiteral("二、技术依据及工作方法、4完成工作量"), false, 9},
        {QStringLiteral("二、技术依据及工作方法、6测量成果表"), false, 4},
        {p4 + QStringLiteral("1土工分层号"), true, 13},
        {p4 + QStringLiteral("2标贯分层号"), true, 9},
        {p4 + QStringLiteral("重2分层号"), true, 9},
        {p4 + QStringLiteral("承载力土层代号"), false, 9},
        {QStringLiteral("附表2各土层标贯测试成果汇总表分层号"), true, 8},
        {QStringLiteral("附表3各土层重Ⅱ测试成果汇总表分层号"), true, 8},
        {QStringLiteral("附图目录"), false, 4},
    };
    for (const QString& file : reports)
        for (const Case& c : cases) {
            office::WordDocument document(templateDir + file);
            document.goToBookmark(c.bookmark);
            if (c.moveFirst)
                document.nextCell();
            for (int i = 0; i < 2 * c.cells; ++i) {
                if (i > 0)
                    document.nextCell();
                document.typeText(QStringLiteral("v%1").arg(i));
            }
            int row = -1, cell = -1;
            const int table = tableHolding(document, QStringLiteral("v0"), &row, &cell);
            ASSERT_GE(table, 0) << file.toStdString() << ": " << c.bookmark.toStdString();
            const QList<QStringList> rows = document.tableTexts(table);
            EXPECT_EQ(cell, 0) << c.bookmark.toStdString();
            ASSERT_EQ(row + 2, rows.size()) << c.bookmark.toStdString();
            QStringList first, second;
            for (int i = 0; i < c.cells; ++i) {
                first << QStringLiteral("v%1").arg(i);
                second << QStringLiteral("v%1").arg(c.cells + i);
            }
            EXPECT_EQ(rows[row], first) << file.toStdString() << ": " << c.bookmark.toStdString();
            EXPECT_EQ(rows[row + 1], second) << file.toStdString() << ": " << c.bookmark.toStdString();
        }
}

namespace {

struct SectionCase {
    QString section;
    QStringList inner;
    QString after;   // the paragraph that follows the section
    QString caption; // the section's caption
};

const QList<SectionCase>& sectionCases()
{
    static const QList<SectionCase> cases = {
        {p4 + QStringLiteral("1土工"), {p4 + QStringLiteral("1土工分层号")}, QStringLiteral("表4  标准贯入试验成果统计表"),
         QStringLiteral("表3  主要物理力学指标统计表")},
        {p4 + QStringLiteral("2标贯"),
         {p4 + QStringLiteral("2标贯表号"), p4 + QStringLiteral("2标贯分层号")},
         QStringLiteral("表5  重型圆锥动力触探试验成果统计表"), QStringLiteral("表4  标准贯入试验成果统计表")},
        {p4 + QStringLiteral("重2"),
         {p4 + QStringLiteral("重2表号"), p4 + QStringLiteral("重2分层号")},
         QStringLiteral("2、岩土层工程地质性能评价"), QStringLiteral("表5  重型圆锥动力触探试验成果统计表")},
        {p4water + QStringLiteral("2腐蚀性评价表"),
         {p4water + QStringLiteral("3、SO4等含量"), p4water + QStringLiteral("3、SO4腐蚀等级"),
          p4water + QStringLiteral("4、PH等含量"), p4water + QStringLiteral("5、PH腐蚀等级"),
          p4water + QStringLiteral("6、CI等含量"), p4water + QStringLiteral("7、CI腐蚀等级"),
          p4water + QStringLiteral("8、CI加SO4含量"), p4water + QStringLiteral("9、CI加SO4腐蚀等级")},
         QStringLiteral("五、基础持力层选择及基础型式建议"), QStringLiteral("地下水腐蚀性评价表")},
        {QStringLiteral("附表2各土层标贯测试成果汇总表"),
         {QStringLiteral("附表2各土层标贯测试成果汇总表分层号")},
         QStringLiteral("附表2  各土层重Ⅱ测试成果汇总表"), QStringLiteral("附表1  各土层标贯测试成果汇总表")},
        {QStringLiteral("附表3各土层重Ⅱ测试成果汇总表"),
         {QStringLiteral("附表3各土层重Ⅱ测试成果汇总表表号"), QStringLiteral("附表3各土层重Ⅱ测试成果汇总表分层号")},
         QString(), QStringLiteral("附表2  各土层重Ⅱ测试成果汇总表")},
    };
    return cases;
}

// The report's bookmarks among `names` (a word processor may add marks of its own), in their order.
QStringList reportBookmarksAmong(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names)
        if (documentOrder().contains(name))
            kept << name;
    return kept;
}

// How `names` differ from `expected`: the names missing, those too many, or the order; empty when alike.
std::string difference(const QStringList& names, const QStringList& expected)
{
    QStringList missing, extra;
    for (const QString& name : expected)
        if (!names.contains(name))
            missing << name;
    for (const QString& name : names)
        if (!expected.contains(name))
            extra << name;
    if (missing.isEmpty() && extra.isEmpty())
        return names == expected ? std::string() : "another order: " + names.join(u' ').toStdString();
    return ("missing: " + missing.join(u' ') + "; too many: " + extra.join(u' ')).toStdString();
}

// The bookmarks whose text is typed as paragraphs of its own: cover, responsibility page, contents, chapter texts.
QStringList textBookmarks()
{
    QStringList names = documentOrder().mid(0, 7);
    for (const char* name : {"一、工程概况、1工程概况", "一、工程概况、2承接任务的勘察单位", "二、技术依据及工作方法、2技术要求",
                             "二、技术依据及工作方法、3工作方法及概况", "二、技术依据及工作方法、5测量方法",
                             "三、场地工程地质条件（一）地形地貌及地质简况1地形地貌",
                             "三、场地工程地质条件（一）地形地貌及地质简况2地质简况", "三、场地工程地质条件（二）岩土体的工程地质特征",
                             "四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价",
                             "五、基础持力层选择及基础型式建议1持力层选择", "六、结论和建议1、场地稳定性及适宜性",
                             "六、结论和建议2场地地形地貌", "六、结论和建议3场地地质概况", "六、结论和建议4水文地质条件及评价",
                             "六、结论和建议5持力层选择及基础型式建议"})
        names << QString::fromUtf8(name);
    return names << p4 + QStringLiteral("一") << p4 + QStringLiteral("二") << p4water + QStringLiteral("1水文地质条件");
}

// Each section of report template `path` deleted from a fresh copy takes its caption and its table (and only those)
// with it; every bookmark outside the section stays, the text after it stays.
void expectSectionsDeletedWhole(const QString& path)
{
    for (const SectionCase& c : sectionCases()) {
        SCOPED_TRACE(path.toStdString() + ": " + c.section.toStdString());
        office::WordDocument document(path);
        const int tables = document.tableCount();
        const int paragraphs = document.paragraphTexts().size();
        document.deleteBookmarkedSection(c.section);
        EXPECT_EQ(document.tableCount(), tables - 1);
        QStringList expected = documentOrder();
        expected.removeOne(c.section);
        for (const QString& inner : c.inner)
            expected.removeOne(inner);
        EXPECT_EQ(difference(reportBookmarksAmong(document.bookmarks()), expected), "");
        const QStringList left = document.paragraphTexts();
        if (!c.after.isEmpty()) {
            // (LibreOffice writes a paragraph's page break before it as a break in its text.)
            EXPECT_FALSE(left.filter(c.after).isEmpty()) << c.after.toStdString();
        }
        // The caption goes whole, its first character too (the bookmark starts after it), and no paragraph
        // outside the section: the body keeps every paragraph but the caption and the table's (and a note's).
        for (const QString& text : left)
            EXPECT_FALSE(!text.isEmpty() && c.caption.startsWith(text)) << "left " << text.toStdString();
        EXPECT_GE(paragraphs - left.size(), 3);
        // What the report types at each text bookmark afterwards stands in a paragraph of its own, never run onto
        // the paragraph before or after it: a deletion leaves the bookmarks beside it their paragraphs.
        for (const QString& name : textBookmarks()) {
            document.goToBookmark(name);
            document.typeText(QStringLiteral("〔%1〕").arg(name));
        }
        // (A page break LibreOffice writes into the paragraph after a section's end is no text.)
        QStringList typed;
        for (const QString& text : document.paragraphTexts())
            typed << text.trimmed();
        for (const QString& name : textBookmarks())
            EXPECT_TRUE(typed.contains(QStringLiteral("〔%1〕").arg(name))) << name.toStdString();
    }
}

} // namespace

TEST(ReportTemplateTyping, DeletedSectionsTakeTheirTablesAndNothingElse)
{
    for (const QString& file : reports)
        expectSectionsDeletedWhole(templateDir + file);
}

// A user on Linux edits the report template in LibreOffice: saved there, the template keeps every bookmark, each
// with its end and in its place (LibreOffice writes a bookmark at a paragraph's start twice, the first time without
// an end), and every section still takes its table when the report deletes it.
TEST(ReportTemplateTyping, LibreOfficeKeepsEveryBookmarkAndSection)
{
    QStringList shipped;
    for (const QString& file : reports)
        shipped << templateDir + file;
    const QStringList saved = savedByOffice(shipped);
    ASSERT_EQ(saved.size(), reports.size());
    for (const QString& path : saved) {
        SCOPED_TRACE(path.toStdString());
        office::WordDocument document(path);
        for (const QString& name : documentOrder())
            EXPECT_TRUE(document.hasBookmark(name)) << name.toStdString();
        EXPECT_EQ(difference(reportBookmarksAmong(document.bookmarks()), documentOrder()), "");
        expectSectionsDeletedWhole(path);
    }
}

namespace {

// The paragraph holding bookmark `name` written as LibreOffice writes an empty paragraph that ends a section: the
// bookmark from the end of the paragraph before to the start of the one after, the paragraph itself without its
// style, holding the section's end.
void endSectionAsLibreOfficeWrites(pugi::xml_node body, const std::string& name)
{
    const pugi::xml_node start = body.select_node(("//w:bookmarkStart[@w:name='" + name + "']").c_str()).node();
    ASSERT_TRUE(start);
    const pugi::xml_node end =
        body.select_node(("//w:bookmarkEnd[@w:id='" + std::string(start.attribute("w:id").value()) + "']").c_str()).node();
    pugi::xml_node p = start.parent();
    pugi::xml_node before = p.previous_sibling("w:p"), after = p.next_sibling("w:p");
    ASSERT_TRUE(end && before && after);
    before.append_move(start);
    if (const pugi::xml_node ppr = after.child("w:pPr"))
        after.insert_move_after(end, ppr);
    else
        after.prepend_move(end);
    pugi::xml_node ppr = p.child("w:pPr") ? p.child("w:pPr") : p.prepend_child("w:pPr");
    ppr.remove_child("w:pStyle");
    ppr.append_child("w:sectPr").append_child("w:type").append_attribute("w:val") = "continuous";
}

// The style of the paragraph of document `path` whose text is `text`, and of the paragraph before it.
std::pair<std::string, std::string> stylesAt(const QString& path, const std::string& text)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(path, &parts, &error)) << error.toStdString();
    for (const office::PackagePart& part : parts) {
        if (part.name != "word/document.xml")
            continue;
        pugi::xml_document doc;
        doc.load_buffer(part.data.data(), part.data.size());
        for (pugi::xml_node p : doc.child("w:document").child("w:body").children("w:p")) {
            std::string own;
            for (const pugi::xpath_node& t : p.select_nodes(".//w:t"))
                own += t.node().child_value();
            if (own == text)
                return {p.child("w:pPr").child("w:pStyle").attribute("w:val").value(),
                        p.previous_sibling("w:p").child("w:pPr").child("w:pStyle").attribute("w:val").value()};
        }
    }
    ADD_FAILURE() << "no paragraph reads " << text;
    return {};
}

} // namespace

// Text typed where LibreOffice wrote a section's end after body text takes the body text's style (its indent), as
// the paragraph had before LibreOffice saved it; after a heading it never takes the heading's, which would put the
// text into the contents.
TEST(ReportTemplateTyping, TextWhereLibreOfficeEndedASectionTakesTheBodyTextsStyleNeverAHeadings)
{
    QTemporaryDir folder;
    const struct {
        QString bookmark;
        bool afterBodyText;
    } cases[] = {
        {p4 + QStringLiteral("一"), true},                          // after the statistics method
        {QStringLiteral("一、工程概况、1工程概况"), false},           // after its heading
    };
    for (const QString& file : reports)
        for (const auto& c : cases) {
            SCOPED_TRACE((file + u' ' + c.bookmark).toStdString());
            const QString changed = folder.filePath(QStringLiteral("changed.docx"));
            ASSERT_TRUE(changedtemplates::writeChanged(templateDir + file, changed, [&c](pugi::xml_node body) {
                endSectionAsLibreOfficeWrites(body, c.bookmark.toStdString());
            }));
            office::WordDocument document(changed);
            document.goToBookmark(c.bookmark);
            document.typeText(QStringLiteral("〔正文〕"));
            const QString typed = folder.filePath(QStringLiteral("typed.docx"));
            document.save(typed);
            const auto [style, before] = stylesAt(typed, "〔正文〕");
            EXPECT_FALSE(before.empty());
            if (c.afterBodyText)
                EXPECT_EQ(style, before);
            else
                EXPECT_EQ(style, "");
        }
}

TEST(ReportTemplateTyping, NumberBookmarksAreTypedOverAndKept)
{
    for (const QString& file : reports) {
        office::WordDocument document(templateDir + file);
        for (const QString& bookmark : {p4 + QStringLiteral("2标贯表号"), p4 + QStringLiteral("重2表号"),
                                        p4 + QStringLiteral("承载力取值表号")}) {
            document.goToBookmark(bookmark);
            document.typeText(QStringLiteral("表3"));
            EXPECT_EQ(document.bookmarkText(bookmark), QStringLiteral("表3")) << bookmark.toStdString();
        }
        document.goToBookmark(QStringLiteral("附表3各土层重Ⅱ测试成果汇总表表号"));
        document.typeText(QStringLiteral("附表1"));
        EXPECT_TRUE(document.paragraphTexts().contains(QStringLiteral("附表1  各土层重Ⅱ测试成果汇总表")));
        EXPECT_EQ(document.bookmarks(), documentOrder());
    }
}

// The stand-alone table writers move by lines from the document's start or end.
TEST(TableTemplateTyping, PenetrationTablesTakeNameDateAndRowsWhereTheWriterMoves)
{
    for (const QString& file : {QStringLiteral("标贯成果统计表.docx"), QStringLiteral("重Ⅱ成果统计表.docx")}) {
        office::WordDocument document(templateDir + file);
        document.goToStart();
        document.moveDown(1);
        document.typeText(QStringLiteral("某某住宅楼"));
        document.nextCell();
        document.nextCell();
        document.typeText(QStringLiteral("2026-12-12"));
        document.goToEnd();
        document.moveUp(1);
        for (int i = 0; i < 16; ++i) {
            if (i > 0)
                document.nextCell();
            document.typeText(QStringLiteral("c%1").arg(i + 1));
        }
        const QList<QStringList> rows = document.tableTexts(0);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.front(), (QStringList{QStringLiteral("某某住宅楼"), QStringLiteral("统计日期"),
                                             QStringLiteral("2026-12-12")}))
            << file.toStdString();
        EXPECT_EQ(rows.back().size(), 16) << file.toStdString();
        EXPECT_EQ(rows.back().front(), QStringLiteral("c1")) << file.toStdString();
        EXPECT_EQ(rows.back().back(), QStringLiteral("c16")) << file.toStdString();
    }
}

TEST(TableTemplateTyping, LastRowsTakeTheCellsOfTheirWriters)
{
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("主要物理力学指标统计成果表.docx"), 19},
        {QStringLiteral("主要物理力学指标统计成果表-纵.docx"), 14},
        {QStringLiteral("各岩土层特征一览表.docx"), 9},
        {QStringLiteral("完成工作量一览表.docx"), 9},
    };
    for (const auto& [file, cells] : cases) {
        office::WordDocument document(templateDir + file);
        document.goToEnd();
        document.moveUp(1);
        for (int i = 0; i < cells; ++i) {
            if (i > 0)
                document.nextCell();
            document.typeText(QStringLiteral("c%1").arg(i + 1));
        }
        const QList<QStringList> rows = document.tableTexts(0);
        ASSERT_FALSE(rows.isEmpty()) << file.toStdString();
        EXPECT_EQ(rows.back().size(), cells) << file.toStdString();
        EXPECT_EQ(rows.back().front(), QStringLiteral("c1")) << file.toStdString();
        EXPECT_EQ(rows.back().back(), QStringLiteral("c%1").arg(cells)) << file.toStdString();
    }
}

// The layer table's title goes four lines above the end, into the paragraph right before the table; a pasted
// copy of the table after a new paragraph gives the next layer the same layout.
TEST(TableTemplateTyping, LayerTitlesGoRightAboveTheirTables)
{
    office::WordDocument document(templateDir + QStringLiteral("各岩土层特征一览表.docx"));
    document.goToEnd();
    document.moveUp(1);
    const office::TableCopy copy = document.copyTable();
    const QStringList titles = {QStringLiteral("②粉质黏土—岩土特征一览表"), QStringLiteral("③粉土—岩土特征一览表")};
    for (const QString& title : titles) {
        document.goToEnd();
        document.moveUp(4);
        document.typeText(title);
        document.goToEnd();
        document.moveUp(1);
        document.typeText(title.left(1));
        if (title == titles.front()) {
            document.goToEnd();
            document.typeText(QStringLiteral("\r\n"));
            document.pasteTable(copy);
        }
    }
    ASSERT_EQ(document.tableCount(), 2);
    const QStringList paragraphs = document.paragraphTexts();
    for (int t = 0; t < 2; ++t) {
        const QString& title = titles[t];
        const qsizetype at = paragraphs.indexOf(title);
        ASSERT_GE(at, 0) << title.toStdString();
        EXPECT_EQ(paragraphs.value(at + 1), QStringLiteral("钻孔")) << title.toStdString();  // the table's first cell
        EXPECT_EQ(document.tableTexts(t).back().front(), title.left(1));
    }
}

} // namespace

} // namespace templatetypingtest
