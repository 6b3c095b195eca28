// The layouts of the four voucher grids: columns, heads and widths by voucher
// type, system and settings, in memory and on flex grids.
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_internal.h"
#include "support/voucher_fixture.h"

#include "platform/runtime/text.h"

#include <QTableView>
#include <map>

using voucher::ClsCmnCptes;

namespace {

// Heads of the articles grid of a sales voucher without settings.
std::map<int, QString> cabecerasVentas()
{
    // Every one of the 120 columns starts with a blank head, so the comparison also proves that
    // unnamed columns are left empty.
    std::map<int, QString> h;
    for (int c = 0; c < 120; ++c)
        h[c] = QString();
    // Pairs of column index and expected head; columns 13 and 14 share the same head, and any
    // index missing here keeps its blank.
    const std::vector<std::pair<int, const char *>> con = {
        {0, "Código"}, {1, "Descripción"}, {2, "Lista"}, {5, "UD"}, {6, "Dep."}, {7, "Imp. Lista"},
        {8, "Cant."}, {9, "Entregado"}, {10, "AuxCoeficiente"}, {13, "% Dto."}, {14, "% Dto."},
        {17, "Importe"}, {18, "Total"}, {19, "AuxEsExento"}, {20, "AuxPrecioSinIVA"}, {21, "TOTAL"},
        {22, "AuxPideSerie"}, {23, "AuxPidelote"}, {24, "AuxNroLote"}, {25, "AuxNroSerie"},
        {26, "AuxRestoPorAplicar"}, {27, "AuxTipoArticulo"}, {28, "AuxRubroArticulo"},
        {29, "AuxListaConIVA"}, {30, "AuxPrecioConIVA"}, {31, "AuxCantidadInsumo"},
        {32, "AuxImporteDescuentoArticulo"}, {33, "AuxTipoCoeficiente"}, {34, "AuxStockDisponible"},
        {35, "AuxStockMinimo"}, {36, "IVA"}, {37, "AuxCpteOrigen"}, {38, "AuxIdCpteOrigen"},
        {39, "Lote_Origen"}, {40, "Lote_Aduana"}, {43, "Impuestos"}, {66, "Bl/Pq"}, {86, "PideMedidas"},
        {87, "LargoAnt"}, {91, "EnComodato"}, {92, "MKBaseFamilia"}, {93, "CodError"}, {94, "Moneda"},
        {95, "Cotizacion"}, {96, "ITC"}, {98, "AuxSecuenciaOrigen"}, {99, "AuxRedondeoLinea"},
        {100, "Cod.Proveedor"}, {101, "ColorDefault"}, {102, "SexoDefault"}, {107, "Descuentos"},
        {108, "Recargos"}, {109, "Precio Proveedor"}, {117, "Tot.Imp.Int"}, {118, "Tot.Sin Imp.Int"},
        {119, "AuxCodigoPercepcion"},
    };
    // Listed heads overwrite the blanks and are read as UTF-8 because several literals, such as
    // "Código", hold non-ASCII letters.
    for (const auto &[c, t] : con)
        h[c] = QString::fromUtf8(t);
    return h;
}

using Anchos = std::map<int, int>;

// Every column's width: the listed ones as given, every other one 0.
void esperarAnchos(ui::GridControl &g, const Anchos &anchos)
{
    // Only columns below g.Cols() are checked, so a listed column beyond the grid's count is never
    // looked at; a missing one must be width 0, i.e. hidden.
    for (int c = 0; c < g.Cols(); ++c) {
        const auto it = anchos.find(c);
        EXPECT_EQ(g.ColWidth(c), it == anchos.end() ? 0 : it->second) << "column " << c;
    }
}

} // namespace

// Parameterised on GridKind, so each TEST_P below runs once on the memory grid and once on the
// flex grid (see the instantiation at the end).
class ArticlesLayout : public VoucherTest, public ::testing::WithParamInterface<GridKind> {
protected:
    void layOut(VoucherWindow &w, const QString &tc)
    {
        ClsCmnCptes cpte;
        // The argument order is the tasks, articles and other-concepts grids, their three edit
        // boxes, the measuring object, the voucher type, and last the totals grid; a fresh
        // ClsCmnCptes is used for each layout.
        cpte.InicializaGrids(w.grids[0], w.grids[1], w.grids[2], w.edits[0], w.edits[1], w.edits[2], &w.measure, tc,
                             w.grids[3]);
    }
};

