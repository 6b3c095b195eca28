// The grid's sort keys and order, without a grid.
#include "platform/ui/grid_sort.h"
#include "platform/runtime/regional.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using ui::GridValue;

// The texts of a column as an unbound grid reads them, sorted with one sort code.
QStringList sortTexts(const QStringList &texts, int how)
{
    // Each text is both the value to sort and the shown text; one that is blank after trimming
    // starts as Empty and any other as Text, so the sort code decides how it is read.
    std::vector<GridValue> values(size_t(texts.size()));
    std::vector<QString> shown(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        shown[size_t(i)] = texts[i];
        values[size_t(i)].kind = texts[i].trimmed().isEmpty() ? GridValue::Empty : GridValue::Text;
        values[size_t(i)].text = texts[i];
    }
    // String codes ask sortsByText whether the whole column goes by text, and the other codes call
    // readTexts instead. The cases below show the result: a column of dates and blanks still sorts
    // by date, but one text among the dates sorts every cell by text.
    bool byText = false;
    if (ui::isStringSort(how))
        byText = ui::sortsByText(values);
    else
        ui::readTexts(values);
    // sortedOrder takes one key vector per key column (here only one), the row count and the sort
    // code, and returns row indexes, which are mapped back to the texts.
    const std::vector<int> order = ui::sortedOrder({ui::makeSortKeys(values, shown, how, byText)}, int(texts.size()), how);
    QStringList out;
    for (int i : order)
        out << texts[i];
    return out;
}

} // namespace

TEST(GridSort, TextsReadAsNumbersDatesOrTextsUnderTheRegionalSettings)
{
    // The Spanish (Argentina) settings make "," the decimal sign and "." the thousands separator,
    // so "1.234,5" reads 1234.5, and dates are day first.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Case { const char *text; GridValue::Kind kind; double number; };
    const Case cases[] = {
        {"", GridValue::Empty, 0},
        {"   ", GridValue::Empty, 0},
        {"12,5", GridValue::Number, 12.5},
        {"-3", GridValue::Number, -3},
        {"1.234,5", GridValue::Number, 1234.5},
        {"03/01/2024", GridValue::Date, 45294},
        {"000100000003X", GridValue::Text, 0},
        {"A-1", GridValue::Text, 0},
        {"Pérez", GridValue::Text, 0},
    };
    for (const Case &c : cases) {
        const GridValue v = ui::valueOfText(QString::fromUtf8(c.text));
        EXPECT_EQ(v.kind, c.kind) << c.text;
        // Only Number and Date values carry a number worth checking, and only a Text value must
        // keep its text unchanged; "000100000003X" and "A-1" must not be read as numbers.
        if (c.kind == GridValue::Number || c.kind == GridValue::Date) {
            EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
        }
        if (c.kind == GridValue::Text) {
            EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        }
    }
}

