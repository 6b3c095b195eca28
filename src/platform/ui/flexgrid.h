#pragma once
// FlexGrid: the program's grid control. Rows and columns of text cells addressed
// by number from 0, with fixed (header) rows and columns, a current cell and a
// rectangular selection, per-cell colours, sorting, widths in twips and the cell
// events the windows handle. A grid either holds its own texts or shows a data
// source (a GridDataSource, such as a recordset) lazily: only the visible rows are read and painted, and a
// sort reorders a row index, never the data.
//
// Colours are numbers red + 256 * green + 65536 * blue; the system colours
// (0x80000000 | index) give the palette's colours.
//
// Failures throw vb::VbError: a row or column out of range gives 30009 / 30010
// ("Invalid Row value" / "Invalid Col value"), a bad subscript 381.
#include "platform/runtime/vberror.h"
#include "platform/ui/grid_data_source.h"
#include "platform/ui/grid_sort.h"
#include "platform/ui/twips.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>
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

enum FlexError : long {
    flexErrInvalidValue = 380,
    flexErrSubscript = 381,
    flexErrInvalidRow = 30009,
    flexErrInvalidCol = 30010,
    flexErrRemoveLastRow = 30015,
};

class GridModel;
class KeptLayouts;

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
    // TextMatrix(row, col) appended to `out`: a bound grid's source writes its
    // text straight into the caller's buffer (for readers of many cells).
    void appendTextMatrix(int row, int col, QString &out) const;
    void setTextMatrix(int row, int col, const QString &text);
    // A bound grid's data cell whose source holds no value (a NULL of its
    // recordset), with no text written over it: its text is empty, as that of
    // an empty value is, but it names no value.
    bool isNullCell(int row, int col) const;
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

    // ---- cell formats. The Cell* setters change the current cell, or with
    // FillStyle 1 (repeat) every cell of the selection.
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int style);                       // 0 single, 1 repeat
    int CellAlignment() const;                          // the cell's own, else its column's
    void setCellAlignment(int alignment);
    int cellAlignment(int row, int col) const;

    // ---- font, width and painting
    double FontSize() const;                            // points
    void setFontSize(double points);
    int Width() const { return width() * kTwipsPerPixel; }   // twips
    void Refresh();                                     // repaints now (unless Redraw is off)

    // ---- colours
    long CellBackColor() const { return cellBackColor(row_, col_); }
    void setCellBackColor(long color);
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
    // A recordset is shown through ui::recordsetSource (recordset_source.h).
    void setDataSource(GridDataSourcePtr source);
    void setDataSource(std::nullptr_t) { setDataSource(GridDataSourcePtr()); }
    GridDataSourcePtr dataSource() const { return source_; }
    bool isBound() const { return bool(source_); }

    // ---- painting and input
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);
    bool Enabled() const { return isEnabled(); }   // set with QWidget::setEnabled

    QTableView *view() const { return view_; }
    // Scrolls the least that brings the cell into view (the fixed rows and
    // columns always are); setting Row and Col alone never scrolls.
    void ensureVisible(int row, int col);

    // Model access (used by the grid's model).
    QString cellText(int row, int col) const { return TextMatrix(row, col); }
    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    bool isSelected(int row, int col) const;
    // True where the focus frame stands: the current cell, while the grid has
    // the focus.
    bool showsFocusAt(int row, int col) const;
    int headerRows() const { return fixedRows_ > 0 ? 1 : 0; }
    int headerCols() const { return fixedCols_ > 0 ? 1 : 0; }
    int effectiveAlignment(int row, int col) const;
    // The same, with the cell's text (TextMatrix) already read.
    int effectiveAlignment(int row, int col, const QString &text) const;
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
    void clampSelection();

    // Input.
    bool viewportMouse(QEvent *event);
    bool headerMouse(QHeaderView *header, QEvent *event);
    void paintCorner();
    bool viewKey(QEvent *event);
    int mouseButton(Qt::MouseButtons b) const;

    // Storage.
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    long sourceRow(int row) const;                      // bound data row -> source row
    // A bound grid's data cell appended to `out`: the text written over it, else the source's.
    void appendDataCell(int row, int col, QString &out) const;
    void ensureOrder();
    void resetModel();
    void endRowsAppended();                             // the model's end of rows added at the end
    void applySizes();
    void applyColumnSize(int col);
    void repaintCells();
    // Repaints only the cells of a range of grid rows and columns (either order).
    void repaintRange(int row1, int col1, int row2, int col2);
    void shiftColours(int fromRow, int delta);
    // Calls f(row, col) for the current cell, or with FillStyle repeat for every
    // cell of the selection.
    template <class F> void forFilledCells(F f);
    void sortRows(int first, int last, int col1, int col2, int how);
    void readColumn(int first, int last, int col, std::vector<GridValue> &values, std::vector<QString> &texts) const;
    void readTypedTexts(int first, int col, const std::vector<GridValue> &values, std::vector<QString> &texts) const;

    GridModel *model_ = nullptr;
    QTableView *view_ = nullptr;
    QWidget *corner_ = nullptr;
    std::unique_ptr<KeptLayouts> cornerTexts_;   // the corner's text, laid out once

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
    QHash<quint64, long> cellAligns_;                   // by grid cell
    int fillStyle_ = 0;
    std::vector<int> colWidths_;                        // twips, -1 default
    std::vector<int> colAlign_, fixedAlign_;
    QHash<int, int> rowHeights_;                        // twips by row

    long backColor_ = long(0x80000005), foreColor_ = long(0x80000008);
    long backColorFixed_ = long(0x8000000F), foreColorFixed_ = long(0x80000012);
    long backColorSel_ = long(0x8000000D), foreColorSel_ = long(0x8000000E);
};

} // namespace ui
