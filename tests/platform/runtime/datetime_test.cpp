/*
 * Tests date values held as day serials with the time as a fraction of a day. It covers how
 * DateSerial and TimeSerial normalise, part extraction, DateAdd and DateDiff, text parsed under
 * regional settings, and a pinned clock. RegionalGuard and ClockGuard set the regional settings or
 * the clock for their scope only. errorOf gives the error number that its lambda raised.
 */
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>

using namespace vb;

namespace {

using testsupport::errorOf;

// ISODate text carries no milliseconds, so cases compare at whole-second precision as readable
// strings.
QString iso(DateValue d) { return toQDateTime(d).toString(Qt::ISODate); }

} // namespace

// Out-of-range months and days roll over instead of failing. Month 13 of 2024 is January 2025, day
// 0 of March 2024 is 29 February, and month -1 is November of the year before. Two-digit years 24
// and 99 become 2024 and 1999.
TEST(VbDates, DateSerialNormalisesLikeTheRuntime)
{
    struct Case { int y, m, d; QString expected; };
    const Case cases[] = {
        {2024, 12, 31, "2024-12-31T00:00:00"}, {2024, 13, 1, "2025-01-01T00:00:00"},
        {2024, 3, 0, "2024-02-29T00:00:00"},   {2024, 1, 32, "2024-02-01T00:00:00"},
        {2024, 0, 1, "2023-12-01T00:00:00"},   {24, 1, 1, "2024-01-01T00:00:00"},
        {99, 1, 1, "1999-01-01T00:00:00"},     {1899, 12, 30, "1899-12-30T00:00:00"},
        {2024, -1, 15, "2023-11-15T00:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(iso(DateSerial(c.y, c.m, c.d)), c.expected) << c.y << "-" << c.m << "-" << c.d;
    // Serial 0 is 1899-12-30, so 2024-12-31 is 45657 and 1899-12-29 is -1.
    EXPECT_DOUBLE_EQ(DateSerial(2024, 12, 31).serial, 45657.0);
    EXPECT_DOUBLE_EQ(DateSerial(1899, 12, 29).serial, -1.0);
    EXPECT_EQ(errorOf([] { DateSerial(10000, 1, 1); }), ErrInvalidProcedureCall);
    // 18 hours is 18/24 = 0.75 of a day, and 90 minutes rolls into 1:30.
    EXPECT_DOUBLE_EQ(TimeSerial(18, 0, 0).serial, 0.75);
    EXPECT_DOUBLE_EQ(TimeSerial(0, 90, 0).serial, TimeSerial(1, 30, 0).serial);
}

TEST(VbDates, PartsAndDaysBeforeTheEpoch)
{
    const DateValue d = makeDate(2024, 12, 31, 13, 45, 9);
    EXPECT_EQ(Year(d), 2024);
    EXPECT_EQ(Month(d), 12);
    EXPECT_EQ(Day(d), 31);
    EXPECT_EQ(Hour(d), 13);
    EXPECT_EQ(Minute(d), 45);
    EXPECT_EQ(Second(d), 9);
    // Serial 0 falls on a Saturday, which is day 7 when Sunday counts as 1.
    EXPECT_EQ(Weekday(d), 3);          // Tuesday, Sunday first
    EXPECT_EQ(Weekday(d, 2), 2);       // Monday first
    EXPECT_EQ(Weekday(DateValue{0}), 7);
    const DateValue before = makeDate(1899, 12, 29, 6, 0, 0);
    // Before the epoch the time is a negative fraction as well, so -1.25 is one day back plus six
    // hours and reads as 06:00.
    EXPECT_DOUBLE_EQ(before.serial, -1.25);
    EXPECT_EQ(iso(before), "1899-12-29T06:00:00");
    // 59.6 seconds rounds to 60, which carries into the minutes.
    EXPECT_EQ(Second(DateValue{45657.0 + 59.6 / 86400}), 0);   // rounded to the second
    EXPECT_EQ(Minute(DateValue{45657.0 + 59.6 / 86400}), 1);
    // makeDate rejects an invalid day instead of rolling it over as DateSerial does.
    EXPECT_EQ(errorOf([] { makeDate(2023, 2, 29); }), ErrInvalidProcedureCall);
    RegionalGuard g(RegionalSettings::spanishArgentina());
    // Under day-first settings the month is the middle field, so 12/31/2024 asks for month 31 and
    // fails.
    EXPECT_EQ(Month(Variant("31/12/2024")), 12);
    EXPECT_EQ(errorOf([] { Month(Variant("12/31/2024")); }), ErrTypeMismatch);
}

TEST(VbDates, DateAddIntervals)
{
    // Adding months or years clamps to the last day of the target month, so Jan 31 plus one month
    // is Feb 29. The interval letter is matched in any case. The count 1.9 adds a single day.
    struct Case { const char *interval; double n; DateValue from; QString expected; };
    const Case cases[] = {
        {"m", 1, DateSerial(2024, 1, 31), "2024-02-29T00:00:00"},
        {"yyyy", 1, DateSerial(2024, 2, 29), "2025-02-28T00:00:00"},
        {"d", -1, DateSerial(2024, 3, 1), "2024-02-29T00:00:00"},
        {"D", 1.9, DateSerial(2024, 3, 1), "2024-03-02T00:00:00"},
        {"ww", 1, DateSerial(2024, 12, 31), "2025-01-07T00:00:00"},
        {"q", 1, DateSerial(2024, 11, 30), "2025-02-28T00:00:00"},
        {"h", 25, DateSerial(2024, 12, 31), "2025-01-01T01:00:00"},
        {"n", -30, DateSerial(2024, 1, 1), "2023-12-31T23:30:00"},
        {"s", 61, makeDate(2024, 1, 1, 23, 59, 59), "2024-01-02T00:01:00"},
        {"d", -2, makeDate(1899, 12, 31, 12, 0, 0), "1899-12-29T12:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(iso(DateAdd(c.interval, c.n, c.from)), c.expected) << c.interval;
    // Adding 9000 years to 2024 goes past year 9999.
    EXPECT_EQ(errorOf([] { DateAdd("x", 1, DateValue{}); }), ErrInvalidProcedureCall);
    EXPECT_EQ(errorOf([] { DateAdd("yyyy", 9000, DateSerial(2024, 1, 1)); }), ErrInvalidProcedureCall);
}

// DateDiff counts boundaries crossed, not time elapsed. 23:59 to 00:01 of the next day is two
// minutes, yet it counts one day, one hour and one year. "ww" counts Sundays crossed, while "w"
// counts whole weeks: 14 days give 2.
TEST(VbDates, DateDiffCountsBoundaries)
{
    const DateValue late = makeDate(2024, 12, 31, 23, 59, 0);
    const DateValue early = makeDate(2025, 1, 1, 0, 1, 0);
    struct Case { const char *interval; DateValue a, b; long long expected; };
    const Case cases[] = {
        {"d", late, early, 1}, {"d", early, late, -1}, {"h", late, early, 1}, {"n", late, early, 2},
        {"s", late, early, 120}, {"yyyy", late, early, 1}, {"m", DateSerial(2024, 1, 31), DateSerial(2024, 2, 1), 1},
        {"m", DateSerial(2024, 1, 1), DateSerial(2024, 1, 31), 0},
        {"ww", DateSerial(2024, 12, 28), DateSerial(2024, 12, 29), 1},   // Saturday -> Sunday
        {"ww", DateSerial(2024, 12, 29), DateSerial(2025, 1, 4), 0},
        {"w", DateSerial(2024, 12, 1), DateSerial(2024, 12, 15), 2},
        {"d", DateSerial(1899, 12, 29), DateSerial(1899, 12, 31), 2},
    };
    for (const Case &c : cases) EXPECT_EQ(DateDiff(c.interval, c.a, c.b), c.expected) << c.interval;
}

// DateValueOf keeps only the date part of the same text and TimeValueOf keeps only the time part:
// 45657 and 0.75.
TEST(VbDates, ValuesAndQtConversions)
{
    RegionalGuard g(RegionalSettings::spanishArgentina());
    EXPECT_DOUBLE_EQ(DateValueOf("31/12/2024 18:00").serial, 45657.0);
    EXPECT_DOUBLE_EQ(TimeValueOf("31/12/2024 18:00").serial, 0.75);
    EXPECT_EQ(errorOf([] { DateValueOf("31-31-2024"); }), ErrTypeMismatch);
    const QDateTime qt(QDate(2024, 12, 31), QTime(18, 0, 0));
    EXPECT_DOUBLE_EQ(fromQDateTime(qt).serial, 45657.75);
    EXPECT_EQ(toQDateTime(DateValue{45657.75}), qt);
    EXPECT_DOUBLE_EQ(fromQDate(QDate(1899, 12, 30)).serial, 0.0);
    // The date of -1.25 is 1899-12-29, the day its whole part names.
    EXPECT_EQ(toQDate(DateValue{-1.25}), QDate(1899, 12, 29));
    // A value with a zero date part turns into text as the time alone.
    EXPECT_EQ(CStr(Variant(TimeSerial(13, 45, 0))), "13:45:00");
}

// Now drops the milliseconds, while Timer keeps them: 13×3600 + 45×60 + 9.25 = 49509.25.
TEST(VbClock, PinnedClockDrivesNowDateTimeAndTimer)
{
    const QDateTime pinned(QDate(2024, 12, 31), QTime(13, 45, 9, 250));
    {
        ClockGuard guard(pinned);
        EXPECT_DOUBLE_EQ(Now().serial, makeDate(2024, 12, 31, 13, 45, 9).serial);
        EXPECT_DOUBLE_EQ(Date().serial, 45657.0);
        EXPECT_DOUBLE_EQ(Time().serial, TimeSerial(13, 45, 9).serial);
        EXPECT_DOUBLE_EQ(Timer(), 49509.25);
        {
            // A nested guard replaces the pinned time. The outer one takes over again when the
            // inner block ends, which Year(Date()) below checks.
            ClockGuard inner(QDateTime(QDate(2023, 6, 1), QTime(8, 0)));
            RegionalGuard g(RegionalSettings::spanishArgentina());
            // Text with a day and a month but no year takes the year of the pinned clock, 2023.
            EXPECT_EQ(iso(CDate("31/12")), "2023-12-31T00:00:00");   // the year of today
        }
        EXPECT_EQ(Year(Date()), 2024);
    }
    // Once every guard has ended, Now follows the real clock again, within an hour (1/24 of a
    // day).
    EXPECT_LE(std::abs(Now().serial - fromQDateTime(QDateTime::currentDateTime()).serial), 1.0 / 24);
}

// A date the program writes as text (a date value turned into text: CStr, a
// general date, a date put into a text field) reads back as the same date and
// time in every region the program runs in, afternoon hours and the century
// included.
TEST(VbDates, AGeneralDateReadsBackInEveryRegion)
{
    const DateValue fechas[] = {makeDate(2029, 12, 31, 0, 0, 0), makeDate(2030, 1, 2, 9, 5, 7),
                                makeDate(2030, 1, 2, 21, 5, 7),  makeDate(2045, 3, 15, 23, 59, 59),
                                makeDate(1999, 7, 4, 12, 0, 0),  makeDate(2030, 1, 1, 0, 0, 1)};
    // The seven locales range from day-first and month-first orders to the C locale and one with
    // year-first dates.
    for (const char *region : {"es_AR", "es_ES", "es_CL", "es_UY", "en_US", "C", "sv_SE"}) {
        const RegionalGuard guarda(RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(region))));
        for (const DateValue &d : fechas) {
            const QString texto = Variant(d).toString();
            SCOPED_TRACE(std::string(region) + " " + iso(d).toStdString() + " " + texto.toStdString());
            DateValue leida;
            EXPECT_TRUE(parseDateText(texto, leida, regional()) && iso(leida) == iso(d)) << iso(leida).toStdString();
            // The full year must appear in the text, such as 2029 and not 29, so the century
            // survives the round trip.
            EXPECT_TRUE(texto.contains(QString::number(splitDate(d).year)));
        }
    }
}
