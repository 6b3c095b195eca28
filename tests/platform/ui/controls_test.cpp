// The small control interfaces of the voucher windows: the grid, the edit box,
// the status-bar panels and the tabs, each in memory and over its Qt widget,
// checked with one body per behaviour.
#include "platform/runtime/vberror.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/status_panels.h"
#include "platform/ui/tab_pages.h"
#include "platform/ui/text_measure.h"
#include "support/test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Selects which implementation a parameterised test body runs against: the in-memory grid or the
// Qt widget behind the same interface.
enum class Impl { Memory, Qt };

// Gives each instantiation a readable suffix, so a failure names Memory or Qt instead of an index.
std::string implName(const ::testing::TestParamInfo<Impl> &info) { return info.param == Impl::Memory ? "Memory" : "Qt"; }

} // namespace

// Runs every TEST_P body once per Impl, always through the ui::GridControl pointer g, so both
// grids must give the same answers to the same calls.
class GridControlTest : public ::testing::TestWithParam<Impl> {
protected:
    // Only one pair of owners is filled for each parameter; g points into whichever was built and
    // owns nothing.
    void SetUp() override
    {
        if (GetParam() == Impl::Memory) {
            memory = std::make_unique<ui::MemoryGrid>(1500);
            g = memory.get();
        } else {
            flex = std::make_unique<ui::FlexGrid>();
            // A FlexGrid starts with one fixed column; removing it leaves every column a plain
            // data column.
            flex->setFixedCols(0);
            // A width of 100 pixels reads back as Width() 1500, at 15 twips per pixel, matching
            // the 1500 given to the memory grid.
            flex->resize(100, 200);
            // The control holds a reference to *flex. Because control is declared after flex, it
            // is destroyed first and never outlives the widget.
            control = std::make_unique<ui::FlexGridControl>(*flex);
            g = control.get();
        }
    }
    std::unique_ptr<ui::MemoryGrid> memory;
    std::unique_ptr<ui::FlexGrid> flex;
    std::unique_ptr<ui::FlexGridControl> control;
    ui::GridControl *g = nullptr;
};

TEST_P(GridControlTest, ShapeTextsAndWidths)
{
    EXPECT_EQ(g->Width(), 1500);
    g->setCols(4);
    g->setRows(3);
    // A text index counts cells row by row: with 4 columns, index 5 is 5 / 4 = row 1 and 5 % 4 =
    // column 1.
    g->setTextArray(5, QStringLiteral("b"));   // row 1, column 1
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("b"));
    g->setTextMatrix(0, 3, QStringLiteral("head"));
    // Index 3 is row 0, column 3: the cell just written through TextMatrix.
    EXPECT_EQ(g->TextArray(3), QStringLiteral("head"));
    g->setColWidth(2, 0);
    g->setColWidth(3, 1234);
    g->setColAlignment(3, 1);
    EXPECT_EQ(g->ColWidth(2), 0);
    EXPECT_EQ(g->ColWidth(3), 1234);
    // A width of -1 restores the default width rather than storing a negative value.
    g->setColWidth(3, -1);
    EXPECT_GT(g->ColWidth(3), 0);   // the default width

    // Clear empties texts and cell formats and keeps the shape, widths and alignments.
    g->setRow(1);
    // Cell (1,1) is given a colour and an alignment before Clear, so the checks below can show
    // that Clear resets them.
    g->setCol(1);
    g->setCellBackColor(255);
    g->setCellAlignment(7);
    g->Clear();
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->Cols(), 4);
    EXPECT_EQ(g->TextMatrix(1, 1), QString());
    EXPECT_EQ(g->TextArray(3), QString());
    EXPECT_EQ(g->ColWidth(2), 0);
    EXPECT_EQ(g->ColAlignment(3), 1);
    // Only the loss of the colour is checked, not the value of the default colour.
    EXPECT_NE(g->CellBackColor(), 255);
    EXPECT_EQ(g->CellAlignment(), ui::flexAlignGeneral);

    g->setFontSize(10);
    EXPECT_EQ(g->FontSize(), 10.0);
    // Refresh while Redraw is off must not turn redraw back on. Redraw is restored afterwards.
    g->setRedraw(false);
    g->Refresh();
    EXPECT_FALSE(g->Redraw());
    g->setRedraw(true);
}

