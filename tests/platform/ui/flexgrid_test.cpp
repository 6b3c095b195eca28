/*
 * Exercises the FlexGrid widget: cell texts and shape, AddItem and RemoveItem, the current cell
 * and selection driven by code, mouse and keys, key and mouse events, the sort codes, geometry in
 * twips, painting from kept text layouts, and binding to a GridDataSource. ShownGrid builds and
 * shows a grid so that geometry and input work. sendMouse and sendKey deliver synthetic events
 * straight to a child widget. CountingSource computes a large table on demand and counts the cells
 * read, which proves that only visible rows are fetched. Range failures are checked through
 * errorOf against the ui::flexErr codes.
 */
#include "platform/ui/flexgrid.h"
#include "platform/ado/ado_fixture.h"
#include "platform/ui/recordset_source.h"
#include "platform/runtime/regional.h"
#include "platform/ui/vkeys.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <gtest/gtest.h>

using ui::FlexGrid;

namespace {

using testsupport::errorOf;

// A grid of the given texts (row 0 the header row), no fixed column, shown on the
// offscreen screen so that geometry and mouse input work.
struct ShownGrid {
    FlexGrid grid;
    // Rows and Cols come from the list's size and from the first entry, so no later entry may have
    // more texts than the first.
    explicit ShownGrid(const std::vector<QStringList> &rows = {})
    {
        // The fixed column is removed before any text is set, so column 0 is a data column here.
        grid.setFixedCols(0);
        if (!rows.empty()) {
            grid.setRows(int(rows.size()));
            grid.setCols(int(rows[0].size()));
            for (int r = 0; r < int(rows.size()); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    grid.setTextMatrix(r, c, rows[r][c]);
        }
        grid.resize(640, 400);
        grid.show();
        // Letting pending events run finishes the show and layout before any test reads geometry.
        QApplication::processEvents();
    }
    // Returns the data rows only, starting below the fixed rows, so a sort's result can be
    // compared without the header.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
};

void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A move reports no button that changed but still lists LeftButton as held, so press, move,
    // release reads as a drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, Qt::LeftButton, mods);
    // sendEvent delivers synchronously, so the grid's state has changed by the time the call
    // returns.
    QApplication::sendEvent(target, &e);
}

void sendKey(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    // The text argument is the character the KeyPress event receives. Keys sent without text, such
    // as Down, produce no character.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST(FlexGridCells, TextMatrixWithFixedRowAndRangeErrors)
{
    FlexGrid g;
    // A new grid has 2 rows, the first of them fixed.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    g.setFixedCols(0);
    g.setRows(4);
    g.setCols(3);
    g.setTextMatrix(0, 0, "TC");
    g.setTextMatrix(0, 2, "FECHA");
    // A tab is stored as text by setTextMatrix. Only AddItem splits on tabs.
    g.setTextMatrix(3, 1, "x\ty");
    EXPECT_EQ(g.TextMatrix(0, 0), "TC");
    EXPECT_EQ(g.TextArray(2), "FECHA");
    EXPECT_EQ(g.TextMatrix(3, 1), "x\ty");
    EXPECT_EQ(g.TextMatrix(2, 2), "");
    // The fixed row is shown as the view's horizontal header, so the model holds Rows minus the
    // fixed row: 4 - 1 = 3.
    EXPECT_EQ(g.view()->model()->headerData(2, Qt::Horizontal).toString(), "FECHA");
    EXPECT_EQ(g.view()->model()->rowCount(), 3);

    EXPECT_EQ(errorOf([&] { g.TextMatrix(4, 0); }), ui::flexErrSubscript);
    EXPECT_EQ(errorOf([&] { g.setTextMatrix(0, 3, "x"); }), ui::flexErrSubscript);
    EXPECT_EQ(errorOf([&] { g.setRow(4); }), ui::flexErrInvalidRow);
    EXPECT_EQ(errorOf([&] { g.setCol(-1); }), ui::flexErrInvalidCol);

    // Shrinking drops the texts beyond; growing again shows empty cells.
    g.setCols(1);
    g.setCols(3);
    EXPECT_EQ(g.TextMatrix(0, 2), "");
    EXPECT_EQ(g.TextMatrix(0, 0), "TC");

    g.setCellBackColor(0, 0, 0xFFFF00);
    // Clear empties the texts and resets the cell colours, so the fixed cell goes back to
    // BackColorFixed, but it keeps the 4 rows.
    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 0), "");
    EXPECT_EQ(g.cellBackColor(0, 0), g.BackColorFixed());
}