TEST_P(ArticlesLayout, SalesVoucherWithoutSettings)
{
    // Gives FC a V_TA_CPTE row whose system is Ventas, so the layout takes the sales branch.
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    VoucherWindow w(GetParam());
    layOut(w, QStringLiteral("FC"));

    ui::GridControl &g = w.articulos();
    EXPECT_EQ(g.Cols(), 120);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FontSize(), 10.0);
    EXPECT_EQ(g.ColAlignment(0), 1);
    EXPECT_EQ(g.ColAlignment(1), 1);
    EXPECT_EQ(g.ColAlignment(2), ui::flexAlignGeneral);
    // Only these ten columns show; every other column of the 120, auxiliary ones included, comes
    // out at width 0.
    esperarAnchos(g, {{0, 1500}, {1, 2900}, {5, 400}, {8, 600}, {17, 1100}, {21, 1000}, {36, 1000}, {43, 1000},
                      {66, 500}, {100, 1100}});
    for (const auto &[c, head] : cabecerasVentas())
        EXPECT_EQ(g.TextArray(c), head) << "column " << c;
    // After layout the tasks and articles edit boxes are hidden; compare
    // GridsPassedAsNothingAreSkipped, where an unpassed tasks grid leaves its box visible.
    EXPECT_FALSE(w.edits[0]->Visible());
    EXPECT_FALSE(w.edits[1]->Visible());
}

// No voucherType call here, so AJ has no row; the setting and the program name differ only in
// letter case, so the layout must match them ignoring case.
TEST_P(ArticlesLayout, StockVoucherInTheStockProgram)
{
    // A type without a V_TA_CPTE row belongs to STOCK while the stock program runs.
    numbering::numeracionSettings().programaComprobantesStock = QStringLiteral("StockCptes");
    dorvzel2::setProgramFileName(QStringLiteral("STOCKCPTES"));
    VoucherWindow w(GetParam());
    layOut(w, QStringLiteral("AJ"));

    ui::GridControl &g = w.articulos();
    EXPECT_EQ(g.Cols(), 120);
    // Against the sales layout the description widens to 4520, UD to 800 and quantity to 1300,
    // while the amount columns 17, 21, 36 and 43 drop to 0.
    esperarAnchos(g, {{0, 1500}, {1, 4520}, {5, 800}, {8, 1300}, {66, 500}, {100, 1100}});
    auto heads = cabecerasVentas();
    // The stock layout also blanks the heads of the discount, total, VAT, tax and fuel-tax
    // columns.
    for (int c : {14, 21, 36, 43, 96})
        heads[c] = QString();
    for (const auto &[c, head] : heads)
        EXPECT_EQ(g.TextArray(c), head) << "column " << c;
}

TEST_P(ArticlesLayout, NarrowGridCutsWideColumnsButNotTheCode)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    // The second argument makes the window narrow; only the description shrinks (2900 to 1100),
    // and the code column keeps its 1500.
    VoucherWindow w(GetParam(), 1500);
    layOut(w, QStringLiteral("FC"));
    esperarAnchos(w.articulos(), {{0, 1500}, {1, 1100}, {5, 400}, {8, 600}, {17, 1100}, {21, 1000}, {36, 1000},
                                  {43, 1000}, {66, 500}, {100, 1100}});
}

