#pragma once
// FlexGrid: the program's grid control. Rows and columns of text cells addressed
// by number from 0, with fixed (header) rows and columns, a current cell and a
// rectangular selection, per-cell colours, sorting, widths in twips and the cell
// events the windows handle. A grid either holds its own texts or shows a data
// source (a recordset) lazily: only the visible rows are read and painted, and a
// sort reorders a row index, never the data.
//
// Colours are numbers red + 256 * green + 65536 * blue; the system colours
// (0x80000000 | index) give the palette's colours.
//
// Failures throw vb::VbError: a row or column out of range gives 30009 / 30010
// ("Invalid Row value" / "Invalid Col value"), a bad subscript 381.
#include "platform/ado/ado.h"
#include "platform/ui/twips.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

class QTableView;
class QHeaderView;

namespace ui {

enum FlexAlignment : int {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9,   // texts left, numbers right
};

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

enum FlexError : long {
    flexErrInvalidValue = 380,
    flexErrSubscript = 381,
    flexErrInvalidRow = 30009,
    flexErrInvalidCol = 30010,
    flexErrRemoveLastRow = 30015,
};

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
    virtual GridValue value(long row, int column) const = 0;
    // True when the column holds dates (its texts must sort by date, not by text).
    virtual bool isDateColumn(int column) const { (void)column; return false; }
    // Every row's value of one column (for sorting); the default reads cell by cell.
    virtual void columnValues(int column, std::vector<GridValue> &out) const;
};
using GridDataSourcePtr = std::shared_ptr<GridDataSource>;

template <class Rs> class RecordsetSource;

class GridModel;

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // ---- shape
    int Rows() const { return rows_; }
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // ---- texts
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    QString TextArray(int index) const;                 // index = row * Cols + col
    void setTextArray(int index, const QString &text);
    QString Text() const { return TextMatrix(row_, col_); }  // current cell
    void setText(const QString &text) { setTextMatrix(row_, col_, text); }
    void Clear();                                       // texts and colours; unbinds
    void AddItem(const QString &tabbedText, int index = -1);
    void RemoveItem(int index);

    // ---- current cell and selection. Setting Row or Col (in code or by the user)
    // collapses the selection onto the new current cell and raises LeaveCell (on
    // the old cell), EnterCell, RowColChange and SelChange.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    int RowSel() const { return rowSel_; }
    void setRowSel(int row);
    int ColSel() const { return colSel_; }
    void setColSel(int col);
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    bool AllowBigSelection() const { return allowBigSelection_; }
    void setAllowBigSelection(bool on) { allowBigSelection_ = on; }

    // ---- sizes (twips)
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);               // -1: default width; 0 hides
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);              // -1: default height
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int alignment);

    // ---- colours
    long CellBackColor() const { return cellBackColor(row_, col_); }
    void setCellBackColor(long color);                  // the current cell
    long CellForeColor() const { return cellForeColor(row_, col_); }
    void setCellForeColor(long color);
    long cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, long color);
    long cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, long color);
    long BackColor() const { return backColor_; }
    void setBackColor(long c) { backColor_ = c; repaintCells(); }
    long ForeColor() const { return foreColor_; }
    void setForeColor(long c) { foreColor_ = c; repaintCells(); }
    long BackColorFixed() const { return backColorFixed_; }
    void setBackColorFixed(long c) { backColorFixed_ = c; repaintCells(); }
    long ForeColorFixed() const { return foreColorFixed_; }
    void setForeColorFixed(long c) { foreColorFixed_ = c; repaintCells(); }
    long BackColorSel() const { return backColorSel_; }
    void setBackColorSel(long c) { backColorSel_ = c; repaintCells(); }
    long ForeColorSel() const { return foreColorSel_; }
    void setForeColorSel(long c) { foreColorSel_ = c; repaintCells(); }

    // ---- cell geometry of the current cell, in twips relative to the grid
    int CellLeft() const { return cellRectPixels(row_, col_).x() * kTwipsPerPixel; }
    int CellTop() const { return cellRectPixels(row_, col_).y() * kTwipsPerPixel; }
    int CellWidth() const { return cellRectPixels(row_, col_).width() * kTwipsPerPixel; }
    int CellHeight() const { return cellRectPixels(row_, col_).height() * kTwipsPerPixel; }
    QRect cellRectPixels(int row, int col) const;

    // ---- sorting
    // Sorts the rows from Row to RowSel by the columns Col to ColSel (FlexSort code).
    void setSort(int how);
    // Sorts every data row by one column by value: numbers and dates by value,
    // texts ignoring case.
    void sortByValue(int col, bool ascending = true);

    // ---- data binding
    void setDataSource(GridDataSourcePtr source);
    // A recordset (ado::RecordsetPtr): see RecordsetSource.
    template <class Rs, std::enable_if_t<std::is_same_v<Rs, ado::Recordset>, int> = 0>
    void setDataSource(const std::shared_ptr<Rs> &recordset);
    void setDataSource(std::nullptr_t) { setDataSource(GridDataSourcePtr()); }
    GridDataSourcePtr dataSource() const { return source_; }
    bool isBound() const { return bool(source_); }

    // ---- painting and input
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);
    bool Enabled() const { return isEnabled(); }   // set with QWidget::setEnabled

    QTableView *view() const { return view_; }

    // Model access (used by the grid's model).
    QString cellText(int row, int col) const { return TextMatrix(row, col); }
    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    bool isSelected(int row, int col) const;
    int headerRows() const { return fixedRows_ > 0 ? 1 : 0; }
    int headerCols() const { return fixedCols_ > 0 ? 1 : 0; }
    int effectiveAlignment(int row, int col) const;
    long effectiveBackColor(int row, int col) const;
    long effectiveForeColor(int row, int col) const;

