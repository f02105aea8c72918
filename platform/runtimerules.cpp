#include "platform/runtimerules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace runtime {
namespace {

bool isBlank(QChar c)
{
    if (c.unicode() > u' ')
        return c == QChar(0x3000);
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of a Decimal, held in place: a number is written with at most 17 digits and one carried in by rounding,
// and the reports write tens of thousands of numbers, each of which would otherwise ask the heap for its digits.
class Digits {
public:
    Digits& operator=(std::initializer_list<int> digits)
    {
        m_size = 0;
        for (int digit : digits)
            push_back(digit);
        return *this;
    }
    void push_back(int digit)
    {
        if (m_size < kCapacity)
            m_digits[m_size++] = digit;
    }
    void prepend(int digit)
    {
        if (m_size == kCapacity)
            --m_size;
        std::copy_backward(m_digits.begin(), m_digits.begin() + m_size, m_digits.begin() + m_size + 1);
        m_digits[0] = digit;
        ++m_size;
    }
    void resize(size_t size) { m_size = std::min(size, m_size); } // only ever shortened
    void pop_back() { --m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    int back() const { return m_digits[m_size - 1]; }
    int& operator[](size_t i) { return m_digits[i]; }
    int operator[](size_t i) const { return m_digits[i]; }
    const int* begin() const { return m_digits.data(); }
    const int* end() const { return m_digits.data() + m_size; }

private:
    static constexpr size_t kCapacity = 24;
    std::array<int, kCapacity> m_digits{};
    size_t m_size = 0;
};

// A number written out as decimal digits: value = 0.d1d2d3... x 10^pointPos, with the sign apart.
struct Decimal {
    bool negative = false;
    Digits digits; // most significant first, no leading zeros unless the value is 0
    int pointPos = 0;        // how many of the digits stand before the decimal point (may be <= 0 or > size)

    bool isZero() const
    {
        for (int d : digits)
            if (d != 0)
                return false;
        return true;
    }
};

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// 10^k for k up to 22: M * 10^k stays below 2^128 for every 53-bit M.
Wide wideTenPower(int k)
{
    return k < 20 ? Wide(kPowersOfTen[std::size_t(k)]) : Wide(kPowersOfTen[19]) * kPowersOfTen[std::size_t(k - 19)];
}

// The digits of a positive finite magnitude correctly rounded to `significant` of them, computed exactly on its
// binary form: magnitude = M * 2^-shift, so floor(magnitude * 10^k) is (M * 10^k) >> shift and the bits shifted out
// decide the rounding. This is what the general path below gives whenever the digits are not an exact tie (which it
// settles by Qt's rounding), without writing the number out first; the numbers of a report nearly all fall here.
// False for a tie and for magnitudes outside the range the 128-bit product covers.
bool exactDecimal(double magnitude, int significant, Decimal& d)
{
    // A normal double is its 52 stored bits with the implicit leading one, times 2^(biased exponent - 1075).
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = int(bits >> 52) & 0x7ff;
    if (biased == 0)
        return false; // subnormal
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 1075 - biased;
    if (shift < 1 || shift > 120)
        return false;
    // magnitude lies in [2^(biased - 1023), 2^(biased - 1022)): floor(log10(magnitude)) is this estimate or one more.
    const int estimate = int(std::floor((biased - 1023) * 0.30102999566398120));
    const std::uint64_t top = kPowersOfTen[std::size_t(significant)];
    for (int k = significant - 1 - estimate; k >= significant - 2 - estimate; --k) {
        if (k < 0 || k > 22)
            return false;
        const Wide scaled = Wide(mantissa) * wideTenPower(k);
        std::uint64_t kept = std::uint64_t(scaled >> shift);
        if (kept >= top)
            continue; // one digit too many: the estimate was one low
        const Wide rest = scaled & ((Wide(1) << shift) - 1);
        const Wide half = Wide(1) << (shift - 1);
        if (rest == half)
            return false;
        int pointPos = significant - k;
        if (rest > half && ++kept == top) {
            kept = top / 10;
            ++pointPos;
        }
        for (int i = 0; i < significant; ++i)
            d.digits.push_back(0);
        for (int i = significant - 1; i >= 0; --i, kept /= 10)
            d.digits[std::size_t(i)] = int(kept % 10);
        d.pointPos = pointPos;
        return true;
    }
    return false;
}

// The value rounded to `significant` digits, as the original runtime turned numbers into text.
Decimal toDecimal(double value, int significant)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value)) {
        d.digits = {0};
        d.pointPos = 1;
        return d;
    }
    d.negative = value < 0;
    const double magnitude = std::fabs(value);
    if (exactDecimal(magnitude, significant, d))
        return d;
    // Scientific notation with significant-1 decimals gives d.ddd...e+XX, correctly rounded, without a string
    // allocation. A value that lies exactly halfway between two roundings shows a 5 as the digit after the last
    // kept one; there Qt's rounding (half up) is taken, the one numbers have always been written with.
    char buffer[64];
    const auto oneMore = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                       significant);
    const char* beforeExponent = std::find(buffer, oneMore.ptr, 'e');
    if (oneMore.ec != std::errc() || beforeExponent == buffer || beforeExponent[-1] == '5') {
        // 'e' with precision significant-1 gives d.ddd...e+XX, correctly rounded.
        const QString s = QString::number(magnitude, 'e', significant - 1);
        const int e = s.indexOf(u'e');
        for (int i = 0; i < e; ++i)
            if (isDigit(s[i]))
                d.digits.push_back(s[i].unicode() - u'0');
        d.pointPos = QStringView(s).mid(e + 1).toInt() + 1;
        return d;
    }
    // The digit after the last kept one is not 5, so the kept digits are those rounded by it alone: down below 5,
    // up above it (a carry through nines makes the number one digit longer at the front, as in 9.99 -> 10.0).
    const char* p = buffer;
    for (; p < beforeExponent; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p - '0');
    const bool up = d.digits.back() > 5;
    d.digits.pop_back();
    int exponent = 0;
    if (p < oneMore.ptr) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, oneMore.ptr, exponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (up) {
        int i = int(d.digits.size()) - 1;
        while (i >= 0 && d.digits[size_t(i)] == 9)
            d.digits[size_t(i--)] = 0;
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            d.digits.prepend(1);
            d.digits.pop_back();
            ++exponent;
        }
    }
    d.pointPos = exponent + 1;
    return d;
}

