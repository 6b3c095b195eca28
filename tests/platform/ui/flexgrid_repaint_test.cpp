// What the grid repaints after a change: the cells whose look changed (never a
// stale cell on screen), and not more where a loop of changes would pay for it.
#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using ui::FlexGrid;

namespace {

// Collects the region painted on a widget, in the grid's coordinates.
class PaintSpy : public QObject {
public:
    PaintSpy(QWidget *watched, QWidget *grid) : watched_(watched), grid_(grid) { watched_->installEventFilter(this); }
    ~PaintSpy() override { watched_->removeEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region().translated(watched_->mapTo(grid_, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget *watched_;
    QWidget *grid_;
};

// A shown grid of `rows` rows and 5 columns (one fixed row and column), every
// pending paint done.
struct ShownGrid {
    FlexGrid grid;
    explicit ShownGrid(int rows = 40)
    {
        grid.setRows(rows);
        grid.setCols(5);
        for (int r = 0; r < std::min(rows, 40); ++r)
            for (int c = 0; c < 5; ++c)
                grid.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        grid.resize(480, 300);
        grid.show();
        QApplication::processEvents();
    }
    QRect cell(int row, int col) const { return grid.cellRectPixels(row, col); }
};

} // namespace

TEST(FlexGridRepaint, ChangedCellsAreRepaintedAndTheRestIsLeftAlone)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> prepare;    // before the watched change
        std::function<void(FlexGrid &)> change;
        std::vector<std::pair<int, int>> repainted;  // cells that must be repainted
    };
    const std::vector<Case> cases = {
        {"text", [](FlexGrid &) {}, [](FlexGrid &g) { g.setTextMatrix(3, 2, QStringLiteral("x")); }, {{3, 2}}},
        {"back colour", [](FlexGrid &) {}, [](FlexGrid &g) { g.setCellBackColor(4, 3, 255); }, {{4, 3}}},
        {"fore colour", [](FlexGrid &) {}, [](FlexGrid &g) { g.setCellForeColor(2, 1, 255); }, {{2, 1}}},
        {"current cell moves",
         [](FlexGrid &g) { g.setRow(2); g.setCol(1); },
         [](FlexGrid &g) { g.setRow(6); },
         {{2, 1}, {6, 1}}},
        {"selection grows",
         [](FlexGrid &g) { g.setRow(2); g.setCol(2); },
         [](FlexGrid &g) { g.setRowSel(5); g.setColSel(3); },
         {{2, 2}, {3, 2}, {4, 3}, {5, 3}}},
        {"selection collapses",
         [](FlexGrid &g) { g.setRow(2); g.setCol(1); g.setRowSel(6); g.setColSel(4); },
         [](FlexGrid &g) { g.setRow(3); },
         {{2, 1}, {4, 2}, {6, 4}, {3, 1}}},
        {"header text", [](FlexGrid &) {}, [](FlexGrid &g) { g.setTextMatrix(0, 2, QStringLiteral("H")); }, {{0, 2}}},
        {"row added at the end",
         [](FlexGrid &g) { g.setRows(10); },
         [](FlexGrid &g) {
             g.setRows(11);
             g.setTextMatrix(10, 0, QStringLiteral("new"));
             g.setTextMatrix(10, 3, QStringLiteral("10.3"));
         },
         {{10, 0}, {10, 1}, {10, 3}, {10, 4}}},
        {"row added with AddItem",
         [](FlexGrid &g) { g.setRows(10); },
         [](FlexGrid &g) { g.AddItem(QStringLiteral("new\ta\tb\tc\td")); },
         {{10, 0}, {10, 1}, {10, 4}}},
        {"row added below the view", [](FlexGrid &) {}, [](FlexGrid &g) { g.setRows(41); }, {}},
    };
    for (const Case &c : cases) {
        ShownGrid shown;
        c.prepare(shown.grid);
        // A grid made shorter hides its scroll bar after its layout: two turns.
        QApplication::processEvents();
        QApplication::processEvents();
        PaintSpy cells(shown.grid.view()->viewport(), &shown.grid);
        PaintSpy header(shown.grid.view()->horizontalHeader()->viewport(), &shown.grid);
        PaintSpy rowHeader(shown.grid.view()->verticalHeader()->viewport(), &shown.grid);
        c.change(shown.grid);
        QApplication::processEvents();
        const QRegion painted = cells.painted + header.painted + rowHeader.painted;
        for (const auto &[row, col] : c.repainted) {
            EXPECT_TRUE(painted.contains(shown.cell(row, col).adjusted(1, 1, -1, -1)))
                << c.name << ": cell " << row << "," << col << " not repainted";
        }
        // A cell far from the change keeps its pixels, in the fixed column too.
        EXPECT_FALSE(cells.painted.intersects(shown.cell(9, 4).adjusted(1, 1, -1, -1))) << c.name;
        EXPECT_FALSE(rowHeader.painted.intersects(shown.cell(9, 0).adjusted(1, 1, -1, -1))) << c.name;
    }
}

// A change repaints its own cells, not the cells beside and below them (a
// fill-down repaints two or three cells a row; each would otherwise bring three
// neighbours with it).
TEST(FlexGridRepaint, AChangedCellLeavesItsNeighboursAlone)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> change;
        int row, col;
    };
    const std::vector<Case> cases = {
        {"text", [](FlexGrid &g) { g.setTextMatrix(3, 2, QStringLiteral("' OR 1=1 --")); }, 3, 2},
        {"back colour", [](FlexGrid &g) { g.setCellBackColor(4, 3, 255); }, 4, 3},
        {"current cell", [](FlexGrid &g) { g.setRow(5); g.setCol(2); }, 5, 2},
    };
    for (const Case &c : cases) {
        ShownGrid shown;
        shown.grid.setFocus();
        shown.grid.setRow(8);
        shown.grid.setCol(4);
        QApplication::processEvents();
        PaintSpy cells(shown.grid.view()->viewport(), &shown.grid);
        c.change(shown.grid);
        QApplication::processEvents();
        EXPECT_TRUE(cells.painted.contains(shown.cell(c.row, c.col).adjusted(1, 1, -1, -1))) << c.name;
        for (const auto &[dr, dc] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}, {0, -1}, {-1, 0}})
            EXPECT_FALSE(cells.painted.intersects(shown.cell(c.row + dr, c.col + dc)))
                << c.name << ": neighbour " << dr << "," << dc << " repainted";
    }
}

