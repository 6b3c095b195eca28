/*
 * Tests Format and the named number functions under two regional settings. checkBoth runs each
 * case first under US settings and then under Argentine settings. It expects the '.' and ',' of a
 * pattern to come out as that region's decimal and thousands separators. The remaining tests check
 * Round, Int, Fix, Abs, Sgn and Hex, and how they keep Null and currency values.
 */
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

using namespace vb;

namespace {

// One value and one pattern, with the text expected under each of the two settings.
struct FormatCase {
    Variant value;
    QString pattern;
    QString us;   // month-first, point decimal
    QString ar;   // day-first, comma decimal
};

// The inner block ends the US guard before the Argentine guard starts, so each Format call sees
// only one setting. The Argentine guard lasts to the end of the iteration.
void checkBoth(const std::vector<FormatCase> &cases)
{
    for (const FormatCase &c : cases) {
        {
            RegionalGuard g(RegionalSettings::englishUS());
            EXPECT_EQ(Format(c.value, c.pattern), c.us) << "en-US pattern " << c.pattern.toStdString();
        }
        RegionalGuard g(RegionalSettings::spanishArgentina());
        EXPECT_EQ(Format(c.value, c.pattern), c.ar) << "es-AR pattern " << c.pattern.toStdString();
    }
}

// 2024-12-31 13:45:09, a Tuesday.
DateValue sample() { return makeDate(2024, 12, 31, 13, 45, 9); }

} // namespace

// A comma anywhere among the digit placeholders turns grouping on. A trailing point with no
// decimals still prints the separator, so 1234.5 gives "1,235.". A '0' pads with zeros but never
// cuts digits, as 12345 shows. A '#' adds no digit, so 0.5 with "#####.00" has no leading zero.
TEST(VbFormatNumbers, PatternsOfTheProgram)
{
    checkBoth({
        {1234.5, "###,###0.", "1,235.", "1.235,"},
        {1234.0, "###,###,###,###0.00", "1,234.00", "1.234,00"},
        {1234.0, "############0.00", "1234.00", "1234,00"},
        {1234.5, "############0.", "1235.", "1235,"},
        {1234567.891, "#,##0.00", "1,234,567.89", "1.234.567,89"},
        {0.5, "0.00", "0.50", "0,50"},
        {123, "00000000", "00000123", "00000123"},
        {7, "0000", "0007", "0007"},
        {12345, "0000", "12345", "12345"},
        {3, "00", "03", "03"},
        {1234.567, "########0.00", "1234.57", "1234,57"},
        {2.0, "########0.0", "2.0", "2,0"},
        {2, "#####00", "02", "02"},
        {100, "#####00", "100", "100"},
        {0.5, "#####.00", ".50", ",50"},
        {1.5, "#####.00", "1.50", "1,50"},
        {125, "000000", "000125", "000125"},
    });
}

// Sections are separated by ';': the second is for negatives and adds no sign of its own, the
// third is for zero and the fourth for Null. With one section, Null and Empty give empty text. A
// comma just before the point divides by 1000: 1234567 becomes 1234.567, shown as 1,235. "1,5" is
// read under each region's separators, giving 15 in the US and 1.5 in Argentina. True formats as
// -1.
TEST(VbFormatNumbers, RoundingSignsAndSections)
{
    checkBoth({
        {2.5, "0", "3", "3"},                    // Format rounds halves away from zero
        {-2.5, "0", "-3", "-3"},
        {2.675, "0.00", "2.68", "2,68"},         // on the decimal digits, not the binary value
        {Variant(CCur(2.345)), "0.00", "2.35", "2,35"},
        {-0.001, "0.00", "0.00", "0,00"},        // no minus on a value that rounds to zero
        {-5, "0;(0)", "(5)", "(5)"},
        {0, "0;-0;\"cero\"", "cero", "cero"},
        {Variant::null(), "0;-0;0;\"nada\"", "nada", "nada"},
        {Variant::null(), "0.00", "", ""},
        {Variant(), "0.00", "", ""},
        {0, "#", "", ""},
        {5, "0.##", "5.", "5,"},
        {1.5, "0.0#", "1.5", "1,5"},
        {0.256, "0.0%", "25.6%", "25,6%"},
        {1234567, "#,##0,", "1,235", "1.235"},
        {12345.678, "0.00E+00", "1.23E+04", "1,23E+04"},
        {0.00012, "0.0E-00", "1.2E-04", "1,2E-04"},
        {5, "\"N\"\\u0", "Nu5", "Nu5"},
        {5, "$0.00", "$5.00", "$5,00"},
        {-5, "$0.00", "-$5.00", "-$5,00"},
        {"abc", "0.00", "abc", "abc"},
        {"1,5", "0.00", "15.00", "1,50"},
        {"00000123", "00000000", "00000123", "00000123"},
        {true, "0", "-1", "-1"},
    });
}

