/*
 * Reads the water analysis sheet into a value and a class code per item, grades each criterion
 * against limits chosen by its class code, adds the Cl⁻ + SO4²⁻ sum graded by pH, and joins the
 * grades into a one-sentence conclusion. readwateranalysis finds the companion workbook and reads
 * it either directly or from the read that beginwateranalysisreading started. It keeps a message
 * when the sheet cannot be read or nothing can be graded. evaluatewatercorrosivity then either
 * deletes the bookmarked table or types the sentence and fills the table row by row at its
 * bookmarks.
 */
#include "report/watercorrosivity.h"

#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "platform/workbook.h"
#include "project/companionfiles.h"

#include <QFileInfo>
#include <QStringList>

namespace report {

namespace {

const QString noResult = QStringLiteral("—");
// Every table bookmark is this prefix followed by a short suffix, and goToBookmark looks up the
// joined name exactly as written.
const QString bookmarkPrefix = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价");

QString bookmark(const char16_t* name)
{
    return bookmarkPrefix + QString::fromUtf16(name);
}

// Limits a / b / c of an environment-class criterion: below a slight, from a weak, from b medium, above c strong.
struct Limits {
    float a, b, c;
};

// Class code 1 picks the first row and 2 the second; any other code, including 0 for an empty
// cell, picks the third. An item without its own case gets the mineralisation row. Example:
// sulphate 600 under class 2 gives {500, 1500, 3000}, which byEnvironment grades weak.
Limits environmentLimits(int item, int classCode)
{
    const int k = classCode == 1 ? 0 : classCode == 2 ? 1 : 2;
    switch (item) {
    case water::sulphate: {
        static const Limits l[] = {{250, 500, 1500}, {500, 1500, 3000}, {1500, 3000, 6000}};
        return l[k];
    }
    case water::magnesium: {
        static const Limits l[] = {{1000, 2000, 3000}, {2000, 3000, 4000}, {3000, 4000, 5000}};
        return l[k];
    }
    case water::ammonium: {
        static const Limits l[] = {{100, 500, 800}, {500, 800, 1000}, {800, 1000, 1500}};
        return l[k];
    }
    case water::hydroxide: {
        static const Limits l[] = {{35000, 43000, 57000}, {43000, 57000, 70000}, {57000, 70000, 100000}};
        return l[k];
    }
    default: { // total mineralisation
        static const Limits l[] = {{10000, 20000, 50000}, {20000, 50000, 60000}, {50000, 60000, 70000}};
        return l[k];
    }
    }
}

// a and b are exclusive bounds and c is inclusive. Example: mineralisation 50000 under class 1
// (limits 10000, 20000, 50000) is not below a or b but equals c, so it is graded medium; 50001
// would be strong.
CorrosionGrade byEnvironment(float x, Limits l)
{
    if (x < l.a)
        return CorrosionGrade::Slight;
    if (x < l.b)
        return CorrosionGrade::Weak;
    if (x <= l.c)
        return CorrosionGrade::Medium;
    return CorrosionGrade::Strong;
}

// A lower pH is more corrosive, and code 5 raises every bound. Example: pH 6.0 is weak under code
// 5 (not above 6.5, at least 5.0) but slight under any other code (above 5.0).
CorrosionGrade byPH(float x, int classCode)
{
    const bool permeable = classCode == 5;
    if (x > (permeable ? 6.5f : 5.0f))
        return CorrosionGrade::Slight;
    if (x >= (permeable ? 5.0f : 4.0f))
        return CorrosionGrade::Weak;
    if (x >= (permeable ? 4.0f : 3.5f))
        return CorrosionGrade::Medium;
    return CorrosionGrade::Strong;
}

// Example: 45 is medium under code 5 (above 30, at most 60) but weak under any other code (at
// least 30, below 60).
CorrosionGrade byCarbonDioxide(float x, int classCode)
{
    if (classCode == 5) {
        if (x < 15)
            return CorrosionGrade::Slight;
        if (x <= 30)
            return CorrosionGrade::Weak;
        if (x <= 60)
            return CorrosionGrade::Medium;
        return CorrosionGrade::Strong;
    }
    // Weakly permeable ground: the limits end at "中".
    if (x < 30)
        return CorrosionGrade::Slight;
    if (x < 60)
        return CorrosionGrade::Weak;
    return CorrosionGrade::Medium;
}

// Bicarbonate takes no class code, and its grades stop at medium; exactly 1.0 and exactly 0.5 are
// both weak.
CorrosionGrade byBicarbonate(float x)
{
    if (x > 1.0f)
        return CorrosionGrade::Slight;
    if (x >= 0.5f)
        return CorrosionGrade::Weak;
    return CorrosionGrade::Medium;
}

// Code 7 gives only slight or weak, split at 5000 inclusive. Any other code gives four grades; for
// example, 300 is weak.
CorrosionGrade byChloride(float x, int classCode)
{
    if (classCode == 7)
        return x <= 5000 ? CorrosionGrade::Slight : CorrosionGrade::Weak;
    if (x < 100)
        return CorrosionGrade::Slight;
    if (x < 500)
        return CorrosionGrade::Weak;
    if (x <= 5000)
        return CorrosionGrade::Medium;
    return CorrosionGrade::Strong;
}

// Only the eight concrete criteria count here, while chloride goes to the steel-in-concrete
// phrase. The worst grade present decides the phrase, and an empty result leaves the concrete
// phrase out of the conclusion.
QString concretePhrase(const CorrosivityEvaluation& e)
{
    int strong = 0;
    bool medium = false;
    bool weak = false;
    bool any = false;
    for (int item : {water::pH, water::carbonDioxide, water::bicarbonate, water::magnesium, water::sulphate,
                     water::mineralisation, water::hydroxide, water::ammonium}) {
        const std::optional<CorrosionGrade> g = e.grades[item];
        if (!g)
            continue;
        any = true;
        strong += *g == CorrosionGrade::Strong;
        medium = medium || *g == CorrosionGrade::Medium;
        weak = weak || *g == CorrosionGrade::Weak;
    }
    if (!any)
        return {};
    // The cited code knows four grades; one criterion graded strong makes the water strongly corrosive, however
    // many more are.
    if (strong >= 1)
        return QStringLiteral("地下水对混凝土结构具强腐蚀性");
    if (medium)
        return QStringLiteral("地下水对混凝土结构具中等腐蚀性");
    if (weak)
        return QStringLiteral("地下水对混凝土结构具弱腐蚀性");
    return QStringLiteral("地下水对混凝土结构具微腐蚀性");
}

QString gradePhrase(const QString& subject, CorrosionGrade g)
{
    switch (g) {
    case CorrosionGrade::Slight: return subject + QStringLiteral("具微腐蚀性");
    case CorrosionGrade::Weak: return subject + QStringLiteral("具弱腐蚀性");
    case CorrosionGrade::Medium: return subject + QStringLiteral("具中等腐蚀性");
    case CorrosionGrade::Strong: return subject + QStringLiteral("具强腐蚀性");
    }
    return {};
}

QString valueText(const std::optional<float>& value)
{
    return value ? runtime::generalText(*value) : noResult;
}

QString gradeText(const std::optional<CorrosionGrade>& grade)
{
    return grade ? gradeWord(*grade) : noResult;
}

// Goes to a row's bookmark and types its cells from there to the right.
void typeRow(office::WordDocument& document, const QString& name, const QStringList& cells)
{
    document.goToBookmark(name);
    for (qsizetype k = 0; k < cells.size(); ++k) {
        if (k > 0)
            document.nextCell();
        document.typeText(cells[k]);
    }
}

void deleteTable(office::WordDocument& document)
{
    document.deleteBookmarkedSection(corrosivityTableBookmark());
}

} // namespace

// Used by gradeText for the grade cells of the table.
QString gradeWord(CorrosionGrade grade)
{
    switch (grade) {
    case CorrosionGrade::Slight: return QStringLiteral("微");
    case CorrosionGrade::Weak: return QStringLiteral("弱");
    case CorrosionGrade::Medium: return QStringLiteral("中");
    case CorrosionGrade::Strong: return QStringLiteral("强");
    }
    return {};
}

// The scan only checks that a digit comes after optional spaces, one sign and one point;
// runtime::val then converts the whole text. " -.5" passes, while "." and "/" give nothing.
std::optional<float> waterCellValue(const QString& text)
{
    // A value is what the cell begins with; a cell holding only words ("未检出", "/") gives none.
    QStringView t(text);
    qsizetype i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i < t.size() && t[i] == u'.')
        ++i;
    if (i >= t.size() || !(t[i] >= u'0' && t[i] <= u'9'))
        return std::nullopt;
    return static_cast<float>(runtime::val(text));
}

