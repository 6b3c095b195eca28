#pragma once
// How a grid sorts: the sort codes, the reading of cell texts as numbers or dates
// under the regional settings, and the precomputed keys the rows are ordered by.
// No widget: the grid reads a column's values and hands them here.
#include "platform/ui/grid_data_source.h"

#include <QString>
#include <vector>

namespace ui {

enum FlexSort : int {
    flexSortNone = 0,
    flexSortGenericAscending = 1,   // numbers and dates by value, texts ignoring case
    flexSortGenericDescending = 2,
    flexSortNumericAscending = 3,   // every cell read as a number (0 when it is none)
    flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5,
    flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7,    // texts ignoring case, ties by case
    flexSortStringDescending = 8,
};

inline bool isStringSort(int how) { return how >= flexSortStringNoCaseAscending && how <= flexSortStringDescending; }
inline bool isDescendingSort(int how) { return how >= flexSortGenericAscending && how <= flexSortStringDescending && how % 2 == 0; }

// A cell text read as a number or a date in the regional form; false when it is none.
bool textAsNumber(const QString &text, double &out);
bool textAsDate(const QString &text, double &out);
// How a cell text reads for the generic sort: a number, a date, a text or nothing.
GridValue valueOfText(const QString &text);

// The values as the generic and numeric sorts compare them: texts read as
// numbers or dates where they are.
void readTexts(std::vector<GridValue> &values);

// Whether a string sort compares the cells' texts. It does, except on a column
// whose filled cells are all dates, whose texts (day first or month first) do not
// sort in time order: then the values become those dates and compare as such.
bool sortsByText(std::vector<GridValue> &values);

// One precomputed sort key: rank 0 empty, 1 by number, 2 by folded text.
struct SortKey {
    int rank = 0;
    double number = 0.0;
    QString folded;
    QString exact;
};

// <0, 0, >0. Empty keys first, then numbers, then texts; texts ignore case, and
// with caseTieBreak texts equal but for case order by their exact text.
int compareKeys(const SortKey &a, const SortKey &b, bool caseTieBreak);

// The sort keys of one column: values as read (and as readTexts / sortsByText left
// them), texts as shown; byText is what sortsByText answered for a string sort.
std::vector<SortKey> makeSortKeys(const std::vector<GridValue> &values, const std::vector<QString> &texts, int how,
                                  bool byText);

// The new order of n rows sorted by the key columns in turn: position i of the
// result holds the old index of the row that goes there. Equal rows keep their order.
std::vector<int> sortedOrder(const std::vector<std::vector<SortKey>> &keys, int n, int how);

} // namespace ui
