// Grid helpers: line counts against the printed form, item counts, status-bar
// details, colours, repeated codes and fractions.
#include "platform/runtime/errcontract.h"
#include "platform/ui/status_panels.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_internal.h"
#include "support/voucher_fixture.h"

#include <QStatusBar>

using voucher::ClsCmnCptes;

namespace {

// Lines in rows 1.. of a grid with `cols` columns: code in column 0, then the
// quantity in column 8 when there is one.
void lineas(ui::GridControl &g, const std::vector<std::pair<QString, QString>> &filas, int cols = 10)
{
    g.setCols(cols);
    // Row 0 stays the head row, so n lines take n + 1 rows and line i lands in row i + 1;
    // codigos(12, "A") fills rows 1 to 12.
    g.setRows(int(filas.size()) + 1);
    for (size_t i = 0; i < filas.size(); ++i) {
        g.setTextMatrix(int(i) + 1, 0, filas[i].first);
        // A grid of 8 columns or fewer has no column 8 to hold a quantity, so only its codes are
        // written, as for the other-concepts grid built with 7.
        if (cols > 8)
            g.setTextMatrix(int(i) + 1, 8, filas[i].second);
    }
}

// Makes n lines coded prefijo followed by 0 to n − 1, each with the quantity "1"; codigos(3, "O")
// gives O0, O1 and O2.
std::vector<std::pair<QString, QString>> codigos(int n, const QString &prefijo)
{
    std::vector<std::pair<QString, QString>> out;
    for (int i = 0; i < n; ++i)
        out.push_back({prefijo + QString::number(i), QStringLiteral("1")});
    return out;
}

} // namespace

class GridHelpers : public VoucherTest {};

TEST_F(GridHelpers, LinesAgainstThePrintedForm)
{
    // The limit is read from the first form by ID: IDs 1 and 2 both give 20 for FC and A, and the
    // 5 of ID 3 is not the one read.
    printedForm(2, QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("20"));
    printedForm(1, QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("20"));
    printedForm(3, QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("5"));   // not the first by ID
    // A limit of 0 and a Null limit both read as no limit: the member answers true, reports 0 and
    // leaves the used count as it was.
    printedForm(4, QStringLiteral("FC"), QStringLiteral("B"), QStringLiteral("0"));
    printedForm(5, QStringLiteral("ND"), QStringLiteral("A"), QStringLiteral("NULL"));
    ui::MemoryGrid tareas, articulos, otros;
    // Twelve article lines and eight other-concept lines make the 20 used lines the FC and A cases
    // expect; the blank task code adds nothing.
    lineas(articulos, codigos(12, QStringLiteral("A")));
    lineas(otros, codigos(8, QStringLiteral("O")), 7);
    lineas(tareas, {{QStringLiteral("   "), {}}});   // a blank code is no line

    struct Case {
        const char *name;
        QString tc, letra;
        long agregar;
        bool expected;
        int cantLineas;
        int usadas;   // -1: left as it was
    };
    const std::vector<Case> cases = {
        {"20 lines fit 20", "FC", "A", 0, true, 20, 20},
        {"one more does not", "FC", "A", 1, false, 20, 20},
        {"no limit configured", "FC", "B", 5, true, 0, -1},
        {"no row", "NC", "A", 0, true, 0, -1},
        {"a null limit", "ND", "A", 0, true, 0, -1},
        {"trailing blanks do not count in the database", "FC", "A ", 0, true, 20, 20},
        {"hostile letter", "FC", "A' OR '1'='1", 0, true, 0, -1},
    };
    ClsCmnCptes cpte;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Both outputs start at values no case expects, so each case shows whether the member
        // wrote them.
        std::int16_t cant = 99, usadas = -1;
        // The check is used + agregar against the limit: 20 + 0 fits 20 and 20 + 1 does not. The
        // letter with apostrophes reaches the query as one quoted literal, matches no row and so
        // counts as no limit.
        EXPECT_EQ(cpte.ValidaCantidadLineasCpte(k.tc, k.letra, &tareas, &articulos, &otros, &cant, &usadas, k.agregar),
                  k.expected);
        EXPECT_EQ(cant, k.cantLineas);
        EXPECT_EQ(usadas, k.usadas);
    }
    EXPECT_TRUE(boxes().isEmpty());

    // Grids passed as nothing count nothing.
    std::int16_t cant = 0, usadas = 0;
    // 12 articles + 8 to add = 20, which fits the limit of 20; the used count written is 12,
    // without the lines to add.
    EXPECT_TRUE(cpte.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), nullptr, &articulos, nullptr,
                                              &cant, &usadas, 8));
    EXPECT_EQ(usadas, 12);

    // The caller already knows the limit: no query.
    trace.clear();
    // With the last argument −1 the cant passed in, 12, is taken as the limit: 12 + 0 fits and 12
    // + 1 does not, and TA_CONFIG_IMP_CPTE is not queried.
    cant = 12;
    EXPECT_TRUE(cpte.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), nullptr, &articulos, nullptr,
                                              &cant, nullptr, 0, -1));
    EXPECT_FALSE(cpte.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), nullptr, &articulos, nullptr,
                                               &cant, nullptr, 1, -1));
    EXPECT_TRUE(statementsOn(QStringLiteral("TA_CONFIG_IMP_CPTE")).isEmpty());

    // An electronic voucher has no limit and asks nothing.
    cpte.esElectronica = true;
    cant = 7;
    EXPECT_TRUE(cpte.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), &tareas, &articulos, &otros,
                                              &cant, nullptr, 100));
    EXPECT_EQ(cant, 0);
    EXPECT_TRUE(statementsOn(QStringLiteral("TA_CONFIG_IMP_CPTE")).isEmpty());
}

