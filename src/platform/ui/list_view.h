#pragma once
// ListView: a list in report view, as the program's windows use it: column
// headers with widths in twips, rows made of a text (column 0) and sub-items
// (columns 1 on), optional check boxes in column 0, a picture per row, bold and
// coloured cells, and a sort by one column: by the cells' sort keys where they
// carry one (a date's or an amount's value, which its text may not show whole),
// else by their texts.
//
// Rows are addressed by their index (0 for the first); removing a row moves the
// ones after it up. The list raises three signals of its own:
//  - itemCheck(row): the user changed the row's check mark (mouse or space
//    bar). A change made by code (setChecked) never raises it, also when the
//    code runs inside an itemCheck handler;
//  - itemClick(row): the user clicked a row, or moved to it with the keyboard;
//    a click that only changed a check mark raises itemCheck alone;
//  - columnClick(column): the user clicked a column header. The list does not
//    sort itself: the window decides (sortByColumn).
#include <QColor>
#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <span>

namespace vb {
class Variant;
}

namespace ui {

// The sort key of a cell shown from a date or from a number (the cell's column is
// one of dates or of amounts, quantities or numbers): the value, which its text may
// not show whole (a date as dd/mm/yy has no century, and texts order 10 before 9);
// NaN for a value of another kind (an empty one), which sorts by its text.
double dateSortKey(const vb::Variant &value);
double numberSortKey(const vb::Variant &value);

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

    // ---- columns ----------------------------------------------------------
    // Removes every row and every column header.
    void clearColumns();
    // Adds a header at the end; width in twips (0: the column is there but
    // takes no room). Returns its index.
    int addColumn(const QString &caption, int widthTwips);
    int columns() const { return columnCount(); }
    QString columnCaption(int column) const;
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int widthTwips);

    // ---- check boxes ------------------------------------------------------
    bool checkboxes() const { return checkboxes_; }
    // Shows or hides the check boxes of every row (a hidden one reads unchecked).
    void setCheckboxes(bool on);

    // ---- rows -------------------------------------------------------------
    int count() const { return topLevelItemCount(); }
    // Appends a row with `text` in column 0; unchecked. Returns its index.
    int addRow(const QString &text = {});
    // Appends a row with its texts, column 0 and on, made whole before it joins the
    // list (the list takes it in once, not once a column); unchecked.
    int appendRow(const QStringList &texts);
    // The same with the icon of its first column, the value it keeps (rowData) and
    // the sort keys of its cells (column 0 and on; NaN or missing: none), set
    // before the row joins the list: no change is signalled for them.
    int appendRow(const QStringList &texts, const QIcon &icon, const QVariant &data,
                  std::span<const double> sortKeys = {});
    void removeRow(int row);
    // Removes every row; the columns stay.
    void clearRows();
    // Column 0 is the row's text, 1 and on its sub-items; out of range: "".
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    bool isChecked(int row) const;
    // Sets the check mark without raising itemCheck.
    void setChecked(int row, bool on);
    void setIcon(int row, const QIcon &icon);
    // A value the window keeps with a row, out of sight; it moves with the row.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant &value);
    // The cell's sort key; NaN while it has none.
    double sortKey(int row, int column) const;
    // Gives the cell a sort key; NaN takes it away.
    void setSortKey(int row, int column, double key);
    bool cellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    // The cell's text colour; invalid while it has the list's own.
    QColor cellColor(int row, int column) const;
    void setCellColor(int row, int column, const QColor &color);

    // ---- selection and view ----------------------------------------------
    // The selected row, -1 when none.
    int selectedRow() const;
    void setSelectedRow(int row);
    // Scrolls so that the row shows; -1 does nothing.
    void ensureVisible(int row);
    // Orders the rows by `column`: cells with a sort key by the key, after the
    // cells without one, which go by their text, letter case ignored; rows that
    // compare equal keep their order. Check marks, pictures and cell looks move
    // with their rows, and the selected row stays selected.
    void sortByColumn(int column, Qt::SortOrder order);

    // Where the check box of a row is drawn (viewport coordinates); empty when
    // the list shows none.
    QRect checkBoxRect(int row) const;

signals:
    void itemCheck(int row);
    void itemClick(int row);
    void columnClick(int column);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *item(int row) const;
    void itemChangedByModel(QTreeWidgetItem *item, int column);
    // Runs a user's action; the check changes it made are raised after it.
    template <typename F> void userAction(F &&f);
    void prepareRow(QTreeWidgetItem *item) const;

    bool checkboxes_ = false;
    bool userAction_ = false;
    QList<QTreeWidgetItem *> checkedByUser_;
};

} // namespace ui
