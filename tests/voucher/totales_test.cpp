// The totals grid: a row per visible tab, hours of the tasks, quantities of the
// articles, the breakdown by category, the painted rows, and a second call.
#include "platform/ui/grid_control.h"
#include "platform/ui/tab_pages.h"
#include "session/ayudas.h"
#include "session/sentencias.h"
#include "voucher/cls_cmn_cptes.h"
#include "support/voucher_fixture.h"

namespace {

// Writes lines (code, column, value) into a grid after its head row.
void lineas(ui::GridControl &g, int cols, const QList<QPair<QString, QStringList>> &filas)
{
    // The grid gets one row per line plus the head row; each "col=value" is split at its first '='
    // and the rest goes into that column.
    g.setCols(cols);
    g.setRows(int(filas.size()) + 1);
    for (int i = 0; i < filas.size(); ++i) {
        g.setTextMatrix(i + 1, 0, filas[i].first);
        for (const QString &c : filas[i].second) {
            const int col = c.section(QLatin1Char('='), 0, 0).toInt();
            g.setTextMatrix(i + 1, col, c.section(QLatin1Char('='), 1));
        }
    }
}

// The grid's rows as "c0|c1|c2#colour".
QStringList filas(ui::GridControl &g)
{
    QStringList out;
    // Row and column are set first so CellBackColor reads each row's own colour; the head row has
    // none.
    for (int r = 0; r < g.Rows(); ++r) {
        g.setRow(r);
        g.setCol(0);
        out << g.TextMatrix(r, 0) + QLatin1Char('|') + g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 2)
                   + (r == 0 ? QString() : QLatin1Char('#') + QString::number(g.CellBackColor()));
    }
    return out;
}

} // namespace

// Fixture with three tab grids, a totals grid and three tab captions; tareas holds hours in column
// 2, articulos quantities in 8 and categories in 28.
class TotalesTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // T1 1:30 + T2 2:45 = 4:15 over 2 tasks; the blank-code line's 9:00 is not counted.
        lineas(tareas, 24, {{"T1", {"2=1:30"}}, {"T2", {"2=2:45"}}, {" ", {"2=9:00"}}});
        // A1-A4 give 2+3+1+4 = 10 over 4 lines; the empty-code line's 7 is left out, and A4 has no
        // category.
        lineas(articulos, 120,
               {{"A1", {"8=2", "28=01"}}, {"A2", {"8=3", "28=02"}}, {"A3", {"8=1", "28=01"}},
                {"A4", {"8=4"}}, {"", {"8=7", "28=01"}}});
        lineas(otros, 7, {{"flete", {}}, {"", {}}});
        totales.setCols(3);
        totales.setRows(1);
        totales.setTextMatrix(0, 0, QStringLiteral("Descripcion"));
        for (int i = 0; i < 3; ++i)
            tabs.setTabCaption(i, QStringList{"Tareas", "Articulos", "Otros"}[i]);
        // Categories 01 (A1 and A3, 3) and 02 (A2, 3); A4's 4 falls in the "-" row.
        sql(QStringLiteral("INSERT INTO V_ta_Rubros (IdRubro, Descripcion) VALUES ('01', 'Bebidas'), ('02', 'Limpieza')"));
    }
    void totalizar(bool porRubro = false, bool porTipo = false)
    {
        voucher::ClsCmnCptes c;
        c.TotalizadorControl(&tareas, &articulos, &otros, &totales, &tabs, porRubro, porTipo);
    }
    // Numbers are written as the code writes them, so expectations do not hang on the decimal
    // separator.
    QString num(double n) const { return vb::CStr(vb::Variant(n)); }

    ui::MemoryGrid tareas, articulos, otros, totales;
    ui::MemoryTabPages tabs{3};
};