// Rounds half away from zero so that at most `decimals` digits stand after the point.
void roundAt(Decimal& d, int decimals)
{
    const int keep = d.pointPos + decimals; // digits that stay
    if (keep >= int(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits = {0};
        d.pointPos = 1;
        return;
    }
    const bool up = d.digits[keep] >= 5;
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == 9) {
            d.digits[i] = 0;
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend(1);
            ++d.pointPos;
        }
    }
    if (d.digits.empty()) {
        d.digits = {0};
        d.pointPos = 1;
    }
}

int digitAt(const Decimal& d, int placeFromPoint)
{
    // placeFromPoint: 0 = first digit before the point, -1 the one before it...; 1 = first decimal.
    const int index = d.pointPos + placeFromPoint - 1;
    if (index < 0 || index >= int(d.digits.size()))
        return 0;
    return d.digits[index];
}

// What a mask shows of a value: its digits rounded at the mask's last decimal, how many of them stand before the
// point and after it, whether the point and a minus sign are written.
struct Shown {
    Decimal d;
    int intDigits = 0;
    int decimals = 0;
    bool point = false;
    bool minus = false;
};

Shown shownDigits(Decimal d, QStringView mask)
{
    // The mask read in one pass: the zeros before its point, and the zeros and hashes after it.
    int point = -1;
    int minIntDigits = 0;
    int requiredDecimals = 0;
    int maxDecimals = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char16_t c = mask[i].unicode();
        if (point < 0) {
            if (c == u'.')
                point = int(i);
            else if (c == u'0')
                ++minIntDigits;
        } else if (c == u'0') {
            ++requiredDecimals;
            ++maxDecimals;
        } else if (c == u'#') {
            ++maxDecimals;
        }
    }

    roundAt(d, maxDecimals);

    Shown s;
    const int intDigits = std::max(d.pointPos, 0);
    // Leading zeros of the integer part are not digits of the value.
    int firstSignificant = 0;
    while (firstSignificant < intDigits && digitAt(d, firstSignificant - intDigits + 1) == 0)
        ++firstSignificant;
    s.intDigits = std::max(intDigits - firstSignificant, minIntDigits);
    s.decimals = maxDecimals;
    while (s.decimals > requiredDecimals && digitAt(d, s.decimals) == 0)
        --s.decimals;
    s.point = point >= 0;
    if (!s.point)
        s.decimals = 0;
    s.minus = d.negative && !d.isZero();
    s.d = d;
    return s;
}

