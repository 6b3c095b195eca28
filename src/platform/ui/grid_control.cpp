/*
 * Implements the two GridControl variants. MemoryGrid keeps a windowless grid's texts, column
 * widths and alignments, and per-cell colours and alignments in plain containers, while
 * FlexGridControl forwards every member to a window's FlexGrid. MemoryGrid failures go through
 * fail, which throws vb::VbError with source "Grid" and the FlexError numbers. Cell formats sit in
 * hashes keyed by row in the upper 32 bits and column in the lower 32. Shrinking the shape drops
 * the entries that fall outside and pulls the current cell back inside. Text rows may hold fewer
 * cells than Cols, and cells past a row's end read as empty.
 */
#include "platform/ui/grid_control.h"

#include "platform/runtime/vberror.h"
#include "platform/ui/flexgrid.h"

namespace ui {

namespace {

// Marked noreturn so callers can go on after a failed check without a return of their own.
[[noreturn]] void fail(long number, const char *text)
{
    throw vb::VbError(number, QString::fromLatin1(text), QStringLiteral("Grid"));
}

// Accepts 0 to 9 (flexAlignLeftTop to flexAlignGeneral); any other value fails with 380 and the
// caller's message.
void checkAlignment(int alignment, const char *text)
{
    if (alignment < 0 || alignment > flexAlignGeneral)
        fail(flexErrInvalidValue, text);
}

} // namespace

// ---- MemoryGrid

MemoryGrid::MemoryGrid(int widthTwips) : width_(widthTwips)
{
    // One empty text row per grid row; a row grows only when a cell past its end is written.
    cells_.resize(size_t(rows_));
    // -1 marks a column at the default width.
    widths_.assign(size_t(cols_), -1);
    aligns_.assign(size_t(cols_), flexAlignGeneral);
}

void MemoryGrid::checkRow(int row) const
{
    if (row < 0 || row >= rows_)
        fail(flexErrInvalidRow, "Invalid Row value");
}

void MemoryGrid::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        fail(flexErrInvalidCol, "Invalid Col value");
}

// Either coordinate out of range gives 381, unlike the 30009 / 30010 of checkRow and checkCol.
void MemoryGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        fail(flexErrSubscript, "Subscript out of range");
}

void MemoryGrid::dropOutside()
{
    const auto drop = [&](auto &map) {
        for (auto it = map.begin(); it != map.end();) {
            // Splits the key back into its parts: row 3, column 5 is stored as 0x0000000300000005,
            // giving r 3 and c 5.
            const int r = int(it.key() >> 32), c = int(it.key() & 0xFFFFFFFFu);
            // erase returns the next iterator, so the loop never steps from an erased one.
            it = (r >= rows_ || c >= cols_) ? map.erase(it) : std::next(it);
        }
    };
    drop(back_);
    drop(fore_);
    drop(cellAlign_);
    // Rows and Cols are at least 1, so the clamp never goes below 0. For example, Rows 10 cut to 4
    // moves row 7 to row 3.
    row_ = std::min(row_, rows_ - 1);
    col_ = std::min(col_, cols_ - 1);
}

void MemoryGrid::setRows(int rows)
{
    if (rows < 1)
        fail(flexErrInvalidValue, "Invalid Rows value");
    rows_ = rows;
    // New rows start empty; the texts of dropped rows are discarded.
    cells_.resize(size_t(rows));
    dropOutside();
}

void MemoryGrid::setCols(int cols)
{
    if (cols < 1)
        fail(flexErrInvalidValue, "Invalid Cols value");
    cols_ = cols;
    // Added columns take the default width and general alignment; existing columns keep theirs.
    widths_.resize(size_t(cols), -1);
    aligns_.resize(size_t(cols), flexAlignGeneral);
    // Only rows longer than the new count are cut; shorter rows stay short.
    for (auto &r : cells_)
        if (int(r.size()) > cols)
            r.resize(size_t(cols));
    dropOutside();
}

void MemoryGrid::setRow(int row)
{
    checkRow(row);
    row_ = row;
}

void MemoryGrid::setCol(int col)
{
    checkCol(col);
    col_ = col;
}

QString MemoryGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    const auto &r = cells_[size_t(row)];
    return size_t(col) < r.size() ? r[size_t(col)] : QString();
}

void MemoryGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    auto &r = cells_[size_t(row)];
    if (r.size() <= size_t(col))
        r.resize(size_t(col) + 1);
    r[size_t(col)] = text;
}

QString MemoryGrid::TextArray(int index) const
{
    // Bounds are checked before dividing. With Cols 4, index 9 gives row 2, column 1.
    if (index < 0 || index >= rows_ * cols_)
        fail(flexErrSubscript, "Subscript out of range");
    return TextMatrix(index / cols_, index % cols_);
}

void MemoryGrid::setTextArray(int index, const QString &text)
{
    if (index < 0 || index >= rows_ * cols_)
        fail(flexErrSubscript, "Subscript out of range");
    setTextMatrix(index / cols_, index % cols_, text);
}

int MemoryGrid::ColWidth(int col) const
{
    // Row 0 always exists, so this checks only the column, but with 381 rather than 30010.
    checkCell(0, col);
    const int w = widths_[size_t(col)];
    // A stored -1 reads as 960.
    return w >= 0 ? w : kDefaultColWidth;
}