TEST(FlexGridCells, AddItemAndRemoveItemKeepColoursWithTheirRows)
{
    FlexGrid g;
    g.setFixedCols(0);
    g.setCols(3);
    g.setRows(1);
    // The fourth field, "extra", has no column in a 3-column grid and is dropped. The inserts
    // leave the rows as header, abc, m n, z.
    g.AddItem("a\tb\tc\textra");
    g.AddItem("z");
    g.AddItem("m\tn", 2);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 2), "c");
    EXPECT_EQ(g.TextMatrix(2, 0), "m");
    EXPECT_EQ(g.TextMatrix(2, 1), "n");
    EXPECT_EQ(g.TextMatrix(3, 0), "z");

    // Row 3 holds "z". Removing row 2 moves it to row 2, and its colour follows.
    g.setCellBackColor(3, 0, 65535);
    g.RemoveItem(2);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 0), "z");
    EXPECT_EQ(g.cellBackColor(2, 0), 65535);
    g.RemoveItem(1);
    // After the removals only the header and the "z" row remain. The last data row cannot be
    // removed, row 0 is fixed, and index 5 lies past the 2 rows.
    EXPECT_EQ(errorOf([&] { g.RemoveItem(1); }), ui::flexErrRemoveLastRow);
    EXPECT_EQ(errorOf([&] { g.RemoveItem(0); }), ui::flexErrInvalidRow);
    EXPECT_EQ(errorOf([&] { g.AddItem("x", 5); }), ui::flexErrInvalidRow);
}