// The current cell moving among data cells changes nothing in the fixed row:
// the header is not repainted (a fill-down moves it twice a row).
TEST(FlexGridRepaint, AMoveAmongDataCellsLeavesTheHeaderAlone)
{
    ShownGrid shown;
    shown.grid.setFocus();
    shown.grid.setRow(2);
    shown.grid.setCol(1);
    QApplication::processEvents();
    PaintSpy header(shown.grid.view()->horizontalHeader()->viewport(), &shown.grid);
    PaintSpy cells(shown.grid.view()->viewport(), &shown.grid);
    const std::vector<std::pair<int, int>> moves = {{2, 3}, {5, 3}, {5, 1}, {2, 4}};
    for (const auto &[row, col] : moves) {
        shown.grid.setRow(row);
        shown.grid.setCol(col);
        QApplication::processEvents();
        EXPECT_TRUE(cells.painted.contains(shown.cell(row, col).adjusted(1, 1, -1, -1))) << row << "," << col;
    }
    EXPECT_EQ(header.paints, 0);
    // Onto a header cell and back: the header is repainted, its cell shows the focus frame and loses it.
    shown.grid.setRow(0);
    QApplication::processEvents();
    EXPECT_TRUE(header.painted.contains(shown.cell(0, 4).adjusted(1, 1, -1, -1)));
    const QImage conFoco = shown.grid.view()->horizontalHeader()->viewport()->grab().toImage();
    shown.grid.setRow(3);
    QApplication::processEvents();
    EXPECT_NE(shown.grid.view()->horizontalHeader()->viewport()->grab().toImage(), conFoco);
}

// A load adds its rows one at a time and yields after each (the clerk sees the
// grid grow): each row added at the end repaints only itself, and what is on
// screen after every yield is what a grid made at once in that state paints.
TEST(FlexGridRepaint, RowsAddedOneAtATimeLeaveTheScreenAsAWholeGridPaintsIt)
{
    FlexGrid g;
    g.setCols(5);
    g.setTextMatrix(0, 0, QStringLiteral("Nº"));
    for (int c = 1; c < 5; ++c)
        g.setTextMatrix(0, c, QStringLiteral("Col %1").arg(c));
    g.setColAlignment(2, ui::flexAlignRightCenter);
    g.resize(480, 200);
    g.show();
    QApplication::processEvents();
    PaintSpy cells(g.view()->viewport(), &g);
    const auto onScreen = [&g] {
        return g.screen()->grabWindow(g.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto repainted = [&g] { return g.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QScrollBar *bar = g.view()->verticalScrollBar();
    for (int r = 1; r <= 20; ++r) {
        cells.painted = QRegion();
        const bool barShown = bar->isVisible();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, QStringLiteral("7790001234%1").arg(r, 3, 10, QLatin1Char('0')));
        g.setTextMatrix(r, 2, QStringLiteral("%1,50").arg(r * 10));
        g.setTextMatrix(r, 3, r % 3 ? QStringLiteral("O'Brien -- ; /* ]") : QString());
        if (r % 4 == 0)
            g.setCellBackColor(r, 4, 0x00FFFF);
        g.setRow(r);
        QApplication::processEvents();
        // No row above the one before is painted again (grab() below paints all),
        // unless the scroll bar came and narrowed the view.
        if (r >= 3 && bar->isVisible() == barShown) {
            EXPECT_FALSE(cells.painted.intersects(g.cellRectPixels(r - 2, 3).adjusted(1, 1, -1, -1))) << r;
        }
        ASSERT_EQ(onScreen(), repainted()) << "after row " << r;
    }
    EXPECT_GT(bar->maximum(), 0);   // the last rows are below the view
}

TEST(FlexGridRepaint, TheScrollBarIsRepaintedWhenItsSliderMoves)
{
    ShownGrid shown(20000);
    QScrollBar *bar = shown.grid.view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10000);
    PaintSpy spy(bar, &shown.grid);

    struct Case {
        const char *name;
        int topRow;
        bool repainted;
    };
    const Case cases[] = {
        {"far down", 10000, true},
        // One row among twenty thousand does not move the slider by a pixel.
        {"one row down", 10001, false},
        {"to the end", 19999, true},
        {"back to the start", 1, true},
        // The arrow at the top becomes available.
        {"one row down from the start", 2, true},
    };
    for (const Case &c : cases) {
        spy.paints = 0;
        shown.grid.setTopRow(c.topRow);
        QApplication::processEvents();
        EXPECT_EQ(spy.paints > 0, c.repainted) << c.name;
    }
}