TEST_P(ArticlesLayout, OtherGridsOfASalesVoucher)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    VoucherWindow w(GetParam());
    // Text put in the other-concepts edit box before layout; the check on Text() further down
    // shows that laying out that grid empties it.
    w.edits[2]->setText(QStringLiteral("resto"));
    layOut(w, QStringLiteral("FC"));

    ui::GridControl &t = w.tareas();
    EXPECT_EQ(t.Cols(), 24);
    EXPECT_EQ(t.Rows(), 2);
    EXPECT_EQ(t.ColWidth(0), 700);
    EXPECT_EQ(t.ColWidth(1), 3700);
    EXPECT_EQ(t.ColWidth(2), 700);
    EXPECT_EQ(t.ColWidth(3), 1100);
    EXPECT_EQ(t.ColWidth(4), 1100);
    for (int c = 5; c <= 20; ++c)
        EXPECT_EQ(t.ColWidth(c), 0) << c;
    EXPECT_EQ(t.ColWidth(23), 0);
    EXPECT_EQ(t.TextArray(0), QStringLiteral("Código"));
    EXPECT_EQ(t.TextArray(23), QStringLiteral("AuxTasaIVA"));
    EXPECT_EQ(t.TextArray(11), QStringLiteral("CodigoOriginal"));

    ui::GridControl &o = w.otros();
    EXPECT_EQ(o.Cols(), 7);
    EXPECT_EQ(o.Rows(), 2);
    // Columns 3 to 5 of the other-concepts grid are hidden, and 4 and 5 have blank heads; column 6
    // is not checked.
    for (const auto &[c, width, head] : std::vector<std::tuple<int, int, QString>>{
             {0, 5200, "Detalle"}, {1, 800, "Importe S/Iva"}, {2, 800, "Importe"}, {3, 0, "Cuenta"},
             {4, 0, ""}, {5, 0, ""}}) {
        EXPECT_EQ(o.ColWidth(c), width) << c;
        EXPECT_EQ(o.TextArray(c), head) << c;
    }
    EXPECT_EQ(w.edits[2]->Text(), QString());

    ui::GridControl &s = w.totales();
    EXPECT_EQ(s.Cols(), 3);
    // The totals grid is laid out with 3 columns and 5 rows.
    EXPECT_EQ(s.Rows(), 5);
    EXPECT_EQ(s.ColWidth(0), 5000);
    EXPECT_EQ(s.ColWidth(1), 1500);
    EXPECT_EQ(s.ColWidth(2), 1000);
    EXPECT_EQ(s.TextArray(1), QStringLiteral("Cantidad ITEM'S"));
    EXPECT_EQ(s.ColAlignment(0), 1);
}

// gridKindName gives each instantiation a readable suffix for the grid kind.
INSTANTIATE_TEST_SUITE_P(Grids, ArticlesLayout, ::testing::Values(GridKind::Memory, GridKind::Flex), gridKindName);

// ---- settings, systems and types, on the grids in memory

class GridLayouts : public VoucherTest {};