// Falls back to 0 (other) when runtime::toInteger gives no integer.
int waterClassCode(const QString& text)
{
    const std::optional<float> value = waterCellValue(text);
    if (!value)
        return 0;
    return runtime::toInteger(static_cast<double>(*value)).value_or(0);
}

// Item k is read from row k + 1: its value from column 2 and its class from column 3. All 15 items
// are read, including those no criterion grades, and index 0 stays empty.
WaterAnalysis readWaterAnalysis(const std::function<QString(int row, int column)>& cell)
{
    WaterAnalysis analysis;
    for (int item = 1; item <= waterItemCount; ++item) {
        analysis.values[item] = waterCellValue(cell(item + 1, 2));
        analysis.classes[item] = waterClassCode(cell(item + 1, 3));
    }
    return analysis;
}

// Items 2, 5, 9, 13, 14 and 15 fall to the default case, so their values are kept but never
// graded.
std::optional<CorrosionGrade> gradeWaterItem(int item, float value, int classCode)
{
    switch (item) {
    case water::pH: return byPH(value, classCode);
    case water::carbonDioxide: return byCarbonDioxide(value, classCode);
    case water::bicarbonate: return byBicarbonate(value);
    case water::magnesium:
    case water::sulphate:
    case water::mineralisation:
    case water::hydroxide:
    case water::ammonium: return byEnvironment(value, environmentLimits(item, classCode));
    case water::chloride: return byChloride(value, classCode);
    default: return std::nullopt;
    }
}

