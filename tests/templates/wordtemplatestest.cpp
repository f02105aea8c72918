// The shipped Word templates: their bookmarks, the table shapes the writers type into, page set-up, valid
// WordprocessingML, and that the committed files are what the generator makes of their description.

#include "testsupport/officecheck.h"
#include "testsupport/patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wordtemplatestest {

namespace {

const QString templateDir = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/");
const char* const reportA4 = "勘察报告A4《岩土工程勘察规范》.docx";
const char* const reportA3 = "勘察报告A3《岩土工程勘察规范》.docx";

const std::vector<std::string> tableTemplates = {
    "标贯成果统计表.docx",       "重Ⅱ成果统计表.docx",   "主要物理力学指标统计成果表.docx",
    "主要物理力学指标统计成果表-纵.docx", "各岩土层特征一览表.docx", "完成工作量一览表.docx",
};

// The bookmarks a report run visits, in the order it visits them.
const std::vector<std::string> visitingOrder = {
    "封面工程名称",
    "封面勘察单位",
    "封面提交报告日期",
    "责任页工程名称",
    "责任页勘察单位",
    "责任页提交报告日期",
    "一、工程概况、1工程概况",
    "一、工程概况、2承接任务的勘察单位",
    "二、技术依据及工作方法、2技术要求",
    "二、技术依据及工作方法、3工作方法及概况",
    "二、技术依据及工作方法、4完成工作量",
    "二、技术依据及工作方法、5测量方法",
    "二、技术依据及工作方法、6测量成果表",
    "三、场地工程地质条件（一）地形地貌及地质简况1地形地貌",
    "三、场地工程地质条件（一）地形地貌及地质简况2地质简况",
    "三、场地工程地质条件（二）岩土体的工程地质特征",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工分层号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价2标贯表号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价2标贯分层号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价2标贯",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价重2表号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价重2分层号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价重2",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价一",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价二",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价承载力取值表号",
    "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价承载力土层代号",
    "四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价1水文地质条件",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价2腐蚀性评价表",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价3、SO4等含量",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价3、SO4腐蚀等级",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价4、PH等含量",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价5、PH腐蚀等级",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价6、CI等含量",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价7、CI腐蚀等级",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价8、CI加SO4含量",
    "四、场地工程地质条件评价（三）场地水文地质条件及评价9、CI加SO4腐蚀等级",
    "五、基础持力层选择及基础型式建议1持力层选择",
    "六、结论和建议1、场地稳定性及适宜性",
    "六、结论和建议2场地地形地貌",
    "六、结论和建议3场地地质概况",
    "六、结论和建议4水文地质条件及评价",
    "六、结论和建议5持力层选择及基础型式建议",
    "附表2各土层标贯测试成果汇总表分层号",
    "附表2各土层标贯测试成果汇总表",
    "附表3各土层重Ⅱ测试成果汇总表表号",
    "附表3各土层重Ⅱ测试成果汇总表分层号",
    "附表3各土层重Ⅱ测试成果汇总表",
    "目录",
    "附图目录",
};

const std::string p4 = "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价";
const std::string p4water = "四、场地工程地质条件评价（三）场地水文地质条件及评价";

// One member of a .docx, empty when the archive or the member cannot be read.
std::string zipMember(const QString& path, const char* member)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    std::string data;
    zip_stat_t stat;
    if (zip_stat(archive, member, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, member, 0)) {
            data.resize(stat.size);
            if (zip_fread(file, data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                data.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return data;
}

std::vector<std::string> zipMemberNames(const QString& path)
{
    int error = 0;
    std::vector<std::string> names;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, i, 0));
    zip_close(archive);
    return names;
}

struct Part {
    pugi::xml_document xml;
    bool loaded = false;
};

void loadPart(Part& part, const std::string& file, const char* member)
{
    const std::string data = zipMember(templateDir + QString::fromStdString(file), member);
    part.loaded = !data.empty() && part.xml.load_buffer(data.data(), data.size());
}

// Every shipped template: the table templates, then the two reports.
std::vector<std::string> everyTemplate()
{
    std::vector<std::string> files = tableTemplates;
    files.insert(files.end(), {reportA4, reportA3});
    return files;
}

// The text parts of every shipped template (its document and its styles), each read; the test fails at the first that
// cannot be read.
void forEachTextPart(const std::function<void(const std::string& file, const char* member, const Part& part)>& look)
{
    for (const std::string& file : everyTemplate())
        for (const char* member : {"word/document.xml", "word/styles.xml"}) {
            Part part;
            loadPart(part, file, member);
            ASSERT_TRUE(part.loaded) << file << " " << member;
            look(file, member, part);
        }
}

std::string name(const pugi::xml_node& node)
{
    return node.name();
}

pugi::xml_node ancestor(pugi::xml_node node, const char* tag)
{
    for (node = node.parent(); node && name(node) != tag; node = node.parent()) {
    }
    return node;
}

std::vector<pugi::xml_node> children(const pugi::xml_node& node, const char* tag)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children(tag))
        out.push_back(child);
    return out;
}