TEST_F(GridLayouts, WidthsBySystemTypeAndSetting)
{
    // One width to check: which grid, which column, and the width expected there.
    struct Check {
        int grid;    // 0 tasks, 1 articles, 2 other concepts
        int col;
        int width;
    };
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QString>> settings;
        QString tc;
        QString sistema;     // the type's V_TA_CPTE row; empty: none
        std::vector<Check> checks;
        // Timber mode is off unless a case sets it; only the last two cases do.
        bool maderera = false;
    };
    const std::vector<Case> cases = {
        {"deposit per line", {{"PideDepositoEnCptes", "SI"}}, "FC", "Ventas", {{1, 6, 400}}},
        {"deposit key in small letters", {{"PideDepositoEnCptes", "si"}}, "FC", "Ventas", {{1, 6, 400}}},
        {"delivered at the counter on FC", {{"entregado_mostrador", "SI"}}, "FC", "Ventas", {{1, 9, 800}}},
        {"delivered on rm in small letters", {{"entregado_mostrador", "SI"}}, "rm", "Ventas", {{1, 9, 800}}},
        {"delivered not on NC", {{"entregado_mostrador", "SI"}}, "NC", "Ventas", {{1, 9, 0}}},
        {"delivered off without the flag", {}, "FC", "Ventas", {{1, 9, 0}}},
        {"purchase columns",
         {},
         "FCC",
         "Compras",
         {{1, 107, 1000}, {1, 108, 1000}, {1, 109, 1000}, {1, 117, 1000}, {1, 118, 1000}, {1, 14, 0}}},
        {"purchase discount trimmed",
         {{"ComprasDescuentoPorArticulo", " SI "}},
         "FCC",
         "Compras",
         {{1, 14, 500}, {1, 17, 1000}, {1, 0, 1400}, {1, 1, 2600}}},
        {"sales discount untrimmed does nothing",
         {{"V_DescuentoPorArticulos", " SI "}},
         "FC",
         "Ventas",
         {{1, 14, 0}, {1, 17, 1100}, {1, 0, 1500}, {1, 1, 2900}}},
        {"sales discount",
         {{"V_DescuentoPorArticulos", "SI"}},
         "FC",
         "VENTAS",
         {{1, 14, 500}, {1, 17, 1000}, {1, 0, 1400}, {1, 1, 2600}}},
        {"purchase discount key on a sales voucher",
         {{"ComprasDescuentoPorArticulo", "SI"}},
         "FC",
         "Ventas",
         {{1, 14, 0}, {1, 0, 1500}}},
        {"list price per line on sales",
         {{"V_ListaPreciosPorItemArticulos", "SI"}},
         "FC",
         "Ventas",
         {{1, 0, 1400}, {1, 1, 2600}, {1, 2, 400}}},
        {"list price per line never on purchases",
         {{"V_ListaPreciosPorItemArticulos", "SI"}},
         "FCC",
         "Compras",
         {{1, 0, 1500}, {1, 1, 2900}, {1, 2, 0}}},
        {"equivalent units", {{"ConfirmaUDEquiv", "SI"}}, "FC", "Ventas", {{1, 11, 700}, {1, 12, 900}}},
        {"fuel tax", {{"TransporteCombustibles", "SI"}}, "FC", "Ventas", {{1, 96, 1000}}},
        {"lots and serials of DVPE", {}, "DVPE", "Ventas", {{1, 24, 1200}, {1, 25, 1300}}},
        {"stock system of its own row", {}, "AJ", " STOCK ", {{1, 1, 4520}, {1, 17, 0}, {1, 21, 0}, {1, 36, 0}}},
        {"OP hides amounts",
         {{"PideDepositoEnCptes", "SI"}},
         "OP",
         "Ventas",
         {{0, 1, 5900}, {0, 2, 700}, {0, 3, 0}, {0, 4, 0}, {1, 17, 0}, {1, 18, 0}, {1, 21, 0}, {1, 1, 5000},
          {1, 6, 400}, {2, 0, 6800}, {2, 1, 0}, {2, 2, 0}}},
        {"OT with amounts hidden",
         {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}},
         "OT",
         "Ventas",
         {{0, 1, 6600}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {1, 6, 0}, {2, 0, 6800}}},
        {"OT without the key",
         {{"PideDepositoEnCptes", "SI"}},
         "OT",
         "Ventas",
         {{0, 1, 3700}, {0, 2, 700}, {0, 3, 1100}, {1, 6, 0}, {2, 0, 5200}}},
        {"ot in small letters counts as OT",
         {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}},
         "ot",
         "Ventas",
         {{0, 1, 6600}, {1, 6, 0}}},
        // The type compared as the database compares it: a trailing blank (a
        // char(4) column's) aside, a leading one not.
        {"OT with a blank after it is OT",
         {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}},
         "OT  ",
         "Ventas",
         {{0, 1, 6600}, {1, 6, 0}}},
        {"OT with a blank before it is not OT",
         {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}},
         " OT",
         "Ventas",
         {{0, 1, 3700}, {0, 3, 1100}, {1, 6, 400}, {1, 17, 1100}}},
        {"PR takes the deposit away", {{"PideDepositoEnCptes", "SI"}}, "PR", "Ventas", {{1, 6, 0}, {1, 17, 1100}}},
        {"type without a row is sales", {}, "XX", "", {{1, 1, 2900}, {1, 17, 1100}, {1, 21, 1000}}},
        {"timber",
         {},
         "FC",
         "Ventas",
         {{1, 3, 700}, {1, 4, 700}, {1, 10, 700}, {1, 15, 400}, {1, 16, 900}, {1, 17, 0}, {1, 90, 1000}},
         true},
        {"timber only for sales", {}, "FCC", "Compras", {{1, 3, 0}, {1, 16, 0}, {1, 17, 1100}, {1, 90, 0}}, true},
    };
    // Each case starts from no V_TA_CPTE rows and none of the eight keys set, so neither a setting
    // nor a type row from an earlier case leaks into the next.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        sql(QStringLiteral("DELETE FROM V_TA_CPTE"));
        for (const char *key : {"PideDepositoEnCptes", "entregado_mostrador", "ComprasDescuentoPorArticulo",
                                "V_DescuentoPorArticulos", "V_ListaPreciosPorItemArticulos", "ConfirmaUDEquiv",
                                "TransporteCombustibles", "NoMostrarImportesEnOT"})
            setting(QString::fromLatin1(key), std::nullopt);
        for (const auto &[key, value] : k.settings)
            setting(key, value);
        // The row is stored under the trimmed code, so "OT  " finds it while " OT" also does, yet
        // the cases show " OT" does not get the OT layout; an empty system means no row at all,
        // which lays out as sales.
        if (!k.sistema.isEmpty())
            voucherType(vb::Trim(k.tc), k.sistema);
        // Set on every case, so a timber case never leaves the flag on for the ones after it.
        session::session().gMaderera = k.maderera;

        // A new window per case, so widths from the previous layout cannot survive into this one.
        VoucherWindow w(GridKind::Memory);
        ClsCmnCptes cpte;
        cpte.InicializaGrids(w.grids[0], w.grids[1], w.grids[2], w.edits[0], w.edits[1], w.edits[2], &w.measure,
                             k.tc, w.grids[3]);
        // The cases show how widths move: with the discount column at 500, code, description and
        // amount lose 100, 300 and 100, keeping 1500+2900+1100 = 1400+2600+1000+500 = 5500. On OP
        // the hidden tasks columns fold into the description: 3700+1100+1100 = 5900.
        for (const Check &c : k.checks)
            EXPECT_EQ(w.grids[size_t(c.grid)]->ColWidth(c.col), c.width) << "grid " << c.grid << " column " << c.col;
    }
}

