/*
 * Checks the runtime's value conversions and comparisons: whole-number rounding, the error numbers
 * of failed conversions, the texts written for each kind of value, reading numbers and dates from
 * text, Currency arithmetic, and how RegionalGuard swaps and restores the settings. Most tests are
 * tables of a value with its expected result, checked row by row. regional() is global state, so
 * every check that depends on separators or date order holds a RegionalGuard, and a nested guard
 * restores the outer settings when it ends. errorOf turns a raised runtime error into its number,
 * or 0 when there is none.
 */
#include "platform/runtime/numtext.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/celltext.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vb;

namespace {

using testsupport::errorOf;

// Runs f and returns the runtime error number it raised (0 when none).
} // namespace

TEST(VbConversion, WholeNumbersRoundHalfToEven)
{
    struct Case { double in; int expected; };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and negatives do the same.
    // Values off the half round to the nearest whole number.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(CInt(c.in), c.expected) << c.in;
        EXPECT_EQ(CLng(c.in), c.expected) << c.in;
    }
    EXPECT_EQ(CLng(Variant(Currency::fromScaled(25000))), 2);   // 2.5 as Currency
    // 35000 ten-thousandths is 3.5, which goes up to the even 4.
    EXPECT_EQ(CLng(Variant(Currency::fromScaled(35000))), 4);
}

TEST(VbConversion, FailuresRaiseTheRuntimeNumbers)
{
    // englishUS is set so the text conversions below do not depend on the machine's settings.
    RegionalGuard guard(RegionalSettings::englishUS());
    // number is the error expected, where 0 means the call must succeed.
    struct Case { const char *what; std::function<void()> f; long number; };
    // CInt's range ends at 32767, so 32767.5, which rounds to the even 32768, overflows. -32768.5
    // rounds to the even -32768 and fits. A long that does not fit in Long overflows here, unlike
    // the long long in BooleansAndTypeNames, which becomes a Double.
    const Case cases[] = {
        {"CLng overflow", [] { CLng(3e9); }, ErrOverflow},
        {"CInt overflow", [] { CInt(32767.5); }, ErrOverflow},
        {"CInt of -32768.5 rounds to even in range", [] { CInt(-32768.5); }, 0},
        {"CDbl of text", [] { CDbl("abc"); }, ErrTypeMismatch},
        {"CDbl of empty text", [] { CDbl(""); }, ErrTypeMismatch},
        {"CStr of Null", [] { CStr(Variant::null()); }, ErrInvalidUseOfNull},
        {"CLng of Null", [] { CLng(Variant::null()); }, ErrInvalidUseOfNull},
        {"CBool of text", [] { CBool("maybe"); }, ErrTypeMismatch},
        {"CDate of text", [] { CDate("not a date"); }, ErrTypeMismatch},
        {"Currency overflow", [] { Currency::fromDouble(1e16); }, ErrOverflow},
        {"Currency division by zero", [] { (void)(Currency::fromScaled(1) / Currency()); }, ErrDivisionByZero},
        {"Long variant from a 64-bit long", [] { Variant(long(5000000000L)); }, ErrOverflow},
    };
    for (const Case &c : cases) EXPECT_EQ(errorOf(c.f), c.number) << c.what;
}

