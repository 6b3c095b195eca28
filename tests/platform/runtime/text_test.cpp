/*
 * Checks the runtime's text functions against fixed expectations: substrings, trimming, searching
 * and replacing, letter case and character codes, Str, Split and Join, Like patterns, sameText,
 * and the parsers of typed numbers and codes. Each test builds a table of calls with their
 * expected results and checks it row by row. errorOf turns a raised runtime error into its number,
 * so refused arguments are checked next to the tables. Tests that depend on regional settings set
 * them with a RegionalGuard for their own scope only.
 */
#include "platform/runtime/regional.h"
#include "platform/runtime/text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vb;

using testsupport::errorOf;

// Counts past the end of the text shorten the result instead of failing, and a start beyond the
// end gives empty text. Only a negative count or a start below 1 raises ErrInvalidProcedureCall,
// as the four checks after the table show.
TEST(VbText, SubstringsOfShortTextsAreSafe)
{
    struct Case { QString got; QString expected; };
    // Mid is 1-based: Mid("abcdef", 2, 3) starts at the second character and takes three, giving
    // "bcd". Mid("abc", 3, 10) has one character left from position 3, so it gives "c".
    const Case cases[] = {
        {Left("ab", 5), "ab"}, {Left("abc", 0), ""}, {Right("ab", 5), "ab"}, {Right("abc", 2), "bc"},
        {Mid("abc", 2), "bc"}, {Mid("abc", 4), ""}, {Mid("abc", 9, 2), ""}, {Mid("abcdef", 2, 3), "bcd"},
        {Mid("abc", 3, 10), "c"}, {Mid("", 1, 1), ""}, {Mid("0001000001234X", 5, 8), "00000123"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(errorOf([] { Left("abc", -1); }), ErrInvalidProcedureCall);
    EXPECT_EQ(errorOf([] { Right("abc", -1); }), ErrInvalidProcedureCall);
    EXPECT_EQ(errorOf([] { Mid("abc", 0); }), ErrInvalidProcedureCall);
    EXPECT_EQ(errorOf([] { Mid("abc", 1, -1); }), ErrInvalidProcedureCall);
}

// Only the blank character is removed; the tabs in the second check stay.
TEST(VbText, TrimRemovesBlanksOnly)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(VbText, SearchAndReplace)
{
    struct Case { qsizetype got; qsizetype expected; };
    // InStr returns a 1-based position, or 0 when there is no match. With a start, the search
    // begins there: from 4 in "abcabc" the next "c" is at 6, and from 7 nothing is left. An empty
    // search text is found at the start position itself. Binary comparison is the default, so "b"
    // is not found in "ABC" unless CompareMethod::Text is given. InStrRev with a start of 5 only
    // looks at the first five characters, so it skips the match at 5-6 and finds the one at 2.
    const Case cases[] = {
        {InStr("abcabc", "c"), 3},
        {InStr(4, "abcabc", "c"), 6},
        {InStr(7, "abcabc", "c"), 0},
        {InStr("abc", ""), 1},
        {InStr(3, "abc", ""), 3},
        {InStr("", "a"), 0},
        {InStr("ABC", "b"), 0},
        {InStr("ABC", "b", CompareMethod::Text), 2},
        {InStr("Connect Timeout=15", "connect timeout=", CompareMethod::Text), 1},
        {InStrRev("abcabc", "bc"), 5},
        {InStrRev("abcabc", "bc", 5), 2},
        {InStrRev("abcabc", "x"), 0},
        {InStrRev("a\\b\\c", "\\"), 4},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(errorOf([] { InStr(0, "abc", "a"); }), ErrInvalidProcedureCall);

    EXPECT_EQ(Replace("a'b'c", "'", "''"), "a''b''c");
    EXPECT_EQ(Replace("aXbxc", "x", "-", 1, -1, CompareMethod::Text), "a-b-c");
    EXPECT_EQ(Replace("aXbxc", "x", "-"), "aXb-c");
    // The result drops the text before the start: "cabc" has its one "b" removed, giving "cac".
    EXPECT_EQ(Replace("abcabc", "b", "", 3), "cac");     // starts at 3, as the runtime does
    // The fifth argument limits the replacements to two, so the last two letters stay.
    EXPECT_EQ(Replace("aaaa", "a", "b", 1, 2), "bbaa");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(VbText, CaseCharactersAndRepeats)
{
    // ß has no single capital letter, so it stays as it is and the text keeps its length.
    EXPECT_EQ(UCase("ñandú ß"), "ÑANDÚ ß");   // length kept
    EXPECT_EQ(LCase("ÁRBOL"), "árbol");
    EXPECT_EQ(Chr(65), "A");
    // Chr and Asc use a single-byte character set: 255 maps to U+00FF but 128 maps to U+20AC, and
    // Asc maps that character back to 128.
    EXPECT_EQ(Chr(255), QString(QChar(0xFF)));
    EXPECT_EQ(Chr(128), QString(QChar(0x20AC)));
    EXPECT_EQ(Chr(209), "Ñ");
    EXPECT_EQ(Asc("€"), 128);
    EXPECT_EQ(Asc("ñandu"), 241);
    // A character with no code in that set does not fail: Asc gives 63 for it, while AscW returns
    // the UTF-16 code itself.
    EXPECT_EQ(Asc(QString(QChar(0x4E2D))), 63);
    EXPECT_EQ(AscW("€"), 0x20AC);
    EXPECT_EQ(ChrW(0x20AC), "€");
    // 256 is beyond Chr's range, and an empty text has no first character for Asc; both raise
    // ErrInvalidProcedureCall.
    EXPECT_EQ(errorOf([] { Chr(256); }), ErrInvalidProcedureCall);
    EXPECT_EQ(errorOf([] { Asc(""); }), ErrInvalidProcedureCall);
    EXPECT_EQ(String(3, QChar(u'x')), "xxx");
    // With a text argument, String repeats only its first character.
    EXPECT_EQ(String(2, "ab"), "aa");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(errorOf([] { Space(-1); }), ErrInvalidProcedureCall);
    EXPECT_EQ(StrReverse("abc"), "cba");
    // Binary comparison orders lower case after upper case, so "a" is greater than "A". Text
    // comparison makes them equal.
    EXPECT_EQ(StrComp("a", "A"), 1);
    EXPECT_EQ(StrComp("a", "A", CompareMethod::Text), 0);
    EXPECT_EQ(Len("ñ"), 1);
}

TEST(VbText, StrUsesPointAndLeadingBlank)
{
    // Even under settings with a comma as the decimal separator, Str writes a point and puts a
    // blank before a non-negative number, where a minus sign would go. A text such as "1,5" is
    // read with the regional comma and then written with a point.
    RegionalGuard g(RegionalSettings::spanishArgentina());
    EXPECT_EQ(Str(59.0), " 59");
    EXPECT_EQ(Str(-1.5), "-1.5");
    EXPECT_EQ(Str(0.25), " 0.25");
    // fromScaled takes ten-thousandths, so 15000 is 1.5.
    EXPECT_EQ(Str(Variant(Currency::fromScaled(15000))), " 1.5");
    EXPECT_EQ(Str(Variant("1,5")), " 1.5");
}

TEST(VbText, SplitAndJoin)
{
    // Split keeps the empty pieces between and around delimiters, but an empty text gives no
    // pieces at all. A limit of 2 puts the rest of the text, delimiters included, in the last
    // piece. An empty delimiter returns the whole text as one piece.
    EXPECT_EQ(Split("a|b||c", "|"), QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(Split("|a|", "|"), QStringList({"", "a", ""}));
    EXPECT_TRUE(Split("", "|").isEmpty());
    EXPECT_EQ(Split("a b c"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Split("a|b|c", "|", 2), QStringList({"a", "b|c"}));
    EXPECT_EQ(Split("aXbxc", "x", -1, CompareMethod::Text), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Split("abc", ""), QStringList({"abc"}));
    EXPECT_EQ(Join({"a", "b"}, "|"), "a|b");
    EXPECT_EQ(Join({"a", "b"}), "a b");
}

TEST(VbText, LikePatterns)
{
    // binary is the expected result with the default comparison, and text_ the expected result
    // with CompareMethod::Text.
    struct Case { QString text; QString pattern; bool binary; bool text_; };
    // * matches any run of characters, even an empty one, ? matches exactly one character and #
    // one digit. A bracket list matches one character from it, a leading ! negates the list, and
    // brackets make * or - literal. Text comparison also ignores letter case in bracket ranges, so
    // "f" matches [A-Z].
    const Case cases[] = {
        {"aBBBa", "a*a", true, true},
        {"abc", "a?c", true, true},
        {"a2c", "a#c", true, true},
        {"abc", "a#c", false, false},
        {"F", "[A-Z]", true, true},
        {"f", "[A-Z]", false, true},
        {"a", "[!a-z]", false, false},
        {"1", "[!a-z]", true, true},
        {"a*b", "a[*]b", true, true},
        {"OC0001", "OC*", true, true},
        {"oc0001", "OC*", false, true},
        {"", "*", true, true},
        {"", "?", false, false},
        {"abc", "abc*", true, true},
        {"abcd", "*b*d", true, true},
        {"abcd", "*b*c", false, false},
        {"a-b", "a[-]b", true, true},
        {"x", "[abx-z]", true, true},
        {"mississippi", "*iss*ip*", true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Like(c.text, c.pattern), c.binary) << c.text.toStdString() << " Like " << c.pattern.toStdString();
        EXPECT_EQ(Like(c.text, c.pattern, CompareMethod::Text), c.text_)
            << c.text.toStdString() << " Like " << c.pattern.toStdString() << " (text)";
    }
    // An unclosed bracket raises an error rather than returning False.
    EXPECT_EQ(errorOf([] { Like("a", "[a"); }), 93);
}

// Letter case is ignored for accented letters too, but blanks and every other difference count.
TEST(VbText, SameTextIgnoresLetterCaseOnly)
{
    struct Case { const char *a, *b; bool same; };
    const Case cases[] = {
        {"STK_MA_ARTICULOS", "stk_ma_articulos", true},
        {"Año", "AÑO", true},
        {"", "", true},
        {"SI", "SI ", false},   // blanks count
        {"V_MA_ARTICULOS", "STK_MA_ARTICULOS", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vb::sameText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
}

// numeroTipeado accepts one to width ASCII digits, optionally with blanks around them, and pads
// them on the left with zeros to width. Signs, separators, exponents, inner blanks, digits of
// other scripts and more digits than width are refused: the nine-digit row exceeds a width of 8.
TEST(VbText, ATypedNumberIsDigitsOnlyNeverAnotherRowsNumber)
{
    struct Case { const char *texto; const char *numero; };   // nullptr: refused
    const Case cases[] = {
        {"1", "00000001"},     {" 19 ", "00000019"}, {"00000019", "00000019"}, {"1.9", nullptr},
        {"1,9", nullptr},      {"1e1", nullptr},     {"+1", nullptr},          {"-1", nullptr},
        {"abc", nullptr},      {"", nullptr},        {"   ", nullptr},          {"19a", nullptr},
        {"1 9", nullptr},      {"123456789", nullptr},
        {"\xd9\xa1", nullptr},   // an Arabic-Indic one: a digit, not one of the ten
    };
    for (const Case &c : cases) {
        const std::optional<QString> n = vb::numeroTipeado(QString::fromUtf8(c.texto), 8);
        if (c.numero)
            EXPECT_EQ(n, std::optional<QString>(QString::fromLatin1(c.numero))) << '"' << c.texto << '"';
        else
            EXPECT_FALSE(n.has_value()) << '"' << c.texto << '"';
    }
    // With a width of 4, the same digit is padded to four characters.
    EXPECT_EQ(vb::numeroTipeado(QStringLiteral("1"), 4), std::optional<QString>(QStringLiteral("0001")));
}

// A typed code is plain letters and digits, in capitals: nothing that an
// accent-insensitive server could read as another code gets through.
TEST(VbText, ATypedCodeIsPlainLettersAndDigitsInCapitals)
{
    struct Case { const char *texto; const char *codigo; };   // nullptr: refused
    // codigoTipeado trims blanks, turns letters into capitals, and accepts only ASCII letters and
    // digits up to the width. Inner blanks, punctuation, non-ASCII letters and texts longer than
    // the width are refused, such as the five letters of SCOTX against a width of 4.
    const Case cases[] = {
        {"FC", "FC"},        {" fc ", "FC"},     {"ajp", "AJP"},    {"SCOT", "SCOT"},   {"T3", "T3"},
        {"12", "12"},        {"FÃ", nullptr},   {"FÃ§", nullptr},   {"Ã³" "C", nullptr},
        {"Å" "C", nullptr},   {"Ã¡JP", nullptr},  {"Ã±", nullptr},   {"F C", nullptr},
        {"FC'", nullptr},    {"", nullptr},      {"   ", nullptr},   {"SCOTX", nullptr}, {"F-C", nullptr},
        {"ï¼¦ï¼£", nullptr},   // full-width FC
    };
    for (const Case &c : cases) {
        const std::optional<QString> n = vb::codigoTipeado(QString::fromUtf8(c.texto), 4);
        if (c.codigo)
            EXPECT_EQ(n, std::optional<QString>(QString::fromLatin1(c.codigo))) << '"' << c.texto << '"';
        else
            EXPECT_FALSE(n.has_value()) << '"' << c.texto << '"';
    }
    EXPECT_EQ(vb::codigoTipeado(QStringLiteral("a"), 1), std::optional<QString>(QStringLiteral("A")));
    // Two letters exceed a width of 1.
    EXPECT_FALSE(vb::codigoTipeado(QStringLiteral("AB"), 1).has_value());
}
