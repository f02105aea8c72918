#include "report/reportdate.h"

namespace report {
namespace {

QString digitWord(int digit)
{
    static const QString words[] = {QStringLiteral("○"), QStringLiteral("一"), QStringLiteral("二"),
                                    QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                    QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                                    QStringLiteral("九")};
    return words[digit];
}

// 1 to 9 as their word; a multiple of ten as its tens digit and 十 (10 is 一十); 11 to 19 as 十 and the units;
// 21 to 31 as the tens digit, 十 and the units.
QString numberWords(int n)
{
    const int tens = n / 10;
    const int units = n % 10;
    if (tens == 0)
        return digitWord(units);
    if (units == 0)
        return digitWord(tens) + QStringLiteral("十");
    if (tens == 1)
        return QStringLiteral("十") + digitWord(units);
    return digitWord(tens) + QStringLiteral("十") + digitWord(units);
}

} // namespace

QString reportDateText(const QDate& date)
{
    QString year;
    for (const QChar c : QString::number(date.year()))
        year += digitWord(c.digitValue());
    return year + QStringLiteral("年") + numberWords(date.month()) + QStringLiteral("月") + numberWords(date.day()) +
           QStringLiteral("日");
}

QString shortDateText(const QDate& date)
{
    // Written field by field, never through a locale's date format.
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace report
