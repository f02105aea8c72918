// Opening and saving: a template is refused with its file named whatever it holds (a bad zip, a structure the
// operations cannot work on, nesting too deep), the shipped report template takes the report writers' keystrokes,
// and what is saved reads back in LibreOffice.

#include "platform/office/worddocument.h"

#include "platform/office/docxpackage.h"
#include "platform/office/helperthreads.h"
#include "tests/office/documenttesting.h"
#include "testsupport/malformedtemplates.h"
#include "testsupport/officecheck.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace documentfiletest {

using office::DocumentError;
using office::WordDocument;

TEST(WordDocument, FailuresAreErrorsThatNameWhatIsMissing)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath("plain.docx");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no package");
    f.close();
    const QString noBody = dir.filePath("nobody.docx");
    QString error;
    ASSERT_TRUE(office::writePackage(noBody, {{"word/styles.xml", "<w:styles/>"}}, &error));

    struct Case {
        QString path;
        QString inMessage;
    } cases[] = {
        {dir.filePath("missing.docx"), "missing.docx"},
        {notZip, "plain.docx"},
        {noBody, "nobody.docx"},
    };
    for (const Case& c : cases) {
        try {
            WordDocument doc(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const DocumentError& e) {
            EXPECT_TRUE(e.message().contains(c.inMessage)) << e.message().toStdString();
        }
    }

    Template t(labelBody() + docx::para(docx::run("正文")));
    WordDocument doc(t.path);
    try {
        doc.goToBookmark("不存在的书签");
        ADD_FAILURE() << "went to a missing bookmark";
    } catch (const DocumentError& e) {
        EXPECT_TRUE(e.message().contains("不存在的书签"));
    }
    // A cell move outside a table fails and changes nothing.
    EXPECT_THROW(doc.nextCell(), DocumentError);
    EXPECT_THROW(doc.deleteBookmark("不存在的书签"), DocumentError);
    EXPECT_THROW(doc.copyTable(), DocumentError);
    EXPECT_EQ(doc.paragraphTexts(), QStringList({"统计结果见表4。", "正文"}));
    EXPECT_THROW(doc.save(dir.filePath("no/such/folder/x.docx")), DocumentError);
}

TEST(WordDocument, AMalformedTemplateIsRefusedWithItsFileNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏模板.docx"));
    for (const malformed::Case& c : malformed::templateCases()) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        const bool control = std::string(c.what) == "a well-formed template";
        try {
            WordDocument doc(path);
            EXPECT_TRUE(control) << "opened";
            if (control) {
                EXPECT_EQ(doc.paragraphTexts(), QStringList{QStringLiteral("正文")});
            }
        } catch (const DocumentError& e) {
            EXPECT_FALSE(control) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception other than DocumentError: " << e.what();
        }
    }
}

TEST(WordDocument, AStructureFaultIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    const struct {
        const char* what;
        const char* fault;
    } cases[] = {
        {"a cell directly in the body", "表格单元格不在表格行中"},
        {"a row directly in the body", "表格行不在表格中"},
        {"cells in a content control", "表格单元格包在内容控件中"},
        {"rows in a content control", "表格行包在内容控件中"},
        {"runs in a content control", "段落中的文字包在内容控件中"},
        {"a cell without a paragraph of its own", "表格单元格中没有自己的段落"},
        {"a bookmark in a cell's properties", "书签标记位于格式设置或文字之中"},
        {"a bookmark in a text box", "Word 模板的结构有误（书签标记位于文本框之中）"},
        {"18,000 nested tables", "嵌套层次过深"},
        {"26,000 nested content controls", "嵌套层次过深"},
        {"no list of content types", "缺少内容类型清单 [Content_Types].xml"},
        {"a main document part typed as plain XML",
         "正文 word/document.xml 的内容类型“application/xml”不是 Word 文档正文的类型"},
        {"no package relationships", "不是 Word 文档（缺少包关系 _rels/.rels）"},
        {"the main part named in other letter case in the package relationships",
         "不是 Word 文档（包关系 _rels/.rels 中的正文“Word/Document.xml”与 word/document.xml 的大小写不同）"},
        {"the main part named in other letter case in the list of content types",
         "不是 Word 文档（内容类型清单中的“/Word/Document.xml”与正文 word/document.xml 的大小写不同）"},
        {"a duplicated content-type override",
         "不是 Word 文档（内容类型清单中“/word/document.xml”的类型声明了不止一次）"},
        {"the list of content types under a namespace prefix",
         "不是 Word 文档（内容类型清单 [Content_Types].xml 中的元素“ct:Types”带有命名空间前缀）"},
        {"the package relationships under a namespace prefix",
         "不是 Word 文档（包关系 _rels/.rels 中的元素“r:Relationship”带有命名空间前缀）"},
        {"a second root element after the document",
         "不是 Word 文档（正文 word/document.xml 在文档元素之后还有其他元素）"},
        {"the WordprocessingML namespace under another prefix",
         "不是 Word 文档（正文 word/document.xml 中的前缀 w 没有声明为 WordprocessingML 的命名空间）"},
    };
    const std::vector<malformed::Case> all = malformed::templateCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& m) { return std::string(m.what) == c.what; });
        ASSERT_NE(it, all.end());
        writeBytes(path, it->bytes);
        try {
            WordDocument doc(path);
            ADD_FAILURE() << "opened";
        } catch (const DocumentError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fault))) << e.message().toStdString();
        }
    }
}

