#include "report/reportdriver.h"

#include "labstats/labsection.h"
#include "labstats/workloadtable.h"
#include "platform/crlf.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "project/companionfiles.h"
#include "report/attachmentlist.h"
#include "report/fieldwork.h"
#include "report/overviewtexts.h"
#include "report/reportdate.h"

#include <QFileInfo>
#include <QHash>

namespace report {

using fieldlabels::Overview;

namespace {
// The bookmarks by what they hold, as the report templates name them.
namespace bm {
const QString coverName = QStringLiteral("封面工程名称");
const QString coverUnit = QStringLiteral("封面勘察单位");
const QString coverDate = QStringLiteral("封面提交报告日期");
const QString dutyName = QStringLiteral("责任页工程名称");
const QString dutyUnit = QStringLiteral("责任页勘察单位");
const QString dutyDate = QStringLiteral("责任页提交报告日期");
const QString description = QStringLiteral("一、工程概况、1工程概况");
const QString commission = QStringLiteral("一、工程概况、2承接任务的勘察单位");
const QString requirements = QStringLiteral("二、技术依据及工作方法、2技术要求");
const QString methods = QStringLiteral("二、技术依据及工作方法、3工作方法及概况");
const QString workload = QStringLiteral("二、技术依据及工作方法、4完成工作量");
const QString surveyMethods = QStringLiteral("二、技术依据及工作方法、5测量方法");
const QString survey = QStringLiteral("二、技术依据及工作方法、6测量成果表");
const QString terrain = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况1地形地貌");
const QString geology = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况2地质简况");
const QString layers = QStringLiteral("三、场地工程地质条件（二）岩土体的工程地质特征");
const QString evaluation = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
const QString lab = evaluation + QStringLiteral("1土工");
const QString labRows = evaluation + QStringLiteral("1土工分层号");
const QString sptNumber = evaluation + QStringLiteral("2标贯表号");
const QString sptRows = evaluation + QStringLiteral("2标贯分层号");
const QString spt = evaluation + QStringLiteral("2标贯");
const QString heavyNumber = evaluation + QStringLiteral("重2表号");
const QString heavyRows = evaluation + QStringLiteral("重2分层号");
const QString heavy = evaluation + QStringLiteral("重2");
const QString tests = evaluation + QStringLiteral("一");
const QString basis = evaluation + QStringLiteral("二");
const QString capacityNumber = evaluation + QStringLiteral("承载力取值表号");
const QString capacityRows = evaluation + QStringLiteral("承载力土层代号");
const QString stability = QStringLiteral("四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价");
const QString hydro = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价");
const QString groundwater = hydro + QStringLiteral("1水文地质条件");
const QString corrosivity = hydro + QStringLiteral("2腐蚀性评价表");
const QString stratum = QStringLiteral("五、基础持力层选择及基础型式建议1持力层选择");
const QString conclusion1 = QStringLiteral("六、结论和建议1、场地稳定性及适宜性");
const QString conclusion2 = QStringLiteral("六、结论和建议2场地地形地貌");
const QString conclusion3 = QStringLiteral("六、结论和建议3场地地质概况");
const QString conclusion4 = QStringLiteral("六、结论和建议4水文地质条件及评价");
const QString conclusion5 = QStringLiteral("六、结论和建议5持力层选择及基础型式建议");
const QString sptAppendix = QStringLiteral("附表2各土层标贯测试成果汇总表");
const QString sptAppendixRows = sptAppendix + QStringLiteral("分层号");
const QString heavyAppendix = QStringLiteral("附表3各土层重Ⅱ测试成果汇总表");
const QString heavyAppendixNumber = heavyAppendix + QStringLiteral("表号");
const QString heavyAppendixRows = heavyAppendix + QStringLiteral("分层号");
const QString contents = QStringLiteral("目录");
const QString attachments = QStringLiteral("附图目录");
} // namespace bm

QStringList corrosivityRowBookmarks()
{
    QStringList rows;
    for (const char* row : {"3、SO4等含量", "3、SO4腐蚀等级", "4、PH等含量", "5、PH腐蚀等级", "6、CI等含量",
                            "7、CI腐蚀等级", "8、CI加SO4含量", "9、CI加SO4腐蚀等级"})
        rows << bm::hydro + QString::fromUtf8(row);
    return rows;
}

bool above0(const QString& text)
{
    return runtime::val(text) > 0;
}

} // namespace

namespace {

workbook::ReadAhead beginworkbookreadings(const QString& projectPath)
{
    // The water analysis first: the workload table, the first chapter that needs a workbook, counts its sample.
    workbook::ReadAhead workbooks;
    beginwateranalysisreading(workbooks, projectPath);
    labstats::beginlabresultsreading(workbooks, projectPath);
    return workbooks;
}

} // namespace

ReportRun::ReportRun(office::WordDocument& document, const ReportInput& input, ReportState& state)
    : document(document), input(input), state(state), workbooks(beginworkbookreadings(input.projectPath)),
      project(project::ProjectDocument::fromComposedText(input.alltext)),
      sections(project.sectionList()), walk(project), chlist(walk.collectlayernumbers()), labels(input.layerlabelstyle)
{
}

QString ReportRun::overviewline(fieldlabels::Overview value) const
{
    return readoverviewline(project, value);
}

const QStringList& reportbookmarks()
{
    static const QStringList names = [] {
        QStringList n{bm::coverName, bm::coverUnit, bm::coverDate, bm::dutyName, bm::dutyUnit, bm::dutyDate,
                      bm::description, bm::commission, bm::requirements, bm::methods, bm::workload,
                      bm::surveyMethods, bm::survey, bm::terrain, bm::geology, bm::layers, bm::lab, bm::labRows,
                      bm::sptNumber, bm::sptRows, bm::spt, bm::heavyNumber, bm::heavyRows, bm::heavy, bm::tests,
                      bm::basis, bm::capacityNumber, bm::capacityRows, bm::stability, bm::groundwater,
                      bm::corrosivity};
        n << corrosivityRowBookmarks();
        n << QStringList{bm::stratum, bm::conclusion1, bm::conclusion2, bm::conclusion3, bm::conclusion4,
                         bm::conclusion5, bm::sptAppendixRows, bm::sptAppendix, bm::heavyAppendixNumber,
                         bm::heavyAppendixRows, bm::heavyAppendix, bm::contents, bm::attachments};
        return n;
    }();
    return names;
}

namespace {

const QStringList& sectionbookmarks()
{
    static const QStringList names{bm::lab, bm::spt, bm::heavy, bm::corrosivity, bm::sptAppendix, bm::heavyAppendix};
    return names;
}

QString sectionplace(const QString& caption, const QString& what)
{
    return QStringLiteral("从表题“%1”的第一个字之后起，到%2之后的下一段落开头止，包括表题和%2").arg(caption, what);
}

QString emptyparagraphunder(const QString& heading)
{
    return QStringLiteral("标题“%1”下的空段落").arg(heading);
}

QString firstdatacell(const QString& caption)
{
    return QStringLiteral("表格“%1”第一个空数据行的第一个单元格").arg(caption);
}

QString afterheader(const QString& caption)
{
    return QStringLiteral("表格“%1”表头最后一个单元格中文字之后").arg(caption);
}

QString tablenumber(const QString& caption, const QString& number)
{
    return QStringLiteral("表题“%1”开头的表号“%2”之上").arg(caption, number);
}

} // namespace

QString reportbookmarkplace(const QString& name)
{
    static const QHash<QString, QString> places = [] {
        const QString labCaption = QStringLiteral("表3  主要物理力学指标统计表");
        const QString sptCaption = QStringLiteral("表4  标准贯入试验成果统计表");
        const QString heavyCaption = QStringLiteral("表5  重型圆锥动力触探试验成果统计表");
        const QString capacityCaption = QStringLiteral("表6  各岩土层承载力特征值及设计参数建议值表");
        const QString corrosivityCaption = QStringLiteral("地下水腐蚀性评价表");
        const QString sptAppendixCaption = QStringLiteral("附表1  各土层标贯测试成果汇总表");
        const QString heavyAppendixCaption = QStringLiteral("附表2  各土层重Ⅱ测试成果汇总表");
        QHash<QString, QString> p{
            {bm::coverName, QStringLiteral("封面上“岩土工程勘察报告”之上工程名称的段落")},
            {bm::coverUnit, QStringLiteral("封面下部勘察单位的段落")},
            {bm::coverDate, QStringLiteral("封面下部勘察单位之下提交报告日期的段落")},
            {bm::dutyName, QStringLiteral("责任页上“岩土工程勘察报告”之上工程名称的段落")},
            {bm::dutyUnit, QStringLiteral("责任页签名表之下勘察单位的段落")},
            {bm::dutyDate, QStringLiteral("责任页勘察单位之下提交报告日期的段落")},
            {bm::contents, QStringLiteral("“目    录”之下的空段落")},
            {bm::attachments, firstdatacell(QStringLiteral("附图表目录"))},
            {bm::description, emptyparagraphunder(QStringLiteral("1、拟建工程概况"))},
            {bm::commission, QStringLiteral("标题“2、勘察任务来源及目的”下的第一段")},
            {bm::requirements, emptyparagraphunder(QStringLiteral("2、技术要求"))},
            {bm::methods, emptyparagraphunder(QStringLiteral("3、工作方法及概况"))},
            {bm::workload, firstdatacell(QStringLiteral("表1  完成工作量一览表"))},
            {bm::surveyMethods, emptyparagraphunder(QStringLiteral("5、测量方法"))},
            {bm::survey, firstdatacell(QStringLiteral("表2  勘探点测量成果表"))},
            {bm::terrain, emptyparagraphunder(QStringLiteral("1、地形地貌"))},
            {bm::geology, emptyparagraphunder(QStringLiteral("2、地质简况"))},
            {bm::layers, emptyparagraphunder(QStringLiteral("（二）岩土体的工程地质特征"))},
            {bm::tests, QStringLiteral("标题“1、岩土测试成果统计”下统计方法一段之后的空段落")},
            {bm::lab, sectionplace(labCaption, QStringLiteral("其下的表格"))},
            {bm::labRows, afterheader(labCaption)},
            {bm::sptNumber, tablenumber(sptCaption, QStringLiteral("表4"))},
            {bm::sptRows, afterheader(sptCaption)},
            {bm::spt, sectionplace(sptCaption, QStringLiteral("其下的表格"))},
            {bm::heavyNumber, tablenumber(heavyCaption, QStringLiteral("表5"))},
            {bm::heavyRows, afterheader(heavyCaption)},
            {bm::heavy, sectionplace(heavyCaption, QStringLiteral("其下的表格"))},
            {bm::basis, emptyparagraphunder(QStringLiteral("2、岩土层工程地质性能评价"))},
            {bm::capacityNumber, tablenumber(capacityCaption, QStringLiteral("表6"))},
            {bm::capacityRows, firstdatacell(capacityCaption)},
            {bm::stability, emptyparagraphunder(QStringLiteral("（二）场地适宜性及稳定性评价"))},
            {bm::groundwater, emptyparagraphunder(QStringLiteral("（三）场地水文地质条件及评价"))},
            {bm::corrosivity, sectionplace(corrosivityCaption, QStringLiteral("其下的表格及表下的注"))},
            {bm::stratum, QStringLiteral("标题“五、基础持力层选择及基础型式建议”下的第一段（空段落）")},
            {bm::sptAppendix, sectionplace(sptAppendixCaption, QStringLiteral("其下的表格"))},
            {bm::sptAppendixRows, afterheader(sptAppendixCaption)},
            {bm::heavyAppendixNumber, tablenumber(heavyAppendixCaption, QStringLiteral("附表2"))},
            {bm::heavyAppendixRows, afterheader(heavyAppendixCaption)},
            {bm::heavyAppendix, sectionplace(heavyAppendixCaption, QStringLiteral("其下的表格"))},
        };
        const QStringList conclusions{bm::conclusion1, bm::conclusion2, bm::conclusion3, bm::conclusion4,
                                      bm::conclusion5};
        for (int k = 0; k < conclusions.size(); ++k)
            p.insert(conclusions[k],
                     QStringLiteral("标题“六、结论和建议”下第%1段（“根据本次勘察成果……”之后第%2个空段落）")
                         .arg(k + 2)
                         .arg(k + 1));
        // The corrosivity table's cells: the 含量 and 腐蚀等级 rows under each of its four headings, third column.
        const QStringList rows = corrosivityRowBookmarks();
        for (int k = 0; k < rows.size(); ++k)
            p.insert(rows[k], QStringLiteral("表格“%1”第%2行第3列的单元格（%3行）")
                                  .arg(corrosivityCaption)
                                  .arg(k / 2 * 3 + k % 2 + 2)
                                  .arg(k % 2 == 0 ? QStringLiteral("含量") : QStringLiteral("腐蚀等级")));
        return p;
    }();
    return places.value(name);
}

QStringList missingreportbookmarks(const office::WordDocument& document)
{
    QStringList missing;
    for (const QString& name : reportbookmarks())
        if (!document.hasBookmark(name))
            missing << QStringLiteral("“%1”，应在%2").arg(name, reportbookmarkplace(name));
    return missing;
}

namespace {

// The tables typed row by row: their bookmarks, whether the typing begins in the row after the bookmark's (one that
// ends the header) or in its own, and the header words of the values each row takes, left to right, as the shipped
// templates head them.
struct RowTypedTable {
    QString bookmark;
    bool nextRow;
    QStringList columns;
};

const std::vector<RowTypedTable>& rowtypedtables()
{
    static const QStringList statistics{QStringLiteral("岩土层名称及代号"), QStringLiteral("统计个数"), QStringLiteral("范围值"),
                                        QStringLiteral("平均值"),           QStringLiteral("标准差"),   QStringLiteral("变异系数"),
                                        QStringLiteral("修正系数"),         QStringLiteral("标准值"),   QStringLiteral("承载力特征值")};
    static const QStringList appendix{QStringLiteral("层号"),     QStringLiteral("岩土名称"),     QStringLiteral("孔号"),
                                      QStringLiteral("试验深度（m）"), QStringLiteral("实测击数"), QStringLiteral("杆长（m）"),
                                      QStringLiteral("修正后击数"), QStringLiteral("承载力特征值")};
    static const std::vector<RowTypedTable> rows = {
        {bm::workload, false,
         {QStringLiteral("技术孔"), QStringLiteral("鉴别孔"), QStringLiteral("钻探进尺"), QStringLiteral("原状样"),
          QStringLiteral("扰动样"), QStringLiteral("岩样"), QStringLiteral("水样"), QStringLiteral("标准贯入"),
          QStringLiteral("重型动力触探")}},
        {bm::survey, false, {QStringLiteral("孔号"), QStringLiteral("X（m）"), QStringLiteral("Y（m）"), QStringLiteral("孔口高程（m）")}},
        {bm::labRows, true,
         {QStringLiteral("岩土层名称及代号"), QStringLiteral("统计项目"), QStringLiteral("含水量"), QStringLiteral("孔隙比"),
          QStringLiteral("液限"), QStringLiteral("塑限"), QStringLiteral("塑性指数"), QStringLiteral("液性指数"),
          QStringLiteral("压缩系数"), QStringLiteral("压缩模量"), QStringLiteral("黏聚力"), QStringLiteral("内摩擦角"),
          QStringLiteral("承载力特征值")}},
        {bm::sptRows, true, statistics},
        {bm::heavyRows, true, statistics},
        {bm::capacityRows, false,
         {QStringLiteral("岩土层名称及代号"), QStringLiteral("按土工试验"), QStringLiteral("按原位测试"), QStringLiteral("建议值"),
          QStringLiteral("压缩模量"), QStringLiteral("黏聚力"), QStringLiteral("内摩擦角"), QStringLiteral("桩的极限侧阻力标准值"),
          QStringLiteral("桩的极限端阻力标准值")}},
        {bm::sptAppendixRows, true, appendix},
        {bm::heavyAppendixRows, true, appendix},
        {bm::attachments, false, {QStringLiteral("序号"), QStringLiteral("图表名称"), QStringLiteral("图表编号"), QStringLiteral("张数")}},
    };
    return rows;
}

} // namespace

QStringList reporttemplatefaults(const office::WordDocument& document)
{
    const auto& rows = rowtypedtables();
    QStringList faults;
    // A section the report deletes without its data must take in its table: a word processor that emptied the
    // bookmark would leave the empty table in the report.
    for (const QString& name : sectionbookmarks())
        if (document.hasBookmark(name) && !document.bookmarksSectionWithTable(name))
            faults << QStringLiteral("书签“%1”未包括表格，应%2").arg(name, reportbookmarkplace(name));
    for (const RowTypedTable& table : rows)
        if (document.hasBookmark(table.bookmark))
            if (const QString fault = document.rowTypingFault(table.bookmark, table.nextRow, table.columns); !fault.isEmpty())
                faults << fault;
    faults << document.captionFieldFaults();
    return faults;
}

QString withparagraphbreaks(const QString& text)
{
    QString typed = text;
    return typed.replace(QStringLiteral("//"), crlf);
}

bool writereport(ReportRun& run, const ReportChapters& chapters)
{
    office::WordDocument& doc = run.document;
    ReportState& state = run.state;
    state.reset();

    const auto at = [&doc](const QString& bookmark) { doc.goToBookmark(bookmark); };
    const auto type = [&doc](const QString& text) { doc.typeText(text); };
    const auto typeValue = [&doc](const QString& text) { doc.typeText(withparagraphbreaks(text)); };
    const auto overview = [&run](Overview value) { return run.overviewline(value); };
    // A value the report's own sentences follow or that ends a paragraph: never run into the next words.
    const auto ended = [&run](Overview value, QChar mark = u'。') { return endedvalue(run.overviewline(value), mark); };

    // The rows above each typed row (a header, a units row under it) head the table on every page and continuation.
    for (const RowTypedTable& table : rowtypedtables())
        if (doc.hasBookmark(table.bookmark))
            doc.repeatRowsAboveTyped(table.bookmark, table.nextRow, table.columns);

    // Cover and responsibility page.
    const QString projectName = overview(Overview::ProjectName);
    const QString unit = overview(Overview::SurveyUnit);
    const QString date = reportDateText(run.input.date);
    at(bm::coverName), type(projectName);
    at(bm::coverUnit), type(unit);
    at(bm::coverDate), type(date);
    at(bm::dutyName), type(projectName);
    at(bm::dutyUnit), type(unit);
    at(bm::dutyDate), type(date);

    // Chapter 一.
    at(bm::description), typeValue(ended(Overview::Description));
    at(bm::commission);
    type(QStringLiteral("受") + overview(Overview::Client) + QStringLiteral("的委托，") + unit + QStringLiteral("承担了") + projectName
         + QStringLiteral("的工程地质勘察任务。"));

    // Chapter 二.
    at(bm::requirements), typeValue(ended(Overview::Requirements));
    at(bm::methods);
    // The counts of the sentence and of the workload table: one summary for both.
    labstats::WorkloadSummary counts = labstats::collectworkloadsummary(run.walk);
    {
        const QStringList items = counts.items();
        QString holes = items[7];
        if (runtime::isNumeric(items[6]) && runtime::isNumeric(items[7]))
            holes = QString::number(counts.typeOneBoreholes + counts.otherBoreholes);
        else if (runtime::isNumeric(items[6]))
            holes = items[6];
        state.boreholecount = counts.typeOneBoreholes + counts.otherBoreholes;
        type(QStringLiteral("接受任务后，") + unit + QStringLiteral("立即组织人员设备")
             + buildfieldworkperiodtext(fieldworkperiod(run.walk)));
        typeValue(ended(Overview::WorkMethods, u'，'));
        type(QStringLiteral("共施工钻孔") + holes + QStringLiteral("个，") + QStringLiteral("完成实物工作如下表："));
    }
    at(bm::surveyMethods), typeValue(ended(Overview::SurveyMethods)), type(QStringLiteral("工程测量成果如下表："));
    at(bm::survey), writesurveyresultstable(doc, run.walk);

    // Chapter 三.
    at(bm::terrain), typeValue(ended(Overview::Terrain));
    if (chapters.buildterraintext)
        type(chapters.buildterraintext(run));
    at(bm::geology), typeValue(ended(Overview::Geology));
    if (chapters.buildstratalisttext)
        type(chapters.buildstratalisttext(run));
    at(bm::layers);
    if (chapters.writelayerfeatures) {
        QString features = chapters.writelayerfeatures(run);
        if (features.size() > 2)
            features.chop(2); // the final paragraph break
        type(features);
    }

    // The workload table, whose water samples come from the water analysis workbook: typed after the chapters that
    // need no workbook, while its reader, begun as the run began, reads.
    if (chapters.countwatersamples)
        counts.waterSamples = chapters.countwatersamples(run);
    at(bm::workload), writereportworkloadtable(doc, counts, state);

    // The lab section and the in-situ statistics, which the rest of chapter 四 reads.
    if (chapters.writelabsection)
        chapters.writelabsection(run);
    // The lab clause and its table number follow the lab table actually written: a section left standing without
    // undisturbed samples would keep its 表3 beside an SPT table numbered 表3 as well.
    // Without lab results the section goes, whoever wrote it.
    if (state.labresultsmark && !above0(state.undisturbedcount))
        state.labresultsmark = false;
    if (!state.labresultsmark && doc.hasBookmark(bm::lab)) {
        doc.deleteBookmarkedSection(bm::lab);
    }
    for (const Penetration kind : {Penetration::Spt, Penetration::HeavyDpt}) {
        if (chapters.computepenetrationstatistics)
            chapters.computepenetrationstatistics(run, kind);
        if (state.reportabort) {
            state.reportabort = false;
            return false;
        }
    }

    const bool lab = state.labresultsmark;
    const bool withSpt = !state.sptsummary.isEmpty();
    const bool withHeavy = !state.heavydptsummary.isEmpty();

    // Chapter 四: the optional tables take their numbers in document order from 表3.
    int n = 3;
    QString sentence;
    if (lab) {
        const int labRow = attachmentnumber(
            attachmentrows(
                run.project,
                QFileInfo(project::companionpath(run.input.projectPath, project::labResultsSuffix())).isFile(), false),
            QStringLiteral("土工试验成果汇总表"));
        sentence = QStringLiteral("本次勘察共取原状样") + state.undisturbedcount + QStringLiteral("个，");
        if (above0(state.disturbedcount))
            sentence += QStringLiteral("扰动样") + state.disturbedcount + QStringLiteral("个，");
        sentence += QStringLiteral("分析成果见附图表%1《土工试验成果汇总表》，统计成果见下表3").arg(labRow);
        n = 4;
    } else {
        at(bm::sptNumber), type(QStringLiteral("表3"));
    }
    if (withSpt) {
        at(bm::sptRows);
        if (chapters.writepenetrationstatisticsrows)
            chapters.writepenetrationstatisticsrows(run, Penetration::Spt);
        if (lab)
            sentence += QStringLiteral("；共做标贯测试") + state.sptcount
                        + QStringLiteral("次，标贯成果汇总表见附表1，统计成果见下表4");
        else
            sentence = QStringLiteral("本次勘察共做标贯测试") + state.sptcount
                       + QStringLiteral("次，标贯成果汇总表见附表1，统计成果见下表3");
        ++n;
    } else {
        doc.deleteBookmarkedSection(bm::spt);
    }
    if (n != 5)
        at(bm::heavyNumber), type(QStringLiteral("表%1").arg(n));
    if (withHeavy) {
        at(bm::heavyRows);
        if (chapters.writepenetrationstatisticsrows)
            chapters.writepenetrationstatisticsrows(run, Penetration::HeavyDpt);
        const QString heavyWork = state.heavydptcount;
        if (!lab && !withSpt)
            sentence = QStringLiteral("本次勘察共做重Ⅱ测试") + heavyWork
                       + QStringLiteral("m，重Ⅱ成果汇总表见附表1，统计成果见下表3");
        else
            sentence += QStringLiteral("；共做重Ⅱ测试") + heavyWork
                        + QStringLiteral("m，重Ⅱ成果汇总表见附表%1，统计成果见下表%2").arg(withSpt ? 2 : 1).arg(n);
        ++n;
    } else {
        doc.deleteBookmarkedSection(bm::heavy);
    }
    // Without lab results and penetration tests there is nothing to introduce: no lone "：".
    if (!sentence.isEmpty())
        at(bm::tests), type(sentence + QStringLiteral("："));

    at(bm::basis);
    {
        QString b = lab ? QStringLiteral("根据本次钻探及土工试验") : QStringLiteral("根据本次钻探及");
        if (withSpt)
            b += lab ? QStringLiteral("、标贯测试成果") : QStringLiteral("标贯测试成果");
        if (withHeavy)
            b += !lab && !withSpt ? QStringLiteral("重Ⅱ测试成果") : QStringLiteral("、重Ⅱ测试成果");
        if (!lab && !withSpt && !withHeavy)
            b = QStringLiteral("根据本次钻探结果");
        b += QStringLiteral("，各岩土层承载力特征值取值见表%1，工程地质性能评价如下：").arg(n);
        type(b);
        doc.typeParagraph();
        QStringList labelLines;
        for (const LayerSummary& layer : state.layersummaries)
            labelLines << layer.labelLine;
        type(labelLines.join(crlf));
    }
    run.bearingtablenumber = n;
    if (n != 6)
        at(bm::capacityNumber), type(QStringLiteral("表%1").arg(n));
    at(bm::capacityRows);
    if (chapters.writebearingcapacityrows)
        chapters.writebearingcapacityrows(run);

    at(bm::stability), typeValue(ended(Overview::Stability));
    const QString groundwater = buildgroundwatertext(run.project);
    at(bm::groundwater), typeValue(groundwater);
    if (chapters.evaluatewatercorrosivity)
        chapters.evaluatewatercorrosivity(run);

    // Chapter 五 and the conclusions.
    const QString foundation = overview(Overview::FoundationType);
    const BearingStratumText stratum =
        buildbearingstratumtext(overview(Overview::BearingStratum), foundation, run.chlist, state.layersummaries);
    state.bearingstratum = stratum.bearingstratum;
    at(bm::stratum), typeValue(stratum.paragraph);
    at(bm::conclusion1), typeValue(QStringLiteral("1、") + ended(Overview::Stability));
    at(bm::conclusion2), typeValue(QStringLiteral("2、") + ended(Overview::Terrain));
    at(bm::conclusion3), typeValue(QStringLiteral("3、") + ended(Overview::Geology));
    at(bm::conclusion4);
    typeValue(QStringLiteral("4、") + groundwater + (state.corrosiontext.isEmpty() ? QString() : crlf + state.corrosiontext));
    at(bm::conclusion5);
    if (!state.bearingstratum.isEmpty())
        typeValue(QStringLiteral("5、") + QStringLiteral("基础持力层建议选择") + state.bearingstratum + QStringLiteral("，")
                  + QStringLiteral("基础型式建议采用") + endedvalue(foundation));
    else
        typeValue(QStringLiteral("5、") + stratum.paragraph);

    // The appendix tables.
    at(bm::sptAppendixRows);
    if (chapters.fillpenetrationappendixtable)
        chapters.fillpenetrationappendixtable(run, Penetration::Spt);
    if (!withSpt)
        at(bm::heavyAppendixNumber), type(QStringLiteral("附表1"));
    at(bm::heavyAppendixRows);
    if (chapters.fillpenetrationappendixtable)
        chapters.fillpenetrationappendixtable(run, Penetration::HeavyDpt);

    at(bm::contents);
    doc.insertTableOfContents();
    at(bm::attachments);
    if (chapters.writeattachmentlist)
        chapters.writeattachmentlist(run);
    doc.goToStart();
    return true;
}

} // namespace report
