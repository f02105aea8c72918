// mirt-xlsreader: prints the cells of one worksheet of an Excel 97-2003 workbook (.xls) and exits.
//
// The program never parses a workbook itself: a damaged or hostile file can crash the parser, make it read past its
// buffers or allocate without end, so each workbook is read here, in a short-lived process that the program starts
// with an argument vector under limits on memory, CPU time and output, and whose answer it checks before trusting
// it (platform/workbook.cpp). Nothing in a workbook is executed: FreeXL reads the constant cells, and the results
// the workbook stored for its formula cells are taken from the formula records (formularesults.h).
//
//   mirt-xlsreader FILE            the first worksheet (the leftmost tab)
//   mirt-xlsreader FILE NAME       the worksheet named exactly NAME (UTF-8)
//
// Answer on standard output, every field framed by its byte length so no cell text can be mistaken for structure:
//   MIRT-WORKBOOK 1\n
//   SHEET <bytes>\n<sheet name, UTF-8>\n
//   SIZE <rows> <columns>\n                       the used area
//   N <row> <column> <bytes>\n<number>\n          a numeric cell, written so that it reads back exactly (%.17g)
//   T <row> <column> <bytes>\n<text, UTF-8>\n     a text cell, or a date / time as FreeXL spells it
//   END\n
// or, when the workbook cannot be read:
//   MIRT-WORKBOOK 1\n
//   ERROR <reason>\n                              one of the reason words below
// Rows and columns count from 1; empty cells are not written. The exit status is 0 for either answer, 2 for a
// wrong command line; anything else (a signal, a limit reached) means no answer.

#include "formularesults.h"

#include <freexl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void writeBytes(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void writeNumber(unsigned int row, unsigned int column, double value)
{
    char number[40];
    const int n = std::snprintf(number, sizeof number, "%.17g", value);
    std::printf("N %u %u %d\n", row, column, n);
    writeBytes(std::string_view(number, std::size_t(n)));
    writeBytes("\n");
}

void writeText(unsigned int row, unsigned int column, std::string_view text)
{
    if (text.empty())
        return;
    std::printf("T %u %u %zu\n", row, column, text.size());
    writeBytes(text);
    writeBytes("\n");
}

int answerError(const char* reason)
{
    std::printf("ERROR %s\n", reason);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const char* openFailureReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "unreadable";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "memory";
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return "charset";
    default:
        return "corrupt";
    }
}

// FreeXL wants its handle closed even when opening failed.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mirt-xlsreader FILE [SHEET]\n");
        return 2;
    }
    std::printf("MIRT-WORKBOOK 1\n");

    Handle book;
    const int opened = freexl_open(argv[1], &book.h);
    if (opened != FREEXL_OK)
        return answerError(openFailureReason(opened));

    unsigned int protection = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED)
        return answerError("password");
    unsigned int sheets = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return answerError("nosheet");

    unsigned short index = 0;
    const char* name = nullptr;
    if (argc == 3) {
        bool found = false;
        for (unsigned int i = 0; i < sheets && i < 65536; ++i) {
            const char* candidate = nullptr;
            if (freexl_get_worksheet_name(book.h, static_cast<unsigned short>(i), &candidate) == FREEXL_OK
                && candidate && std::strcmp(candidate, argv[2]) == 0) {
                index = static_cast<unsigned short>(i);
                name = candidate;
                found = true;
                break;
            }
        }
        if (!found)
            return answerError("nosuchsheet");
    } else if (freexl_get_worksheet_name(book.h, 0, &name) != FREEXL_OK) {
        name = nullptr;
    }
    if (freexl_select_active_worksheet(book.h, index) != FREEXL_OK)
        return answerError("nosheet");

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.h, &rows, &columns) != FREEXL_OK)
        return answerError("corrupt");

    // The formula results first: a workbook whose formula records cannot be followed is refused rather than
    // read without them.
    std::vector<unsigned char> bytes;
    {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file)
            return answerError("unreadable");
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::string_view sheetName = name ? std::string_view(name) : std::string_view();
    const auto formulas = xlsreader::formulaResults(bytes, std::string(sheetName), index);
    if (!formulas)
        return answerError("corrupt");
    bytes = {};

    std::printf("SHEET %zu\n", sheetName.size());
    writeBytes(sheetName);
    std::printf("\nSIZE %u %u\n", rows, static_cast<unsigned int>(columns));

    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.h, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                writeNumber(r + 1, c + 1, value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                writeNumber(r + 1, c + 1, value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    writeText(r + 1, c + 1, value.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    for (const xlsreader::FormulaResult& f : *formulas) {
        if (f.row >= rows || f.column >= columns)
            continue;
        if (f.isNumber)
            writeNumber(f.row + 1, f.column + 1, f.number);
        else
            writeText(f.row + 1, f.column + 1, f.text);
    }
    std::printf("END\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