// --- the shipped report template ---------------------------------------------------------------------------

namespace {

const QString kSection = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
const QString kWater = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价");

QString reportTemplate()
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");
}

// The paragraph style of the first paragraph holding `text` in a saved document.
std::string styleOfParagraphWith(const QString& docxPath, const QString& text)
{
    pugi::xml_document doc;
    const std::string xml = partOf(docxPath, "word/document.xml");
    doc.load_string(xml.c_str());
    for (pugi::xpath_node x : doc.select_nodes("//w:p")) {
        std::string all;
        for (pugi::xpath_node t : x.node().select_nodes(".//w:t"))
            all += t.node().child_value();
        if (QString::fromStdString(all).contains(text))
            return x.node().child("w:pPr").child("w:pStyle").attribute("w:val").value();
    }
    return "(none)";
}

// A report typed the way the report writers type it, into the shipped A4 template: text at the paragraph
// bookmarks, a number over "表4", rows into the statistics, appendix and corrosivity tables, the lab section
// deleted, a table of contents. Returns the lines LibreOffice must show, in order.
QStringList typeReport(const QString& outPath)
{
    WordDocument doc(reportTemplate());
    doc.goToBookmark("封面工程名称");
    doc.typeText("青石岭物流园一期");
    doc.goToBookmark("一、工程概况、1工程概况");
    doc.typeText("拟建场地位于青石岭。\r\n场地平坦。");
    doc.goToBookmark(kSection + "1土工");
    doc.deleteSelection();
    doc.goToBookmark(kSection + "2标贯表号");
    doc.typeText("表3");
    doc.goToBookmark(kSection + "2标贯分层号");
    const QStringList spt = {"粉土②", "6", "8-12", "10.2", "1.5", "0.15", "0.90", "9.2", "140"};
    for (const QString& cell : spt) {
        doc.nextCell();
        doc.typeText(cell);
    }
    doc.goToBookmark(kWater + "3、SO4等含量");
    for (const char* value : {"120", "130", "140", "150", "160"}) {
        if (QString(value) != "120")
            doc.nextCell();
        doc.typeText(value);
    }
    doc.goToBookmark("附表2各土层标贯测试成果汇总表分层号");
    doc.nextCell();
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    doc.splitSelectedCells(2);
    doc.typeText("②");
    doc.nextCell();
    doc.typeText("粉土");
    for (int b = 1; b <= 2; ++b) {
        if (b > 1) {
            doc.nextCell();
            doc.nextCell();
        }
        for (int d = 1; d <= 6; ++d) {
            doc.nextCell();
            doc.typeText(QStringLiteral("Z%1.%2").arg(b).arg(d));
        }
    }
    doc.goToBookmark("目录");
    doc.insertTableOfContents();
    doc.goToStart();
    doc.save(outPath);
    return {"青石岭物流园一期", "一、工程概况", "拟建场地位于青石岭。", "场地平坦。", "表3", "粉土②", "8-12", "140",
            "120", "160", "②", "粉土", "Z1.1", "Z1.6", "Z2.1", "Z2.6"};
}

} // namespace

