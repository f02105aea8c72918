#pragma once
// The project's lab results workbook as the statistics read it: the first sheet, one row per tested sample from
// row 7 down (rows 1 to 6 are the heading), the sample's identification in column 2 and fifteen indices in the
// columns E F G K H I J M N P O U V R S (index 1 the water content w, 5 the void ratio e, 10 the liquidity index
// IL; the headings of the workbook's template name the others).
//
// Identifications: a lab writes a borehole's first sample in full ("ZK1-3") and may shorten the following ones to
// "-4" or "4". A row is matched to a sample of borehole b when its identification is b + "-" + sample, or when it
// is the sample number (alone or after "-") inside the run of rows that begins with a full identification of b and
// ends with the next full identification of another borehole. The borehole of a full identification is the
// longest known borehole number it begins with (followed by "-"), otherwise the text before its first "-"; it is
// compared exactly, so ZK1 never takes the rows of ZK10. The first matching row counts. Blank identification rows
// are passed over wherever they stand; the sheet is read to its last row.
//
// A sample that matches no row adds nothing. Of a matched row, every index cell that reads as a number adds to
// that index's sums; empty cells and text ("/", "—") add nothing.

#include "labstats/statistics.h"
#include "platform/workbook.h"
#include "layerdata/layerwalk.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace labstats {

// Cell texts of a sheet, 1-based as rows and columns are numbered in the workbook; an empty cell is the empty
// text, a number its usual text form.
class CellSource {
public:
    virtual ~CellSource() = default;
    virtual QString cellText(int row, int column) const = 0;
    // What the cell's text reads as (runtime::val) when it reads as a number (runtime::isNumeric); nothing else.
    virtual std::optional<double> cellValue(int row, int column) const;
    // The last row that holds anything; 0 for an empty sheet.
    virtual int lastRow() const = 0;
};

// A sheet held in memory, for generated data and tests.
class MemoryCells : public CellSource {
public:
    void set(int row, int column, const QString& text);
    QString cellText(int row, int column) const override;
    int lastRow() const override { return m_lastRow; }

private:
    QHash<quint64, QString> m_cells;
    int m_lastRow = 0;
};

// The cells of a worksheet as the workbook reader read it.
class WorkbookCells : public CellSource {
public:
    explicit WorkbookCells(const workbook::Sheet& sheet) : m_sheet(sheet) {}
    QString cellText(int row, int column) const override { return m_sheet.text(row, column); }
    // A number cell's value is read from its text once for each number the sheet holds: a lab's results repeat
    // their values, and the text of a number costs more than the rest of its statistics.
    std::optional<double> cellValue(int row, int column) const override;
    int lastRow() const override { return m_sheet.rowCount(); }

private:
    const workbook::Sheet& m_sheet;
    mutable QHash<quint64, std::optional<double>> m_values; // by the bits of the number a cell holds
};

constexpr int labIndexCount = 15;
constexpr int labFirstDataRow = 7;
constexpr int labIdentificationColumn = 2;
// The workbook column of index 1 to 15.
int labIndexColumn(int index);

using LabIndexSums = std::array<ValueSums, labIndexCount>; // element i - 1 belongs to index i

// What the progress window shows while a layer's samples are read.
class LabReadingProgress {
public:
    virtual ~LabReadingProgress() = default;
    virtual void readingSample(const QString& borehole, const QString& sample) = 0;
    // Index `index` (1 to 15) of the current sample has been read.
    virtual void indexRead(int index) = 0;
};

class LabResultsSheet {
public:
    // Reads the identification column once; `boreholes` are the project's borehole numbers.
    LabResultsSheet(const CellSource& cells, const QStringList& boreholes);

    // The row of a sample, or nothing.
    std::optional<int> sampleRow(const QString& borehole, const QString& sample) const;

    // Whether any row identifies a sample of one of the project's boreholes.
    bool holdsSamples() const { return !m_rows.isEmpty(); }

    // The rows with an identification that none of `samples` is matched to: how many, and the first few of them in
    // the sheet's order (at most unmatchedRowsNamed).
    struct UnmatchedRow {
        int row = 0;
        QString identification;
    };
    struct UnmatchedRows {
        int count = 0;
        QList<UnmatchedRow> first;
    };
    static constexpr int unmatchedRowsNamed = 5;
    UnmatchedRows unmatchedRows(const QList<layerdata::LayerSample>& samples) const;

    // The sums of the fifteen indices over the samples, each sample in list order (a sample listed twice counts
    // twice).
    LabIndexSums accumulate(const QList<layerdata::LayerSample>& samples, LabReadingProgress* progress = nullptr) const;

private:
    QString boreholeOf(const QString& identification) const;

    const CellSource& m_cells;
    QSet<QString> m_boreholes;
    QHash<QString, int> m_rows; // borehole + U+001F + sample -> first row
};

// What the user is told when no row of the sheet is matched to an undisturbed sample of the project's layers, so that
// a table or report of empty statistics does not pass for a result: how many rows matched none, the first one's
// identification and the form an identification takes. Empty when a row is matched or the sheet holds none.
QString unmatchedsamplesnote(const LabResultsSheet& sheet, const layerdata::LayerWalk& walk);

// What the user is told when some rows are matched to the project's undisturbed samples and others are not: the
// statistics stand without the others (a mistyped "ZK1-03" leaves sample 3 out of its layer's count), so the rows
// left out are named, how many, the first few by row and identification, with the form an identification takes.
// Empty when every row is matched, or none is (unmatchedsamplesnote says that).
QString leftoutrowsnote(const LabResultsSheet& sheet, const layerdata::LayerWalk& walk);

} // namespace labstats