// Between pH 3 and 11 inclusive the sum decides: below 500 is weak, otherwise medium. Outside that
// range the sum plays no part: above 11 is slight and below 3 is strong. Example: a sum of 620 at
// pH 7.2 is medium.
CorrosionGrade gradeChlorideAndSulphate(float sum, float pH)
{
    if (pH >= 3 && pH <= 11)
        return sum < 500 ? CorrosionGrade::Weak : CorrosionGrade::Medium;
    return pH > 11 ? CorrosionGrade::Slight : CorrosionGrade::Strong;
}

// The sum needs both the chloride and the sulphate value, and its grade also needs a pH value. The
// conclusion's phrases come in a fixed order: concrete, then steel in reinforced concrete, then
// steel structures.
CorrosivityEvaluation evaluatecorrosivity(const WaterAnalysis& analysis)
{
    CorrosivityEvaluation e;
    e.analysis = analysis;
    for (int item = 1; item <= waterItemCount; ++item)
        if (analysis.values[item])
            e.grades[item] = gradeWaterItem(item, *analysis.values[item], analysis.classes[item]);
    const auto& v = analysis.values;
    if (v[water::chloride] && v[water::sulphate])
        e.chlorideAndSulphate = *v[water::chloride] + *v[water::sulphate];
    if (e.chlorideAndSulphate && v[water::pH])
        e.grades[water::chlorideAndSulphate] = gradeChlorideAndSulphate(*e.chlorideAndSulphate, *v[water::pH]);

    QStringList phrases;
    const QString concrete = concretePhrase(e);
    if (!concrete.isEmpty())
        phrases << concrete;
    if (const auto g = e.grades[water::chloride])
        phrases << gradePhrase(QStringLiteral("对钢筋混凝土结构中的钢筋"), *g);
    if (const auto g = e.grades[water::chlorideAndSulphate])
        phrases << gradePhrase(QStringLiteral("对钢结构"), *g);
    // The conclusion stays empty here, so graded() is false and callers treat the water as not
    // evaluated.
    if (phrases.isEmpty())
        return e;
    // Whatever phrase comes first names the groundwater.
    if (!phrases.first().startsWith(QStringLiteral("地下水")))
        phrases.first().prepend(QStringLiteral("地下水"));
    // Example: concrete weak and chloride slight give "地下水对混凝土结构具弱腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性。". Without
    // a concrete phrase, "地下水" is put in front of the chloride phrase instead.
    e.conclusion = phrases.join(QStringLiteral("，")) + QStringLiteral("。");
    return e;
}