TEST(GridSort, EachSortCodeOrdersAColumn)
{
    // The same settings make "03/01/2024" a January date, so it sorts after "25/12/2023".
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    struct Case { int how; QStringList texts, sorted; };
    const Case cases[] = {
        // Empty cells first, then numbers by value, then texts ignoring case.
        {ui::flexSortGenericAscending, {"10", "b", "", "9", "A"}, {"", "9", "10", "A", "b"}},
        {ui::flexSortGenericDescending, {"10", "b", "", "9", "A"}, {"b", "A", "10", "9", ""}},
        // Dates in the regional form by date, not by text.
        {ui::flexSortGenericAscending, {"25/12/2023", "03/01/2024", "15/06/2023"},
         {"15/06/2023", "25/12/2023", "03/01/2024"}},
        // Every cell a number; texts count as 0.
        {ui::flexSortNumericAscending, {"x", "2", "-1"}, {"-1", "x", "2"}},
        {ui::flexSortNumericDescending, {"x", "2", "-1"}, {"2", "x", "-1"}},
        // Texts compare as texts: "10" before "9".
        {ui::flexSortStringNoCaseAscending, {"9", "10", "b", "A"}, {"10", "9", "A", "b"}},
        // Without the case tie-break equal texts keep their order; with it upper case first.
        {ui::flexSortStringNoCaseAscending, {"b", "B", "a"}, {"a", "b", "B"}},
        {ui::flexSortStringAscending, {"b", "B", "a"}, {"a", "B", "b"}},
        {ui::flexSortStringDescending, {"b", "B", "a"}, {"b", "B", "a"}},
        // A column of dates (and blanks) sorts by date with the string sorts too.
        {ui::flexSortStringAscending, {"25/12/2023", "", "03/01/2024", "15/06/2023"},
         {"", "15/06/2023", "25/12/2023", "03/01/2024"}},
        // One text among the dates: the whole column by text.
        {ui::flexSortStringAscending, {"25/12/2023", "n/a", "03/01/2024"}, {"03/01/2024", "25/12/2023", "n/a"}},
        {ui::flexSortStringAscending, {"", " "}, {"", " "}},
    };
    // The failure message names the sort code and the input texts joined by '|'.
    for (const Case &c : cases)
        EXPECT_EQ(sortTexts(c.texts, c.how), c.sorted) << "sort " << c.how << ": " << c.texts.join('|').toStdString();
}

TEST(GridSort, LaterKeyColumnsBreakTiesAndEqualRowsKeepTheirOrder)
{
    // The keys of one column read as texts under the no-case ascending code, with byText already
    // true.
    const auto keysOf = [](const QStringList &texts) {
        std::vector<GridValue> values(size_t(texts.size()));
        std::vector<QString> shown;
        for (int i = 0; i < texts.size(); ++i) {
            values[size_t(i)].kind = GridValue::Text;
            values[size_t(i)].text = texts[i];
            shown.push_back(texts[i]);
        }
        return ui::makeSortKeys(values, shown, ui::flexSortStringNoCaseAscending, true);
    };
    // Two key columns, codes then numbers. Ascending: the FC rows 1 and 3 tie on "2" and keep
    // their order, then OC row 2 ("1") before row 0 ("2"), giving 1,3,2,0. Descending reverses
    // each key but not the tie: 0,2,1,3.
    const std::vector<std::vector<ui::SortKey>> keys = {keysOf({"OC", "FC", "OC", "FC"}), keysOf({"2", "2", "1", "2"})};
    EXPECT_EQ(ui::sortedOrder(keys, 4, ui::flexSortStringNoCaseAscending), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(ui::sortedOrder(keys, 4, ui::flexSortStringNoCaseDescending), (std::vector<int>{0, 2, 1, 3}));
    // No key columns and zero rows give an empty order.
    EXPECT_TRUE(ui::sortedOrder({}, 0, ui::flexSortGenericAscending).empty());
}

TEST(GridSort, KeysCompareEmptyBeforeNumbersBeforeTexts)
{
    // A default key has rank 0 (empty); rank 1 compares by number and rank 2 by folded text, with
    // exact text used only when the third argument asks for the case tie-break.
    ui::SortKey empty, one, two, lower, upper;
    one.rank = two.rank = 1;
    one.number = 1;
    two.number = 2;
    lower.rank = upper.rank = 2;
    lower.folded = upper.folded = "abc";
    lower.exact = "abc";
    upper.exact = "ABC";
    EXPECT_LT(ui::compareKeys(empty, one, false), 0);
    EXPECT_LT(ui::compareKeys(one, two, false), 0);
    EXPECT_GT(ui::compareKeys(two, one, false), 0);
    EXPECT_LT(ui::compareKeys(two, lower, false), 0);
    EXPECT_EQ(ui::compareKeys(lower, upper, false), 0);
    // With the tie-break, "abc" sorts after "ABC", so upper case comes first.
    EXPECT_GT(ui::compareKeys(lower, upper, true), 0);
    // Two empty keys stay equal even with the tie-break.
    EXPECT_EQ(ui::compareKeys(empty, empty, true), 0);
}