// All text of a node (runs' w:t), cells' paragraphs joined without a separator.
std::string text(const pugi::xml_node& node)
{
    std::string out;
    for (pugi::xpath_node t : node.select_nodes(".//w:t"))
        out += t.node().child_value();
    return out;
}

std::vector<std::string> bookmarkNames(const pugi::xml_document& xml)
{
    std::vector<std::string> names;
    for (pugi::xpath_node start : xml.select_nodes("//w:bookmarkStart"))
        names.emplace_back(start.node().attribute("w:name").value());
    return names;
}

pugi::xml_node bookmarkStart(const pugi::xml_document& xml, const std::string& bookmark)
{
    return xml.find_node([&](const pugi::xml_node& n) {
        return name(n) == "w:bookmarkStart" && bookmark == n.attribute("w:name").value();
    });
}

pugi::xml_node bookmarkEnd(const pugi::xml_document& xml, const pugi::xml_node& start)
{
    const std::string id = start.attribute("w:id").value();
    return xml.find_node([&](const pugi::xml_node& n) {
        return name(n) == "w:bookmarkEnd" && id == n.attribute("w:id").value();
    });
}

// The text between a bookmark's start and end when both stand in one paragraph.
std::string bookmarkText(const pugi::xml_document& xml, const std::string& bookmark)
{
    const pugi::xml_node start = bookmarkStart(xml, bookmark);
    const pugi::xml_node end = bookmarkEnd(xml, start);
    std::string out;
    if (!start || !end || start.parent() != end.parent())
        return "<not in one paragraph>";
    for (pugi::xml_node n = start.next_sibling(); n && n != end; n = n.next_sibling())
        out += text(n);
    return out;
}

// The body-level block (paragraph or table) that holds a node.
pugi::xml_node block(pugi::xml_node node)
{
    while (node && name(node.parent()) != "w:body")
        node = node.parent();
    return node;
}

int cellCount(const pugi::xml_node& row)
{
    return static_cast<int>(children(row, "w:tc").size());
}

bool emptyRow(const pugi::xml_node& row)
{
    return text(row).empty();
}

struct Templates : ::testing::Test {
    static void SetUpTestSuite()
    {
        for (const char* file : {reportA4, reportA3})
            loadPart(reports[file], file, "word/document.xml");
        for (const std::string& file : tableTemplates)
            loadPart(tables[file], file, "word/document.xml");
    }
    static inline std::map<std::string, Part> reports;
    static inline std::map<std::string, Part> tables;
};

TEST_F(Templates, ReportsHoldExactlyTheBookmarksARunVisits)
{
    std::vector<std::string> expected = visitingOrder;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), 52u);
    for (auto& [file, part] : reports) {
        ASSERT_TRUE(part.loaded) << file;
        std::vector<std::string> names = bookmarkNames(part.xml);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected) << file;
        EXPECT_EQ(std::count(names.begin(), names.end(), "拆分表格"), 0) << file;
        // Word keeps at most 40 characters of a bookmark name; a longer one would not be found again.
        for (const std::string& bookmark : names)
            EXPECT_LE(QString::fromStdString(bookmark).size(), 40) << file << ": " << bookmark;

        std::set<std::string> ids;
        for (pugi::xpath_node start : part.xml.select_nodes("//w:bookmarkStart")) {
            EXPECT_TRUE(ids.insert(start.node().attribute("w:id").value()).second) << file;
            EXPECT_TRUE(bookmarkEnd(part.xml, start.node())) << file << ": " << start.node().attribute("w:name").value();
        }
        EXPECT_EQ(part.xml.select_nodes("//w:bookmarkEnd").size(), ids.size()) << file;
    }
}

