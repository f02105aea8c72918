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
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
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

// The longest leading number of the text as plain ASCII (sign, digits, point, exponent), blanks left out.
// `whole` tells whether that number was all the text held apart from blanks at its ends.
std::string leadingNumber(QStringView text, bool* whole)
{
    std::string s;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            s += '-';
        ++i;
        skipBlanks();
    }
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (isDigit(c)) {
            s += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            s += '.';
            point = true;
        } else if (!isBlank(c)) {
            break;
        }
        ++i;
    }
    if (digits && i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        int j = i + 1;
        std::string exponent = "e";
        while (j < n && isBlank(text[j]))
            ++j;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exponent += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && (isDigit(text[j]) || isBlank(text[j]))) {
            if (isDigit(text[j])) {
                exponent += char(text[j].unicode());
                expDigits = true;
            }
            ++j;
        }
        if (expDigits) {
            s += exponent;
            i = j;
        }
    }
    skipBlanks();
    if (whole)
        *whole = digits && i == n;
    if (!digits)
        return {};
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

} // namespace

double val(QStringView text)
{
    return parse(leadingNumber(text, nullptr));
}

bool isNumeric(QStringView text)
{
    bool whole = false;
    leadingNumber(text, &whole);
    // Blanks inside a number are the reader's tolerance, not part of a number as written.
    if (whole) {
        const QStringView trimmed = text.trimmed();
        for (QChar c : trimmed)
            if (isBlank(c))
                return false;
    }
    return whole;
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

} // namespace runtime