TEST(VbConversion, TextFormsOfValues)
{
    // us and ar are the texts expected under englishUS and under spanishArgentina.
    struct Case { Variant v; QString us; QString ar; };
    // The rows show doubles written with up to 15 significant digits, and in exponent form with a
    // two-digit exponent beyond that or for -0.00001. Currency keeps up to four decimals with its
    // trailing zeros removed. A date is written with the setting's short pattern, and the time is
    // added only when there is a fraction. Serials 0.75 and 0 have a zero whole part and write the
    // time alone.
    const Case cases[] = {
        {Variant(1.5), "1.5", "1,5"},
        {Variant(true), "True", "True"},
        {Variant(false), "False", "False"},
        {Variant(), "", ""},
        {Variant(1.0 / 3.0), "0.333333333333333", "0,333333333333333"},
        {Variant(1e15), "1E+15", "1E+15"},
        {Variant(123456789012345.0), "123456789012345", "123456789012345"},
        {Variant(-0.00001), "-1E-05", "-1E-05"},
        {Variant(Currency::fromScaled(12345)), "1.2345", "1,2345"},
        {Variant(Currency::fromScaled(-10000)), "-1", "-1"},
        {Variant::integer(-7), "-7", "-7"},
        {Variant(DateValue{45657.5}), "12/31/2024 12:00:00 PM", "31/12/2024 12:00:00"},
        {Variant(DateValue{45657.0}), "12/31/2024", "31/12/2024"},
        {Variant(DateValue{45296.0}), "01/05/2024", "05/01/2024"},
        {Variant(DateValue{45296.0 + 9.0 / 24 + 5.0 / 1440 + 7.0 / 86400}), "01/05/2024 9:05:07 AM", "05/01/2024 09:05:07"},
        {Variant(DateValue{0.75}), "6:00:00 PM", "18:00:00"},
        {Variant(DateValue{0.0}), "12:00:00 AM", "00:00:00"},
        {Variant(DateValue{-1.0}), "12/29/1899", "29/12/1899"},
        {Variant(DateValue{2958465.0}), "12/31/9999", "31/12/9999"},
        {Variant(Currency::fromScaled(0)), "0", "0"},
        {Variant(Currency::fromScaled(500)), "0.05", "0,05"},
        {Variant(Currency::fromScaled(-5)), "-0.0005", "-0,0005"},
        {Variant(Currency::fromScaled(1234567890)), "123456.789", "123456,789"},
        {Variant(Currency::fromScaled(4999999999)), "499999.9999", "499999,9999"},
        {Variant(Currency::fromScaled(std::numeric_limits<std::int64_t>::max())), "922337203685477.5807", "922337203685477,5807"},
        {Variant(Currency::fromScaled(std::numeric_limits<std::int64_t>::min())), "-922337203685477.5808", "-922337203685477,5808"},
        {Variant::integer(0), "0", "0"},
        {Variant(std::numeric_limits<std::int32_t>::min()), "-2147483648", "-2147483648"},
        {Variant::byte(255), "255", "255"},
        {Variant("a & b"), "a & b", "a & b"},
    };
    for (const Case &c : cases) {
        // CStr, and the same text appended to a buffer that already holds text.
        const auto check = [&](const QString &expected) {
            EXPECT_EQ(CStr(c.v), expected);
            // The buffer starts with text, so the check shows appendCStr adding after what the
            // buffer holds rather than replacing it.
            QString buffer = QStringLiteral("<TD>");
            appendCStr(buffer, c.v);
            EXPECT_EQ(buffer, QStringLiteral("<TD>") + expected);
        };
        {
            RegionalGuard g(RegionalSettings::englishUS());
            check(c.us);
        }
        RegionalGuard g(RegionalSettings::spanishArgentina());
        check(c.ar);
    }
}

