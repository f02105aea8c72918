// mirt-xlsreader: prints the cells of one worksheet of an Excel 97-2003 workbook (.xls) and exits.
//
// The program never parses a workbook itself: a damaged or hostile file can crash the parser, make it read past its
// buffers or allocate without end, so each workbook is read here, in a short-lived process that the program starts
// with an argument vector under limits on memory, CPU time and output, and whose answer it checks before trusting
// it (platform/workbook.cpp). Nothing in a workbook is executed: FreeXL reads cell values and cached formula
// results only.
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

#include <freexl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void writeBytes(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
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

    const std::string_view sheetName = name ? std::string_view(name) : std::string_view();
    std::printf("SHEET %zu\n", sheetName.size());
    writeBytes(sheetName);
    std::printf("\nSIZE %u %u\n", rows, static_cast<unsigned int>(columns));

    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.h, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT: {
                char number[32];
                const int n = std::snprintf(number, sizeof number, "%d", value.value.int_value);
                std::printf("N %u %u %d\n", r + 1, c + 1, n);
                writeBytes(std::string_view(number, std::size_t(n)));
                break;
            }
            case FREEXL_CELL_DOUBLE: {
                char number[40];
                const int n = std::snprintf(number, sizeof number, "%.17g", value.value.double_value);
                std::printf("N %u %u %d\n", r + 1, c + 1, n);
                writeBytes(std::string_view(number, std::size_t(n)));
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                if (!value.value.text_value || !*value.value.text_value)
                    continue;
                const std::string_view text(value.value.text_value);
                std::printf("T %u %u %zu\n", r + 1, c + 1, text.size());
                writeBytes(text);
                break;
            }
            default:
                continue;
            }
            writeBytes("\n");
        }
    }
    std::printf("END\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