TEST_F(GridHelpers, TheLinesQueryQuotesTypeAndLetter)
{
    // The trailing blank of "FC " stays inside the literal; ORDER BY ID is what makes the first
    // form by ID the one read.
    EXPECT_EQ(voucher::detail::sentenciaCantLineas(QStringLiteral("FC "), QStringLiteral("A")),
              QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='FC ' AND LETRA='A' ORDER BY ID"));
    // Each apostrophe is doubled: F'C becomes 'F''C' and a lone apostrophe becomes four.
    EXPECT_EQ(voucher::detail::sentenciaCantLineas(QStringLiteral("F'C"), QStringLiteral("'")),
              QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='F''C' AND LETRA='''' ORDER BY ID"));
}

TEST_F(GridHelpers, AFailingQueryGoesToTheHandler)
{
    // The table is gone: the data layer reports it and the member answers False
    // after "abort"; "ignore" goes on as if no limit were set.
    sql(QStringLiteral("DROP TABLE TA_CONFIG_IMP_CPTE"));
    ui::MemoryGrid articulos;
    lineas(articulos, codigos(3, QStringLiteral("A")));
    ClsCmnCptes cpte;
    // One Abort answer for each box the failed query can raise; with Abort the member answers
    // false and the box stays recorded.
    scripted.pushMsgBoxAnswer(vb::AnswerAbort);
    scripted.pushMsgBoxAnswer(vb::AnswerAbort);
    EXPECT_FALSE(cpte.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), nullptr, &articulos, nullptr));
    EXPECT_FALSE(boxes().isEmpty());
}

TEST_F(GridHelpers, CountsItemsAndUnits)
{
    ui::MemoryGrid tareas, articulos, otros;
    // The empty task code is not counted, so there are two tasks.
    lineas(tareas, {{QStringLiteral("T1"), {}}, {QStringLiteral(""), {}}, {QStringLiteral("T2"), {}}});
    // Units add only the quantities of lines with a code, read with the decimal comma and blanks
    // trimmed: 1,5 + 2,25 + an empty 0 = 3,75; the 7 of the blank-code row is left out.
    lineas(articulos, {{QStringLiteral("A1"), QStringLiteral("1,5")},
                       {QStringLiteral("  "), QStringLiteral("7")},
                       {QStringLiteral("A2"), QStringLiteral(" 2,25 ")},
                       {QStringLiteral("A3"), QStringLiteral("")}});
    lineas(otros, {{QStringLiteral("Flete"), {}}}, 7);
    ClsCmnCptes cpte;
    long t = -1, a = -1, o = -1;
    double u = -1;
    // The result is tasks + articles + others: 2 + 3 + 1 = 6.
    EXPECT_EQ(cpte.CuentaItems(&tareas, &articulos, &otros, &t, &a, &o, &u), 6);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 3.75);
    // A grid passed as null counts 0, and its output is still written as 0.
    EXPECT_EQ(cpte.CuentaItems(nullptr, &articulos, nullptr, &t, &a, &o, &u), 3);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(cpte.CuentaItems(nullptr, nullptr, nullptr), 0);
}

TEST_F(GridHelpers, StatusBarDetails)
{
    ui::MemoryGrid articulos;
    // Forty columns, so column 34, read as the stock, exists.
    lineas(articulos, {{QStringLiteral(" A1 "), QStringLiteral("2")}}, 40);
    articulos.setTextMatrix(1, 1, QStringLiteral(" Tornillo "));
    articulos.setTextMatrix(1, 34, QStringLiteral("12,5"));
    articulos.setRow(1);
    ClsCmnCptes cpte;

    QStatusBar bar;
    ui::StatusBarPanels qtPanels(bar);
    for (const char *key : {"Usuario", "Fecha", "Hora", "Detalle", "STOCK"})
        qtPanels.addPanel(QString::fromLatin1(key));
    ui::MemoryStatusPanels memoryPanels({"Usuario", "Fecha", "Hora", "Detalle", "STOCK"});
    for (ui::StatusPanels *panels : {static_cast<ui::StatusPanels *>(&memoryPanels), static_cast<ui::StatusPanels *>(&qtPanels)}) {
        // The same expectations run on the memory panels and on the QStatusBar panels; panels are
        // numbered from 1 and the detail goes to panel 4 unless a panel is given.
        cpte.MuestraDetalleArticulos(&articulos, panels);
        // The code and description are trimmed and joined with " - ".
        EXPECT_EQ(panels->Text(4), QStringLiteral("A1 - Tornillo"));
        // The stock text is column 34 as stored, after "Stock: ".
        EXPECT_EQ(panels->Text(5), QStringLiteral("Stock: 12,5"));
        cpte.MuestraDetalleArticulos(&articulos, panels, 1);
        EXPECT_EQ(panels->Text(1), QStringLiteral("A1 - Tornillo"));
        // A panel that does not exist is passed over; the stock panel is still written.
        panels->setText(5, QString());
        cpte.MuestraDetalleArticulos(&articulos, panels, 9);
        EXPECT_EQ(panels->Text(5), QStringLiteral("Stock: 12,5"));
    }

    // Without a panel keyed Stock only the detail panel changes.
    ui::MemoryStatusPanels sinStock({"a", "b", "c", "d", "e"});
    // The stock panel is found by its key, not its position, so panel 5 keyed e stays empty.
    cpte.MuestraDetalleArticulos(&articulos, &sinStock);
    EXPECT_EQ(sinStock.Text(4), QStringLiteral("A1 - Tornillo"));
    for (int i : {1, 2, 3, 5})
        EXPECT_EQ(sinStock.Text(i), QString()) << i;

    ui::MemoryGrid tareas;
    lineas(tareas, {{QStringLiteral("T1 "), {}}}, 5);
    tareas.setTextMatrix(1, 1, QStringLiteral("Armado"));
    tareas.setRow(1);
    cpte.MuestraDetalleTareas(&tareas, &sinStock);
    EXPECT_EQ(sinStock.Text(4), QStringLiteral("T1 - Armado"));
    // The other-concepts detail shows the trimmed code only.
    cpte.MuestraDetalleOtrosConceptos(&tareas, &sinStock);
    EXPECT_EQ(sinStock.Text(4), QStringLiteral("T1"));

    // The other members have no handler: a missing panel reaches the caller.
    ui::MemoryStatusPanels corta({"a"});
    // With one panel, writing panel 4 raises error 35600, which reaches the caller from the task
    // member, while the article member ends with no error.
    EXPECT_EQ(testsupport::errorOf([&] { cpte.MuestraDetalleTareas(&tareas, &corta); }), 35600);
    EXPECT_EQ(testsupport::errorOf([&] { cpte.MuestraDetalleArticulos(&articulos, &corta); }), 0);
    EXPECT_EQ(testsupport::errorOf([&] { cpte.MuestraDetalleArticulos(nullptr, nullptr); }), 0);
}

class GridColours : public VoucherTest, public ::testing::WithParamInterface<GridKind> {};

TEST_P(GridColours, PaintsRowsAndColumns)
{
    // Each instance builds a window with the grid kind of its parameter, so both grid
    // implementations are held to the same painting.
    VoucherWindow w(GetParam());
    ui::GridControl &g = w.articulos();
    g.setCols(5);
    g.setRows(6);
    g.setRow(2);
    g.setCol(3);
    ClsCmnCptes cpte;

    // PintarFila paints every column of row 4 with 65535 and leaves the current row on 4, while it
    // puts the current column back to 3.
    cpte.PintarFila(4, &g);
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 3);
    for (int c = 0; c < 5; ++c) {
        g.setCol(c);
        EXPECT_EQ(g.CellBackColor(), 65535) << c;
    }
    g.setRow(3);
    EXPECT_NE(g.CellBackColor(), 65535);

    g.setRow(1);
    g.setCol(0);
    // Column 2 is painted 255 in rows 2 to 3; the current row goes back to 1 and the current
    // column is left on 2.
    cpte.PintarColuma(2, &g, 2, 3, 255);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 2);
    for (int r = 0; r < 6; ++r) {
        g.setRow(r);
        // Row 4 keeps the 65535 of the row painting; rows outside 2 to 4 are compared with
        // themselves and so are not checked.
        EXPECT_EQ(g.CellBackColor(), r == 2 || r == 3 ? 255 : r == 4 ? 65535 : g.CellBackColor()) << r;
    }
    g.setRow(1);
    EXPECT_NE(g.CellBackColor(), 255);

    // The whole column by default; a wrong column or a grid passed as nothing is passed over.
    g.setRow(5);
    // −1 for both row bounds paints rows 0 to 5, the head row included.
    cpte.PintarColuma(1, &g, -1, -1, 0xFF00);
    g.setCol(1);
    for (int r = 0; r < 6; ++r) {
        g.setRow(r);
        EXPECT_EQ(g.CellBackColor(), 0xFF00) << r;
    }
    g.setRow(5);
    // Column 9 is outside the five columns: nothing is painted and the current row stays 5.
    cpte.PintarColuma(9, &g);
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(testsupport::errorOf([&] { cpte.PintarColuma(1, nullptr); }), 0);
    // PintarFila has no handler.
    EXPECT_NE(testsupport::errorOf([&] { cpte.PintarFila(9, &g); }), 0);
}

// gridKindName names each instance after its grid kind.
INSTANTIATE_TEST_SUITE_P(Grids, GridColours, ::testing::Values(GridKind::Memory, GridKind::Flex), gridKindName);

TEST_F(GridHelpers, FindsCodes)
{
    ui::MemoryGrid g;
    // Rows 1 to 3 hold A1, " b2 " and A1 again; the head row is then given Código.
    lineas(g, {{QStringLiteral("A1"), {}}, {QStringLiteral(" b2 "), {}}, {QStringLiteral("A1"), {}}});
    g.setTextMatrix(0, 0, QStringLiteral("Código"));
    ClsCmnCptes cpte;

    // ExisteEnGrid compares trimmed texts without case and searches the head row too.
    EXPECT_TRUE(cpte.ExisteEnGrid(&g, QStringLiteral("código")));   // the head row counts
    EXPECT_TRUE(cpte.ExisteEnGrid(&g, QStringLiteral("B2 ")));
    EXPECT_FALSE(cpte.ExisteEnGrid(&g, QStringLiteral("C3")));

    struct Case {
        QString code;
        long ignorar;
        bool found;
        long fila;   // -7: left as it was
    };
    // Repeated searches start at row 1 and answer the first match that is not the row to ignore:
    // a1 finds row 1, A1 ignoring 1 finds row 3, B2 ignoring its own row 2 finds nothing and
    // leaves fila alone, and Código in the head row is not found.
    const std::vector<Case> cases = {
        {"a1", -1, true, 1}, {"A1", 1, true, 3}, {"B2", 2, false, -7}, {" b2", -1, true, 2},
        {"Código", -1, false, -7}, {"C3", -1, false, -7},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code.toStdString());
        long fila = -7;
        EXPECT_EQ(cpte.ArticuloRepetido(&g, k.code, k.ignorar, &fila), k.found);
        EXPECT_EQ(fila, k.fila);
        fila = -7;
        EXPECT_EQ(cpte.TareaRepetida(&g, k.code, k.ignorar, &fila), k.found);
        EXPECT_EQ(fila, k.fila);
        fila = -7;
        EXPECT_EQ(cpte.OtrosConceptosRepetidos(&g, k.code, k.ignorar, &fila), k.found);
        EXPECT_EQ(fila, k.fila);
    }

    // Any number of rows.
    ui::MemoryGrid grande;
    // Row 40000 is past 32767, the largest index a 16-bit integer holds, so these searches show
    // they reach it.
    grande.setRows(40001);
    grande.setTextMatrix(40000, 0, QStringLiteral("ULTIMO"));
    EXPECT_TRUE(cpte.ExisteEnGrid(&grande, QStringLiteral("ultimo")));
    long fila = 0;
    EXPECT_TRUE(cpte.ArticuloRepetido(&grande, QStringLiteral("ULTIMO"), -1, &fila));
    EXPECT_EQ(fila, 40000);
}

TEST_F(GridHelpers, Fractions)
{
    struct Case {
        vb::Variant numero;
        bool fraccion;
    };
    // Only a value with a non-zero fractional part is a fraction: 2 and 1e12 are whole, 40000.5
    // and −3.25 are not, the text 7,75 is read with the decimal comma, and an empty text,
    // unreadable text, Empty and Null answer false.
    const std::vector<Case> cases = {
        {vb::Variant(2), false},          {vb::Variant(2.5), true},        {vb::Variant(QString()), false},
        {vb::Variant(40000.5), true},     {vb::Variant(-3.25), true},      {vb::Variant(1e12), false},
        {vb::Variant(QStringLiteral("7,75")), true}, {vb::Variant(QStringLiteral("abc")), false},
        {vb::Variant(), false},           {vb::Variant::null(), false},
    };
    ClsCmnCptes cpte;
    for (const Case &k : cases)
        EXPECT_EQ(cpte.NumeroEsFraccion(k.numero), k.fraccion) << k.numero.toString().toStdString();
}
