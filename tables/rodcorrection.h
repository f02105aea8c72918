#pragma once
// Rod-length correction of penetration blow counts: standard penetration tests (SPT) by the table of bgjzxs.xls,
// heavy dynamic penetration tests (重Ⅱ, N63.5) by the table of zejzxs.xls, both in the parameter folder
// c:\MIRT\Quorvane\计算参数表\ of the data root. The application owns one RodCorrectionTables and hands it to the
// borehole commit, which computes the corrected values a borehole record keeps.
//
// When a table is read. The user edits a workbook in a spreadsheet program and saves it; the program reads the
// saved file itself (see platform/workbook.h) and never touches the program the user edits in. A workbook is
// converted (read into the array and written out as its text copy) when it is newer than its text copy, or when
// the text copy is missing or unusable, at the next use of the corrections: each borehole commit calls
// refreshIfWorkbookNewer() before it corrects. Start-up only loads the text copies as they are and writes no
// file, so a workbook saved while the program was not running is taken up at the first commit. That rule replaces
// the "edited" flags a menu command used to set when it opened a workbook: a workbook merely opened is never read
// half-edited, one saved from anywhere is taken up the next time it is needed, and nothing is left for the end of
// the program. The flags are therefore not kept.
//
// When a conversion fails (the workbook cannot be read, or its table would be misread, see rodcorrectiontable.h)
// the old array and text copy stay in force and the user is told once per saved version of the workbook:
// "标贯校正系数表转换失败：…" / "重（Ⅱ）校正系数表转换失败：…".
//
// Corrections never divide by zero: a table without rod lengths (or, for 重Ⅱ, without blow counts) leaves the
// blow counts uncorrected (α = 1), and two equal neighbouring rod lengths or blow counts take the value of the
// column or row the search stopped at instead of interpolating between them.

#include "tables/rodcorrectiontable.h"

#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <optional>

namespace tables {

class RodCorrectionTables {
public:
    // The files of a table below the data root: bgjzxs.xls / bgjzxs.txt, zejzxs.xls / zejzxs.txt.
    static QString workbookPath(RodTableKind kind);
    static QString textCopyPath(RodTableKind kind);

    const RodCorrectionTable& sptcorrection() const { return table(RodTableKind::Spt); }
    const RodCorrectionTable& heavydptcorrection() const { return table(RodTableKind::HeavyDpt); }
    const RodCorrectionTable& table(RodTableKind kind) const;
    // Puts a table in force as it is (the last row and column are kept 0, so every row and the table end).
    void setTable(RodTableKind kind, const RodCorrectionTable& table);

    // Start-up, first step: both text copies into the arrays. A missing or refused text copy leaves its table
    // empty; `problems` receives a line for each one refused. Nothing is shown.
    void loadTextCopies(QStringList* problems = nullptr);

    // Start-up, second step, and before each use of the corrections: converts each workbook (SPT first) that is
    // newer than its text copy, or whose text copy is missing or was refused. True when a table changed. A failed
    // conversion shows its message (once per saved version of the workbook) and leaves `failure` holding it.
    bool refreshIfWorkbookNewer(QString* failure = nullptr);

    // Converts the workbook now, whatever its age: workbook -> array -> text copy (written atomically). On failure
    // the message is shown, `failure` holds it, and the array and the text copy stay as they were.
    bool convertsptcorrectionworkbook(QString* failure = nullptr);
    bool convertheavydptcorrectionworkbook(QString* failure = nullptr);

    // The SPT blow count corrected for the rod length: count × α, α interpolated linearly between the two rod
    // lengths around `rodLength` (the last coefficient beyond the last length), single precision, "####0.0".
    // The text comes back as typed when the rod is shorter than the first length, when the table has no rod
    // length, or when the text is not a number as a whole ("12/10").
    QString correctsptblows(float rodLength, const QString& blowCount) const;

    // The 重Ⅱ blow counts corrected: every "，" of `blows` becomes "," (in the caller's text too); each numeric
    // value N becomes α × N (single precision) or, when the setting `optheavydptwatercorrection` (settings line
    // 38) and `waterflag` (the test lies at or below the groundwater level) have a set bit in common,
    // α × (N × 1.1) + 1 (double precision), written "###0.0"; other values, empty ones included, stay as they
    // are; the values are joined with ",".
    QString correctheavydptblows(float rodLength, QString& blows, int waterflag,
                                 int optheavydptwatercorrection) const;

    // The 重Ⅱ coefficient α for rod length and blow count, interpolated bilinearly and clamped to the last rod
    // length and to the first and last blow count; 1 for a rod shorter than the first length and for a table
    // without rod lengths or blow counts. Single precision.
    float interpolatedptcoefficient(float rodLength, float blowCount) const;

private:
    struct TableState {
        RodCorrectionTable table{};
        // Whether the text copy was loaded or written in this run; a missing or refused one is rebuilt from the
        // workbook at the next refresh.
        bool textCopyUsable = false;
        // The workbook version last converted or failed, so a broken workbook is reported once, not at every
        // borehole commit, and a workbook dated in the future is not converted again and again.
        std::optional<std::filesystem::file_time_type> workbookVersionHandled;
    };

    // The writable state forgets every correction computed with the tables so far.
    TableState& state(RodTableKind kind);
    const TableState& state(RodTableKind kind) const;
    bool convert(RodTableKind kind, QString* failure);

    // The key of a correction: which one, the rod length, below the groundwater or not, and the blow counts; made
    // for every test of every commit, it shares the blow counts' text instead of copying it.
    struct CorrectionKey {
        char16_t which;
        quint32 rodLength; // the bits of the single-precision length
        bool belowWater;
        QString blows;
        bool operator==(const CorrectionKey&) const = default;
    };
    friend size_t qHash(const CorrectionKey& key, size_t seed)
    {
        return qHashMulti(seed, key.which, key.rodLength, key.belowWater, key.blows);
    }
    QString computesptcorrection(float rodLength, const QString& blowCount) const;
    static CorrectionKey correctionKey(char16_t which, float rodLength, bool belowWater, const QString& blows);
    std::optional<QString> knownCorrection(const CorrectionKey& key) const;
    void keepCorrection(const CorrectionKey& key, const QString& corrected) const;

    // The workbook's modification time, where it was last found below the data root of then: asked at every borehole
    // commit, it is looked up by letter case again only when it is no longer there.
    std::optional<std::filesystem::file_time_type> workbookTime(RodTableKind kind);

    std::array<TableState, 2> m_tables;
    std::array<QString, 2> m_workbookFiles;
    QString m_workbookRoot;
    // Corrections computed with the tables in force, by their input: every commit of a borehole corrects its tests
    // again, mostly with the same rod lengths and counts. Bounded, emptied whenever a table may change.
    mutable QHash<CorrectionKey, QString> m_corrections;
};

} // namespace tables