TEST_F(TotalesTest, ARowPerTab)
{
    totalizar();
    EXPECT_EQ(filas(totales), (QStringList{"Descripcion||", "Tareas|2|4:15#12648447",
                                           "Articulos|4|" + num(10) + "#12648447", "Otros|1|#12648447",
                                           "||#16711680"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TotalesTest, HiddenTabsAndBlankLines)
{
    // The "  " code is blank too, so 2 + 3.5 = 5.5 over 2 lines.
    lineas(articulos, 120, {{"A1", {"8=2"}}, {"A2", {"8=" + num(3.5)}}, {"  ", {"8=9"}}});
    tabs.setTabVisible(0, false);
    tabs.setTabVisible(2, false);
    totalizar();
    EXPECT_EQ(filas(totales), (QStringList{"Descripcion||", "Articulos|2|" + num(5.5) + "#12648447",
                                           "||#16711680"}));
    EXPECT_DOUBLE_EQ(vb::Val(totales.TextMatrix(1, 2).replace(QLatin1Char(','), QLatin1Char('.'))), 5.5);
    tabs.setTabVisible(1, false);
    // With every tab hidden, only the head and closing rows remain, breakdown flag or not.
    totalizar(true);
    EXPECT_EQ(filas(totales), (QStringList{"Descripcion||", "||#16711680"}));
}

TEST_F(TotalesTest, ByCategory)
{
    tabs.setTabVisible(0, false);
    // Both flags: the category breakdown.
    totalizar(true, true);
    const QStringList esperado{"Descripcion||",
                               "Tareas|2|4:15#12648447",
                               "Articulos|4|" + num(10) + "#12648447",
                               "-||" + num(4) + "#12640511",
                               "01-Bebidas||" + num(3) + "#12640511",
                               "02-Limpieza||" + num(3) + "#12640511",
                               "Otros|1|#12648447",
                               "||#16711680"};
    QStringList sinTareas = esperado;
    sinTareas.removeAt(1);
    EXPECT_EQ(filas(totales), sinTareas);
    // The list holds the three categories of the breakdown, and "02" is found at 2.
    ASSERT_EQ(session::gTotalizador().size(), 3);
    EXPECT_EQ(session::BuscarEnLista(QStringLiteral("02")), 2);
    // A second call rebuilds the grid and the list from scratch.
    tabs.setTabVisible(0, true);
    // porRubro alone also yields the breakdown, and two calls leave 3 entries, not 6.
    totalizar(true);
    totalizar(true);
    EXPECT_EQ(filas(totales), esperado);
    EXPECT_EQ(session::gTotalizador().size(), 3);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TotalesTest, NoTabControlIsReported)
{
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    voucher::ClsCmnCptes c;
    c.TotalizadorControl(&tareas, &articulos, &otros, &totales, nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("TotalizadorControl")));
    // The box is answered with vbAbort; the head row and the Tareas row were already written.
    EXPECT_EQ(totales.Rows(), 2);   // the rows written so far
}

// Quantities add up as amounts of four decimals: a thousand lines of 0,1 make
// exactly 100, also in the breakdown, and a fraction beyond four decimals is
// rounded as the amounts are.
TEST_F(TotalesTest, QuantitiesAddUpExactlyToFourDecimals)
{
    QList<QPair<QString, QStringList>> muchas;
    for (int i = 0; i < 1000; ++i)
        muchas.append({QStringLiteral("A%1").arg(i), {"8=" + num(0.1), "28=01"}});
    // 1,000 lines of 0.1 in category 01 and one 0.33333 in 02: the total must read 100.3333, with
    // 100 and 0.3333 by category.
    muchas.append({QStringLiteral("B"), {"8=" + num(0.33333), "28=02"}});
    lineas(articulos, 120, muchas);
    tabs.setTabVisible(0, false);
    tabs.setTabVisible(2, false);
    totalizar(true);
    const QStringList f = filas(totales);
    ASSERT_GE(f.size(), 4);
    EXPECT_EQ(f[1], "Articulos|1001|" + num(100.3333) + "#12648447");
    EXPECT_EQ(f[3], "01-Bebidas||" + num(100) + "#12640511");
    EXPECT_EQ(f[4], "02-Limpieza||" + num(0.3333) + "#12640511");
}