// The text begins with a line break, so the sentence starts on a new line after the text already
// at the selection. The conclusion brings its own closing "。".
QString corrosivitySentence(int tableNumber, const QString& conclusion)
{
    return QStringLiteral("\r\n本次勘察取水样一件，水质分析报告见附表，根据场地环境类别，地下水腐蚀性评价见下表")
           + QString::number(tableNumber) + QStringLiteral("，根据该表综合评价：") + conclusion;
}

QString corrosivityTableBookmark()
{
    return bookmark(u"2腐蚀性评价表");
}

// Each row first goes to its own bookmark, so the rows do not depend on where the previous row
// left the selection. The caption is typed first, two lines above the sulphate row's bookmark.
void fillcorrosivitytable(office::WordDocument& document, const CorrosivityEvaluation& evaluation, int tableNumber)
{
    const auto& v = evaluation.analysis.values;
    const auto& g = evaluation.grades;
    using namespace water;

    // The caption stands right above the table: two lines up from the first row of values.
    document.goToBookmark(bookmark(u"3、SO4等含量"));
    document.moveUp(2);
    document.typeText(QStringLiteral("表%1  ").arg(tableNumber));

    typeRow(document, bookmark(u"3、SO4等含量"),
            {valueText(v[sulphate]), valueText(v[magnesium]), valueText(v[ammonium]), valueText(v[hydroxide]),
             valueText(v[mineralisation])});
    typeRow(document, bookmark(u"3、SO4腐蚀等级"),
            {gradeText(g[sulphate]), gradeText(g[magnesium]), gradeText(g[ammonium]), gradeText(g[hydroxide]),
             gradeText(g[mineralisation])});
    typeRow(document, bookmark(u"4、PH等含量"),
            {valueText(v[pH]), valueText(v[carbonDioxide]), valueText(v[bicarbonate])});
    typeRow(document, bookmark(u"5、PH腐蚀等级"),
            {gradeText(g[pH]), gradeText(g[carbonDioxide]), gradeText(g[bicarbonate])});
    typeRow(document, bookmark(u"6、CI等含量"), {valueText(v[chloride])});
    typeRow(document, bookmark(u"7、CI腐蚀等级"), {gradeText(g[chloride])});
    typeRow(document, bookmark(u"8、CI加SO4含量"), {valueText(evaluation.chlorideAndSulphate)});
    typeRow(document, bookmark(u"9、CI加SO4腐蚀等级"), {gradeText(g[chlorideAndSulphate])});
}

namespace {

// beginwateranalysisreading and readwateranalysis both pass this name, so the read started ahead
// and the one taken later name the same sheet.
const QString waterAnalysisSheet = QStringLiteral("水质分析成果");

} // namespace

