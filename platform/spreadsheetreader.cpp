/*
 * Reads the cells of an .xls workbook's first worksheet through FreeXL. open checks the path,
 * opens the file into a Workbook that owns the FreeXL handle, refuses password-protected or
 * sheetless workbooks, and records the sheet's size. Only after every step has succeeded is the
 * Workbook moved into m_book. The accessors read m_book and answer 0 or "" while nothing is open.
 * cellText turns 1-based coordinates into FreeXL's 0-based ones and converts each cell type to
 * text.
 */
#include "platform/spreadsheetreader.h"

#include "platform/runtimerules.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace spreadsheet {

// Owns the FreeXL handle; rows and columns hold the used area reported by
// freexl_worksheet_dimensions.
struct SpreadsheetReader::Workbook {
    const void* handle = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;

    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Any code not listed, including the read error passed in when the dimensions cannot be read, gets
// the general "not a readable .xls" message.
QString openFailure(int code, const QString& path)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法读取工作簿：%1").arg(path);
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足，无法读取工作簿：%1").arg(path);
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("工作簿的文字编码无法识别：%1").arg(path);
    default:
        return QStringLiteral("文件不是可读取的Excel 97-2003工作簿（.xls），或已损坏：%1").arg(path);
    }
}

} // namespace

SpreadsheetReader::SpreadsheetReader() = default;
SpreadsheetReader::~SpreadsheetReader() = default;
SpreadsheetReader::SpreadsheetReader(SpreadsheetReader&&) noexcept = default;
SpreadsheetReader& SpreadsheetReader::operator=(SpreadsheetReader&&) noexcept = default;

bool SpreadsheetReader::open(const QString& path, QString* error)
{
    // Closing first means a failed open leaves the reader closed rather than still reading the
    // previous workbook.
    close();
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, QStringLiteral("找不到工作簿：%1").arg(path));
        return false;
    }
    if (!info.isFile()) {
        setError(error, QStringLiteral("不是工作簿文件：%1").arg(path));
        return false;
    }

    // Kept local until the final move, so every failure return drops it and its destructor closes
    // the handle.
    auto book = std::make_unique<Workbook>();
    const QByteArray nativePath = QFile::encodeName(path);
    // FreeXL wants its handle closed even when opening failed; the workbook's destructor does that.
    const int opened = freexl_open(nativePath.constData(), &book->handle);
    if (opened != FREEXL_OK) {
        setError(error, openFailure(opened, path));
        return false;
    }

    unsigned int protection = 0;
    if (freexl_get_info(book->handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        setError(error, QStringLiteral("工作簿设有密码保护，无法读取：%1").arg(path));
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(book->handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(book->handle, 0) != FREEXL_OK) {
        setError(error, QStringLiteral("工作簿中没有工作表：%1").arg(path));
        return false;
    }
    if (freexl_worksheet_dimensions(book->handle, &book->rows, &book->columns) != FREEXL_OK) {
        setError(error, openFailure(FREEXL_CFBF_READ_ERROR, path));
        return false;
    }
    m_book = std::move(book);
    return true;
}

void SpreadsheetReader::close()
{
    m_book.reset();
}

bool SpreadsheetReader::isOpen() const
{
    return m_book != nullptr;
}

int SpreadsheetReader::rowCount() const
{
    return m_book ? int(m_book->rows) : 0;
}

int SpreadsheetReader::columnCount() const
{
    return m_book ? int(m_book->columns) : 0;
}

QString SpreadsheetReader::cellText(int row, int column) const
{
    // For a sheet of 10 rows, row 0 or row 11 returns "" without asking FreeXL; cell (1, 1) is
    // asked for as (0, 0).
    if (!m_book || row < 1 || column < 1 || unsigned(row) > m_book->rows || unsigned(column) > m_book->columns)
        return QString();
    FreeXL_CellValue value;
    if (freexl_get_cell_value(m_book->handle, unsigned(row - 1), static_cast<unsigned short>(column - 1), &value)
        != FREEXL_OK)
        return QString();
    // Any cell type not listed reads as "", like a failed lookup.
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return runtime::generalText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}

} // namespace spreadsheet