signals:
    void Click();
    void DblClick();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void SelChange();
    void KeyDown(int &keyCode, int shift);
    void KeyUp(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void Scroll();
    // Button 1 left, 2 right, 4 middle; shift 1/2/4; x, y in twips from the grid's corner.
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Selection state changes.
    void moveCurrent(int row, int col);                 // events, selection collapsed
    void setSelection(int row, int col, int rowSel, int colSel);
    void extendSelection(int rowSel, int colSel);
    void navigate(int keyCode, int shift);
    void ensureVisible(int row, int col);
    void clampSelection();

    // Input.
    bool viewportMouse(QEvent *event);
    bool headerMouse(QHeaderView *header, QEvent *event);
    bool viewKey(QEvent *event);
    int mouseButton(Qt::MouseButtons b) const;

    // Storage.
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    long sourceRow(int row) const;                      // bound data row -> source row
    void ensureOrder();
    void resetModel();
    void applySizes();
    void applyColumnSize(int col);
    void repaintCells();
    // Repaints only the cells of a range of grid rows and columns (either order).
    void repaintRange(int row1, int col1, int row2, int col2);
    void shiftColours(int fromRow, int delta);
    void sortRows(int first, int last, int col1, int col2, int how);
    void readColumn(int first, int last, int col, std::vector<GridValue> &values, std::vector<QString> &texts) const;
    void readTypedTexts(int first, int col, const std::vector<GridValue> &values, std::vector<QString> &texts) const;

    GridModel *model_ = nullptr;
    QTableView *view_ = nullptr;

    int rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    int mouseRow_ = 0, mouseCol_ = 0;
    bool allowBigSelection_ = true;
    bool redraw_ = true;
    bool dragging_ = false;
    bool pressInside_ = false;
    bool resizingHeader_ = false;
    bool applyingSizes_ = false;

    std::vector<std::vector<QString>> cells_;           // unbound texts, rows may be short
    GridDataSourcePtr source_;
    std::vector<long> order_;                           // bound: data row -> source row
    QHash<quint64, QString> overlay_;                   // bound: edited texts by source cell
    QHash<quint64, QString> fixedOverlay_;              // bound: texts of fixed cells

    QHash<quint64, long> backColors_, foreColors_;      // by grid cell
    std::vector<int> colWidths_;                        // twips, -1 default
    std::vector<int> colAlign_, fixedAlign_;
    QHash<int, int> rowHeights_;                        // twips by row

    long backColor_ = long(0x80000005), foreColor_ = long(0x80000008);
    long backColorFixed_ = long(0x8000000F), foreColorFixed_ = long(0x80000012);
    long backColorSel_ = long(0x8000000D), foreColorSel_ = long(0x8000000E);
};

// ---------------------------------------------------------------------------
// Recordset binding: a grid data source over an open recordset. Headers are the
// field names as the statement names them, cells the runtime's text of each value
// (dates in the regional form, Null as ""). Rows are read through the recordset's
// position, which is put back afterwards, so the caller's current record is kept.
// A template so that only the code that binds a recordset needs the data-object
// library.

