#include "labstats/layerlabels.h"

namespace labstats {

namespace {

QStringList circled()
{
    QStringList l;
    for (char16_t c = 0x2460; c <= 0x2469; ++c) // ① to ⑩
        l << QString(QChar(c));
    for (char16_t c = 0x247E; c <= 0x2487; ++c) // ⑾ to ⒇, the parenthesised forms code page 936 holds
        l << QString(QChar(c));
    return l;
}

QStringList roman()
{
    QStringList l;
    for (char16_t c = 0x2160; c <= 0x216B; ++c) // Ⅰ to Ⅻ
        l << QString(QChar(c));
    for (char16_t c = 0x2162; c <= 0x216B; ++c) // ⅩⅢ to ⅩⅫ: Ⅹ and the units
        l << QString(QChar(0x2169)) + QChar(c);
    return l;
}

QStringList letters()
{
    QStringList l;
    for (char c = 'A'; c <= 'Z'; ++c)
        l << QString(QChar(c));
    return l;
}

// The set followed by plain numbers up to 27.
QStringList upTo27(QStringList l)
{
    while (l.size() < 27)
        l << QString::number(l.size() + 1);
    return l;
}

// The leading whole number of a text (an optional sign and digits); nothing when it holds no digit or the number
// is too long for the label sets to matter.
std::optional<long long> wholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long n = 0;
    qsizetype digits = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
        if (digits >= 15)
            return std::nullopt;
        n = n * 10 + (text[i].unicode() - u'0');
    }
    if (digits == 0)
        return text.isEmpty() ? std::optional<long long>(0) : std::nullopt;
    return negative ? -n : n;
}

} // namespace

LayerLabels::LayerLabels(int style) : m_style(style >= 1 && style <= 6 ? style : 1)
{
    QStringList plain = upTo27({});
    switch (m_style) {
    case 1:
        m_main = upTo27(circled());
        break;
    case 2:
    case 5:
        m_main = upTo27(roman());
        break;
    case 3:
    case 6:
        m_main = upTo27(letters());
        break;
    default:
        m_main = plain;
        break;
    }
    m_sub = m_style <= 3 ? plain : upTo27(circled());
}

QString LayerLabels::mainLabel(long long number) const
{
    return number >= 1 && number <= m_main.size() ? m_main[number - 1] : QString::number(number);
}

QString LayerLabels::subLabel(long long number) const
{
    return number >= 1 && number <= m_sub.size() ? m_sub[number - 1] : QString::number(number);
}

QString LayerLabels::layerlabel(const QString& item) const
{
    const QString text = item.trimmed();
    const qsizetype point = text.indexOf(u'.');
    const QStringView before = point < 0 ? QStringView(text) : QStringView(text).left(point);
    const QStringView after = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    const auto mainNumber = wholeNumber(before);
    const auto subNumber = wholeNumber(after);
    // A text the layer list would never hold is shown as it stands.
    if (!mainNumber || !subNumber)
        return text;
    const QString main = mainLabel(*mainNumber);
    if (*subNumber < 1)
        return main;
    return main + u'-' + subLabel(*subNumber);
}

} // namespace labstats