// The NombreArticulos value becomes the article column's head with each word capitalised: "cÓDIGO
// de bARRAS" gives "Código De Barras", and a missing or all-blank value falls back to "Código".
TEST_F(GridLayouts, HeadsOfLotsTimberAndTheArticleColumn)
{
    struct Case {
        const char *name;
        std::optional<QString> nombreArticulos;
        QString tc;
        bool maderera;
        std::vector<std::pair<int, QString>> heads;
    };
    const std::vector<Case> cases = {
        {"ARTICULO in capitals", QStringLiteral("ARTICULO"), "FC", false, {{0, "Articulo"}}},
        {"two words", QStringLiteral("cÓDIGO de bARRAS"), "FC", false, {{0, "Código De Barras"}}},
        {"missing key", std::nullopt, "FC", false, {{0, "Código"}}},
        {"blank key", QStringLiteral("   "), "FC", false, {{0, "Código"}}},
        {"DVPE", std::nullopt, "dvpe", false, {{24, "Nro. Lote"}, {25, "Nro. Serie"}}},
        {"not DVPE", std::nullopt, "FC", false, {{24, "AuxNroLote"}, {25, "AuxNroSerie"}}},
        {"timber",
         std::nullopt,
         "FC",
         true,
         {{3, "Espesor"}, {4, "Ancho"}, {10, "Largo"}, {15, "UDP"}, {16, "Importe"}, {90, "ML/M2"}}},
    };
    // One row for FC, shared by every case; only NombreArticulos and the timber flag change
    // between cases.
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        setting(QStringLiteral("NombreArticulos"), k.nombreArticulos);
        session::session().gMaderera = k.maderera;
        VoucherWindow w(GridKind::Memory);
        // Only the articles grid and its edit box are passed; the totals grid is left at its
        // default.
        ClsCmnCptes().InicializaGrids(nullptr, w.grids[1], nullptr, nullptr, w.edits[1], nullptr, &w.measure, k.tc);
        for (const auto &[c, head] : k.heads)
            EXPECT_EQ(w.articulos().TextArray(c), head) << "column " << c;
    }
}

