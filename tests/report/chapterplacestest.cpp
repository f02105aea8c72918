// Where the chapters' texts land, read by LibreOffice from the finished reports: the example project typed into the
// shipped report templates and into the same templates saved by LibreOffice (which writes an empty paragraph that
// ends a section as marks around a paragraph of its own), on A4 and A3, with the lab results workbook and without
// it. Each chapter's text stands in its own paragraphs right under its heading, and a template saved by LibreOffice
// gives the paragraphs the shipped one gives, indented as they are.

#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/scripteddialogs.h"
#include "tests/report/reportfixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace chapterplacestest {

namespace {

const QString p4 = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");

// The paragraph a chapter's text follows (a heading, or the fixed text before it), how the example project's text
// there begins, the template's paragraph that comes after it, and the bookmarks typed there in turn.
struct Place {
    QString heading; // the whole paragraph, as a pattern
    QString begins;
    QString next; // how the paragraph after the text begins
    QStringList bookmarks;
};

QList<Place> places()
{
    const auto heading = [](const QString& text) { return QLatin1Char('^') + QRegularExpression::escape(text) + QLatin1Char('$'); };
    return {
        {heading("1、拟建工程概况"), "拟建教学楼为五层框架结构", "2、勘察任务来源及目的", {"一、工程概况、1工程概况"}},
        {heading("2、勘察任务来源及目的"), "受江城市滨江新区教育发展中心的委托", "本次勘察的目的是：",
         {"一、工程概况、2承接任务的勘察单位"}},
        {heading("2、技术要求"), "查明场地地层结构", "3、工作方法及概况", {"二、技术依据及工作方法、2技术要求"}},
        {heading("3、工作方法及概况"), "接受任务后，江城市勘察测绘研究院", "4、完成工作量",
         {"二、技术依据及工作方法、3工作方法及概况"}},
        {heading("5、测量方法"), "孔位按基点J1", "6、测量成果", {"二、技术依据及工作方法、5测量方法"}},
        {heading("1、地形地貌"), "场地位于江城市滨江新区", "2、地质简况", {"三、场地工程地质条件（一）地形地貌及地质简况1地形地貌"}},
        {heading("2、地质简况"), "场地上覆第四系全新统", "（二）岩土体的工程地质特征",
         {"三、场地工程地质条件（一）地形地貌及地质简况2地质简况"}},
        {heading("（二）岩土体的工程地质特征"), "根据本次钻探成果，场地岩土层可划分为", "四、场地工程地质条件评价",
         {"三、场地工程地质条件（二）岩土体的工程地质特征"}},
        // The tests' sentence follows the paragraph on the statistics method, which ends with its own full stop, and
        // comes before the first statistics table.
        {"^室内土工试验及原位测试成果按岩土层分别统计.*只列出范围值和平均值。$", "本次勘察共", "表3", {p4 + "一"}},
        {heading("2、岩土层工程地质性能评价"), "根据本次钻探及", "表", {p4 + "二"}},
        {heading("（二）场地适宜性及稳定性评价"), "场地及其附近未发现活动断裂", "（三）场地水文地质条件及评价",
         {"四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价"}},
        {heading("（三）场地水文地质条件及评价"), "地下水为赋存于", "表", {"四、场地工程地质条件评价（三）场地水文地质条件及评价1水文地质条件"}},
        {heading("五、基础持力层选择及基础型式建议"), "⑦层中风化泥质砂岩", "基础设计时应根据上部结构荷载",
         {"五、基础持力层选择及基础型式建议1持力层选择"}},
        {heading("根据本次勘察成果，得出如下结论和建议："), "1、场地及其附近", "6、基坑（槽）开挖后",
         {"六、结论和建议1、场地稳定性及适宜性", "六、结论和建议2场地地形地貌", "六、结论和建议3场地地质概况",
          "六、结论和建议4水文地质条件及评价", "六、结论和建议5持力层选择及基础型式建议"}},
    };
}

// The paragraphs of a text, each trimmed, the empty ones left out.
QStringList paragraphsOf(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]"))))
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines << trimmed;
    return lines;
}

struct Report {
    QString what;
    QString paper;
    bool savedTemplate = false;
    bool labWorkbook = false;
    QString file;
    QHash<QString, QStringList> typed; // per bookmark of places(), the paragraphs typed there
    QStringList read;                  // the paragraphs LibreOffice reads, the empty ones left out
    QString pdf;                       // LibreOffice's export
};