// The report reads in chapter order: cover, responsibility page, contents and figure list, chapters 一 to 六,
// then the appendix tables. Inside chapter 四 the sentence introducing the statistics stands before the tables
// it announces, and each section bookmark starts inside its caption's number bookmark (after the caption's
// first character), before the bookmarks of its table.
TEST_F(Templates, ReportBookmarksStandInChapterOrder)
{
    auto at = [](int i) { return visitingOrder[i - 1]; };
    std::vector<std::string> expected;
    for (int i : {1, 2, 3, 4, 5, 6, 51, 52, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 25, 17, 18, 19, 21, 20, 22, 24, 23, 26,
                  27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 46, 48, 50, 49})
        expected.push_back(at(i));
    for (auto& [file, part] : reports)
        EXPECT_EQ(bookmarkNames(part.xml), expected) << file;
}

TEST_F(Templates, TableTemplatesHoldNoBookmark)
{
    for (auto& [file, part] : tables) {
        ASSERT_TRUE(part.loaded) << file;
        EXPECT_TRUE(bookmarkNames(part.xml).empty()) << file;
    }
}

// Where the report writer types over a table number, the template holds the number for the case with every
// optional table present.
TEST_F(Templates, NumberBookmarksHoldTheirTableNumbers)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {p4 + "2标贯表号", "表4"},
        {p4 + "重2表号", "表5"},
        {p4 + "承载力取值表号", "表6"},
        {"附表3各土层重Ⅱ测试成果汇总表表号", "附表2"},
    };
    for (auto& [file, part] : reports)
        for (const auto& [bookmark, number] : cases)
            EXPECT_EQ(bookmarkText(part.xml, bookmark), number) << file << ": " << bookmark;
}

// Every other bookmark of the reports is an insertion point: typing there adds text, it replaces nothing.
TEST_F(Templates, TextBookmarksAreEmpty)
{
    for (auto& [file, part] : reports)
        for (pugi::xpath_node start : part.xml.select_nodes("//w:bookmarkStart")) {
            const std::string bookmark = start.node().attribute("w:name").value();
            const std::string inside = bookmarkText(part.xml, bookmark);
            if (inside == "<not in one paragraph>")
                continue;  // a section bookmark
            if (bookmark.find("表号") != std::string::npos)
                continue;
            EXPECT_EQ(inside, "") << file << ": " << bookmark;
        }
}

enum class Place { LastHeaderCell, FirstDataCell };

// The table each writer types into: where its bookmark stands and how many cells its rows have. A bookmark at
// the end of the last header cell is left by one move to the next cell into the empty first data row; a bookmark
// in the first data cell is typed at directly.
TEST_F(Templates, ReportTablesHaveTheShapesTheWritersFill)
{
    struct Case {
        std::string bookmark;
        Place place;
        int cells;
    };
    const std::vector<Case> cases = {
        {"二、技术依据及工作方法、4完成工作量", Place::FirstDataCell, 9},
        {"二、技术依据及工作方法、6测量成果表", Place::FirstDataCell, 4},
        {p4 + "1土工分层号", Place::LastHeaderCell, 13},
        {p4 + "2标贯分层号", Place::LastHeaderCell, 9},
        {p4 + "重2分层号", Place::LastHeaderCell, 9},
        {p4 + "承载力土层代号", Place::FirstDataCell, 9},
        {"附表2各土层标贯测试成果汇总表分层号", Place::LastHeaderCell, 8},
        {"附表3各土层重Ⅱ测试成果汇总表分层号", Place::LastHeaderCell, 8},
        {"附图目录", Place::FirstDataCell, 4},
    };
    for (auto& [file, part] : reports)
        for (const Case& c : cases) {
            const pugi::xml_node start = bookmarkStart(part.xml, c.bookmark);
            const pugi::xml_node cell = ancestor(start, "w:tc");
            ASSERT_TRUE(cell) << file << ": " << c.bookmark << " is not in a table cell";
            const pugi::xml_node row = cell.parent();
            const pugi::xml_node table = row.parent();
            const std::vector<pugi::xml_node> rows = children(table, "w:tr");
            const std::vector<pugi::xml_node> cells = children(row, "w:tc");
            // One empty data row, the last of the table: every further row is appended in its shape.
            const pugi::xml_node dataRow = c.place == Place::FirstDataCell ? row : row.next_sibling("w:tr");
            ASSERT_TRUE(dataRow) << file << ": " << c.bookmark;
            EXPECT_EQ(dataRow, rows.back()) << file << ": " << c.bookmark;
            EXPECT_TRUE(emptyRow(dataRow)) << file << ": " << c.bookmark;
            EXPECT_EQ(cellCount(dataRow), c.cells) << file << ": " << c.bookmark;
            EXPECT_FALSE(dataRow.child("w:trPr").child("w:tblHeader")) << file << ": " << c.bookmark;
            if (c.place == Place::FirstDataCell) {
                EXPECT_EQ(cell, cells.front()) << file << ": " << c.bookmark;
            } else {
                EXPECT_EQ(cell, cells.back()) << file << ": " << c.bookmark;
                EXPECT_TRUE(row.child("w:trPr").child("w:tblHeader")) << file << ": " << c.bookmark;
                // The move starts after the header text, so nothing of the header is typed over.
                EXPECT_FALSE(start.next_sibling("w:r")) << file << ": " << c.bookmark;
                EXPECT_FALSE(cell.child("w:tcPr").child("w:vMerge")) << file << ": " << c.bookmark;
            }
        }
}