TEST(FlexGridSelection, CodeMouseAndKeyboardSetRowColAndTheSelection)
{
    ShownGrid s({{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"10", "11", "12"}});
    FlexGrid &g = s.grid;
    QStringList events;
    // The handlers read Row and Col when each signal fires, so a leave entry logs the old cell and
    // an enter entry logs the new one.
    QObject::connect(&g, &FlexGrid::LeaveCell, [&] { events << QString("leave %1,%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &FlexGrid::EnterCell, [&] { events << QString("enter %1,%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &FlexGrid::RowColChange, [&] { events << "rowcol"; });

    g.setRow(2);
    g.setCol(1);
    g.setRowSel(4);
    EXPECT_EQ(g.RowSel(), 4);
    g.setRow(3);   // a new current cell collapses the selection
    EXPECT_EQ(g.RowSel(), 3);
    EXPECT_EQ(g.ColSel(), 1);
    // Only the first three logged entries are compared.
    EXPECT_EQ(events.mid(0, 3), (QStringList{"leave 1,1", "enter 2,1", "rowcol"}));

    // Dragging from (1,0) to (3,2): the current cell stays where the drag began.
    QWidget *vp = g.view()->viewport();
    // Converts a cell's centre from grid coordinates to the viewport's, where the mouse events are
    // sent.
    const auto centre = [&](int row, int col) {
        return vp->mapFrom(&g, g.cellRectPixels(row, col).center());
    };
    int clicks = 0;
    QObject::connect(&g, &FlexGrid::Click, [&] { ++clicks; });
    sendMouse(vp, QEvent::MouseButtonPress, centre(1, 0));
    sendMouse(vp, QEvent::MouseMove, centre(3, 2));
    sendMouse(vp, QEvent::MouseButtonRelease, centre(3, 2));
    // After a drag, Row and Col stay at the pressed cell (1,0), and RowSel and ColSel take the
    // released cell (3,2).
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.RowSel(), 3);
    EXPECT_EQ(g.ColSel(), 2);
    // A whole drag counts as exactly one Click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(g.isSelected(2, 1));
    EXPECT_FALSE(g.isSelected(1, 0));   // the current cell shows no highlight

    // Shift+Down extends the selection; a plain Down moves and collapses it.
    sendKey(g.view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.RowSel(), 4);
    sendKey(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 2);
    // From row 2, the first Up reaches row 1 and the second is refused, because row 0 is fixed.
    sendKey(g.view(), Qt::Key_Up);
    sendKey(g.view(), Qt::Key_Up);
    EXPECT_EQ(g.Row(), 1);   // never into the fixed row
}

TEST(FlexGridEvents, KeyDownCanCancelAKeyAndKeyPressGetsTheCharacter)
{
    ShownGrid s({{"A", "B"}, {"1", "2"}, {"3", "4"}});
    FlexGrid &g = s.grid;
    std::vector<int> downs, presses;
    bool swallow = true;
    // The key code arrives by reference. A handler that sets it to 0 cancels the key before the
    // grid acts on it.
    QObject::connect(&g, &FlexGrid::KeyDown, [&](int &code, int) {
        downs.push_back(code);
        if (swallow)
            code = 0;
    });
    QObject::connect(&g, &FlexGrid::KeyPress, [&](int &ascii) { presses.push_back(ascii); });
    sendKey(g.view(), Qt::Key_Down);
    // The first Down was cancelled, so Row stays at 1, the first data row.
    EXPECT_EQ(g.Row(), 1);   // KeyCode set to 0: the key does nothing
    swallow = false;
    sendKey(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
    sendKey(g.view(), Qt::Key_5, Qt::NoModifier, "5");
    sendKey(g.view(), Qt::Key_Return, Qt::NoModifier, "\r");
    // A digit key reports vbKey0 plus the digit. KeyPress fires only for keys that carry a
    // character, so the Downs add nothing to presses, and Return arrives as 13.
    EXPECT_EQ(downs, (std::vector<int>{ui::vbKeyDown, ui::vbKeyDown, ui::vbKey0 + 5, ui::vbKeyReturn}));
    EXPECT_EQ(presses, (std::vector<int>{'5', 13}));
}

TEST(FlexGridEvents, HeaderClickSelectsTheColumnAndReportsMouseRowZero)
{
    ShownGrid s({{"TC", "NUM", "FECHA"}, {"OC", "10", "b"}, {"OC", "9", "a"}, {"OC", "100", "c"}});
    FlexGrid &g = s.grid;
    int clicks = 0, downs = 0;
    QObject::connect(&g, &FlexGrid::Click, [&] { ++clicks; });
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int button, int, int, int) {
        ++downs;
        EXPECT_EQ(button, 1);
    });
    QHeaderView *h = g.view()->horizontalHeader();
    // Aims at the middle of header section 1, in the header viewport's coordinates.
    const QPoint inside(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    sendMouse(h->viewport(), QEvent::MouseButtonPress, inside);
    sendMouse(h->viewport(), QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    // A header click reports MouseRow 0 and selects the whole column: Row 1 through the last row,
    // Col 1.
    EXPECT_EQ(g.MouseRow(), 0);
    EXPECT_EQ(g.MouseCol(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.RowSel(), g.Rows() - 1);
    EXPECT_EQ(g.Col(), 1);

    // What the sheet does on such a click: sort the column.
    g.setSort(ui::flexSortGenericAscending);
    EXPECT_EQ(s.column(1), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(s.column(2), (QStringList{"a", "b", "c"}));   // whole rows move
}

// A column of texts, the sort code passed to setSort, and the expected result.
struct SortCase {
    const char *name;
    QStringList cells;
    int how;
    QStringList expected;
};

TEST(FlexGridSort, CodesOnNumbersDatesAndTexts)
{
    // The Argentine settings make dates day/month/year and use the comma as the decimal separator,
    // as in "2,5". The guard holds them for the whole test.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    const QStringList numbers{"10", "9", "", "100", "abc", "-1"};
    const QStringList dates{"03/01/2024", "25/12/2023", "", "15/06/2023"};
    // In these cases the empty text sorts first under the ascending sorts, and text such as "abc"
    // sorts after the numbers. The string sort orders "10", "100", "9" as text, yet still orders a
    // date column by date. Code 3 treats "x" as the lowest value and reads "2,5" as 2.5.
    const std::vector<SortCase> cases = {
        {"generic numbers", numbers, 1, {"", "-1", "9", "10", "100", "abc"}},
        {"generic numbers descending", numbers, 2, {"abc", "100", "10", "9", "-1", ""}},
        {"string numbers", numbers, 7, {"", "-1", "10", "100", "9", "abc"}},
        {"numeric", {"2,5", "x", "10"}, 3, {"x", "2,5", "10"}},
        {"generic dates by value", dates, 1, {"", "15/06/2023", "25/12/2023", "03/01/2024"}},
        {"string sort of a date column by value", dates, 7, {"", "15/06/2023", "25/12/2023", "03/01/2024"}},
        {"string dates descending", dates, 8, {"03/01/2024", "25/12/2023", "15/06/2023", ""}},
        {"string ignores case, ties by case", {"b", "a", "B", "A"}, 7, {"A", "a", "B", "b"}},
        {"no-case string keeps ties in order", {"b", "a", "B", "A"}, 5, {"a", "A", "b", "B"}},
        {"generic texts ignore case", {"beta", "Alfa", "alfa", "Gamma"}, 1, {"Alfa", "alfa", "beta", "Gamma"}},
    };
    // Each case builds a one-column grid of its texts, selects rows 1 to the last in column 0, and
    // sorts.
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        g.setFixedCols(0);
        g.setCols(1);
        g.setRows(1);
        for (const QString &t : c.cells)
            g.AddItem(t);
        g.setRow(1);
        g.setCol(0);
        g.setRowSel(g.Rows() - 1);
        g.setSort(c.how);
        QStringList got;
        for (int r = 1; r < g.Rows(); ++r)
            got << g.TextMatrix(r, 0);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(FlexGridSort, OnlyRowsFromRowToRowSelMove)
{
    FlexGrid g;
    g.setFixedCols(0);
    g.setCols(1);
    g.setRows(1);
    for (const char *t : {"5", "4", "3", "2", "1"})
        g.AddItem(t);
    // Row may lie below RowSel: the sorted block is rows 2 to 4 ("4", "3", "2"). It becomes "2",
    // "3", "4", while rows 1 and 5 stay put.
    g.setRow(4);   // selection dragged upwards: rows 2..4
    g.setRowSel(2);
    g.setSort(ui::flexSortGenericAscending);
    QStringList got;
    for (int r = 1; r < g.Rows(); ++r)
        got << g.TextMatrix(r, 0);
    EXPECT_EQ(got, (QStringList{"5", "2", "3", "4", "1"}));
    EXPECT_EQ(g.TextMatrix(0, 0), "");   // the fixed row never moves
    // Sort code 10 is out of range.
    EXPECT_EQ(errorOf([&] { g.setSort(10); }), ui::flexErrInvalidValue);
}

TEST(FlexGridLayout, WidthsInTwipsAndCellGeometry)
{
    ShownGrid s({{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5", "6"}});
    FlexGrid &g = s.grid;
    // Widths are in twips: 1500 gives a view column of 100 pixels at 15 twips per pixel.
    g.setColWidth(0, 1500);
    // Width 0 hides the column. Width -1 later shows it again at the default width.
    g.setColWidth(1, 0);
    g.setColWidth(2, 2010);
    EXPECT_EQ(g.ColWidth(0), 1500);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_EQ(g.ColWidth(2), 2010);
    EXPECT_TRUE(g.view()->isColumnHidden(1));
    EXPECT_EQ(g.view()->columnWidth(0), 100);
    g.setColWidth(1, -1);
    EXPECT_FALSE(g.view()->isColumnHidden(1));
    g.setRowHeight(2, 450);
    EXPECT_EQ(g.RowHeight(2), 450);
    // Grid row 2 is view row 1, because the fixed row lives in the header. 450 twips is 30 pixels.
    EXPECT_EQ(g.view()->rowHeight(1), 30);
    EXPECT_EQ(errorOf([&] { g.ColWidth(3); }), ui::flexErrSubscript);

    g.setRow(2);
    g.setCol(2);
    const QRect r = g.cellRectPixels(2, 2);
    EXPECT_GT(r.x(), 0);
    EXPECT_GT(r.y(), 0);
    EXPECT_GT(r.width(), 0);
    EXPECT_GT(r.height(), 0);
    EXPECT_TRUE(g.rect().contains(r));
    // CellLeft and CellTop are the current cell's pixel position times 15.
    EXPECT_EQ(g.CellLeft(), r.x() * 15);
    EXPECT_EQ(g.CellTop(), r.y() * 15);
    // Allows 30 twips, 2 pixels, for rounding and grid lines.
    EXPECT_NEAR(g.CellWidth(), 2010, 30);
    EXPECT_NEAR(g.CellHeight(), 450, 30);
    // The header cell lies above the cells of its column, the cells left to right.
    const QRect head = g.cellRectPixels(0, 2);
    EXPECT_LT(head.bottom(), r.top());
    EXPECT_EQ(head.x(), r.x());
    EXPECT_LT(g.cellRectPixels(2, 0).right(), r.left());
    // What the view shows at the cell's centre is that cell.
    const QPoint inView = g.view()->viewport()->mapFrom(&g, r.center());
    // Grid cell (2,2) is model index (1,2), one row up, because of the header.
    EXPECT_EQ(g.view()->indexAt(inView), g.view()->model()->index(1, 2));
}

// With the default fixed row and column, column 0 becomes the vertical header. Its 900 twips make
// a header 900 / 15 = 60 pixels wide, and row 2's text is header entry 1.
TEST(FlexGridLayout, FixedColumnIsShownBesideTheRowsAndSelectsARowOnClick)
{
    FlexGrid g;   // one fixed row and one fixed column
    g.setRows(3);
    g.setCols(3);
    g.setTextMatrix(2, 0, "row 2");
    g.setTextMatrix(0, 0, "corner");
    g.setColWidth(0, 900);
    g.resize(500, 300);
    g.show();
    QApplication::processEvents();
    QHeaderView *v = g.view()->verticalHeader();
    EXPECT_EQ(g.view()->model()->headerData(1, Qt::Vertical).toString(), "row 2");
    EXPECT_EQ(v->width(), 60);
    EXPECT_EQ(g.ColWidth(0), 900);
    EXPECT_LT(g.cellRectPixels(2, 0).right(), g.cellRectPixels(2, 1).left());
    EXPECT_EQ(g.cellRectPixels(2, 0).top(), g.cellRectPixels(2, 1).top());
    EXPECT_EQ(g.TextMatrix(0, 0), "corner");
    // The corner, where the fixed row and column meet, shows cell (0, 0).
    auto *corner = g.view()->findChild<QAbstractButton *>();
    ASSERT_NE(corner, nullptr);
    const QImage conTexto = corner->grab().toImage();
    g.setTextMatrix(0, 0, QString());
    const QImage sinTexto = corner->grab().toImage();
    EXPECT_NE(conTexto, sinTexto);
    g.setTextMatrix(0, 0, "corner");
    EXPECT_EQ(corner->grab().toImage(), conTexto);

    // Aims at the middle of vertical header section 1, which is grid row 2.
    const QPoint inside(v->width() / 2, v->sectionViewportPosition(1) + v->sectionSize(1) / 2);
    sendMouse(v->viewport(), QEvent::MouseButtonPress, inside);
    sendMouse(v->viewport(), QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(g.MouseRow(), 2);
    EXPECT_EQ(g.MouseCol(), 0);
    // A click in the fixed column selects the row across every data column: Col 1, the first data
    // column, through ColSel 2, the last.
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.ColSel(), 2);
}

// ---- binding

namespace {

// A large table computed on demand; counts the cells read.
class CountingSource : public ui::GridDataSource {
public:
    // A table of rows rows and 3 columns that is computed on each call and never stored.
    explicit CountingSource(long rows) : rows_(rows) {}
    int columnCount() const override { return 3; }
    long rowCount() const override { return rows_; }
    // Valid only for column indexes 0 to 2.
    QString header(int c) const override { return QStringList{"ID", "FECHA", "NOMBRE"}[c]; }
    QString text(long row, int col) const override
    {
        // Every text read is counted, through the mutable counter, even though text is const.
        ++reads;
        const ui::GridValue v = value(row, col);
        if (col == 1)
            return QString("%1/01/2020").arg(int(v.number) % 28 + 1, 2, 10, QChar('0'));
        return col == 0 ? QString::number(v.number) : v.text;
    }
    ui::GridValue value(long row, int col) const override
    {
        ui::GridValue v;
        if (col == 2) {
            v.kind = ui::GridValue::Text;
            v.text = QString("n%1").arg(row);
        } else {
            v.kind = col == 0 ? ui::GridValue::Number : ui::GridValue::Date;
            // Row 0 holds 100000 and the last row holds 1, so both numeric columns descend.
            v.number = double(rows_ - row);   // descending ids and dates
        }
        return v;
    }
    // Marks column 1 as dates, so the string sort below still orders it by value.
    bool isDateColumn(int col) const override { return col == 1; }
    mutable long reads = 0;

private:
    long rows_;
};

} // namespace

// The cells' texts are laid out once and kept: a grid whose texts, widths and
// colours changed after it was painted paints as a new grid made in that state.
TEST(FlexGridPaint, KeptTextLayoutsPaintAsANewGridDoes)
{
    // Nine texts fill rows 1-3 by columns 1-3, row by row: i = 4 goes to (1 + 4 / 3, 1 + 4 % 3) =
    // (2,2). Without show, the grid is first painted only when the caller shows it.
    const auto fill = [](FlexGrid &g, const QStringList &texts, bool show = true) {
        g.setRows(5);
        g.setCols(4);
        for (int i = 0; i < texts.size(); ++i)
            g.setTextMatrix(1 + i / 3, 1 + i % 3, texts[i]);
        g.resize(520, 200);
        if (show)
            g.show();
        QApplication::processEvents();
    };
    const QStringList before{"000100000042X", "Pérez y Compañía, un nombre largo que no cabe", "1234,50 en una columna angosta",
                             "O'Brien", "", "   2", "7790001234567", "-- ; /* ] order by", "x"};
    QStringList after = before;
    after[0] = "000100000043X";             // a changed text, same width
    after[1] = "Pérez";                     // a cut text that now fits
    after[4] = "ahora con texto";
    after[5] = "   3";
    const auto change = [&after](FlexGrid &g) {
        for (int i = 0; i < after.size(); ++i)
            g.setTextMatrix(1 + i / 3, 1 + i % 3, after[i]);
        g.setColWidth(3, 700);               // cuts the texts of column 3 shorter
        g.setCellBackColor(2, 2, 0x00FFFF);
        g.setCellForeColor(3, 1, 0x0000FF);
        QApplication::processEvents();
    };
    // This grid is painted before the change and again after it, so it paints from layouts kept
    // from the first paint.
    FlexGrid painted;
    fill(painted, before);
    const QImage first = painted.view()->viewport()->grab().toImage();
    change(painted);
    const QImage kept = painted.view()->viewport()->grab().toImage();
    EXPECT_NE(kept, first);

    // This grid is never painted in the before state. Equal images therefore mean the kept layouts
    // of the first grid were all brought up to date.
    FlexGrid made;                  // painted first in its final state
    fill(made, after, false);
    change(made);
    made.show();
    QApplication::processEvents();
    EXPECT_EQ(kept, made.view()->viewport()->grab().toImage());
    // Painted again unchanged, from the kept layouts only.
    made.view()->viewport()->repaint();
    EXPECT_EQ(kept, made.view()->viewport()->grab().toImage());
    // A text painted: the cell's pixels differ from the same cell empty.
    const QRect cell = made.view()->visualRect(made.view()->model()->index(0, 0));
    made.setTextMatrix(1, 1, QString());
    QApplication::processEvents();
    EXPECT_NE(made.view()->viewport()->grab(cell).toImage(), kept.copy(cell));
}

// The fixed row's, the fixed column's and the corner's texts are laid out once
// and kept too: after their texts, alignments, widths and colours changed, the
// grid paints as a new grid made in that state, text by text.
TEST(FlexGridPaint, KeptHeaderAndCornerLayoutsPaintAsANewGridDoes)
{
    // Texts 0-3 go to row 0, columns 0-3, and texts 4-6 go to column 0, rows 1-3: i = 5 goes to
    // (2,0). Column 0 is 1200 twips wide.
    const auto fill = [](FlexGrid &g, const QStringList &texts) {
        g.setRows(4);
        g.setCols(4);
        g.setColWidth(0, 1200);
        for (int i = 0; i < texts.size(); ++i)
            g.setTextMatrix(i < 4 ? 0 : i - 3, i < 4 ? i : 0, texts[i]);
        g.resize(420, 160);
    };
    // The corner, the fixed row's three and the fixed column's three texts.
    const QStringList before{"Nº", "Código", "Descripción larga del artículo que no cabe", "-- ; /* ]",
                             "7790001234567", "O'Brien", "1.234,50"};
    QStringList after = before;
    after[0] = "Cód.";
    after[2] = "Desc.";
    after[4] = "";
    after[6] = "dos\nlíneas";   // drawn as QPainter::drawText draws it
    const auto change = [&after](FlexGrid &g) {
        for (int i = 0; i < after.size(); ++i)
            g.setTextMatrix(i < 4 ? 0 : i - 3, i < 4 ? i : 0, after[i]);
        g.setFixedAlignment(1, ui::flexAlignRightCenter);
        g.setFixedAlignment(0, ui::flexAlignCenterBottom);   // the corner and the fixed column
        g.setColWidth(2, 600);
        g.setCellBackColor(0, 3, 0x00FFFF);
        g.setCellForeColor(2, 0, 0x0000FF);
        QApplication::processEvents();
    };
    FlexGrid painted;
    fill(painted, before);
    painted.show();
    QApplication::processEvents();
    const QImage first = painted.grab().toImage();
    change(painted);
    const QImage kept = painted.grab().toImage();
    EXPECT_NE(kept, first);

    FlexGrid made;
    fill(made, after);
    change(made);
    made.show();
    QApplication::processEvents();
    // The whole grid is compared, including the headers and corner, not just the viewport.
    EXPECT_EQ(kept, made.grab().toImage());
    auto *corner = made.view()->findChild<QAbstractButton *>();
    ASSERT_NE(corner, nullptr);
    const QImage cornerImage = corner->grab().toImage();
    // Changing only cell (0,0) must change the corner's image, and setting the text back must
    // restore it.
    made.setTextMatrix(0, 0, "Nº");
    EXPECT_NE(corner->grab().toImage(), cornerImage);
    made.setTextMatrix(0, 0, "Cód.");
    EXPECT_EQ(corner->grab().toImage(), cornerImage);
}

TEST(FlexGridBinding, ShowsASourceLazilyWithOverlayAndSortByIndex)
{
    ShownGrid s;
    FlexGrid &g = s.grid;
    auto src = std::make_shared<CountingSource>(100000);
    // A header colour set before binding survives it, as checked below.
    g.setCellBackColor(0, 0, 0xFF00);
    g.setDataSource(src);
    QApplication::processEvents();
    // The 100000 records plus the header row give 100001 rows. The 3 columns come from the source.
    EXPECT_EQ(g.Rows(), 100001);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 0), "ID");
    EXPECT_EQ(g.TextMatrix(0, 2), "NOMBRE");
    // Grid row 1 is source row 0, which has id 100000.
    EXPECT_EQ(g.TextMatrix(1, 0), "100000");
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.cellBackColor(0, 0), 0xFF00);   // header colours survive the binding
    g.view()->viewport()->repaint();
    // A full repaint reads only the visible cells: far fewer than the 300000 cells of the source.
    EXPECT_LT(src->reads, 2000);   // only the visible rows were read

    // An edited text stays with its record when the rows are sorted.
    g.setTextMatrix(1, 2, "edited");
    g.setCol(0);
    g.setRowSel(g.Rows() - 1);
    // Sorting column 0 ascending over every data row reverses the ids, so id 1 comes first and the
    // edited record comes last.
    g.setSort(ui::flexSortGenericAscending);
    EXPECT_EQ(g.TextMatrix(1, 0), "1");
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), "100000");
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 2), "edited");

    // A date column sorts by date with the string sort too.
    g.setCol(1);
    g.setRow(1);
    g.setRowSel(g.Rows() - 1);
    // The sort compares value() numbers, not the day texts, which repeat every 28 ids. The string
    // descending sort of the date column therefore puts id 100000 first.
    g.setSort(ui::flexSortStringDescending);
    EXPECT_EQ(g.TextMatrix(1, 0), "100000");
    // Sorting by value on column 0 with true puts id 1 first, as the check shows.
    g.sortByValue(0, true);
    EXPECT_EQ(g.TextMatrix(1, 0), "1");

    // Removing row 1 drops id 1's record, leaving id 2 first.
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 100000);
    EXPECT_EQ(g.TextMatrix(1, 0), "2");
    // A bound grid refuses AddItem.
    EXPECT_EQ(errorOf([&] { g.AddItem("x"); }), vb::ErrInvalidProcedureCall);

    // Unbinding empties the grid's texts and lets it be shaped freely again.
    g.setDataSource(nullptr);
    EXPECT_FALSE(g.isBound());
    EXPECT_EQ(g.TextMatrix(0, 0), "");
    g.Clear();
    g.setRows(30);
    g.setCols(9);
    EXPECT_EQ(g.Rows(), 30);
}