class ChapterPlaces : public ::testing::Test {
protected:
    struct Shared {
        QTemporaryDir folder;
        QList<Report> reports;
    };
    static inline std::unique_ptr<Shared> shared;

    // Each report of a LibreOffice-saved template beside the shipped template's report of the same paper and lab
    // workbook.
    template <typename F>
    static void forEachSavedBesideShipped(F compare)
    {
        for (const Report& saved : shared->reports) {
            if (!saved.savedTemplate)
                continue;
            SCOPED_TRACE(saved.what.toStdString());
            for (const Report& shipped : shared->reports)
                if (!shipped.savedTemplate && shipped.paper == saved.paper && shipped.labWorkbook == saved.labWorkbook)
                    compare(saved, shipped);
        }
    }

    static void SetUpTestSuite()
    {
        shared = std::make_unique<Shared>();
        QTemporaryDir& folder = shared->folder;
        ASSERT_TRUE(folder.isValid());
        const QStringList saved = savedByOffice({reporttest::reportTemplate(false), reporttest::reportTemplate(true)});
        ASSERT_EQ(saved.size(), 2);
        const QString alltext =
            textfile::read(reporttest::examplesDir() + QStringLiteral("/example-project.txt")).value_or(QString());
        ASSERT_FALSE(alltext.isEmpty());
        QStringList files;
        for (const bool labWorkbook : {true, false}) {
            // The project beside its workbooks: the water analysis always, the lab results in one of the two runs.
            const QString projectFolder = folder.filePath(labWorkbook ? QStringLiteral("lab") : QStringLiteral("nolab"));
            ASSERT_TRUE(QDir().mkpath(projectFolder));
            QStringList workbooks = {QStringLiteral("example-project—水质分析成果.xls")};
            if (labWorkbook)
                workbooks << QStringLiteral("example-project—土工试验成果汇总表.xls");
            for (const QString& workbook : workbooks)
                ASSERT_TRUE(QFile::copy(reporttest::examplesDir() + u'/' + workbook, projectFolder + u'/' + workbook));
            const QString projectPath = projectFolder + QStringLiteral("/example-project.txt");
            for (const bool a3 : {false, true})
                for (const bool savedTemplate : {false, true}) {
                    Report r;
                    r.paper = a3 ? QStringLiteral("A3") : QStringLiteral("A4");
                    r.savedTemplate = savedTemplate;
                    r.labWorkbook = labWorkbook;
                    r.what = r.paper + (savedTemplate ? QStringLiteral(" saved by LibreOffice") : QStringLiteral(" shipped"))
                             + (labWorkbook ? QStringLiteral(", lab workbook") : QStringLiteral(", no lab workbook"));
                    dialogs::ScriptedDialogs dialogs;
                    reporttest::WrittenReport w(savedTemplate ? saved[a3 ? 1 : 0] : r.paper, alltext,
                                                report::reportchapters(), projectPath);
                    ASSERT_TRUE(w.finished) << r.what.toStdString();
                    // Without the workbook the user is told what the report lacks, and the run goes on.
                    EXPECT_EQ(dialogs.messages().filter(QStringLiteral("土工试验成果汇总表不存在！")).size(),
                              labWorkbook ? 0 : 1)
                        << r.what.toStdString();
                    for (const Place& place : places())
                        for (const QString& bookmark : place.bookmarks)
                            r.typed.insert(bookmark, paragraphsOf(w.document.bookmarkText(bookmark)));
                    r.file = folder.filePath(QStringLiteral("report%1.docx").arg(shared->reports.size()));
                    w.document.save(r.file);
                    files << r.file;
                    shared->reports << r;
                }
        }
        const QStringList texts = officeTexts(files);
        ASSERT_EQ(texts.size(), shared->reports.size());
        for (int k = 0; k < texts.size(); ++k)
            shared->reports[k].read = paragraphsOf(texts[k]);
        const OfficeConversion pdfs = convertWithOffice(files, QStringLiteral("pdf"));
        ASSERT_TRUE(pdfs.ok) << pdfs.error.toStdString();
        for (int k = 0; k < pdfs.outputs.size(); ++k)
            shared->reports[k].pdf = pdfs.outputs[k];
    }
    static void TearDownTestSuite() { shared.reset(); }