void MemoryGrid::setColWidth(int col, int twips)
{
    checkCell(0, col);
    // Any negative width is stored as -1 (default); 0 is kept as given.
    widths_[size_t(col)] = twips < 0 ? -1 : twips;
}

int MemoryGrid::ColAlignment(int col) const
{
    checkCell(0, col);
    return aligns_[size_t(col)];
}

void MemoryGrid::setColAlignment(int col, int alignment)
{
    checkCell(0, col);
    checkAlignment(alignment, "Invalid ColAlignment value");
    aligns_[size_t(col)] = alignment;
}

void MemoryGrid::setFillStyle(int style)
{
    if (style != flexFillSingle && style != flexFillRepeat)
        fail(flexErrInvalidValue, "Invalid FillStyle value");
    fillStyle_ = style;
}

int MemoryGrid::cellAlignment(int row, int col) const
{
    checkCell(row, col);
    // The cell's own alignment, else its column's.
    return cellAlign_.value(key(row, col), aligns_[size_t(col)]);
}

int MemoryGrid::CellAlignment() const { return cellAlignment(row_, col_); }

void MemoryGrid::setCellAlignment(int alignment)
{
    checkAlignment(alignment, "Invalid CellAlignment value");
    cellAlign_.insert(key(row_, col_), alignment);
}

long MemoryGrid::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    return back_.value(key(row, col), kDefaultBackColor);
}

long MemoryGrid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    return fore_.value(key(row, col), kDefaultForeColor);
}

long MemoryGrid::CellBackColor() const { return cellBackColor(row_, col_); }
// No check is needed: setRow, setCol and dropOutside keep the current cell inside the grid.
void MemoryGrid::setCellBackColor(long color) { back_.insert(key(row_, col_), color); }
long MemoryGrid::CellForeColor() const { return cellForeColor(row_, col_); }
void MemoryGrid::setCellForeColor(long color) { fore_.insert(key(row_, col_), color); }

void MemoryGrid::setFontSize(double points)
{
    // The negated test also rejects NaN; accepted sizes lie above 0 and up to 2160 points.
    if (!(points > 0) || points > 2160)
        fail(flexErrInvalidValue, "Invalid FontSize value");
    fontSize_ = points;
}

void MemoryGrid::Clear()
{
    // Empties every row but keeps the row count; shape, widths, column alignments, current cell
    // and font size stay.
    cells_.assign(size_t(rows_), {});
    back_.clear();
    fore_.clear();
    cellAlign_.clear();
}

// ---- FlexGridControl

QString FlexGridControl::Name() const { return g_.objectName(); }
// Each FlexGridControl member forwards to the grid, and errors the grid throws reach the caller
// unchanged.
int FlexGridControl::Rows() const { return g_.Rows(); }
void FlexGridControl::setRows(int rows) { g_.setRows(rows); }
int FlexGridControl::Cols() const { return g_.Cols(); }
void FlexGridControl::setCols(int cols) { g_.setCols(cols); }
int FlexGridControl::Row() const { return g_.Row(); }
void FlexGridControl::setRow(int row) { g_.setRow(row); }
int FlexGridControl::Col() const { return g_.Col(); }
void FlexGridControl::setCol(int col) { g_.setCol(col); }
QString FlexGridControl::TextMatrix(int row, int col) const { return g_.TextMatrix(row, col); }
void FlexGridControl::setTextMatrix(int row, int col, const QString &text) { g_.setTextMatrix(row, col, text); }
QString FlexGridControl::TextArray(int index) const { return g_.TextArray(index); }
void FlexGridControl::setTextArray(int index, const QString &text) { g_.setTextArray(index, text); }
int FlexGridControl::ColWidth(int col) const { return g_.ColWidth(col); }
void FlexGridControl::setColWidth(int col, int twips) { g_.setColWidth(col, twips); }
int FlexGridControl::ColAlignment(int col) const { return g_.ColAlignment(col); }
void FlexGridControl::setColAlignment(int col, int alignment) { g_.setColAlignment(col, alignment); }
int FlexGridControl::FillStyle() const { return g_.FillStyle(); }
void FlexGridControl::setFillStyle(int style) { g_.setFillStyle(style); }
int FlexGridControl::CellAlignment() const { return g_.CellAlignment(); }
void FlexGridControl::setCellAlignment(int alignment) { g_.setCellAlignment(alignment); }
long FlexGridControl::CellBackColor() const { return g_.CellBackColor(); }
void FlexGridControl::setCellBackColor(long color) { g_.setCellBackColor(color); }
long FlexGridControl::CellForeColor() const { return g_.CellForeColor(); }
void FlexGridControl::setCellForeColor(long color) { g_.setCellForeColor(color); }
double FlexGridControl::FontSize() const { return g_.FontSize(); }
void FlexGridControl::setFontSize(double points) { g_.setFontSize(points); }
int FlexGridControl::Width() const { return g_.Width(); }
bool FlexGridControl::Redraw() const { return g_.Redraw(); }
void FlexGridControl::setRedraw(bool on) { g_.setRedraw(on); }
void FlexGridControl::Refresh() { g_.Refresh(); }
void FlexGridControl::Clear() { g_.Clear(); }

} // namespace ui