// Named formats are matched in any case. Currency takes its symbol and spacing from the region.
// Any nonzero value reads as Yes, True or On.
TEST(VbFormatNumbers, NamedFormats)
{
    checkBoth({
        {1234.5, "Fixed", "1234.50", "1234,50"},
        {1234.5, "Standard", "1,234.50", "1.234,50"},
        {0.125, "Percent", "12.50%", "12,50%"},
        {1234.5, "Currency", "$1,234.50", "$ 1.234,50"},
        {1234.5, "General Number", "1234.5", "1234,5"},
        {0, "Yes/No", "No", "No"},
        {5, "yes/no", "Yes", "Yes"},
        {-1, "True/False", "True", "True"},
        {0, "On/Off", "Off", "Off"},
        {1234.5, "Scientific", "1.23E+03", "1,23E+03"},
    });
}

// "mm" means minutes after hours or before seconds and months elsewhere, and "n" is always
// minutes. Day and month names follow the region. "q" gives the quarter and "w" the weekday,
// Tuesday being 3. Text is parsed in the region's field order, and text that does not parse stays
// as it is, as "31/12/2024" does under US settings. A plain number is taken as a serial.
TEST(VbFormatDates, PatternsOfTheProgram)
{
    const DateValue d = sample();
    checkBoth({
        {d, "dd/mm/yy hh:mm", "31/12/24 13:45", "31/12/24 13:45"},
        {d, "mm-dd-yyyy hh:mm:ss", "12-31-2024 13:45:09", "12-31-2024 13:45:09"},
        {d, "dd/mm/yyyy", "31/12/2024", "31/12/2024"},
        {d, "dd/MM/YYYY", "31/12/2024", "31/12/2024"},
        {d, "dd/mm/yyyy hh:mm:ss", "31/12/2024 13:45:09", "31/12/2024 13:45:09"},
        {d, "yyyymmdd", "20241231", "20241231"},
        {d, "hh:mm", "13:45", "13:45"},
        {d, "ddd", "Tue", "mar"},
        {d, "dddd", "Tuesday", "martes"},
        {d, "mmm", "Dec", "dic"},
        {d, "mmmm", "December", "diciembre"},
        {d, "d/m/yy h:n:s", "31/12/24 13:45:9", "31/12/24 13:45:9"},
        {d, "hh:mm AM/PM", "01:45 PM", "01:45 PM"},
        {d, "h:mm a/p", "1:45 p", "1:45 p"},
        {d, "yyyy \"Q\"q w", "2024 Q4 3", "2024 Q4 3"},
        {d, "mm:ss", "45:09", "45:09"},
        {d, "Short Date", "12/31/2024", "31/12/2024"},
        {d, "Long Date", "Tuesday, December 31, 2024", "martes, 31 de diciembre de 2024"},
        {d, "Long Time", "1:45:09 PM", "13:45:09"},
        {d, "Short Time", "13:45", "13:45"},
        {d, "General Date", "12/31/2024 1:45:09 PM", "31/12/2024 13:45:09"},
        {"31/12/2024", "yyyymmdd", "31/12/2024", "20241231"},
        {"12/31/2024", "yyyymmdd", "20241231", "12/31/2024"},
        {45657, "dd/mm/yyyy", "31/12/2024", "31/12/2024"},
    });
}

// '/' and ':' in a pattern take the regional separators, while a backslash-escaped or quoted '/'
// prints as it is.
TEST(VbFormatDates, SeparatorsComeFromTheRegionalSettings)
{
    RegionalSettings rs = RegionalSettings::spanishArgentina();
    rs.dateSeparator = u'-';
    rs.timeSeparator = u'.';
    RegionalGuard g(rs);
    EXPECT_EQ(Format(sample(), "dd/mm/yy hh:mm"), "31-12-24 13.45");
    EXPECT_EQ(Format(sample(), "dd\\/mm \"/\" yy"), "31/12 / 24");
}