QString shownText(const Shown& s)
{
    // The characters are set in place and the text made once: a report formats tens of thousands of numbers.
    QString out(qsizetype(s.intDigits + (s.point ? s.decimals + 1 : 0) + (s.minus ? 1 : 0)), Qt::Uninitialized);
    char16_t* c = reinterpret_cast<char16_t*>(out.data());
    if (s.minus)
        *c++ = u'-';
    for (int i = s.intDigits; i >= 1; --i)
        *c++ = char16_t(u'0' + digitAt(s.d, 1 - i));
    if (s.point) {
        *c++ = u'.';
        for (int i = 1; i <= s.decimals; ++i)
            *c++ = char16_t(u'0' + digitAt(s.d, i));
    }
    return out;
}

QString formatDecimal(Decimal d, QStringView mask)
{
    return shownText(shownDigits(d, mask));
}

QString generalDecimal(Decimal d, int significant)
{
    // Trailing zeros are no digits of the general form.
    while (d.digits.size() > 1 && d.digits.back() == 0)
        d.digits.pop_back();
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int exponent = d.pointPos - 1;
    if (exponent >= significant || exponent < -4) {
        out += QChar(u'0' + d.digits[0]);
        if (d.digits.size() > 1) {
            out += u'.';
            for (size_t i = 1; i < d.digits.size(); ++i)
                out += QChar(u'0' + d.digits[i]);
        }
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(exponent)).rightJustified(2, u'0');
        return out;
    }
    if (d.pointPos <= 0) {
        out += QStringLiteral("0.");
        out += QString(-d.pointPos, u'0');
        for (int digit : d.digits)
            out += QChar(u'0' + digit);
        return out;
    }
    for (int i = 0; i < std::max<int>(d.pointPos, int(d.digits.size())); ++i) {
        if (i == d.pointPos)
            out += u'.';
        out += QChar(u'0' + (i < int(d.digits.size()) ? d.digits[i] : 0));
    }
    return out;
}

// Where the longest leading number of a text lies: an optional sign, digits with at most one point (blanks among
// them are the reader's tolerance and left out), and an exponent after "e", "E", "d" or "D" when digits follow it.
// Found in one walk, without copying a character: most texts are read only to know whether they are a number.
struct NumberSpan {
    bool negative = false;
    bool digits = false;          // there is a number at all
    qsizetype mantissaBegin = 0;  // digits, the point and blanks among them
    qsizetype mantissaEnd = 0;
    qsizetype exponentBegin = 0;  // the exponent's sign and digits, blanks among them; empty when there is none
    qsizetype exponentEnd = 0;
    qsizetype end = 0;            // behind the number and the blanks after it
};

NumberSpan leadingNumber(QStringView text)
{
    NumberSpan span;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        span.negative = text[i] == u'-';
        ++i;
        skipBlanks();
    }
    span.mantissaBegin = i;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (isDigit(c))
            span.digits = true;
        else if (c == u'.' && !point)
            point = true;
        else if (!isBlank(c))
            break;
        ++i;
    }
    span.mantissaEnd = i;
    if (span.digits && i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        while (j < n && isBlank(text[j]))
            ++j;
        const qsizetype exponentBegin = j;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        bool expDigits = false;
        while (j < n && (isDigit(text[j]) || isBlank(text[j]))) {
            expDigits = expDigits || isDigit(text[j]);
            ++j;
        }
        if (expDigits) {
            span.exponentBegin = exponentBegin;
            span.exponentEnd = j;
            i = j;
        }
    }
    skipBlanks();
    span.end = i;
    return span;
}

// The number as plain ASCII for the standard conversion: sign, digits, point, "e" and the exponent.
std::string asciiNumber(QStringView text, const NumberSpan& span)
{
    std::string s;
    if (span.negative)
        s += '-';
    for (qsizetype i = span.mantissaBegin; i < span.mantissaEnd; ++i)
        if (!isBlank(text[i]))
            s += char(text[i].unicode());
    if (span.exponentEnd > span.exponentBegin) {
        s += 'e';
        for (qsizetype i = span.exponentBegin; i < span.exponentEnd; ++i)
            if (!isBlank(text[i]))
                s += char(text[i].unicode());
    }
    return s;
}

