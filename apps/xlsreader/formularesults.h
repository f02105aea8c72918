#pragma once
// The results a workbook stored for its formula cells. FreeXL reads constant cells only and passes over formula
// records, so the reader finds those records itself: it opens the compound file, takes the workbook stream and
// walks the records of one worksheet. Every offset and length is checked against the bytes it points into.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xlsreader {

struct FormulaResult {
    unsigned int row = 0;    // from 0
    unsigned int column = 0; // from 0
    bool isNumber = false;
    double number = 0;
    std::string text; // UTF-8, when not a number
};

// The stored results of the formula cells of the worksheet named `sheetName` (UTF-8) in the .xls file `bytes`;
// when no sheet has that name as spelled here (a name FreeXL spelled through another code page), the sheet at
// position `sheetIndex` (from 0). Nothing when the file's structure cannot be followed.
std::optional<std::vector<FormulaResult>> formulaResults(const std::vector<unsigned char>& bytes,
                                                         const std::string& sheetName, std::size_t sheetIndex);

} // namespace xlsreader