// Does nothing when no companion workbook exists; readwateranalysis then takes its no-workbook
// branch without consulting the read-ahead.
void beginwateranalysisreading(workbook::ReadAhead& workbooks, const QString& projectPath)
{
    if (const QString path = project::existingcompanionpath(projectPath, project::waterAnalysisSuffix());
        !path.isEmpty())
        workbooks.begin(path, waterAnalysisSheet);
}

// A missing workbook gives an empty reading, with missingWorkbook set only when groundwater was
// met. An unreadable sheet gives only a message. A sheet that was read gives an evaluation, which
// is kept even when ungraded, together with a message.
WaterReading readwateranalysis(const QString& projectPath, bool groundwaterMet, workbook::ReadAhead* workbooks)
{
    WaterReading reading;
    const QString path = project::existingcompanionpath(projectPath, project::waterAnalysisSuffix());
    if (path.isEmpty()) {
        if (groundwaterMet)
            reading.missingWorkbook = project::companionpath(projectPath, project::waterAnalysisSuffix());
        return reading;
    }
    QString error;
    // With a read-ahead, the read begun by beginwateranalysisreading is taken; otherwise the sheet
    // is read here.
    const std::optional<workbook::Sheet> sheet = workbooks ? workbooks->read(path, waterAnalysisSheet, &error)
                                                           : workbook::readSheet(path, waterAnalysisSheet, &error);
    if (!sheet) {
        // Never graded from values of another run: the report goes on without the evaluation.
        reading.message = error + QStringLiteral("\n报告中未作地下水腐蚀性评价。");
        return reading;
    }
    reading.evaluation =
        evaluatecorrosivity(readWaterAnalysis([&](int row, int column) { return sheet->text(row, column); }));
    if (!reading.evaluation->graded())
        reading.message = QStringLiteral("水质分析成果表中没有可评价的测定值：%1\n报告中未作地下水腐蚀性评价。")
                              .arg(QFileInfo(path).fileName());
    return reading;
}

// Counts 1 only when the evaluation has a non-empty conclusion.
int watersamplecount(const WaterReading& reading)
{
    return reading.evaluated() ? 1 : 0;
}

int watersamplecount(const QString& projectPath)
{
    // Only the evaluation counts here: whether the site met groundwater decides no more than a message.
    return watersamplecount(readwateranalysis(projectPath, false));
}

// The missing-workbook note replaces any earlier message. The sentence is typed at the current
// selection before fillcorrosivitytable moves the selection to the table's bookmarks; the other
// order would put the sentence inside the table.
CorrosivityOutcome evaluatewatercorrosivity(office::WordDocument& document, const WaterReading& reading,
                                            int tableNumber)
{
    CorrosivityOutcome outcome;
    outcome.evaluation = reading.evaluation;
    outcome.message = reading.message;
    // A report of a site that met groundwater and loses the table and its sentences says so, rather than pass for a
    // site without groundwater.
    if (!reading.missingWorkbook.isEmpty())
        outcome.message = project::missingcompanionnote(
            project::waterAnalysisSuffix(), reading.missingWorkbook,
            QStringLiteral("报告中未写入表%1 地下水腐蚀性评价表及地下水腐蚀性评价的文字。").arg(tableNumber));
    // A missing workbook also ends here, because the reading then has no evaluation.
    if (!reading.evaluated()) {
        deleteTable(document);
        return outcome;
    }
    const CorrosivityEvaluation& evaluation = *reading.evaluation;
    document.typeText(corrosivitySentence(tableNumber, evaluation.conclusion));
    fillcorrosivitytable(document, evaluation, tableNumber);
    outcome.corrosiontext = evaluation.conclusion;
    outcome.tableKept = true;
    return outcome;
}

// No read-ahead is passed, so the workbook is read right here.
CorrosivityOutcome evaluatewatercorrosivity(office::WordDocument& document, const QString& projectPath,
                                            bool groundwaterMet, int tableNumber)
{
    return evaluatewatercorrosivity(document, readwateranalysis(projectPath, groundwaterMet), tableNumber);
}

} // namespace report
