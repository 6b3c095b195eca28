/*
 * Turns a column's values and shown texts into sort keys, and orders rows by them. Cell texts are
 * read first as numbers and then as dates under the regional settings (valueOfText, readTexts).
 * For a string sort, sortsByText decides whether the texts or the column's dates are compared.
 * makeSortKeys then builds one SortKey per row for each key column, and sortedOrder stable-sorts
 * the row indices over those columns in turn. Each key vector must hold at least n entries,
 * indexed by old row number.
 */
#include "platform/ui/grid_sort.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/regional.h"

#include <algorithm>

namespace ui {

// Cheap tests first: most texts of a column (codes, names) are neither numbers nor
// dates, and the full readings are slow.
bool textAsNumber(const QString &text, double &out)
{
    const vb::RegionalSettings &rs = vb::regional();
    // Only the first non-space character is tested; an empty or all-space text skips the test and
    // goes to the full reading.
    for (QChar ch : text) {
        if (ch.isSpace())
            continue;
        // A text that opens with the first character of the currency symbol may still be an
        // amount, so it is passed on.
        const bool start = ch.isDigit() || ch == u'-' || ch == u'+' || ch == u'(' || ch == u'&' ||
                           ch == rs.decimalSeparator || rs.currencySymbol.startsWith(ch);
        if (!start)
            return false;
        break;
    }
    return vb::parseNumberText(text, rs, out);
}

bool textAsDate(const QString &text, double &out)
{
    const vb::RegionalSettings &rs = vb::regional();
    // A digit and one of the separators must each appear somewhere in the text; "1234" has no
    // separator and "a-b" has no digit, so neither is parsed.
    bool digit = false, separator = false;
    for (QChar ch : text) {
        digit = digit || ch.isDigit();
        separator = separator || ch == rs.dateSeparator || ch == rs.timeSeparator || ch == u'/' || ch == u'-' ||
                    ch == u'.' || ch == u':';
    }
    vb::DateValue d;
    // Texts longer than 40 characters are never parsed as dates.
    if (!digit || !separator || text.size() > 40 || !vb::parseDateText(text, d, vb::regional()))
        return false;
    out = d.serial;
    return true;
}

GridValue valueOfText(const QString &text)
{
    GridValue g;
    // A blank or all-space text stays Empty and sorts first in the generic sort.
    if (text.trimmed().isEmpty())
        return g;
    // Number is tried before Date, so a text that reads as both becomes a Number.
    if (textAsNumber(text, g.number))
        g.kind = GridValue::Number;
    else if (textAsDate(text, g.number))
        g.kind = GridValue::Date;
    else {
        g.kind = GridValue::Text;
        // The untrimmed text is kept.
        g.text = text;
    }
    return g;
}

void readTexts(std::vector<GridValue> &values)
{
    // Only Text values are re-read; Number, Date and Empty values from the source are kept. A Text
    // of spaces only becomes Empty.
    for (GridValue &v : values)
        if (v.kind == GridValue::Text)
            v = valueOfText(v.text);
}

bool sortsByText(std::vector<GridValue> &values)
{
    // Serials are gathered aside, so `values` changes only when every filled cell is a date; an
    // early return leaves it untouched.
    std::vector<double> serials(values.size(), 0.0);
    bool any = false;
    for (size_t i = 0; i < values.size(); ++i) {
        const GridValue &v = values[i];
        if (v.kind == GridValue::Empty)
            continue;
        if (v.kind == GridValue::Date)
            serials[i] = v.number;
        else if (v.kind != GridValue::Text || !textAsDate(v.text, serials[i]))
            return true;
        any = true;
    }
    // A column with no filled cells sorts by text.
    if (!any)
        return true;
    // Empty cells stay Empty; every other cell becomes a Date holding its serial.
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind != GridValue::Empty) {
            values[i].kind = GridValue::Date;
            values[i].number = serials[i];
        }
    }
    return false;
}

int compareKeys(const SortKey &a, const SortKey &b, bool caseTieBreak)
{
    // Rank alone orders mixed keys: empty (0) before number (1) before text (2).
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.rank == 2) {
        // The folded texts are compared by code unit, so case differences are already gone.
        const int c = a.folded.compare(b.folded);
        if (c != 0 || !caseTieBreak)
            return c;
        return a.exact.compare(b.exact);
    }
    // Two empty keys are equal.
    return 0;
}

std::vector<SortKey> makeSortKeys(const std::vector<GridValue> &values, const std::vector<QString> &texts, int how,
                                  bool byText)
{
    const int n = int(values.size());
    std::vector<SortKey> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SortKey &k = keys[size_t(i)];
        const GridValue &v = values[size_t(i)];
        // A numeric sort gives every cell rank 1; Empty and Text values count as 0.0 and mix with
        // real zeros.
        if (how == flexSortNumericAscending || how == flexSortNumericDescending) {
            k.rank = 1;
            k.number = (v.kind == GridValue::Number || v.kind == GridValue::Date) ? v.number : 0.0;
        } else if (byText) {
            k.rank = 2;
            k.exact = texts[size_t(i)];
            k.folded = k.exact.toCaseFolded();
        } else if (v.kind == GridValue::Number || v.kind == GridValue::Date) {
            k.rank = 1;
            k.number = v.number;
        } else if (v.kind == GridValue::Text) {
            k.rank = 2;
            k.exact = texts[size_t(i)];
            k.folded = k.exact.toCaseFolded();
        }
    }
    return keys;
}

std::vector<int> sortedOrder(const std::vector<std::vector<SortKey>> &keys, int n, int how)
{
    // A negative n gives an empty order.
    std::vector<int> perm(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        perm[size_t(i)] = i;
    // Descending flips every comparison, so empty keys go last. Even codes 2 to 8 are descending,
    // and flexSortNone sorts ascending.
    const bool descending = isDescendingSort(how);
    // Only codes 7 and 8 break ties between texts that differ only in case.
    const bool caseTieBreak = how == flexSortStringAscending || how == flexSortStringDescending;
    // Rows equal on every key column compare false both ways, so they keep their old order in both
    // directions.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        // Key columns decide in order: the first column that differs settles the pair.
        for (const auto &k : keys) {
            const int r = compareKeys(k[size_t(a)], k[size_t(b)], caseTieBreak);
            if (r != 0)
                return descending ? r > 0 : r < 0;
        }
        return false;
    });
    return perm;
}

} // namespace ui