// '@' fills from the right and pads with spaces on the left, '!' turns this around, and '&' never
// pads. Characters beyond the placeholders go to the leftmost one, so nine digits give
// "12345-6789". A second section is used for an empty string.
TEST(VbFormatTexts, Placeholders)
{
    struct Case { Variant v; QString pattern; QString expected; };
    const Case cases[] = {
        {"abc", ">", "ABC"},
        {"ABC", "<", "abc"},
        {"12", "@@@@", "  12"},
        {"12", "!@@@@", "12  "},
        {"12", "&&&&", "12"},
        {"1234567", "@@@-@@@@", "123-4567"},
        {"123456789", "@@@-@@@@", "12345-6789"},
        {"", "@;\"vacío\"", "vacío"},
        {Variant(), "@", ""},
        {12, "@@@@", "  12"},
    };
    for (const Case &c : cases) EXPECT_EQ(Format(c.v, c.pattern), c.expected) << c.pattern.toStdString();
}

// The arguments after the value are decimal digits, leading zero, parentheses for negatives and
// grouping. TristateFalse drops the zero in "-.50" and the grouping in "1234.5".
TEST(VbNumberFunctions, FormatNumberAndCurrency)
{
    {
        RegionalGuard g(RegionalSettings::englishUS());
        EXPECT_EQ(FormatNumber(1234.5), "1,234.50");
        EXPECT_EQ(FormatNumber(-0.5, 2, TristateFalse), "-.50");
        EXPECT_EQ(FormatNumber(-5, 0, TristateUseDefault, TristateTrue), "(5)");
        EXPECT_EQ(FormatNumber(1234.5, 1, TristateUseDefault, TristateUseDefault, TristateFalse), "1234.5");
        EXPECT_EQ(FormatCurrency(-1234.5), "-$1,234.50");
        EXPECT_EQ(FormatPercent(0.5, 0), "50%");
    }
    RegionalGuard g(RegionalSettings::spanishArgentina());
    EXPECT_EQ(FormatNumber(1234.5), "1.234,50");
    EXPECT_EQ(FormatCurrency(1234.5), "$ 1.234,50");
}

// Round takes halves to the even digit on the decimal digits, not the binary value: 2.5 gives 2
// and 3.5 gives 4. 0.135 gives 0.14 and 1.005 gives 1.00. Currency values round the same way and
// stay currency, Null stays Null, and negative decimals throw.
TEST(VbNumberFunctions, RoundIntFixHex)
{
    struct Case { double v; int decimals; double expected; };
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.675, 2, 2.68},
        {1234.5678, 2, 1234.57}, {1.005, 2, 1.0}, {-0.5, 0, 0}, {123.456, 0, 123},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Round(c.v, c.decimals), c.expected) << c.v << " " << c.decimals;
    EXPECT_EQ(Round(CCur(2.345), 2), CCur(2.34));
    EXPECT_EQ(Round(Variant(CCur(2.355)), 2).rawCurrency(), CCur(2.36));
    EXPECT_TRUE(Round(Variant::null()).isNull());
    EXPECT_THROW(Round(1.5, -1), VbError);

    // Int rounds down (-2.5 gives -3) and Fix cuts toward zero (-2), each keeping a currency type.
    // Abs keeps a Long as a Long.
    EXPECT_DOUBLE_EQ(Int(-2.5), -3);
    EXPECT_DOUBLE_EQ(Fix(-2.5), -2);
    EXPECT_DOUBLE_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(Variant(CCur(-2.5))).rawCurrency(), CCur(-3));
    EXPECT_TRUE(Fix(Variant::null()).isNull());
    EXPECT_DOUBLE_EQ(Abs(-3.0), 3);
    EXPECT_EQ(Abs(Variant(-4)).rawLong(), 4);
    EXPECT_EQ(Sgn(-0.1), -1);
    EXPECT_EQ(Sgn(Variant(CCur(0))), 0);
    EXPECT_EQ(Hex(255), "FF");
    // Hex writes a negative Long in 8 digits and a negative Integer in 4. 2.5 gives 2, and text in
    // &H form is read as hexadecimal.
    EXPECT_EQ(Hex(-1), "FFFFFFFF");
    EXPECT_EQ(Hex(Variant::integer(-1)), "FFFF");
    EXPECT_EQ(Hex(Variant(2.5)), "2");
    EXPECT_EQ(Hex(Variant("&H1F")), "1F");
}