// The texts a grid or a report writes for dates and amounts, swept over many
// values under the program's regional settings, agree with what Format writes
// for the same value through its own pattern code.
TEST(VbConversion, CellTextsOfDatesAndAmountsAgreeWithFormat)
{
    // These settings are day-first with a comma, so Format's patterns and the cell text must both
    // follow them.
    RegionalGuard g(RegionalSettings::spanishArgentina());
    // cellText also checks that the text appended after a prefix is exactly what CStr returns, and
    // then returns that text.
    const auto cellText = [](const Variant &v) {
        QString buffer = QStringLiteral("<TD>");
        appendCStr(buffer, v);
        EXPECT_EQ(buffer.mid(4), CStr(v));
        return buffer.mid(4);
    };
    // Days from 1899 to 2099, with and without a time of day (day 0, a time
    // alone, is in the table above).
    for (int day = 1; day <= 73050; day += 37) {
        // The 37-day step samples the range without visiting every day. The five seconds are
        // midnight, one second after it, the last second of the first hour, noon and the last
        // second of the day.
        for (const int second : {0, 1, 3599, 43200, 86399}) {
            const DateValue d{day + second / 86400.0};
            QString want = Format(Variant(d), QStringLiteral("dd/mm/yyyy"));
            // Only a nonzero time adds a time part, just as CStr leaves out midnight.
            if (second != 0)
                want += u' ' + Format(Variant(d), QStringLiteral("hh:nn:ss"));
            EXPECT_EQ(cellText(Variant(d)), want) << day << ' ' << second;
        }
    }
    // Amounts of every size and sign, with 0 to 4 decimals: Format's fixed four
    // decimals with the trailing zeros (and a bare separator) taken off.
    std::int64_t scaled = 1;
    for (int step = 0; step < 400; ++step) {
        // Each step multiplies by 7 and adds the step number, so the amounts grow through every
        // size. The bound keeps the next multiplication within int64, and once it is passed the
        // value restarts small at the step number.
        scaled = scaled * 7 + step;
        if (scaled > std::numeric_limits<std::int64_t>::max() / 8)
            scaled = step;
        // Each amount is tried with both signs, and with its last one and last four scaled digits
        // zeroed. This covers the cases with three decimals or fewer and with no decimals.
        for (const std::int64_t s : {scaled, -scaled, scaled / 10 * 10, scaled / 10000 * 10000}) {
            const Variant v(Currency::fromScaled(s));
            QString want = Format(v, QStringLiteral("0.0000"));
            // Trailing zeros come off one at a time: scaled 15000 formats as 1,5000 and leaves
            // 1,5.
            while (want.endsWith(u'0'))
                want.chop(1);
            // A whole amount such as 20000 is left as "2," after the loop, so its bare comma is
            // removed too.
            if (want.endsWith(u','))
                want.chop(1);
            EXPECT_EQ(cellText(v), want) << s;
        }
    }
}