// Each case pairs one out-of-range call on a 3x3 grid with the error number both grids must raise.
// Row 3, text index 9 (one past the 9 cells) and column 3 all fall just past the end.
TEST_P(GridControlTest, ErrorsOfBothGridsAreTheSame)
{
    g->setCols(3);
    g->setRows(3);
    struct Case {
        const char *name;
        std::function<void()> f;
        long error;
    };
    const std::vector<Case> cases = {
        {"row", [&] { g->setRow(3); }, 30009},
        {"col", [&] { g->setCol(-1); }, 30010},
        {"cell", [&] { g->TextMatrix(3, 0); }, 381},
        {"text index", [&] { g->setTextArray(9, QString()); }, 381},
        {"width", [&] { g->setColWidth(3, 10); }, 381},
        {"width read", [&] { g->ColWidth(-1); }, 381},
        {"alignment", [&] { g->setColAlignment(0, 10); }, 380},
        {"cell alignment", [&] { g->setCellAlignment(-1); }, 380},
        {"fill style", [&] { g->setFillStyle(2); }, 380},
        {"font size", [&] { g->setFontSize(0); }, 380},
        {"rows", [&] { g->setRows(0); }, 380},
    };
    // errorOf runs the call and returns the error number it raised. The case name tags any
    // mismatch.
    for (const Case &k : cases)
        EXPECT_EQ(testsupport::errorOf(k.f), k.error) << k.name;
}