TEST_F(GridLayouts, GridsPassedAsNothingAreSkipped)
{
    VoucherWindow w(GridKind::Memory);
    // Prior content on the tasks grid, used to prove the layout leaves an unpassed grid untouched.
    w.tareas().setCols(3);
    w.tareas().setTextMatrix(1, 0, QStringLiteral("T1"));
    ClsCmnCptes cpte;
    // No tasks grid: its edit box is left alone, the rest is laid out.
    cpte.InicializaGrids(nullptr, w.grids[1], w.grids[2], nullptr, nullptr, w.edits[2], &w.measure,
                         QStringLiteral("FC"));
    EXPECT_EQ(w.tareas().Cols(), 3);
    EXPECT_EQ(w.tareas().TextMatrix(1, 0), QStringLiteral("T1"));
    EXPECT_EQ(w.articulos().Cols(), 120);
    EXPECT_EQ(w.otros().Cols(), 7);
    EXPECT_EQ(w.totales().Cols(), 2);   // left out: not laid out
    EXPECT_TRUE(w.edits[0]->Visible());

    // A tasks grid without its edit box raises after the grid is laid out.
    EXPECT_EQ(testsupport::errorOf([&] {
                  // errorOf returns the number of the error raised inside the lambda; here the
                  // tasks grid is passed without its edit box.
                  cpte.InicializaGrids(w.grids[0], nullptr, nullptr, nullptr, nullptr, nullptr, &w.measure);
              }),
              91);
    // The tasks grid already has its 24 columns, so the error comes after that grid is laid out,
    // not before.
    EXPECT_EQ(w.tareas().Cols(), 24);
    // No measuring object: the first width raises.
    EXPECT_EQ(testsupport::errorOf([&] {
                  // Only the totals grid and no measuring object are passed; setting the first
                  // width raises.
                  cpte.InicializaGrids(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, w.grids[3]);
              }),
              91);
}

// sentenciaSistema builds the lookup text for a voucher type's system.
TEST_F(GridLayouts, TheSystemQueryQuotesTheTrimmedCode)
{
    struct Case {
        QString tc;
        QString sql;
    };
    // Blanks around the code are trimmed, a quote is doubled, an empty code stays '', and the
    // one-digit "1" is left-padded with blanks to four characters.
    const std::vector<Case> cases = {
        {" FC ", "SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'FC'"},
        {"1", "SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = '   1'"},
        {"O'X", "SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'O''X'"},
        {"", "SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = ''"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(voucher::detail::sentenciaSistema(k.tc), k.sql) << k.tc.toStdString();

    // A hostile code finds no row and lays out as sales; nothing else runs.
    voucherType(QStringLiteral("FC"), QStringLiteral("Compras"));
    VoucherWindow w(GridKind::Memory);
    ClsCmnCptes().InicializaGrids(nullptr, w.grids[1], nullptr, nullptr, nullptr, nullptr, &w.measure,
                                  QStringLiteral("X' OR '1'='1"));
    // Purchase column 107 stays hidden and the sales total keeps 1000, so the type found no row;
    // an empty boxes() means no message box was shown.
    EXPECT_EQ(w.articulos().ColWidth(107), 0);
    EXPECT_EQ(w.articulos().ColWidth(21), 1000);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(GridLayouts, TheFlexGridTakesTheLayoutsCellFormats)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    VoucherWindow w(GridKind::Flex);
    ui::FlexGrid &g = *w.flex[1];
    // A larger grid with old text, a back colour and a current cell at (1,1), to see what the
    // layout resets.
    g.setRows(3);
    g.setCols(3);
    g.setTextMatrix(2, 2, QStringLiteral("viejo"));
    g.setCellBackColor(2, 2, 255);
    g.setRow(1);
    g.setCol(1);
    ClsCmnCptes().InicializaGrids(w.grids[0], w.grids[1], w.grids[2], w.edits[0], w.edits[1], w.edits[2],
                                  &w.measure, QStringLiteral("FC"));
    // Rows are reset to the header plus one line, which removes the row holding the old text.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FontSize(), 10.0);
    EXPECT_EQ(g.cellAlignment(1, 1), 0);      // the current cell's own alignment, set by the layout
    EXPECT_EQ(g.cellAlignment(1, 5), ui::flexAlignGeneral);
    EXPECT_EQ(g.FillStyle(), 0);
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    // A reset cell shows the grid's own back colour.
    EXPECT_EQ(g.cellBackColor(1, 2), g.BackColor());
    // The flex grid's width comes out at 15000 after layout.
    EXPECT_EQ(g.Width(), 15000);
    // Hidden columns are hidden on screen.
    EXPECT_TRUE(g.view()->isColumnHidden(2));
    EXPECT_FALSE(g.view()->isColumnHidden(1));
}
