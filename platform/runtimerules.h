#pragma once
// The number and text rules the program's users know from the original: how a typed text is read as a number,
// how numbers are written back with format masks and in their general form, and how values become integers.
// Every part of the program reads and writes numbers through these functions; nobody re-derives them.

#include <QString>
#include <QStringView>
#include <optional>

namespace runtime {

// Numeric value of a text: the number it starts with, blanks skipped, optional sign, digits with one decimal point
// and an optional exponent; 0 when it does not start with a number (" 12.5m" -> 12.5, "1:500" -> 1, "abc" -> 0).
double val(QStringView text);

// Whether the whole text reads as a number (blanks around it allowed): " 12 " yes, "" no, "12/10" no.
bool isNumeric(QStringView text);

// A value written through a format mask ("###0.00", "####0.0", "0000.0##########", "###0.###", "####", ...).
// The value is first taken to its general decimal form (15 significant digits for a double, 7 for a single), then
// rounded half away from zero at the mask's last decimal, as the original runtime did: 99.995 -> "100.00",
// single 20 * 0.96 with "####0.0" -> "19.2".
QString format(double value, QStringView mask);
QString format(float value, QStringView mask);
// The number the text of format(value, mask) reads as, val(format(value, mask)), found without writing the text.
double formattedValue(float value, QStringView mask);

// General text of a number: up to 15 (double) or 7 (single) significant digits, a decimal point only when the
// value has a fraction, "." as the decimal point, exponent form only for very large or very small values.
QString generalText(double value);
QString generalText(float value);

// Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// Integer conversion of a text: its number rounded half to even, or nothing when the text is not a number or the
// result lies outside [minimum, maximum]. Callers keep their old value on nothing.
std::optional<int> toInteger(QStringView text, int minimum = -32768, int maximum = 32767);
std::optional<int> toInteger(double value, int minimum = -32768, int maximum = 32767);

// 1-based position of `find` in `text`, searching from the 1-based position `start`; 0 when not found.
// An empty `find` is found at `start` (when start lies within text length + 1).
int instr(int start, QStringView text, QStringView find);
inline int instr(QStringView text, QStringView find) { return instr(1, text, find); }

// The text as it reads: the full-width forms of the ASCII characters ("ＺＫ３", "－", typed with a Chinese input
// method) as the characters themselves, the ideographic space as a space; everything else as it is.
QString halfWidth(const QString& text);

} // namespace runtime