    // The paragraphs of the body: from the first chapter's heading (the last paragraph that is that heading alone;
    // the contents list it with its page) to the end.
    static QStringList body(const Report& r)
    {
        const qsizetype first = r.read.lastIndexOf(QStringLiteral("一、工程概况"));
        return first < 0 ? QStringList() : r.read.mid(first);
    }
};

TEST_F(ChapterPlaces, EachChaptersTextStandsInItsOwnParagraphsUnderItsHeading)
{
    ASSERT_EQ(shared->reports.size(), 8);
    for (const Report& r : shared->reports) {
        SCOPED_TRACE(r.what.toStdString());
        const QStringList read = body(r);
        ASSERT_FALSE(read.isEmpty());
        for (const Place& place : places()) {
            SCOPED_TRACE(place.heading.toStdString());
            QStringList typed;
            for (const QString& bookmark : place.bookmarks)
                typed += r.typed.value(bookmark);
            const qsizetype at = read.indexOf(QRegularExpression(place.heading));
            if (at < 0) {
                ADD_FAILURE() << "no paragraph is the heading alone";
                continue;
            }
            qsizetype next = at + 1;
            while (next < read.size() && !read[next].startsWith(place.next))
                ++next;
            const QStringList under = read.mid(at + 1, next - at - 1);
            EXPECT_TRUE(under.value(0).startsWith(place.begins)) << "under the heading: " << under.value(0).toStdString();
            EXPECT_EQ(under, typed);
        }
    }
}

// The paragraphs of a report from a template LibreOffice saved are those of the shipped template's report, whether
// the lab section stays or goes.
TEST_F(ChapterPlaces, ATemplateSavedByLibreOfficeGivesTheShippedTemplatesParagraphs)
{
    ASSERT_EQ(shared->reports.size(), 8);
    forEachSavedBesideShipped([](const Report& saved, const Report& shipped) {
        const QStringList want = body(shipped), got = body(saved);
        ASSERT_FALSE(want.isEmpty());
        qsizetype k = 0;
        while (k < want.size() && k < got.size() && want[k] == got[k])
            ++k;
        EXPECT_EQ(got.size(), want.size());
        if (k < want.size() || k < got.size())
            ADD_FAILURE() << "paragraph " << k << " of the body: shipped \"" << want.value(k).toStdString()
                          << "\", saved \"" << got.value(k).toStdString() << "\"";
    });
}

// As printed, each chapter's first line is indented as in the shipped template's report: a paragraph typed where
// LibreOffice wrote a section's end keeps the body text's first-line indent. The indent is measured against the
// line printed below it on the same page, so that a page or column breaking elsewhere changes nothing.
TEST_F(ChapterPlaces, EachChaptersFirstLineIsIndentedAsInTheShippedTemplatesReport)
{
    ASSERT_EQ(shared->reports.size(), 8);
    // Per place, how far the first line of the chapter's text stands in from the line below it; none when that
    // line is printed elsewhere. The pieces of a line (one per font) are joined in the order they are printed.
    const auto indents = [](const Report& r) {
        struct Line {
            int page;
            double top, left, right;
            QString text;
        };
        QList<Line> lines;
        for (const PdfText& piece : pdfTextPieces(r.pdf)) {
            if (!lines.isEmpty() && lines.last().page == piece.page && lines.last().top == piece.top
                && piece.left >= lines.last().right - 1 && piece.left <= lines.last().right + 12) {
                lines.last().text += piece.text;
                lines.last().right = piece.left + piece.width;
            } else {
                lines.append({piece.page, piece.top, piece.left, piece.left + piece.width, piece.text});
            }
        }
        QList<std::optional<double>> found;
        for (const Place& place : places()) {
            std::optional<double> indent;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                if (withoutSpaces(lines[i].text).startsWith(place.begins)) {
                    const Line& below = lines[i + 1];
                    if (below.page == lines[i].page && below.top > lines[i].top)
                        indent = lines[i].left - below.left;
                    break;
                }
            found << indent;
        }
        return found;
    };
    forEachSavedBesideShipped([&](const Report& saved, const Report& shipped) {
        const QList<std::optional<double>> want = indents(shipped), got = indents(saved);
        int compared = 0;
        for (qsizetype k = 0; k < places().size(); ++k) {
            if (!want[k] || !got[k])
                continue;
            EXPECT_NEAR(*got[k], *want[k], 1.0) << places()[k].begins.toStdString();
            ++compared;
        }
        // Most chapters begin with a line of two or more.
        EXPECT_GE(compared, 10);
    });
}

} // namespace

} // namespace chapterplacestest