TEST(WordDocument, TheShippedReportTemplateTakesTheReportWritersKeystrokes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("report.docx");
    typeReport(out);
    expectWellFormed(out);
    WordDocument doc(out);
    EXPECT_FALSE(doc.hasBookmark(kSection + "1土工"));
    EXPECT_TRUE(doc.hasBookmark(kSection + "2标贯"));
    EXPECT_EQ(doc.bookmarkText(kSection + "2标贯表号"), "表3");
    // The caption after the deleted section keeps its own paragraph format.
    EXPECT_EQ(styleOfParagraphWith(out, "标准贯入试验成果统计表"), "TableCaption");
    EXPECT_EQ(styleOfParagraphWith(reportTemplate(), "标准贯入试验成果统计表"), "TableCaption");
    const std::string settings = partOf(out, "word/settings.xml");
    EXPECT_NE(settings.find("w:updateFields"), std::string::npos);
}

// --- the real reader ---------------------------------------------------------------------------------------

TEST(WordDocument, TypedDocumentsReadBackInLibreOffice)
{
    // One LibreOffice start for every document: the typed scenarios above, saved, read as text and as PDF.
    QTemporaryDir dir;
    QStringList files;
    QList<QStringList> expected; // lines that must appear, in this order

    {
        Template t(labelBody() + docx::para(docx::run("尾")));
        WordDocument doc(t.path);
        doc.goToBookmark("标贯表号");
        doc.typeText("表3");
        files << dir.filePath("label.docx");
        doc.save(files.back());
        expected << QStringList({"统计结果见表3。", "尾"});
    }
    {
        Template t(docx::table({row("层号|名称|孔号|深度|实测|杆长|修正|承载力"),
                                {"", "", "", "", "", "", "", docx::para(docx::start(3, "附表分层号") + docx::end(3))},
                                row(blanks(8))})
                   + docx::para(""));
        WordDocument doc(t.path);
        typeAppendixLayer(doc);
        files << dir.filePath("appendix.docx");
        doc.save(files.back());
        expected << QStringList({"承载力", "②", "粉质黏土", "ZK1-1", "1.20-1.50", "3.20-3.50", "ZK1-6", "ZK2-1", "ZK3-6", "③"});
    }
    {
        Template t(docx::table({row("层|指标|w|ρ|Gs|e|Sr|wL|wP|IP|IL|a|承载力"),
                                row(blanks(12) + "|" + docx::para(docx::start(1, "土工分层号") + docx::end(1))),
                                row(blanks(13))})
                   + docx::para(""));
        WordDocument doc(t.path);
        typeLabLayer(doc);
        files << dir.filePath("lab.docx");
        doc.save(files.back());
        expected << QStringList({"粉土③", "样本数(n)", "10", "180", "范围值", "20", "平均值", "30"});
    }
    {
        Template t(docx::para(docx::start(1, "目录") + docx::end(1)) + docx::para(docx::run("一、工程概况"), "Heading1")
                   + docx::para(docx::run("1 工程概况"), "Heading2") + docx::para(docx::run("正文")));
        WordDocument doc(t.path);
        doc.goToBookmark("目录");
        doc.insertTableOfContents();
        files << dir.filePath("toc.docx");
        doc.save(files.back());
        expected << QStringList({"一、工程概况", "1 工程概况", "一、工程概况", "1 工程概况", "正文"});
    }
    {
        Template t(docx::para(docx::run("标题")) + docx::table({{"h1", "h2"}, {"", ""}}) + docx::para(""));
        WordDocument doc(t.path);
        doc.goToEnd();
        doc.moveUp(1);
        const office::TableCopy copy = doc.copyTable();
        doc.typeText("a\r\nb");
        doc.nextCell();
        doc.typeText("<&>");
        doc.goToEnd();
        doc.typeText("\r\n");
        doc.pasteTable(copy);
        doc.goToEnd();
        doc.moveUp(1);
        doc.typeText("副本");
        files << dir.filePath("paste.docx");
        doc.save(files.back());
        expected << QStringList({"标题", "h1", "a", "b", "<&>", "h1", "副本"});
    }

    files << dir.filePath("report.docx");
    expected << typeReport(files.back());

    const QStringList texts = officeTexts(files);
    ASSERT_EQ(texts.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        QStringList lines;
        for (const QString& l : texts[i].split(QRegularExpression("[\r\n]+")))
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        int at = 0;
        for (const QString& want : expected[i]) {
            while (at < lines.size() && !lines[at].contains(want))
                ++at;
            EXPECT_LT(at, lines.size()) << "missing or out of order: " << want.toStdString() << "\nin:\n"
                                        << lines.join("\n").toStdString();
            ++at;
        }
    }
    EXPECT_TRUE(officeMakesPdfs(files));
}

