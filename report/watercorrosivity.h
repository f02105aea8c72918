#pragma once
// How corrosive the groundwater is to concrete, to the steel in reinforced concrete and to steel structures, graded
// from the project's water analysis by the limits of GB 50021.
//
// The water analysis is the worksheet "水质分析成果" of the project's water analysis workbook: items 1 to 15 in
// rows 2 to 16, the analysed value in column 2 and a class code in column 3. The class code chooses the limits:
// the site's environment class (1, 2, other) for SO4²⁻, Mg²⁺, NH4⁺, OH⁻ and the total mineralisation; the
// permeability (5 = strongly permeable, other) for pH and aggressive CO2; the water's state (7 = long immersed,
// other) for Cl⁻. An empty class cell counts as "other".
//
// A value cell that is empty or does not begin with a number is missing: its criterion gets no grade, its table
// cells show "—" and the conclusion leaves it out. A workbook in which no criterion can be graded gives no
// evaluation at all, so an untouched template never yields "强".

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace office {
class WordDocument;
}
namespace workbook {
class ReadAhead;
}

namespace report {

// The grades of GB 50021-2001 (2009 edition): 微, 弱, 中, 强.
enum class CorrosionGrade { Slight, Weak, Medium, Strong };
QString gradeWord(CorrosionGrade grade); // "微" "弱" "中" "强"

// Items of the analysis (sheet row = item + 1) and the criteria graded.
constexpr int waterItemCount = 15;
namespace water {
constexpr int pH = 1;
constexpr int carbonDioxide = 3; // aggressive CO2
constexpr int bicarbonate = 4;   // HCO3⁻
constexpr int magnesium = 6;
constexpr int sulphate = 7;
constexpr int mineralisation = 8;
constexpr int hydroxide = 10;
constexpr int ammonium = 11;
constexpr int chloride = 12;
constexpr int chlorideAndSulphate = 20; // the criterion of Cl⁻ + SO4²⁻ for steel structures
} // namespace water

// The value of a value cell in single precision, or nothing when the cell is missing data.
std::optional<float> waterCellValue(const QString& text);
// A class code: the cell's leading number rounded half to even; 0 (other) for an empty or non-numeric cell.
int waterClassCode(const QString& text);

struct WaterAnalysis {
    std::array<std::optional<float>, waterItemCount + 1> values{}; // [item], index 0 unused
    std::array<int, waterItemCount + 1> classes{};
};

// Reads the analysis from a cell source, rows and columns counted from 1 as the workbook numbers them.
WaterAnalysis readWaterAnalysis(const std::function<QString(int row, int column)>& cell);

// The grade of one item's value under its class code (items 1, 3, 4, 6, 7, 8, 10, 11, 12); nothing for another
// item.
std::optional<CorrosionGrade> gradeWaterItem(int item, float value, int classCode);
// The grade of the sum Cl⁻ + SO4²⁻ by the water's pH.
CorrosionGrade gradeChlorideAndSulphate(float sum, float pH);

struct CorrosivityEvaluation {
    WaterAnalysis analysis;
    std::optional<float> chlorideAndSulphate;               // the sum, when both values are given
    std::array<std::optional<CorrosionGrade>, 21> grades{}; // by criterion (item, or 20 for the sum)
    // The conclusion: concrete, steel in reinforced concrete, steel structures, each phrase only when its
    // criteria have grades; empty when nothing could be graded.
    QString conclusion;
    bool graded() const { return !conclusion.isEmpty(); }
};

CorrosivityEvaluation evaluatecorrosivity(const WaterAnalysis& analysis);

// The sentence typed after the hydrogeology text; `tableNumber` is the corrosivity table's number.
QString corrosivitySentence(int tableNumber, const QString& conclusion);

// Report bookmarks of the corrosivity table.
QString corrosivityTableBookmark(); // spans the caption, the table and its note

// Fills the eight rows of the corrosivity table at their bookmarks and gives its caption the table's number.
void fillcorrosivitytable(office::WordDocument& document, const CorrosivityEvaluation& evaluation, int tableNumber);

// What the report's corrosivity step did.
struct CorrosivityOutcome {
    QString corrosiontext;  // the conclusion; empty when the report has no evaluation
    QString message;        // told to the user when the workbook was there but gave no evaluation
    bool tableKept = false;
    std::optional<CorrosivityEvaluation> evaluation; // the values and grades, when the workbook was read
};

// The project's water analysis workbook as read and graded: no evaluation without a workbook, with one that cannot
// be read (the message names it) or with one that holds no value to grade.
struct WaterReading {
    std::optional<CorrosivityEvaluation> evaluation; // when the workbook was read
    QString message;                                 // told to the user when the workbook gave no evaluation
    // The path looked at, when no workbook is there though a borehole met groundwater. A site where none did has
    // no water to analyse: its report goes without the evaluation and nothing is missing.
    QString missingWorkbook;
    bool evaluated() const { return evaluation && evaluation->graded(); }
};
// `groundwaterMet`: a borehole of the project has a groundwater depth (groundwaterdepths). With `workbooks`, the
// reading begun there by beginwateranalysisreading is taken.
WaterReading readwateranalysis(const QString& projectPath, bool groundwaterMet,
                               workbook::ReadAhead* workbooks = nullptr);
// Begins reading the project's water analysis workbook, when there is one, for readwateranalysis to take.
void beginwateranalysisreading(workbook::ReadAhead& workbooks, const QString& projectPath);

// The water samples a report counts: the one sample its evaluation is made from ("本次勘察取水样一件"), none without
// an evaluation.
int watersamplecount(const WaterReading& reading);
// The same for the project at `projectPath`, reading its water analysis workbook: the stand-alone workload table
// counts as the report does.
int watersamplecount(const QString& projectPath);

// The report's corrosivity step, with the selection right after the hydrogeology text: types the sentence and
// fills the table numbered `tableNumber` from the reading. Without an evaluation the table is deleted and nothing
// is typed; without a workbook where groundwater was met the outcome's message names the workbook looked for, the
// table and the sentences left out, and how the workbook is supplied. Word failures pass to the caller as
// office::DocumentError.
CorrosivityOutcome evaluatewatercorrosivity(office::WordDocument& document, const WaterReading& reading,
                                            int tableNumber);
// The same, reading the project's water analysis workbook first.
CorrosivityOutcome evaluatewatercorrosivity(office::WordDocument& document, const QString& projectPath,
                                            bool groundwaterMet, int tableNumber);

} // namespace report
