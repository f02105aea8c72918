// The answer of the workbook reader process: whatever bytes come back, the program makes a sheet of them or an error
// naming the file, never a crash; a sheet it made writes back to an answer that gives the same sheet.

#include "platform/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("/tmp/a.xls");
    QString error;
    const std::optional<workbook::Sheet> sheet = workbook::sheetFromAnswer(answer, path, {}, &error);
    if (!sheet) {
        if (!error.startsWith(QStringLiteral("无法读取工作簿：")) || error.size() <= 9 + path.size())
            __builtin_trap();
        return 0;
    }
    const QByteArray written = workbook::answerFor(*sheet);
    const std::optional<workbook::Sheet> again = workbook::sheetFromAnswer(written, path);
    if (!again || workbook::answerFor(*again) != written || again->name() != sheet->name()
        || again->rowCount() != sheet->rowCount() || again->columnCount() != sheet->columnCount())
        __builtin_trap();
    // What is shown of the first rows and columns is the same.
    for (int row = 1; row <= sheet->rowCount() && row <= 8; ++row)
        for (int column = 1; column <= sheet->columnCount() && column <= 8; ++column)
            if (again->text(row, column) != sheet->text(row, column))
                __builtin_trap();
    return 0;
}
