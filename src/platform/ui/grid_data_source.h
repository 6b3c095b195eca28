#pragma once
// What a grid shows when it does not hold its own texts: a read-only table read
// row by row and cell by cell, only as far as the grid needs it. Qt Core only, so
// that report writers and other readers of a grid's data need no widget.
#include <QString>
#include <memory>
#include <vector>

namespace ui {

// A cell value as a data source holds it, for sorting by value.
struct GridValue {
    enum Kind { Empty, Number, Date, Text } kind = Empty;
    double number = 0.0;     // Number; Date: the serial (days since 1899-12-30)
    QString text;            // Text
};

// A read-only table shown by a grid: one grid row per source row, one grid column
// per source column after the fixed ones, headers in fixed row 0.
class GridDataSource {
public:
    virtual ~GridDataSource() = default;
    virtual int columnCount() const = 0;
    virtual long rowCount() const = 0;
    virtual QString header(int column) const = 0;
    virtual QString text(long row, int column) const = 0;
    // The cell's text appended to `out`, as text() gives it; sources that make
    // their texts from values write them straight into `out`.
    virtual void appendText(long row, int column, QString &out) const { out += text(row, column); }
    virtual GridValue value(long row, int column) const = 0;
    // True when the column holds dates (its texts must sort by date, not by text).
    virtual bool isDateColumn(int column) const { (void)column; return false; }
    // Every row's value of one column (for sorting); the default reads cell by cell.
    virtual void columnValues(int column, std::vector<GridValue> &out) const;
};
using GridDataSourcePtr = std::shared_ptr<GridDataSource>;

} // namespace ui