// ---- a recordset as the data source

TEST(FlexGridBinding, RecordsetShowsFieldNamesAndValuesAndKeepsItsPosition)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    testsupport::TempFolder temp;
    const QString file = temp.file("sheet.db");
    // The rows include a Null NOMBRE and a quoted apostrophe, which reads back as o'Brien.
    ASSERT_NO_FATAL_FAILURE(adotest::sqliteExec(file,
        "CREATE TABLE C_MV_CPTE (TC varchar(4), IDCOMPROBANTE varchar(13), FECHA datetime,"
        " TOTAL float, NOMBRE varchar(30));"
        "INSERT INTO C_MV_CPTE VALUES ('OC','000100000003X','2024-01-03 00:00:00',10,'Pérez');"
        "INSERT INTO C_MV_CPTE VALUES ('OC','000100000001X','2023-12-25 00:00:00',9,NULL);"
        "INSERT INTO C_MV_CPTE VALUES ('OC','000100000002X','2023-06-15 00:00:00',100,'o''Brien');"));
    auto cn = ado::Connection::create();
    cn->Open("Provider=SQLite;Data Source=" + file + ";");
    // NOMBRE is selected under an alias, and the header shows the alias.
    ado::RecordsetPtr rs = cn->Execute("SELECT TC, IDCOMPROBANTE, FECHA, TOTAL, NOMBRE AS Nombre FROM C_MV_CPTE");
    // AbsolutePosition counts from 1, so the caller's record reads as 2.
    rs->MoveNext();   // the caller's current record: the second

    ShownGrid s;
    FlexGrid &g = s.grid;
    g.setDataSource(ui::recordsetSource(rs));
    QApplication::processEvents();
    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.TextMatrix(0, 1), "IDCOMPROBANTE");
    EXPECT_EQ(g.TextMatrix(0, 4), "Nombre");
    EXPECT_EQ(g.TextMatrix(1, 1), "000100000003X");
    // A midnight datetime is shown as the date alone, in the Argentine order.
    EXPECT_EQ(g.TextMatrix(1, 2), "03/01/2024");
    EXPECT_EQ(g.TextMatrix(1, 3), "10");
    EXPECT_EQ(g.TextMatrix(2, 4), "");   // Null
    EXPECT_EQ(g.TextMatrix(3, 4), "o'Brien");
    // Binding leaves the recordset on the caller's record.
    EXPECT_EQ(rs->AbsolutePosition(), 2);

    // The header click on FECHA sorts with the string sort: by date all the same.
    g.setRow(1);
    g.setCol(2);
    g.setRowSel(3);
    g.setSort(ui::flexSortStringAscending);
    EXPECT_EQ(s.column(2), (QStringList{"15/06/2023", "25/12/2023", "03/01/2024"}));
    // The IDCOMPROBANTE column shows whole rows moving in date order.
    EXPECT_EQ(s.column(1), (QStringList{"000100000002X", "000100000001X", "000100000003X"}));
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    // The sort reorders the grid only: the recordset stays on its second record, 000100000001X.
    EXPECT_EQ(rs->fields().Item("IDCOMPROBANTE").Value().toString(), "000100000001X");

    g.setDataSource(nullptr);
    EXPECT_FALSE(g.isBound());
}