// Cell formats belong to the current cell, chosen by Row and Col. Reading them after a move
// reports the new cell's formats.
TEST_P(GridControlTest, CellFormatsOfTheCurrentCell)
{
    g->setCols(4);
    g->setRows(4);
    g->setRow(2);
    g->setCol(1);
    g->setCellBackColor(0xFF);
    g->setCellForeColor(0xFF00);
    g->setCellAlignment(7);
    EXPECT_EQ(g->CellBackColor(), 0xFF);
    EXPECT_EQ(g->CellForeColor(), 0xFF00);
    EXPECT_EQ(g->CellAlignment(), 7);
    g->setCol(2);
    EXPECT_NE(g->CellBackColor(), 0xFF);
    EXPECT_EQ(g->CellAlignment(), ui::flexAlignGeneral);
    // Fewer columns forget the formats of the cells removed.
    g->setCols(2);
    g->setCols(4);
    g->setRow(2);
    g->setCol(1);
    EXPECT_EQ(g->CellBackColor(), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridControlTest, ::testing::Values(Impl::Memory, Impl::Qt), implName);

// With FillStyle 1, a cell-format setter applies to the whole selection, rows Row..RowSel by
// columns Col..ColSel. Setting it back to 0 limits later setters to the current cell again.
TEST(FlexGridFormats, FillRepeatFormatsTheSelection)
{
    ui::FlexGrid grid;
    grid.setFixedCols(0);
    grid.setCols(4);
    grid.setRows(5);
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(3);
    grid.setColSel(2);
    grid.setFillStyle(1);
    grid.setCellAlignment(4);
    grid.setCellBackColor(0xFF);
    grid.setFillStyle(0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            // The selection covers rows 1-3 by columns 1-2. Outside it, the fixed row 0 shows its
            // column's fixed alignment and every other cell shows the general alignment.
            const bool in = r >= 1 && r <= 3 && c >= 1 && c <= 2;
            EXPECT_EQ(grid.cellAlignment(r, c), in ? 4 : (r == 0 ? grid.FixedAlignment(c) : ui::flexAlignGeneral))
                << r << "," << c;
            EXPECT_EQ(grid.cellBackColor(r, c) == 0xFF, in) << r << "," << c;
        }
    // A row added above keeps each format with its cell.
    grid.AddItem(QStringLiteral("x"), 1);
    EXPECT_EQ(grid.cellAlignment(2, 1), 4);
    EXPECT_EQ(grid.cellAlignment(1, 1), ui::flexAlignGeneral);
    EXPECT_EQ(grid.effectiveAlignment(2, 1), 4);
}

TEST(EditBoxes, MemoryAndLineEditAgree)
{
    QLineEdit line;
    line.setObjectName(QStringLiteral("TxtEdit2"));
    ui::LineEditBox qtBox(line);
    ui::MemoryEditBox memoryBox(QStringLiteral("TxtEdit2"));
    // The same sequence runs against both boxes, so the in-memory box and the line-edit wrapper
    // must agree step by step.
    for (ui::EditBox *box : {static_cast<ui::EditBox *>(&memoryBox), static_cast<ui::EditBox *>(&qtBox)}) {
        EXPECT_EQ(box->Name(), QStringLiteral("TxtEdit2"));
        // MaxLength 0 means no limit, as the second setText below shows.
        EXPECT_EQ(box->MaxLength(), 0);
        box->setMaxLength(4);
        // With a limit of 4, "123456" is cut to "1234".
        box->setText(QStringLiteral("123456"));
        EXPECT_EQ(box->Text(), QStringLiteral("1234"));
        box->setMaxLength(0);
        box->setText(QStringLiteral("123456"));
        EXPECT_EQ(box->Text(), QStringLiteral("123456"));
        EXPECT_EQ(box->MaxLength(), 0);
        box->setDataField(QStringLiteral("IdArticulo"));
        box->setTag(QStringLiteral("v_ma_articulos"));
        EXPECT_EQ(box->DataField(), QStringLiteral("IdArticulo"));
        EXPECT_EQ(box->Tag(), QStringLiteral("v_ma_articulos"));
        box->setVisible(false);
        EXPECT_FALSE(box->Visible());
        box->setVisible(true);
        EXPECT_TRUE(box->Visible());
        EXPECT_EQ(testsupport::errorOf([&] { box->setMaxLength(-1); }), 380);
    }
    // The line-edit wrapper stores DataField as a dynamic property of the QLineEdit itself.
    EXPECT_EQ(line.property("DataField").toString(), QStringLiteral("IdArticulo"));
}

// Panels are numbered from 1. Index 0 and index 3, one past the two panels, both raise 35600.
TEST(StatusAndTabs, PanelsAndTabsByNumber)
{
    QStatusBar bar;
    ui::StatusBarPanels qtPanels(bar);
    // The second argument gives the panel its initial text. The in-memory panels get the same text
    // through setText instead.
    qtPanels.addPanel(QStringLiteral("Usuario"), QStringLiteral("DEMO"));
    qtPanels.addPanel(QStringLiteral("Stock"));
    ui::MemoryStatusPanels memoryPanels({QStringLiteral("Usuario"), QStringLiteral("Stock")});
    memoryPanels.setText(1, QStringLiteral("DEMO"));
    for (ui::StatusPanels *p : {static_cast<ui::StatusPanels *>(&memoryPanels), static_cast<ui::StatusPanels *>(&qtPanels)}) {
        EXPECT_EQ(p->Count(), 2);
        EXPECT_EQ(p->Key(2), QStringLiteral("Stock"));
        EXPECT_EQ(p->Text(1), QStringLiteral("DEMO"));
        p->setText(2, QStringLiteral("Stock: 3"));
        EXPECT_EQ(p->Text(2), QStringLiteral("Stock: 3"));
        EXPECT_EQ(testsupport::errorOf([&] { p->Text(0); }), 35600);
        EXPECT_EQ(testsupport::errorOf([&] { p->setText(3, QString()); }), 35600);
    }
    // Each Qt panel is one QLabel child of the status bar.
    EXPECT_EQ(bar.findChildren<QLabel *>().size(), 2);

    QTabWidget tabs;
    // The QTabWidget takes ownership of the page widgets it is given.
    tabs.addTab(new QWidget, QStringLiteral("Tareas"));
    tabs.addTab(new QWidget, QStringLiteral("Articulos"));
    ui::TabWidgetPages qtTabs(tabs);
    ui::MemoryTabPages memoryTabs(2);
    // Tabs are numbered from 0, unlike panels. Index 2 is past the two tabs and raises 380.
    for (ui::TabPages *t : {static_cast<ui::TabPages *>(&memoryTabs), static_cast<ui::TabPages *>(&qtTabs)}) {
        t->setTabCaption(1, QStringLiteral("Articulos (3)"));
        EXPECT_EQ(t->TabCaption(1), QStringLiteral("Articulos (3)"));
        EXPECT_TRUE(t->TabVisible(0));
        t->setTabVisible(0, false);
        EXPECT_FALSE(t->TabVisible(0));
        EXPECT_EQ(testsupport::errorOf([&] { t->TabCaption(2); }), 380);
    }
}

// The fixed measure counts 100 twips per character, so "XXXX" is 400. The font measure is the
// font's pixel advance times 15.
TEST(TextMeasures, WidthsInTwips)
{
    EXPECT_EQ(ui::FixedTextMeasure(100).TextWidth(QStringLiteral("XXXX")), 400);
    QWidget w;
    const ui::FontTextMeasure m(w);
    EXPECT_EQ(m.TextWidth(QStringLiteral("XXXX")), QFontMetrics(w.font()).horizontalAdvance(QStringLiteral("XXXX")) * 15);
    EXPECT_GT(m.TextWidth(QStringLiteral("XX")), 0);
}