// The corrosivity writer types a value or grade into each cell of a run that starts at a row bookmark.
TEST_F(Templates, CorrosivityRowsOfferTheirCellRuns)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"3、SO4等含量", 5}, {"3、SO4腐蚀等级", 5}, {"4、PH等含量", 3}, {"5、PH腐蚀等级", 3},
        {"6、CI等含量", 1},  {"7、CI腐蚀等级", 1},  {"8、CI加SO4含量", 1}, {"9、CI加SO4腐蚀等级", 1},
    };
    for (auto& [file, part] : reports)
        for (const auto& [suffix, run] : cases) {
            const pugi::xml_node cell = ancestor(bookmarkStart(part.xml, p4water + suffix), "w:tc");
            ASSERT_TRUE(cell) << file << ": " << suffix;
            const std::vector<pugi::xml_node> cells = children(cell.parent(), "w:tc");
            const auto index = std::find(cells.begin(), cells.end(), cell) - cells.begin();
            EXPECT_EQ(static_cast<int>(cells.size() - index), run) << file << ": " << suffix;
            // The row is labelled by what it holds: the cell before the run names it.
            const std::string label = suffix.find("含量") != std::string::npos ? "含量" : "腐蚀等级";
            EXPECT_EQ(text(cells[index - 1]), label) << file << ": " << suffix;
        }
}

// A section the writers delete without data spans its caption and its whole table: it starts at the start of a
// paragraph and ends at the start of a later paragraph, with the tables of its row bookmarks in between.
TEST_F(Templates, SectionBookmarksSpanWholeTables)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {p4 + "1土工", {p4 + "1土工分层号"}},
        {p4 + "2标贯", {p4 + "2标贯表号", p4 + "2标贯分层号"}},
        {p4 + "重2", {p4 + "重2表号", p4 + "重2分层号"}},
        {p4water + "2腐蚀性评价表", {p4water + "3、SO4等含量", p4water + "9、CI加SO4腐蚀等级"}},
        {"附表2各土层标贯测试成果汇总表", {"附表2各土层标贯测试成果汇总表分层号"}},
        {"附表3各土层重Ⅱ测试成果汇总表", {"附表3各土层重Ⅱ测试成果汇总表表号", "附表3各土层重Ⅱ测试成果汇总表分层号"}},
    };
    for (auto& [file, part] : reports)
        for (const auto& [section, inner] : cases) {
            const pugi::xml_node start = bookmarkStart(part.xml, section);
            const pugi::xml_node end = bookmarkEnd(part.xml, start);
            ASSERT_TRUE(start && end) << file << ": " << section;
            EXPECT_EQ(name(start.parent()), "w:p") << file << ": " << section;
            EXPECT_EQ(name(end.parent()), "w:p") << file << ": " << section;
            // The start stands after the caption's first character (LibreOffice keeps no other), the end at the
            // start of the paragraph after the section.
            std::string before;
            for (pugi::xml_node r = start.previous_sibling("w:r"); r; r = r.previous_sibling("w:r"))
                before += r.child("w:t").child_value();
            EXPECT_EQ(QString::fromStdString(before).size(), 1) << file << ": " << section;
            EXPECT_FALSE(end.previous_sibling("w:r")) << file << ": " << section;
            const pugi::xml_node first = block(start);
            const pugi::xml_node after = block(end);
            ASSERT_NE(first, after) << file << ": " << section;
            std::vector<pugi::xml_node> spanned;
            for (pugi::xml_node n = first; n && n != after; n = n.next_sibling())
                spanned.push_back(n);
            EXPECT_TRUE(std::any_of(spanned.begin(), spanned.end(), [](auto n) { return name(n) == "w:tbl"; }))
                << file << ": " << section;
            for (const std::string& bookmark : inner) {
                const pugi::xml_node holder = block(bookmarkStart(part.xml, bookmark));
                EXPECT_NE(std::find(spanned.begin(), spanned.end(), holder), spanned.end())
                    << file << ": " << bookmark << " lies outside " << section;
            }
        }
}

