#pragma once
// GridControl: the members of a voucher grid that the voucher object reaches by
// name. Two implementations: MemoryGrid, a grid held in memory for work without
// a window, and FlexGridControl over a FlexGrid of a window. Both fail the same
// way (vb::VbError): a row or column out of range 30009 / 30010, a bad index 381,
// a bad value 380.
//
// Widths are twips; the head of column c is TextArray(c) (row 0).
#include <QHash>
#include <QString>
#include <vector>

namespace ui {

class FlexGrid;

enum FillStyleValue : int { flexFillSingle = 0, flexFillRepeat = 1 };

class GridControl {
public:
    virtual ~GridControl() = default;

    virtual int Rows() const = 0;
    virtual void setRows(int rows) = 0;
    virtual int Cols() const = 0;
    virtual void setCols(int cols) = 0;
    virtual int Row() const = 0;
    virtual void setRow(int row) = 0;
    virtual int Col() const = 0;
    virtual void setCol(int col) = 0;

    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void setTextMatrix(int row, int col, const QString &text) = 0;
    virtual QString TextArray(int index) const = 0;          // index = row * Cols + col
    virtual void setTextArray(int index, const QString &text) = 0;

    virtual int ColWidth(int col) const = 0;
    virtual void setColWidth(int col, int twips) = 0;        // -1: the default width
    virtual int ColAlignment(int col) const = 0;
    virtual void setColAlignment(int col, int alignment) = 0;

    // FillStyle 1 makes the cell properties apply to every cell of the selection
    // (the current cell alone when nothing more is selected); 0 to the current cell.
    virtual int FillStyle() const = 0;
    virtual void setFillStyle(int style) = 0;
    virtual int CellAlignment() const = 0;
    virtual void setCellAlignment(int alignment) = 0;
    virtual long CellBackColor() const = 0;
    virtual void setCellBackColor(long color) = 0;
    virtual long CellForeColor() const = 0;
    virtual void setCellForeColor(long color) = 0;

    virtual double FontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual int Width() const = 0;                           // twips
    virtual bool Redraw() const = 0;
    virtual void setRedraw(bool on) = 0;
    virtual void Refresh() = 0;
    // Texts and cell formats; the shape, widths and alignments of the columns stay.
    virtual void Clear() = 0;

    // The control's name in its window ("MSFlexGrid2", "MSFlexGridDif"): some
    // members behave differently on a given grid of a voucher window.
    virtual QString Name() const = 0;
};

// A grid in memory. A new grid has 2 rows and 2 columns, the current cell (1, 1),
// columns of the default width 960 twips and general alignment (9), font size 8.25,
// and the width given (twips).
class MemoryGrid : public GridControl {
public:
    static constexpr int kDefaultColWidth = 960;
    static constexpr long kDefaultBackColor = long(0x80000005);
    static constexpr long kDefaultForeColor = long(0x80000008);

    explicit MemoryGrid(int widthTwips = 15000);

    int Rows() const override { return rows_; }
    void setRows(int rows) override;
    int Cols() const override { return cols_; }
    void setCols(int cols) override;
    int Row() const override { return row_; }
    void setRow(int row) override;
    int Col() const override { return col_; }
    void setCol(int col) override;

    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString &text) override;
    QString TextArray(int index) const override;
    void setTextArray(int index, const QString &text) override;

    int ColWidth(int col) const override;
    void setColWidth(int col, int twips) override;
    int ColAlignment(int col) const override;
    void setColAlignment(int col, int alignment) override;

    int FillStyle() const override { return fillStyle_; }
    void setFillStyle(int style) override;
    int CellAlignment() const override;
    void setCellAlignment(int alignment) override;
    long CellBackColor() const override;
    void setCellBackColor(long color) override;
    long CellForeColor() const override;
    void setCellForeColor(long color) override;

    double FontSize() const override { return fontSize_; }
    void setFontSize(double points) override;
    int Width() const override { return width_; }
    void setWidth(int twips) { width_ = twips; }
    bool Redraw() const override { return redraw_; }
    void setRedraw(bool on) override { redraw_ = on; }
    void Refresh() override { ++refreshes_; }
    void Clear() override;
    QString Name() const override { return name_; }
    void setName(const QString &name) { name_ = name; }

    // For checks: how often Refresh ran; the colours and alignment of any cell.
    int refreshCount() const { return refreshes_; }
    long cellBackColor(int row, int col) const;
    long cellForeColor(int row, int col) const;
    int cellAlignment(int row, int col) const;

private:
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void dropOutside();

    int rows_ = 2, cols_ = 2, row_ = 1, col_ = 1;
    int fillStyle_ = flexFillSingle;
    double fontSize_ = 8.25;
    int width_;
    QString name_;
    bool redraw_ = true;
    int refreshes_ = 0;
    std::vector<std::vector<QString>> cells_;
    std::vector<int> widths_, aligns_;
    QHash<quint64, long> back_, fore_;
    QHash<quint64, int> cellAlign_;
};

// A window's FlexGrid as a GridControl; the grid stays the window's.
class FlexGridControl : public GridControl {
public:
    explicit FlexGridControl(FlexGrid &grid) : g_(grid) {}
    FlexGrid &grid() const { return g_; }

    int Rows() const override;
    void setRows(int rows) override;
    int Cols() const override;
    void setCols(int cols) override;
    int Row() const override;
    void setRow(int row) override;
    int Col() const override;
    void setCol(int col) override;
    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString &text) override;
    QString TextArray(int index) const override;
    void setTextArray(int index, const QString &text) override;
    int ColWidth(int col) const override;
    void setColWidth(int col, int twips) override;
    int ColAlignment(int col) const override;
    void setColAlignment(int col, int alignment) override;
    int FillStyle() const override;
    void setFillStyle(int style) override;
    int CellAlignment() const override;
    void setCellAlignment(int alignment) override;
    long CellBackColor() const override;
    void setCellBackColor(long color) override;
    long CellForeColor() const override;
    void setCellForeColor(long color) override;
    double FontSize() const override;
    void setFontSize(double points) override;
    int Width() const override;
    bool Redraw() const override;
    void setRedraw(bool on) override;
    void Refresh() override;
    void Clear() override;
    QString Name() const override;   // the grid widget's object name

private:
    FlexGrid &g_;
};

} // namespace ui