template <class Rs>
class RecordsetSource : public GridDataSource {
public:
    explicit RecordsetSource(std::shared_ptr<Rs> rs) : rs_(std::move(rs))
    {
        if (!rs_ || rs_->State() == ado::adStateClosed)
            return;
        const ado::Fields f = rs_->fields();
        for (int i = 0; i < f.Count(); ++i) {
            const ado::Field field = f.Item(i);
            names_.push_back(field.Name());
            const int t = field.Type();
            dates_.push_back(t == ado::adDate || t == ado::adDBDate || t == ado::adDBTime || t == ado::adDBTimeStamp);
        }
        rows_ = std::max(0L, rs_->RecordCount());
    }
    int columnCount() const override { return int(names_.size()); }
    long rowCount() const override { return rows_; }
    QString header(int column) const override { return names_.value(column); }
    QString text(long row, int column) const override
    {
        const vb::Variant v = cell(row, column);
        if (v.isNull() || v.isEmpty())
            return QString();
        try {
            return vb::CStr(v);
        } catch (const vb::VbError &) {
            return QString();
        }
    }
    GridValue value(long row, int column) const override { return toValue(cell(row, column)); }
    bool isDateColumn(int column) const override { return column >= 0 && column < int(dates_.size()) && dates_[column]; }
    void columnValues(int column, std::vector<GridValue> &out) const override
    {
        out.assign(size_t(rows_), GridValue());
        if (rows_ == 0 || !usable())
            return;
        Position keep(*rs_);
        try {
            rs_->MoveFirst();
            for (long r = 0; r < rows_ && !rs_->EOF(); ++r, rs_->MoveNext())
                out[size_t(r)] = toValue(rs_->fields().Item(column).Value());
        } catch (const vb::VbError &) {
        }
    }

    static GridValue toValue(const vb::Variant &v)
    {
        GridValue g;
        switch (v.type()) {
        case vb::VarType::Empty: case vb::VarType::Null: case vb::VarType::Error: case vb::VarType::Object:
            break;
        case vb::VarType::Date: g.kind = GridValue::Date; g.number = v.rawDate().serial; break;
        case vb::VarType::String: g.kind = GridValue::Text; g.text = v.rawString(); break;
        case vb::VarType::Boolean: g.kind = GridValue::Number; g.number = v.rawBool() ? -1 : 0; break;
        case vb::VarType::Currency: g.kind = GridValue::Number; g.number = v.rawCurrency().toDouble(); break;
        case vb::VarType::Single: case vb::VarType::Double: g.kind = GridValue::Number; g.number = v.rawDouble(); break;
        default: g.kind = GridValue::Number; g.number = v.rawLong(); break;
        }
        return g;
    }

private:
    // Keeps the recordset's position across a read: back to the same record, or
    // to BOF / EOF as it was.
    struct Position {
        explicit Position(Rs &rs) : rs(rs), pos(rs.AbsolutePosition()), bof(rs.BOF()), eof(rs.EOF()) {}
        ~Position()
        {
            try {
                if (pos >= 1) rs.setAbsolutePosition(pos);
                else if (eof) { rs.MoveLast(); rs.MoveNext(); }
                else if (bof) { rs.MoveFirst(); rs.MovePrevious(); }
            } catch (const vb::VbError &) {
            }
        }
        Rs &rs;
        long pos;
        bool bof, eof;
    };
    bool usable() const { return rs_ && rs_->State() != ado::adStateClosed && !rs_->isEditing(); }
    vb::Variant cell(long row, int column) const
    {
        if (row < 0 || row >= rows_ || column < 0 || column >= columnCount())
            return vb::Variant();
        if (cachedRow_ != row) {
            if (!usable())
                return vb::Variant();
            cachedRow_ = -1;
            cache_.assign(names_.size(), vb::Variant());
            Position keep(*rs_);
            try {
                rs_->setAbsolutePosition(row + 1);
                const ado::Fields f = rs_->fields();
                for (int i = 0; i < columnCount(); ++i)
                    cache_[size_t(i)] = f.Item(i).Value();
                cachedRow_ = row;
            } catch (const vb::VbError &) {
                return vb::Variant();
            }
        }
        return cache_[size_t(column)];
    }

    std::shared_ptr<Rs> rs_;
    QStringList names_;
    std::vector<bool> dates_;
    long rows_ = 0;
    mutable long cachedRow_ = -1;
    mutable std::vector<vb::Variant> cache_;
};

using RecordsetGridSource = RecordsetSource<ado::Recordset>;

template <class Rs, std::enable_if_t<std::is_same_v<Rs, ado::Recordset>, int>>
void FlexGrid::setDataSource(const std::shared_ptr<Rs> &recordset)
{
    setDataSource(recordset ? GridDataSourcePtr(std::make_shared<RecordsetSource<Rs>>(recordset)) : GridDataSourcePtr());
}

} // namespace ui