// The stand-alone table writers move by lines from the start or the end of the document; each template ends
// with its table and one paragraph, the table's last row empty with the cells the writer fills.
TEST_F(Templates, TableTemplatesEndWithTheRowTheWritersFill)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"标贯成果统计表.docx", 16}, {"重Ⅱ成果统计表.docx", 16}, {"主要物理力学指标统计成果表.docx", 19},
        {"主要物理力学指标统计成果表-纵.docx", 14}, {"各岩土层特征一览表.docx", 9}, {"完成工作量一览表.docx", 9},
    };
    for (const auto& [file, cells] : cases) {
        Part& part = tables.at(file);
        const pugi::xml_node body = part.xml.child("w:document").child("w:body");
        std::vector<pugi::xml_node> blocks;
        for (pugi::xml_node n : body.children())
            if (name(n) == "w:p" || name(n) == "w:tbl")
                blocks.push_back(n);
        ASSERT_GE(blocks.size(), 3u) << file;
        const pugi::xml_node last = blocks.back();
        const pugi::xml_node table = blocks[blocks.size() - 2];
        EXPECT_EQ(name(last), "w:p") << file;
        EXPECT_EQ(text(last), "") << file;
        ASSERT_EQ(name(table), "w:tbl") << file;
        const std::vector<pugi::xml_node> rows = children(table, "w:tr");
        EXPECT_EQ(cellCount(rows.back()), cells) << file;
        EXPECT_TRUE(emptyRow(rows.back())) << file;
        EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(), [](auto n) { return name(n) == "w:tbl"; }), 1) << file;
    }
}

// The bearing capacity has one name and one symbol in every template: a table that heads a column 承载力特征值
// gives f_ak with it, and no table says 标准值 of it or writes f_k.
TEST_F(Templates, BearingCapacityIsTheCharacteristicValueFak)
{
    std::vector<std::pair<std::string, Part*>> all;
    for (auto& [file, part] : reports)
        all.emplace_back(file, &part);
    for (auto& [file, part] : tables)
        all.emplace_back(file, &part);
    int named = 0;
    for (const auto& [file, part] : all) {
        for (pugi::xpath_node table : part->xml.select_nodes("//w:tbl")) {
            const std::string words = text(table.node());
            EXPECT_EQ(words.find("承载力标准值"), std::string::npos) << file << ": " << words;
            EXPECT_EQ(words.find("fk"), std::string::npos) << file << ": " << words;
            if (words.find("承载力") == std::string::npos || words.find("特征值") == std::string::npos)
                continue;
            ++named;
            EXPECT_NE(words.find("fak"), std::string::npos) << file << ": " << words;
        }
    }
    EXPECT_GE(named, 6);
}

// The standards the reports are made by, the general code for engineering investigation first.
TEST_F(Templates, ReportsCiteTheGeneralCodeForInvestigation)
{
    for (const char* file : {reportA4, reportA3}) {
        const std::string words = text(reports.at(file).xml.child("w:document"));
        EXPECT_NE(words.find("（1）《工程勘察通用规范》GB 55017-2021；"), std::string::npos) << file;
        EXPECT_NE(words.find("（2）《岩土工程勘察规范》GB 50021-2001（2009年版）；"), std::string::npos) << file;
    }
}

