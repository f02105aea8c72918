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
// Answer on standard output, every part framed by its byte length so no cell text can be mistaken for structure:
//   MIRT-WORKBOOK 2\n
//   SHEET <bytes>\n<sheet name, UTF-8>\n
//   SIZE <rows> <columns>\n                       the used area
//   CELLS <count> <text bytes>\n                  then, with no separator:
//     <count> cell records of 16 bytes             row (uint32), column (uint16), kind (uint16: 0 a number, 1 a
//                                                  text), then a number's double or a text's offset and length
//                                                  (two uint32) in the texts that follow
//     <text bytes> of texts, UTF-8                 a text cell's text, or a date / time as FreeXL spells it
//   END\n
// or, when the workbook cannot be read:
//   MIRT-WORKBOOK 2\n
//   ERROR <reason>\n                              one of the reason words below, or
//   ERROR number <row> <column>\n                 a number cell holds no number (NaN, an infinity)
//   ERROR size <rows> <columns>\n                 the sheet says it is larger than any spreadsheet's sheet
// Numbers travel as the doubles they are, in the byte order of the machine: the reader is built with the program
// and runs beside it. Rows and columns count from 1; empty cells are not written; the constant cells come row by
// row, then the formula results, which replace a constant cell of the same position. The exit status is 0 for
// either answer, 2 for a wrong command line; anything else (a signal, a limit reached) means no answer.

#include "formularesults.h"

#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void writeBytes(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// The cells of the answer, collected before anything is written, since their count and the texts' length lead.
class Cells {
public:
    void number(unsigned int row, unsigned int column, double value) { add(row, column, 0, &value); }
    void text(unsigned int row, unsigned int column, std::string_view text)
    {
        if (text.empty())
            return;
        const std::uint32_t place[2] = {std::uint32_t(m_texts.size()), std::uint32_t(text.size())};
        add(row, column, 1, place);
        m_texts.append(text);
    }
    // Room for `count` cells up front, at most a million of them; more grows as it comes.
    void reserve(std::size_t count) { m_records.reserve(std::min<std::size_t>(count, 1 << 20) * 16); }
    void write() const
    {
        std::printf("CELLS %zu %zu\n", m_records.size() / 16, m_texts.size());
        writeBytes(std::string_view(reinterpret_cast<const char*>(m_records.data()), m_records.size()));
        writeBytes(m_texts);
    }

private:
    void add(unsigned int row, unsigned int column, std::uint16_t kind, const void* payload)
    {
        const std::uint32_t r32 = row;
        const std::uint16_t c16 = std::uint16_t(column);
        unsigned char r[16];
        std::memcpy(r, &r32, 4);
        std::memcpy(r + 4, &c16, 2);
        std::memcpy(r + 6, &kind, 2);
        std::memcpy(r + 8, payload, 8);
        m_records.insert(m_records.end(), r, r + 16);
    }

    std::vector<unsigned char> m_records;
    std::string m_texts;
};

int answerError(const char* reason)
{
    std::printf("ERROR %s\n", reason);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A reason that names a place: the cell, or the sheet's size.
int answerError(const char* reason, unsigned int row, unsigned int column)
{
    std::printf("ERROR %s %u %u\n", reason, row, column);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The largest sheet a spreadsheet program makes (an .xls holds far less): a workbook that says its sheet is larger
// is damaged, and the program would take its size for a reader gone wrong.
constexpr unsigned int kMaxRows = 1048576;
constexpr unsigned int kMaxColumns = 16384;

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
    // The program starts its readers ahead and takes their answers when the report comes to them: an answer that
    // fits in the pipe is written whole meanwhile and the reader ends, instead of waiting, a pipe's default 64 KiB
    // at a time, for the program to come and read the rest (the lab results of a thousand boreholes are about
    // 1 MiB). Nothing is lost when the pipe cannot grow, or the output is no pipe.
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    std::printf("MIRT-WORKBOOK 2\n");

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
    if (rows > kMaxRows || columns > kMaxColumns)
        return answerError("size", rows, columns);

    // The formula results first: a workbook whose formula records cannot be followed is refused rather than
    // read without them.
    std::vector<unsigned char> bytes;
    {
        std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
        if (!file)
            return answerError("unreadable");
        const std::streamoff size = file.tellg();
        if (size < 0)
            return answerError("unreadable");
        bytes.resize(std::size_t(size));
        file.seekg(0);
        if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
            return answerError("unreadable");
    }
    const std::string_view sheetName = name ? std::string_view(name) : std::string_view();
    const auto formulas = xlsreader::formulaResults(bytes, std::string(sheetName), index);
    if (!formulas)
        return answerError("corrupt");
    bytes = {};

    Cells cells;
    cells.reserve(std::size_t(rows) * columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.h, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cells.number(r + 1, c + 1, value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                // The workbook's bytes hold no number here: the user is told which cell to put right.
                if (!std::isfinite(value.value.double_value))
                    return answerError("number", r + 1, c + 1);
                cells.number(r + 1, c + 1, value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    cells.text(r + 1, c + 1, value.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    for (const xlsreader::FormulaResult& f : *formulas) {
        if (f.row >= rows || f.column >= columns)
            continue;
        if (f.isNumber && !std::isfinite(f.number))
            return answerError("number", f.row + 1, f.column + 1);
        if (f.isNumber)
            cells.number(f.row + 1, f.column + 1, f.number);
        else
            cells.text(f.row + 1, f.column + 1, f.text);
    }
    std::printf("SHEET %zu\n", sheetName.size());
    writeBytes(sheetName);
    std::printf("\nSIZE %u %u\n", rows, static_cast<unsigned int>(columns));
    cells.write();
    std::printf("END\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
