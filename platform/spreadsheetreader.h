#pragma once
// Reads the cell values of a workbook's first worksheet from an Excel 97-2003 file (.xls), the way the program
// used to ask a spreadsheet application for `Sheets(1).Cells(row, column)` as text. The file is parsed by FreeXL:
// nothing in it is executed (no macros, no links, no external data), and the file is opened for reading only,
// so a workbook the user has open in a spreadsheet program is neither locked nor changed.

#include <QString>
#include <memory>

namespace spreadsheet {

class SpreadsheetReader {
public:
    SpreadsheetReader();
    ~SpreadsheetReader();
    SpreadsheetReader(SpreadsheetReader&&) noexcept;
    SpreadsheetReader& operator=(SpreadsheetReader&&) noexcept;
    SpreadsheetReader(const SpreadsheetReader&) = delete;
    SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;

    // Opens `path` and selects its first worksheet (the leftmost tab). False, with a Chinese `error` naming the
    // file and the reason, when the file is missing, unreadable, not an .xls workbook, password-protected or
    // without worksheets; a reader that failed to open reads every cell as empty.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const;

    // The value of cell (row, column), both counted from 1 (A1 is (1, 1)), as text: a number in its general
    // form (up to 15 significant digits, "." as the decimal point: 3, 0.92, -12.5), a text as stored, a date as
    // yyyy-mm-dd (a time as hh:mm:ss), and "" for an empty cell or one outside the used area of the sheet.
    QString cellText(int row, int column) const;

    // The used area of the first worksheet: the number of the last row and of the last column that may hold a
    // value (0 when the sheet is empty or the reader is not open).
    int rowCount() const;
    int columnCount() const;

private:
    struct Workbook;
    std::unique_ptr<Workbook> m_book;
};

} // namespace spreadsheet
