#pragma once
// Dates and the clock by the runtime's rules. A date is a DateValue: days since
// 1899-12-30, the fraction is the time of day (for days before that date the
// fraction still counts forwards from midnight: -1.25 is 1899-12-29 06:00).
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace vb {

// Calendar parts of a date, the time rounded to the second.
struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};
DateParts splitDate(DateValue d);
// A year written with two digits as dates read it: 0-29 are 2000-2029 and 30-99
// are 1930-1999.
int ExpandTwoDigitYear(int year);

// A valid calendar date and time (no normalisation); invalid parts -> error 5.
DateValue makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// DateSerial normalises months and days out of range (month 13 is January of the
// next year, day 0 the last day of the month before); years 0-29 are 2000-2029 and
// 30-99 are 1930-1999; a result outside the years 100-9999 -> error 5.
DateValue DateSerial(int year, int month, int day);
DateValue TimeSerial(int hour, int minute, int second);

int Year(DateValue d);
int Month(DateValue d);
int Day(DateValue d);
int Hour(DateValue d);
int Minute(DateValue d);
int Second(DateValue d);
// 1 = Sunday .. 7 = Saturday when firstDayOfWeek is 1 (vbSunday); 2 starts on Monday.
int Weekday(DateValue d, int firstDayOfWeek = 1);
// Variants are read with CDate (text by the regional settings).
int Year(const Variant &v);
int Month(const Variant &v);
int Day(const Variant &v);
int Hour(const Variant &v);
int Minute(const Variant &v);
int Second(const Variant &v);
int Weekday(const Variant &v, int firstDayOfWeek = 1);

// Intervals: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"; another -> error 5.
// The number of intervals is truncated to a whole number; adding months keeps the
// day when it exists and takes the month's last day otherwise.
DateValue DateAdd(const QString &interval, double number, DateValue d);
// Counts interval boundaries crossed from d1 to d2 (negative when d2 is earlier).
long long DateDiff(const QString &interval, DateValue d1, DateValue d2, int firstDayOfWeek = 1);

// The runtime's DateValue / TimeValue: the date part or the time part of a value
// read as a date (text by the regional settings); not a date -> error 13.
DateValue DateValueOf(const Variant &v);
DateValue TimeValueOf(const Variant &v);
DateValue datePart(DateValue d);   // midnight of the same day
DateValue timePart(DateValue d);   // the time of day alone (day 0)

// Conversions to and from Qt (local time, milliseconds dropped to the second).
// The days a statement may name: those SQL Server's datetime holds, 1 January
// 1753 to 31 December 9999. A date the program hands a statement, a box or a
// picker stays among them.
QDate firstStatementDay();
QDate lastStatementDay();

QDateTime toQDateTime(DateValue d);
DateValue fromQDateTime(const QDateTime &dt);
QDate toQDate(DateValue d);
DateValue fromQDate(const QDate &date);

// Reads a date or time text by the regional settings (day/month order, month
// names, two-digit years 0-29 -> 2000s). False when the text is not a date.
bool parseDateText(const QString &text, DateValue &out, const RegionalSettings &rs);

// Renders a date with a pattern in locale notation (see RegionalSettings).
QString formatLocalePattern(DateValue d, const QString &pattern, const RegionalSettings &rs);
// "General Date": short date, long time, or both (time only for day 0).
QString generalDate(DateValue d, const RegionalSettings &rs);

// The clock: Now, Date, Time and Timer read it; tests pin it.
DateValue Now();
DateValue Date();          // today at midnight
DateValue Time();          // the time of day (day 0)
double Timer();            // seconds since midnight, with fractions
void setClock(std::function<QDateTime()> clock);   // empty -> the system clock
std::function<QDateTime()> clock();

// Pins the clock for a scope and restores the previous one.
class ClockGuard {
public:
    explicit ClockGuard(const QDateTime &fixed);
    explicit ClockGuard(std::function<QDateTime()> clock);
    ~ClockGuard();
    ClockGuard(const ClockGuard &) = delete;
    ClockGuard &operator=(const ClockGuard &) = delete;
private:
    std::function<QDateTime()> saved_;
};

} // namespace vb
