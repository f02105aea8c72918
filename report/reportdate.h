#pragma once
// The date on the report's cover and responsibility page, in Chinese numerals as such reports are dated:
// 2007-03-15 is 二○○七年三月十五日. Every digit of the year is written, so the text is right for any year; the
// month and day keep the office's rule of writing ten with its digit (10 is 一十, 20 is 二十).

#include <QDate>
#include <QString>

namespace report {

QString reportDateText(const QDate& date);

// The Chinese short date a table is dated with: 2026-12-12 is "2026/12/12", 2026-01-05 "2026/1/5". The same on every
// machine, whatever the language of the desktop or the program's default locale: the tables are Chinese documents.
QString shortDateText(const QDate& date);

} // namespace report