double parse(const std::string& s)
{
    if (s.empty())
        return 0;
    double value = 0;
    const char* begin = s.data();
    if (*begin == '-')
        ++begin; // from_chars takes no plus and we want -0 to read as 0 below
    auto result = std::from_chars(begin, s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    if (s[0] == '-')
        value = -value;
    return value == 0 ? 0.0 : value;
}

// The value of a number of at most 15 significant digits and a power of ten within 10^±22, as most typed values
// are: both are exact doubles, so one multiplication or division rounds it exactly as the standard conversion does.
// Nothing for any other number.
std::optional<double> exactValue(QStringView text, const NumberSpan& span)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = 0; // of ten, to the mantissa's last digit
    bool point = false;
    for (qsizetype i = span.mantissaBegin; i < span.mantissaEnd; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            if (point)
                --exponent;
            if (mantissa == 0 && c == u'0')
                continue; // a leading zero counts for nothing
            if (++significant > 15)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
        }
    }
    if (span.exponentEnd > span.exponentBegin) {
        bool negative = false;
        int written = 0;
        for (qsizetype i = span.exponentBegin; i < span.exponentEnd; ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'-')
                negative = true;
            else if (c >= u'0' && c <= u'9' && (written = written * 10 + (c - u'0')) > 1000)
                return std::nullopt;
        }
        exponent += negative ? -written : written;
    }
    if (mantissa == 0)
        return 0.0; // -0 reads as 0
    if (exponent < -22 || exponent > 22)
        return std::nullopt;
    const double value = exponent < 0 ? double(mantissa) / powers[-exponent] : double(mantissa) * powers[exponent];
    return span.negative ? -value : value;
}

} // namespace

double val(QStringView text)
{
    const NumberSpan span = leadingNumber(text);
    if (!span.digits)
        return 0;
    if (const std::optional<double> exact = exactValue(text, span))
        return *exact;
    return parse(asciiNumber(text, span));
}

bool isNumeric(QStringView text)
{
    // The number val() reads, and nothing else but blanks at the text's ends: blanks inside a number are the
    // reader's tolerance, not part of a number as written.
    const NumberSpan span = leadingNumber(text);
    if (!span.digits || span.end != text.size())
        return false;
    qsizetype first = 0;
    qsizetype last = text.size();
    while (isBlank(text[first]))
        ++first;
    while (isBlank(text[last - 1]))
        --last;
    for (qsizetype i = first; i < last; ++i)
        if (isBlank(text[i]))
            return false;
    return true;
}

QString format(double value, QStringView mask)
{
    return formatDecimal(toDecimal(value, 15), mask);
}

QString format(float value, QStringView mask)
{
    return formatDecimal(toDecimal(double(value), 7), mask);
}

double formattedValue(float value, QStringView mask)
{
    const Shown s = shownDigits(toDecimal(double(value), 7), mask);
    // Up to fifteen digits make an integer a double holds exactly, and its quotient by an exact power of ten is the
    // correctly rounded value the text reads as. Longer texts are read.
    if (s.intDigits + s.decimals > 15)
        return val(shownText(s));
    std::uint64_t digits = 0;
    for (int i = s.intDigits; i >= 1; --i)
        digits = digits * 10 + std::uint64_t(digitAt(s.d, 1 - i));
    for (int i = 1; i <= s.decimals; ++i)
        digits = digits * 10 + std::uint64_t(digitAt(s.d, i));
    if (digits == 0)
        return 0;
    const double magnitude = double(digits) / double(kPowersOfTen[std::size_t(s.decimals)]);
    return s.minus ? -magnitude : magnitude;
}

QString generalText(double value)
{
    return generalDecimal(toDecimal(value, 15), 15);
}

QString generalText(float value)
{
    return generalDecimal(toDecimal(double(value), 7), 7);
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

std::optional<int> toInteger(double value, int minimum, int maximum)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = roundHalfEven(value);
    if (r < minimum || r > maximum)
        return std::nullopt;
    return int(r);
}

std::optional<int> toInteger(QStringView text, int minimum, int maximum)
{
    if (!isNumeric(text))
        return std::nullopt;
    return toInteger(val(text), minimum, maximum);
}

int instr(int start, QStringView text, QStringView find)
{
    if (start < 1 || start > text.size() + 1)
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = text.indexOf(find, start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

QString halfWidth(const QString& text)
{
    constexpr char16_t firstFullWidth = 0xFF01; // "！", the full-width form of "!"
    constexpr char16_t lastFullWidth = 0xFF5E;  // "～"
    constexpr char16_t ideographicSpace = 0x3000;
    QString read = text;
    for (QChar& c : read) {
        const char16_t u = c.unicode();
        if (u >= firstFullWidth && u <= lastFullWidth)
            c = QChar(char16_t(u - firstFullWidth + u'!'));
        else if (u == ideographicSpace)
            c = QChar(u' ');
    }
    return read;
}

} // namespace runtime