namespace {

std::string rowsOfText(size_t bytes)
{
    std::string content;
    for (int k = 0; content.size() < bytes; ++k)
        content += "<w:tr><w:tc><w:p><w:r><w:t>ZK" + std::to_string(k) + "、ZK" + std::to_string(k * 7 % 1000)
                   + "</w:t></w:r></w:p></w:tc></w:tr>";
    return content;
}

// The part made by a deflater given `content` in pieces of the lengths `pieces` (as far as the content goes), then
// the rest.
office::PackagePart deflatedInPieces(const std::string& content, std::initializer_list<size_t> pieces)
{
    office::PackagePart part{"word/document.xml", std::string()};
    office::PartDeflater deflater(part);
    size_t at = 0;
    for (const size_t piece : pieces) {
        const size_t length = std::min(piece, content.size() - at);
        deflater.add(content.data() + at, length);
        at += length;
    }
    deflater.add(content.data() + at, content.size() - at);
    deflater.finish();
    return part;
}

zip_stat_t documentPartStat(const QString& path)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip)
        zip_stat(zip, "word/document.xml", 0, &st);
    zip_discard(zip);
    return st;
}

} // namespace

// A part deflated while it is made is stored as one deflate stream of its content: a part of up to 256 KiB
// as the very stream the package writer makes of it; a larger one, deflated in pieces on threads of their own, as
// the same bytes however its content was given, as short as the writer's stream within a thousandth (each piece
// primed with the end of the one before), and read back whole (the reader checks the CRC-32 as it inflates).
TEST(DocxPackage, APartDeflatedWhileItIsMadeIsOneStreamOfItsContent)
{
    QTemporaryDir dir;
    QString error;
    for (const size_t bytes : {size_t(0), size_t(200 * 1024), size_t(256 * 1024), size_t(3 * 1024 * 1024)}) {
        SCOPED_TRACE(bytes);
        const std::string content = rowsOfText(bytes);
        const QString whole = dir.filePath(QStringLiteral("whole.zip"));
        const QString made = dir.filePath(QStringLiteral("made.zip"));
        ASSERT_TRUE(office::writePackage(whole, {{"a.xml", "<a/>"}, {"word/document.xml", content}}, &error));

        const office::PackagePart part =
            deflatedInPieces(content, {0, 1, 7, 65536, 300000, 3});
        EXPECT_EQ(part.size, content.size());
        const office::PackagePart again = deflatedInPieces(content, {content.size() / 3, 256 * 1024});
        EXPECT_TRUE(again.deflated == part.deflated);
        ASSERT_TRUE(office::writePackage(made, {{"a.xml", "<a/>"}, part}, &error)) << error.toStdString();

        const zip_stat_t a = documentPartStat(whole), b = documentPartStat(made);
        EXPECT_EQ(b.comp_method, ZIP_CM_DEFLATE);
        EXPECT_EQ(a.crc, b.crc);
        EXPECT_EQ(a.size, b.size);
        if (content.size() <= 256 * 1024)
            EXPECT_EQ(a.comp_size, b.comp_size);
        else
            EXPECT_LT(double(b.comp_size), double(a.comp_size) * 1.001);
        std::vector<office::PackagePart> read;
        ASSERT_TRUE(office::readPackage(made, &read, &error)) << error.toStdString();
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].name, "word/document.xml");
        EXPECT_TRUE(read[1].data == content);
    }
}

// A long part is the same stream whatever threads help: on one processor, or where the system starts fewer threads
// or none, the caller deflates what no thread takes.
TEST(DocxPackage, ALongPartIsTheSameStreamWhateverThreadsStart)
{
    const std::string content = rowsOfText(3 * 1024 * 1024);
    const office::PackagePart helped = deflatedInPieces(content, {});
    for (const int starts : {0, 1}) {
        SCOPED_TRACE(starts);
        office::setHelperTrial({starts, -1});
        const office::PackagePart part = deflatedInPieces(content, {});
        office::setHelperTrial({});
        EXPECT_TRUE(part.deflated == helped.deflated);
        EXPECT_EQ(part.crc, helped.crc);
        EXPECT_EQ(part.size, content.size());
    }
}