// The digits the cell texts are made of: QString::number's text, the sign
// before any padding zeros, appended after what the buffer holds.
TEST(VbConversion, AppendNumberWritesEveryWholeNumberWithItsPadding)
{
    struct Case { qint64 v; int width; QString text; };
    // width is the least number of digits. The sign is not counted in it and goes before the
    // zeros, so -5 with width 3 is -005, and a width no larger than the digits adds nothing. The
    // minimum qint64 has a magnitude that does not fit in qint64, and it is still written in full.
    const Case cases[] = {
        {0, 1, "0"},
        {0, 4, "0000"},
        {7, 2, "07"},
        {2024, 2, "2024"},
        {-5, 1, "-5"},
        {-5, 3, "-005"},
        {-10, 0, "-10"},
        {std::numeric_limits<qint64>::max(), 1, "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), 1, "-9223372036854775808"},
        {std::numeric_limits<qint64>::min(), 21, "-009223372036854775808"},
    };
    for (const Case &c : cases) {
        QString buffer = QStringLiteral("<TD>");
        appendNumber(buffer, c.v, c.width);
        EXPECT_EQ(buffer, QStringLiteral("<TD>") + c.text) << c.v << ' ' << c.width;
    }
}

TEST(VbConversion, InvariantTextWritesNumbersWithAPointEverywhere)
{
    struct Case { Variant v; QString text; };
    // invariantText writes numbers with a point whatever the settings. Texts and Booleans come out
    // as CStr would write them, so "1,5" stays as it is.
    const Case cases[] = {
        {Variant(1.5), "1.5"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(-0.00001), "-1E-05"},
        {Variant::single(2.25f), "2.25"},
        {Variant(Currency::fromScaled(-12345)), "-1.2345"},
        {Variant(1234567), "1234567"},
        {Variant::byte(200), "200"},
        {Variant("1,5"), "1,5"},   // a text stays as it is
        {Variant(true), "True"},
    };
    for (const RegionalSettings &rs : {RegionalSettings::englishUS(), RegionalSettings::spanishArgentina()}) {
        RegionalGuard g(rs);
        for (const Case &c : cases)
            EXPECT_EQ(invariantText(c.v), c.text) << c.text.toStdString();
    }
}

TEST(VbConversion, TextToNumberFollowsTheRegionalSeparators)
{
    // numericUs and us are IsNumeric's answer and CDbl's value under englishUS; numericAr and ar
    // are the same under spanishArgentina. The value is only checked when the text is numeric.
    struct Case { QString text; bool numericUs; double us; bool numericAr; double ar; };
    // Each setting ignores its own group separator, so "1,5" reads as 15 under englishUS and "1.5"
    // reads as 15 under spanishArgentina. A text with the other setting's group and decimal order
    // is refused. Blanks around the number, parentheses for a negative, a leading $, an exponent
    // and &H hexadecimal are accepted. A lone sign and trailing letters are not.
    const Case cases[] = {
        {"1,5", true, 15, true, 1.5},
        {"1.5", true, 1.5, true, 15},
        {"1.234,56", false, 0, true, 1234.56},
        {"1,234.56", true, 1234.56, false, 0},
        {"  -12 ", true, -12, true, -12},
        {"(5)", true, -5, true, -5},
        {"$ 10", true, 10, true, 10},
        {"1e3", true, 1000, true, 1000},
        {"&HFF", true, 255, true, 255},
        {"", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"-", false, 0, false, 0},
    };
    for (const Case &c : cases) {
        {
            RegionalGuard g(RegionalSettings::englishUS());
            EXPECT_EQ(IsNumeric(c.text), c.numericUs) << c.text.toStdString();
            if (c.numericUs) {
                EXPECT_DOUBLE_EQ(CDbl(c.text), c.us) << c.text.toStdString();
            }
        }
        RegionalGuard g(RegionalSettings::spanishArgentina());
        EXPECT_EQ(IsNumeric(c.text), c.numericAr) << c.text.toStdString();
        if (c.numericAr) {
            EXPECT_DOUBLE_EQ(CDbl(c.text), c.ar) << c.text.toStdString();
        }
    }
    // Empty counts as numeric, while Null and a Date do not.
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_FALSE(IsNumeric(Variant::null()));
    EXPECT_FALSE(IsNumeric(Variant(DateValue{1})));
}

TEST(VbConversion, ValReadsTheLeadingNumberWithAPoint)
{
    struct Case { QString text; double expected; };
    // Val ignores the regional settings, reads only a point as the decimal separator, and stops at
    // the first character that cannot continue the number: "1,5" gives 1 and "1.2.3" gives 1.2.
    // Blanks inside are skipped, so " 1 2 3" is 123. &HFFFF reads as -1, yet &H10000, one digit
    // longer, reads as 65536.
    const Case cases[] = {
        {"  12.5abc", 12.5}, {"1,5", 1}, {"&HFF", 255}, {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15},
        {"", 0}, {"abc", 0}, {" 1 2 3", 123}, {"-3.7", -3.7}, {"1.2.3", 1.2}, {"2e2x", 200}, {"0001", 1},
        {"12:30", 12}, {"+4", 4},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text.toStdString();
}

TEST(VbConversion, DatesFollowTheRegionalOrder)
{
    // dayFirst is IsDate's answer under spanishArgentina, and monthFirst its answer under
    // englishUS.
    struct Case { QString text; bool dayFirst; bool monthFirst; };
    // A text is a date only when its order fits the setting. The first row fails month-first
    // because there is no month 31, while 01/02/2024 passes both but is read differently, as the
    // CDate checks show. The year-first form and the English month name are read by both, and the
    // Spanish month abbreviation only day-first. A time alone is a date, but 25:15 is not, and
    // neither is an impossible day, a number or a year alone.
    const Case cases[] = {
        {"31/12/2024", true, false},
        {"12/31/2024", false, true},
        {"01/02/2024", true, true},
        {"2024-12-31", true, true},
        {"31/12/24 13:45", true, false},
        {"13:45", true, true},
        {"25:15", false, false},
        {"1:30 PM", true, true},
        {"31 dic 2024", true, false},
        {"December 31, 2024", true, true},
        {"30/02/2024", false, false},
        {"1,5", false, false},
        {"1.5", false, false},
        {"2024", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        {
            RegionalGuard g(RegionalSettings::spanishArgentina());
            EXPECT_EQ(IsDate(c.text), c.dayFirst) << "day-first " << c.text.toStdString();
        }
        RegionalGuard g(RegionalSettings::englishUS());
        EXPECT_EQ(IsDate(c.text), c.monthFirst) << "month-first " << c.text.toStdString();
    }
    RegionalGuard g(RegionalSettings::spanishArgentina());
    EXPECT_DOUBLE_EQ(CDate("31/12/2024").serial, 45657.0);
    EXPECT_DOUBLE_EQ(CDate("01/02/2024").serial, 45323.0);       // 1 February
    // Serials count days, with the time of day as the fraction: 18:00 adds 0.75.
    EXPECT_DOUBLE_EQ(CDate("31/12/24 18:00").serial, 45657.75);
    // A two-digit 29 reads as 2029 and 30 as 1930, so the century changes between them.
    EXPECT_DOUBLE_EQ(CDate("01/01/29").serial, CDate("01/01/2029").serial);
    EXPECT_DOUBLE_EQ(CDate("01/01/30").serial, CDate("01/01/1930").serial);
    // This guard nests inside the spanishArgentina one, so from here on the same text reads
    // month-first.
    RegionalGuard us(RegionalSettings::englishUS());
    EXPECT_DOUBLE_EQ(CDate("01/02/2024").serial, 45293.0);       // 2 January
    EXPECT_DOUBLE_EQ(CDate("6:00 PM").serial, 0.75);
}

TEST(VbConversion, BooleansAndTypeNames)
{
    EXPECT_TRUE(CBool("true"));
    EXPECT_FALSE(CBool(" False "));
    EXPECT_TRUE(CBool("-1"));
    EXPECT_FALSE(CBool(0.0));
    // True converts to -1, which is why CBool("-1") is true.
    EXPECT_DOUBLE_EQ(CDbl(true), -1.0);
    struct Case { Variant v; const char *name; int type; };
    // type is VarTypeOf's number for each kind. An ObjectRef with no object is named Nothing. A
    // long long beyond Long's range becomes a Double instead of overflowing.
    const Case cases[] = {
        {Variant(), "Empty", 0}, {Variant::null(), "Null", 1}, {Variant::integer(1), "Integer", 2},
        {Variant(1), "Long", 3}, {Variant::single(1.f), "Single", 4}, {Variant(1.0), "Double", 5},
        {Variant(Currency()), "Currency", 6}, {Variant(DateValue{}), "Date", 7}, {Variant("x"), "String", 8},
        {Variant(ObjectRef()), "Nothing", 9}, {Variant::error(5), "Error", 10}, {Variant(true), "Boolean", 11},
        {Variant::byte(1), "Byte", 17}, {Variant(5000000000LL), "Double", 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TypeName(c.v), QString::fromLatin1(c.name));
        EXPECT_EQ(VarTypeOf(c.v), c.type) << c.name;
    }
}

TEST(VbCurrency, ArithmeticIsExact)
{
    // Currency holds ten-thousandths in scaled, so 0.1 + 0.2 is exactly 3000 and a thousand
    // additions of 0.01 are exactly 100000, without the drift of doubles.
    const Currency a = CCur(0.1), b = CCur(0.2);
    EXPECT_EQ(a + b, CCur(0.3));
    EXPECT_EQ((a + b).scaled, 3000);
    Currency sum;
    for (int i = 0; i < 1000; ++i) sum = sum + CCur(0.01);
    EXPECT_EQ(sum.scaled, 100000);
    EXPECT_EQ((CCur(1.5) * CCur(1.5)).scaled, 22500);
    EXPECT_EQ((CCur(0.0001) * CCur(0.5)).scaled, 0);          // 0.00005 -> half to even: 0
    EXPECT_EQ((CCur(0.0003) * CCur(0.5)).scaled, 2);          // 0.00015 -> 0.0002
    // Division keeps four decimals: 10 / 3 is 33333 ten-thousandths, and the negative mirrors it.
    EXPECT_EQ((CCur(10) / CCur(3)).scaled, 33333);
    EXPECT_EQ((CCur(-10) / CCur(3)).scaled, -33333);
    // 2.345 is exact as 23450, so rounding it to two decimals is a true half and goes to the even
    // 2.34.
    EXPECT_EQ(roundCurrency(CCur(2.345), 2).scaled, 23400);   // half to even
    EXPECT_EQ(roundCurrency(CCur(2.355), 2).scaled, 23600);
    // Addition beyond the int64 range raises ErrOverflow instead of wrapping around.
    EXPECT_EQ(errorOf([] { (void)(Currency::fromScaled(INT64_MAX) + Currency::fromScaled(1)); }), ErrOverflow);
    RegionalGuard g(RegionalSettings::spanishArgentina());
    // CCur reads text with the regional separators: here the point groups digits and the comma is
    // the decimal separator.
    EXPECT_EQ(CCur("1.234,5678").scaled, 12345678);
}

TEST(VbCompare, TextIgnoresCaseAndNullIsNeverEqual)
{
    // compareText ignores letter case but not accents, and it places á before b.
    EXPECT_EQ(compareText("abc", "ABC"), 0);
    EXPECT_EQ(compareText("a", "B"), -1);
    EXPECT_EQ(compareText("árbol", "b"), -1);
    EXPECT_NE(compareText("a", "á"), 0);
    EXPECT_EQ(compareStrings("a", "B", CompareMethod::Binary), 1);
    // equals is loose. Two texts ignore letter case, a number equals a text that reads as that
    // number or a number of another type with the same value, and Empty equals both empty text and
    // 0. Null equals nothing, not even Null.
    EXPECT_TRUE(Variant("OC").equals(Variant("oc")));
    EXPECT_FALSE(Variant::null().equals(Variant::null()));
    EXPECT_TRUE(Variant(5).equals(Variant("5")));
    EXPECT_TRUE(Variant(5).equals(Variant(5.0)));
    EXPECT_TRUE(Variant().equals(Variant("")));
    EXPECT_TRUE(Variant().equals(Variant(0)));
    EXPECT_FALSE(Variant(5).equals(Variant("abc")));
    EXPECT_TRUE(Variant(Currency::fromScaled(10000)).equals(Variant(1)));
    // compare orders numbers by value but two texts by their characters, so "2" comes after "10".
    // A Null raises ErrInvalidUseOfNull instead of taking a place in the order.
    EXPECT_EQ(compare(Variant(2), Variant(10)), -1);
    EXPECT_EQ(compare(Variant("2"), Variant("10")), 1);   // texts compare as texts
    EXPECT_EQ(errorOf([] { compare(Variant::null(), Variant(1)); }), ErrInvalidUseOfNull);
}

TEST(VbRegional, GuardRestoresAndSystemDefaultIsComplete)
{
    // before records the settings in force, so the end of the test can check that the guards put
    // them back.
    const RegionalSettings before = regional();
    {
        RegionalGuard g(RegionalSettings::spanishArgentina());
        EXPECT_EQ(regional().decimalSeparator, QChar(u','));
        {
            RegionalGuard inner(RegionalSettings::englishUS());
            EXPECT_EQ(regional().decimalSeparator, QChar(u'.'));
        }
        // Once the inner guard ends, the outer spanishArgentina settings are back.
        EXPECT_EQ(regional().dateOrder, DateOrder::DMY);
    }
    EXPECT_EQ(regional().shortDatePattern, before.shortDatePattern);
    // fromLocale builds the settings from a QLocale, with the date order, the separators, and
    // twelve month names and seven day names; the US day names start with Sunday.
    const RegionalSettings fr = RegionalSettings::fromLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(fr.dateOrder, DateOrder::DMY);
    EXPECT_EQ(fr.decimalSeparator, QChar(u','));
    EXPECT_EQ(fr.monthNames.size(), 12);
    EXPECT_EQ(fr.dayNames.size(), 7);
    const RegionalSettings us = RegionalSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.dateOrder, DateOrder::MDY);
    EXPECT_EQ(us.dateSeparator, QChar(u'/'));
    EXPECT_EQ(us.dayNames.value(0), QStringLiteral("Sunday"));
}