// A reader of many cells (the report) appends each cell's text into one buffer:
// what it gets is the text of the cell, for every kind of value, under either
// regional settings, through a sort and over a cell the user has typed into.
TEST(FlexGridBinding, TextsAppendedIntoOneBufferAreTheCellTexts)
{
    testsupport::TempFolder temp;
    const QString file = temp.file("texts.db");
    // The rows cover a datetime on the zero date (shown as a time alone), midnight dates, the most
    // negative money value, a tiny and a huge float, the int maximum, a bit, and Nulls.
    ASSERT_NO_FATAL_FAILURE(adotest::sqliteExec(file,
        "CREATE TABLE T (FECHA datetime, Importe money, TOTAL float, N int, NOMBRE varchar(30), B bit);"
        "INSERT INTO T VALUES ('2024-01-05 09:05:07', 1234.5, 0.25, -7, ' a & b ', 1);"
        "INSERT INTO T VALUES ('2024-12-31 00:00:00', 0.05, 100, 0, NULL, 0);"
        "INSERT INTO T VALUES ('1899-12-30 13:00:00', -922337203685477.5808, -1.5e-7, 2147483647,"
        " 'Pérez', NULL);"
        "INSERT INTO T VALUES (NULL, 0, 1e20, NULL, '', 1);"));
    auto cn = ado::Connection::create();
    cn->Open("Provider=SQLite;Data Source=" + file + ";");
    ado::RecordsetPtr rs = cn->Execute("SELECT FECHA, Importe, TOTAL, N, NOMBRE, B FROM T");
    const ui::GridDataSourcePtr source = ui::recordsetSource(rs);
    ASSERT_TRUE(source);

    // The source on its own: the texts it gives one by one, and the same texts
    // appended after whatever the buffer held. (The engine keeps the least
    // amount as a double: 15 digits come back.)
    struct Case { vb::RegionalSettings settings; std::vector<QStringList> rows; };
    // For each regional setting, the expected text of every cell. Bits read True or False, and a
    // Null reads as empty.
    const Case cases[] = {
        {vb::RegionalSettings::spanishArgentina(),
         {{"05/01/2024 09:05:07", "1234,5", "0,25", "-7", " a & b ", "True"},
          {"31/12/2024", "0,05", "100", "0", "", "False"},
          {"13:00:00", "-922337203685478", "-1,5E-07", "2147483647", "Pérez", ""},
          {"", "0", "1E+20", "", "", "True"}}},
        {vb::RegionalSettings::englishUS(),
         {{"01/05/2024 9:05:07 AM", "1234.5", "0.25", "-7", " a & b ", "True"},
          {"12/31/2024", "0.05", "100", "0", "", "False"},
          {"1:00:00 PM", "-922337203685478", "-1.5E-07", "2147483647", "Pérez", ""},
          {"", "0", "1E+20", "", "", "True"}}},
    };
    for (const Case &c : cases) {
        vb::RegionalGuard regional(c.settings);
        ASSERT_EQ(source->rowCount(), long(c.rows.size()));
        ASSERT_EQ(source->columnCount(), 6);
        QString buffer, expected;
        for (long r = 0; r < source->rowCount(); ++r) {
            for (int col = 0; col < source->columnCount(); ++col) {
                EXPECT_EQ(source->text(r, col), c.rows[size_t(r)][col]) << r << ' ' << col;
                // The separator is added first, so appendText must append after it rather than
                // replace the buffer.
                buffer += u'|';
                source->appendText(r, col, buffer);
                expected += u'|' + c.rows[size_t(r)][col];
            }
        }
        EXPECT_EQ(buffer, expected);
    }
    // Out-of-range cells append nothing and raise no error, so the buffer keeps its "x".
    QString outside = QStringLiteral("x");
    source->appendText(source->rowCount(), 0, outside);
    source->appendText(0, source->columnCount(), outside);
    source->appendText(-1, 0, outside);
    EXPECT_EQ(outside, "x");

    // Through the grid: headers, a typed cell and a sorted order.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    ShownGrid s;
    FlexGrid &g = s.grid;
    g.setDataSource(source);
    // Grid row 2 is source row 1, whose NOMBRE is Null. The typed text shows over it.
    g.setTextMatrix(2, 4, QStringLiteral(" typed <x> "));
    g.setRow(1);
    g.setCol(3);
    g.setRowSel(g.Rows() - 1);
    // Sorting column N descending over every data row orders 2147483647, 0, -7, then the Null. The
    // typed text goes with the N = 0 record.
    g.setSort(ui::flexSortGenericDescending);
    // Appends every cell, header row included, and checks the buffer against TextMatrix cell by
    // cell. It returns the buffer for a full comparison.
    auto everyCell = [&] {
        QString buffer, expected;
        for (int r = 0; r < g.Rows(); ++r) {
            for (int col = 0; col < g.Cols(); ++col) {
                buffer += u'|';
                g.appendTextMatrix(r, col, buffer);
                expected += u'|' + g.TextMatrix(r, col);
            }
        }
        EXPECT_EQ(buffer, expected);
        return buffer;
    };
    // The headers, then the rows from the greatest N down, the typed text over its cell.
    EXPECT_EQ(everyCell(), QStringLiteral("|FECHA|Importe|TOTAL|N|NOMBRE|B"
                                          "|13:00:00|-922337203685478|-1,5E-07|2147483647|Pérez|"
                                          "|31/12/2024|0,05|100|0| typed <x> |False"
                                          "|05/01/2024 09:05:07|1234,5|0,25|-7| a & b |True"
                                          "||0|1E+20|||True"));
    QString bad;
    // A row past the end raises the same 381 as TextMatrix and leaves the buffer untouched.
    EXPECT_EQ(errorOf([&] { g.appendTextMatrix(g.Rows(), 0, bad); }), 381);   // as TextMatrix
    EXPECT_TRUE(bad.isEmpty());

    // Unbound, the grid's own texts.
    g.setDataSource(nullptr);
    g.setRows(2);
    g.setCols(2);
    g.setTextMatrix(1, 1, QStringLiteral("own"));
    EXPECT_TRUE(everyCell().endsWith(QStringLiteral("|own")));
}