// Penetration statistics: one line down from the start is the project-name cell, two cells to its right the
// date cell, both empty; the cell under the centred title is wide enough that a word processor moving down from
// the title lands in it.
TEST_F(Templates, PenetrationTemplatesOfferNameAndDateCells)
{
    for (const char* file : {"标贯成果统计表.docx", "重Ⅱ成果统计表.docx"}) {
        const pugi::xml_node body = tables.at(file).xml.child("w:document").child("w:body");
        const pugi::xml_node title = body.first_child();
        EXPECT_EQ(name(title), "w:p") << file;
        EXPECT_FALSE(text(title).empty()) << file;
        const pugi::xml_node table = title.next_sibling();
        ASSERT_EQ(name(table), "w:tbl") << file;
        const std::vector<pugi::xml_node> cells = children(table.child("w:tr"), "w:tc");
        ASSERT_GE(cells.size(), 3u) << file;
        EXPECT_EQ(text(cells[0]), "") << file;
        EXPECT_EQ(text(cells[2]), "") << file;
        EXPECT_FALSE(text(cells[1]).empty()) << file;
        EXPECT_GE(cells[0].child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(), 8) << file;
    }
}

// The layer table's writer types each layer's title four lines above the end: title paragraph, two header rows,
// the empty data row, the final paragraph. Each header cell is one paragraph so that a row is one line.
TEST_F(Templates, LayerFeatureTitleLiesFourLinesAboveTheEnd)
{
    const pugi::xml_node body = tables.at("各岩土层特征一览表.docx").xml.child("w:document").child("w:body");
    const pugi::xml_node table = body.child("w:tbl");
    const std::vector<pugi::xml_node> rows = children(table, "w:tr");
    ASSERT_EQ(rows.size(), 3u);
    for (const pugi::xml_node& row : rows)
        for (const pugi::xml_node& cell : children(row, "w:tc")) {
            EXPECT_EQ(children(cell, "w:p").size(), 1u);
            EXPECT_FALSE(cell.child("w:tcPr").child("w:vMerge"));
        }
    const pugi::xml_node title = table.previous_sibling();
    EXPECT_EQ(name(title), "w:p");
    EXPECT_EQ(text(title), "");
}

// Page set-up: paper size and orientation in twentieths of a point, as the templates' names and uses state.
TEST_F(Templates, PagesHaveTheirPaperSizeAndOrientation)
{
    struct Case {
        std::string file;
        int width, height;
        bool landscape;
    };
    const std::vector<Case> cases = {
        {reportA4, 11906, 16838, false},
        {reportA3, 23811, 16838, true},
        {"标贯成果统计表.docx", 16838, 11906, true},
        {"重Ⅱ成果统计表.docx", 16838, 11906, true},
        {"主要物理力学指标统计成果表.docx", 16838, 11906, true},
        {"主要物理力学指标统计成果表-纵.docx", 11906, 16838, false},
        {"各岩土层特征一览表.docx", 16838, 11906, true},
        {"完成工作量一览表.docx", 11906, 16838, false},
    };
    for (const Case& c : cases) {
        Part& part = reports.count(c.file) ? reports.at(c.file) : tables.at(c.file);
        const pugi::xpath_node_set sections = part.xml.select_nodes("//w:sectPr");
        ASSERT_GE(sections.size(), 1u) << c.file;
        for (pugi::xpath_node section : sections) {
            const pugi::xml_node size = section.node().child("w:pgSz");
            EXPECT_EQ(size.attribute("w:w").as_int(), c.width) << c.file;
            EXPECT_EQ(size.attribute("w:h").as_int(), c.height) << c.file;
            EXPECT_EQ(std::string(size.attribute("w:orient").value()) == "landscape", c.landscape) << c.file;
            EXPECT_TRUE(section.node().child("w:pgMar")) << c.file;
        }
    }
}

// The chapters use the word processor's own heading styles with outline levels, so a table of contents over
// levels 1-2 finds them; the chapters 一 to 六 are the level-1 headings.
TEST_F(Templates, ChaptersAreHeadingsATableOfContentsFinds)
{
    for (auto& [file, part] : reports) {
        Part styles;
        loadPart(styles, file, "word/styles.xml");
        ASSERT_TRUE(styles.loaded) << file;
        for (const auto& [style, level] : {std::pair{"Heading1", 0}, std::pair{"Heading2", 1}}) {
            const pugi::xml_node node = styles.xml.find_node([&](const pugi::xml_node& n) {
                return name(n) == "w:style" && std::string(n.attribute("w:styleId").value()) == style;
            });
            ASSERT_TRUE(node) << file << ": " << style;
            EXPECT_EQ(node.child("w:pPr").child("w:outlineLvl").attribute("w:val").as_int(-1), level) << file;
        }
        std::vector<std::string> numerals;  // the chapter numeral and "、", 3 bytes each in UTF-8
        for (pugi::xpath_node p : part.xml.select_nodes("//w:p[w:pPr/w:pStyle/@w:val='Heading1']"))
            numerals.push_back(text(p.node()).substr(0, 6));
        const std::vector<std::string> expected = {"一、", "二、", "三、", "四、", "五、", "六、"};
        EXPECT_EQ(numerals, expected) << file;
        EXPECT_GE(part.xml.select_nodes("//w:p[w:pPr/w:pStyle/@w:val='Heading2']").size(), 10u) << file;
    }
}