// A piece that fails on a helper thread (no memory for its deflate stream) fails the part: the caller is told by the
// next add() or by finish(), and no thread is left waiting or running. The content is given a piece at a time with
// a pause after each, so that a helper, not the caller, takes every piece.
TEST(DocxPackage, APieceFailingOnAHelperThreadFailsThePart)
{
    if (office::helperThreadCount(3) == 0)
        GTEST_SKIP() << "one processor: no helper thread";
    constexpr size_t piece = 256 * 1024;
    const std::string content = rowsOfText(8 * piece);
    for (const int pieces : {0, 2}) {
        SCOPED_TRACE(pieces);
        office::setHelperTrial({-1, pieces});
        office::PackagePart part{"word/document.xml", std::string()};
        EXPECT_THROW(
            {
                office::PartDeflater deflater(part);
                for (size_t at = 0; at < content.size(); at += piece) {
                    deflater.add(content.data() + at, std::min(piece, content.size() - at));
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                }
                deflater.finish();
            },
            std::bad_alloc);
        office::setHelperTrial({});
    }
}

namespace {

// The MS-DOS time and date of every entry of the zip at `path`, as its central directory and its local headers
// give them, with the length of any extra field (where a zip may keep a time of its own). Empty when the file is
// no zip this reader follows.
struct EntryTime {
    std::string name;
    quint16 time = 0, date = 0;
    quint16 localTime = 0, localDate = 0;
    quint16 extra = 0, localExtra = 0;
};
std::vector<EntryTime> entryTimes(const QString& path)
{
    const QByteArray zip = fileBytes(path);
    auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    std::vector<EntryTime> entries;
    const qsizetype end = zip.size() - 22;
    if (end < 0 || u32(end) != 0x06054b50)
        return entries;
    qsizetype at = u32(end + 16);
    for (int i = 0, count = u16(end + 10); i < count; ++i) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50)
            return {};
        EntryTime e;
        e.time = u16(at + 12);
        e.date = u16(at + 14);
        const quint16 nameLength = u16(at + 28);
        e.extra = u16(at + 30);
        e.name = zip.mid(at + 46, nameLength).toStdString();
        const qsizetype local = u32(at + 42);
        if (local + 30 > zip.size() || u32(local) != 0x04034b50)
            return {};
        e.localTime = u16(local + 10);
        e.localDate = u16(local + 12);
        e.localExtra = u16(local + 28);
        at += 46 + nameLength + e.extra + u16(at + 32);
        entries.push_back(e);
    }
    return entries;
}

} // namespace

// Every part of a package, however its content was given (whole, in pieces, deflated already), carries one time,
// 1 January 1980 00:00, in the central directory and in its local header, and no extra field holds another: the
// second a document was written is nowhere in it, so the same parts make the same file byte for byte.
TEST(DocxPackage, EveryPartCarriesOneTimeSoTheSamePartsAreTheSameFile)
{
    QTemporaryDir dir;
    QString error;
    const std::string content = rowsOfText(300 * 1024);
    office::PackagePart inPieces{"word/header1.xml", std::string()};
    inPieces.pieces = {"<w:hdr>", "页眉", "</w:hdr>"};
    const std::vector<office::PackagePart> parts{
        {"[Content_Types].xml", "<Types/>"}, inPieces, deflatedInPieces(content, {65536})};
    const QString first = dir.filePath(QStringLiteral("第一.docx"));
    const QString second = dir.filePath(QStringLiteral("第二.docx"));
    ASSERT_TRUE(office::writePackage(first, parts, &error)) << error.toStdString();
    const std::vector<EntryTime> entries = entryTimes(first);
    ASSERT_EQ(entries.size(), parts.size());
    for (const EntryTime& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.time, 0);
        EXPECT_EQ(e.date, (0 << 9) | (1 << 5) | 1);
        EXPECT_EQ(e.localTime, e.time);
        EXPECT_EQ(e.localDate, e.date);
        EXPECT_EQ(e.extra, 0);
        EXPECT_EQ(e.localExtra, 0);
    }
    ASSERT_TRUE(office::writePackage(second, parts, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(first), fileBytes(second));
}

// A document that cannot be written where a folder stands under its name says so, and the folder stays.
TEST(DocxPackage, AFolderInTheDocumentsPlaceIsNamedAsTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("勘察报告.docx"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/里面")));
    QString error;
    EXPECT_FALSE(office::writePackage(path, {{"[Content_Types].xml", "<Types/>"}}, &error));
    EXPECT_EQ(error, QStringLiteral("无法写入文件：%1（该位置是一个文件夹）").arg(path));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/里面")).isDir());
}

} // namespace documentfiletest