// Word asks to repair a document whose property elements stand out of the schema's order; these are the
// orders of the elements the templates use.
TEST_F(Templates, PropertyElementsFollowTheSchemaOrder)
{
    const std::map<std::string, std::vector<std::string>> orders = {
        {"w:pPr",
         {"w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:widowControl", "w:tabs", "w:snapToGrid",
          "w:spacing", "w:ind", "w:jc", "w:outlineLvl", "w:rPr", "w:sectPr"}},
        {"w:rPr",
         {"w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:color", "w:kern", "w:sz", "w:szCs", "w:u", "w:vertAlign",
          "w:lang"}},
        {"w:tblPr",
         {"w:tblStyle", "w:tblW", "w:jc", "w:tblInd", "w:tblBorders", "w:tblLayout", "w:tblCellMar", "w:tblLook"}},
        {"w:tcPr", {"w:tcW", "w:gridSpan", "w:vMerge", "w:tcBorders", "w:vAlign"}},
        {"w:sectPr",
         {"w:headerReference", "w:footerReference", "w:type", "w:pgSz", "w:pgMar", "w:pgNumType", "w:cols",
          "w:titlePg", "w:docGrid"}},
        {"w:style",
         {"w:name", "w:basedOn", "w:next", "w:uiPriority", "w:semiHidden", "w:unhideWhenUsed", "w:qFormat", "w:pPr",
          "w:rPr", "w:tblPr"}},
    };
    forEachTextPart([&](const std::string& file, const char* member, const Part& part) {
        for (const auto& [parent, order] : orders)
            for (pugi::xpath_node node : part.xml.select_nodes(("//" + parent).c_str())) {
                long previous = -1;
                for (pugi::xml_node child : node.node().children()) {
                    const auto at = std::find(order.begin(), order.end(), name(child));
                    ASSERT_NE(at, order.end()) << file << ": " << name(child) << " is not expected in " << parent;
                    EXPECT_GT(at - order.begin(), previous)
                        << file << " " << member << ": " << name(child) << " out of order in " << parent;
                    previous = at - order.begin();
                }
            }
    });
}

// Every Latin face the templates name is, for the word processor of this machine, that face or its metric twin (the
// face of the same widths tools/setup.sh installs), so that the report is laid out, and its contents numbered, as a
// word processor with the named face prints it; a face of other widths would move every line break. Which face
// fontconfig gives is asked of it.
TEST_F(Templates, LatinFacesAreSetInFacesOfTheirWidths)
{
    const std::map<std::string, std::string> twins = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}};
    std::set<std::string> named;
    forEachTextPart([&](const std::string&, const char*, const Part& part) {
        for (pugi::xpath_node fonts : part.xml.select_nodes("//w:rFonts"))
            for (const char* latin : {"w:ascii", "w:hAnsi"})
                if (const pugi::xml_attribute face = fonts.node().attribute(latin))
                    named.insert(face.value());
    });
    ASSERT_FALSE(named.empty());
    for (const std::string& face : named) {
        SCOPED_TRACE(face);
        const auto twin = twins.find(face);
        ASSERT_NE(twin, twins.end()) << "a Latin face without a known metric twin: install one in tools/setup.sh";
        QProcess match;
        match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"), QString::fromStdString(face)});
        const int deadline = patience::scaled(60000);
        if (!match.waitForFinished(deadline)) {
            match.kill();
            match.waitForFinished();
            FAIL() << patience::ranOut(QStringLiteral("fc-match"), deadline).toStdString();
        }
        const QStringList families = QString::fromUtf8(match.readAllStandardOutput()).split(u',');
        EXPECT_TRUE(families.contains(QString::fromStdString(face)) || families.contains(QString::fromStdString(twin->second)))
            << "set in " << families.join(u',').toStdString() << ", not in " << twin->second
            << " (tools/setup.sh installs fonts-liberation2)";
    }
}

// A package Word opens: the parts its content types and relationships name are there, and only those.
TEST_F(Templates, PackagesNameEveryPartTheyHold)
{
    for (const std::string& file : everyTemplate()) {
        const QString path = templateDir + QString::fromStdString(file);
        const std::vector<std::string> members = zipMemberNames(path);
        ASSERT_FALSE(members.empty()) << file;
        EXPECT_EQ(members.front(), "[Content_Types].xml") << file;
        Part types, rels;
        loadPart(types, file, "[Content_Types].xml");
        loadPart(rels, file, "word/_rels/document.xml.rels");
        ASSERT_TRUE(types.loaded && rels.loaded) << file;
        std::set<std::string> overridden;
        for (pugi::xml_node o : types.xml.child("Types").children("Override"))
            overridden.insert(std::string(o.attribute("PartName").value()).substr(1));
        std::set<std::string> xmlParts;
        for (const std::string& m : members)
            if (m.size() > 4 && m.compare(m.size() - 4, 4, ".xml") == 0 && m != "[Content_Types].xml")
                xmlParts.insert(m);
        EXPECT_EQ(overridden, xmlParts) << file;
        std::set<std::string> related = {"word/document.xml"};
        for (pugi::xml_node r : rels.xml.child("Relationships").children("Relationship"))
            related.insert("word/" + std::string(r.attribute("Target").value()));
        EXPECT_EQ(related, xmlParts) << file;
        // Every relationship id the document uses is defined.
        Part document;
        loadPart(document, file, "word/document.xml");
        for (pugi::xpath_node ref : document.xml.select_nodes("//w:footerReference")) {
            const std::string id = ref.node().attribute("r:id").value();
            EXPECT_TRUE(rels.xml.child("Relationships").find_child_by_attribute("Relationship", "Id", id.c_str()))
                << file << ": " << id;
        }
    }
}

// The committed templates are exactly what the generator makes of their description, so nobody edits a .docx
// by hand and loses it at the next generation.
TEST(WordTemplates, CommittedFilesMatchTheirDescription)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString script = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_word_templates.py");
    QProcess generator;
    generator.start(python, {script, QStringLiteral("--check")});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
}

// The real reader: LibreOffice converts every template, in one batch, and prints each on the paper it names
// (PDF points: A4 595 x 842, A3 1191 x 842).
TEST(WordTemplates, LibreOfficePrintsEveryTemplateOnItsPaper)
{
    std::map<std::string, QString> mediaBoxes = {
        {reportA4, QStringLiteral("595 842")},
        {reportA3, QStringLiteral("1191 842")},
        {"标贯成果统计表.docx", QStringLiteral("842 595")},
        {"重Ⅱ成果统计表.docx", QStringLiteral("842 595")},
        {"主要物理力学指标统计成果表.docx", QStringLiteral("842 595")},
        {"主要物理力学指标统计成果表-纵.docx", QStringLiteral("595 842")},
        {"各岩土层特征一览表.docx", QStringLiteral("842 595")},
        {"完成工作量一览表.docx", QStringLiteral("595 842")},
    };
    QStringList files;
    for (const auto& [file, box] : mediaBoxes)
        files << templateDir + QString::fromStdString(file);
    const OfficeConversion converted = convertWithOffice(files, QStringLiteral("pdf"));
    ASSERT_TRUE(converted.ok) << converted.error.toStdString();
    int index = 0;
    for (const auto& [file, box] : mediaBoxes) {
        const QString pdf = converted.outputs[index++];
        QFile in(pdf);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file << ": no PDF written";
        const QByteArray data = in.readAll();
        const qsizetype at = data.indexOf("/MediaBox");
        ASSERT_GE(at, 0) << file;
        // "/MediaBox[0 0 595.303937007874 841.889763779528]": compare the rounded sizes.
        const QByteArray rest = data.mid(at + 9, 80);
        const QList<QByteArray> numbers = rest.mid(rest.indexOf('[') + 1, rest.indexOf(']') - rest.indexOf('[') - 1)
                                              .simplified()
                                              .split(' ');
        ASSERT_EQ(numbers.size(), 4) << file;
        const QString size = QString::number(qRound(numbers[2].toDouble())) + QLatin1Char(' ') +
                             QString::number(qRound(numbers[3].toDouble()));
        EXPECT_EQ(size, box) << file;
    }
}

}  // namespace

} // namespace wordtemplatestest
