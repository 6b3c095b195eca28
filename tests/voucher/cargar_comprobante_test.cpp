// Loading a stored voucher into the grids: the frame, the statements, the task
// lines and the row loop of the article lines.
#include "cargar_fixture.h"
#include "platform/runtime/errcontract.h"
#include "support/side_connection.h"

#include <sqlite3.h>
#include "voucher/voucher_internal.h"

using voucher::ClsCmnCptes;
namespace detail = voucher::detail;

// Each case pairs the text a statement builder returns with the exact text expected, so any change
// in spacing, quoting or padding fails here. The builders' blanks are part of the contract: the
// grids' loads compare these texts as they are.
TEST_F(LoaderTest, LoaderStatements)
{
    struct Case {
        QString actual, expected;
    };
    // Reading the cases: filtroComprobante trims the type and id and keeps the complement only as
    // its whole number. With the account flag it filters on CUENTA instead, with the quote
    // doubled. sentenciaCantidadAplicada trims both values. sentenciaListaConIva pads the list "2"
    // to "   2" but keeps "A1 " as given. sentenciaCantidadEntregada keeps "NP " and pads the
    // article on the left with blanks. sentenciaPreparacion keeps type and id untrimmed and
    // doubles the article's quote.
    const std::vector<Case> cases = {
        // The complement reaches the text as its whole-number value only.
        {detail::filtroComprobante(QStringLiteral(" fc "), QStringLiteral(" 000100000001A "), QStringLiteral("1 OR 1=1"),
                                   false, QString()),
         QStringLiteral(" WHERE TC = 'fc' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 1")},
        {detail::filtroComprobante(QStringLiteral("FCC"), QStringLiteral("0001"), QStringLiteral("0"), true,
                                   QStringLiteral("P'1")),
         QStringLiteral(" WHERE TC = 'FCC' AND IDCOMPROBANTE = '0001' AND CUENTA = 'P''1'")},
        {detail::sentenciaInsumos(QStringLiteral("V_"), QStringLiteral(" W"), QStringLiteral(" AND X=1"), true, false),
         QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS   W ORDER BY  ID")},
        {detail::sentenciaInsumos(QStringLiteral("C_"), QStringLiteral(" W"), QStringLiteral(" AND X=1"), false, true),
         QStringLiteral("SELECT * FROM C_MV_CPTEINSUMOS   W AND X=1 ORDER BY IDARTICULO ")},
        {detail::sentenciaInsumos(QStringLiteral("V_"), QStringLiteral(" W"), QString(), false, false),
         QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS   W ORDER BY ID ")},
        {detail::sentenciaInsumosAFacturar(QStringLiteral("V_"), QStringLiteral(" W"), true, true),
         QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS   W AND ((Cantidad >= 0 AND CANTIDADAFACTURAR  > 0 )) ORDER BY ID ")},
        {detail::sentenciaInsumosAFacturar(QStringLiteral("V_"), QStringLiteral(" W"), false, true),
         QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS   W ORDER BY IDARTICULO")},
        {detail::sentenciaCantidadAplicada(QStringLiteral(" 0001X "), QStringLiteral("A'B ")),
         QStringLiteral("SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE (TCO_ORIGEN = 'RM' or "
                        "TCO_ORIGEN = 'NP') AND IDCOMPROBANTEORIGEN = '0001X' AND IDARTICULO = 'A''B'")},
        {detail::sentenciaListaConIva(QStringLiteral("A1 "), QStringLiteral("2")),
         QStringLiteral("SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = 'A1 ' AND IDLISTA = '   2' "
                        "AND TIPOLISTA = 'V'")},
        {detail::sentenciaCantidadEntregada(QStringLiteral("NP "), QStringLiteral("X"), QStringLiteral("7")),
         QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE (TC = 'NP ') AND "
                        "IDCOMPROBANTE = 'X' AND IDARTICULO = '                        7'")},
        // The corrections of a mobile-app order.
        {detail::sentenciaCorreccionPedido(QStringLiteral("C_"), QStringLiteral("IMPORTE = 121"),
                                           QStringLiteral(" WHERE TC = 'NP'"), 7),
         QStringLiteral("update C_mv_cpteinsumos set IMPORTE = 121 WHERE TC = 'NP' AND id = 7")},
        {detail::sentenciaPreparacion(QStringLiteral("NP  "), QStringLiteral("9999X"), QStringLiteral("O'B")),
         QStringLiteral("select * from MV_PREPARACION_DETALLES  where tc = 'NP  ' and idcomprobante = '9999X' "
                        "and idarticulo = 'O''B'")},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every mismatching statement is reported in one run
    // instead of stopping at the first.
    for (const Case &k : cases)
        EXPECT_EQ(k.actual, k.expected);
}

// A voucher's stock rows of one article shared among that article's lines,
// in order, by their units: a line's rows are those that hold its units (a
// return line's too, its rows of the other sign), rows of no units between
// two lines go to the later one, and the last line takes what is left.
TEST(FilasDeCadaLinea, EachLineTakesTheRowsThatHoldItsUnits)
{
    // lineas holds each article line's units and filas each stock row's units, both in voucher
    // order; cuantas is how many consecutive rows each line takes, in the same order.
    struct Caso {
        const char *nombre;
        QList<double> lineas, filas;
        QList<qsizetype> cuantas;
    };
    const QList<Caso> casos = {
        {"one line takes every row", {5}, {2, 0, 3, 1}, {4}},
        {"a lot, then the assigned lot", {2, 3}, {2, 3}, {1, 1}},
        {"serials, one row a unit", {2, 2}, {1, 1, 1, 1}, {2, 2}},
        {"a unit without lot between lots", {3, 2}, {1, 1, 1, 2}, {3, 1}},
        {"rows of no units at a line's end go to the next", {2, 3}, {2, 0, 3}, {1, 2}},
        {"outgoing rows and a return line", {2, -3}, {-2, 3}, {1, 1}},
        {"units that are not whole", {2.5, 0.1, 0.2}, {1.25, 1.25, 0.1, 0.2}, {2, 1, 1}},
        {"a line of nothing takes no row", {2, 0, 1}, {2, 1}, {1, 0, 1}},
        {"rows missing: the last line takes none", {2, 3}, {2}, {1, 0}},
    };
    // The case name is streamed into the failure so a mismatch says which sharing rule broke.
    for (const Caso &c : casos)
        EXPECT_EQ(detail::FilasDeCadaLinea(c.lineas, c.filas), c.cuantas) << c.nombre;
}

// Parameterised on the grid kind, so the same load is checked against both the in-memory grid and
// the Flex grid.
class LoaderRows : public LoaderTest, public ::testing::WithParamInterface<GridKind> {};

TEST_P(LoaderRows, LinesFillTheLastRowAndAddOneEmptyRow)
{
    // Both the stored voucher and the window's layout use type FC, which must be known as a Ventas
    // type before anything is written or loaded.
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    CpteGuardado c;
    c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1")), art(QStringLiteral("A2"), QStringLiteral("2")),
                art(QStringLiteral("A3"), QStringLiteral("3"))};
    // Horas is stored in minutes: 90 minutes shows as 01:30 in column 2 of the task grid, as
    // checked below.
    c.tareas = {{{QStringLiteral("IDTAREA"), QStringLiteral("'T1'")}, {QStringLiteral("Horas"), QStringLiteral("90")}}};
    escribir(c);
    VoucherWindow w(GetParam());
    layOut(w, QStringLiteral("FC"));
    ClsCmnCptes cpte;
    // Complement "0" matches the one escribir writes by default; the three grids are handed over
    // positionally in the window's order.
    cpte.AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);

    // Five rows: the header row, the three lines written into rows 1 to 3, and one empty row added
    // after the last line.
    EXPECT_EQ(w.articulos().Rows(), 5);
    // columna lists the data rows only, so its four entries are the three codes and the empty
    // trailing row.
    EXPECT_EQ(columna(w.articulos(), 0),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QString()}));
    EXPECT_EQ(columna(w.articulos(), 8),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()}));
    // Column 98 carries the same quantities as column 8 for each line.
    EXPECT_EQ(columna(w.articulos(), 98),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()}));
    // Three task rows: header, T1, and the trailing empty row.
    EXPECT_EQ(w.tareas().Rows(), 3);
    EXPECT_EQ(w.tareas().TextMatrix(1, 0), QStringLiteral("T1"));
    EXPECT_EQ(w.tareas().TextMatrix(1, 2), QStringLiteral("01:30"));
    // Each unexpected message box is turned into its own failure carrying its text, which makes
    // the cause readable in the test output.
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();

    // A voucher without tasks or lines leaves the grids as they are.
    CpteGuardado vacio;
    // A different id from the default 000100000001A, so this empty voucher does not collide with
    // the one just loaded.
    vacio.id = QStringLiteral("000100000002A");
    escribir(vacio);
    // The same loader object and the same grids are reused, to show that a load with nothing to
    // write does not reset what is already there.
    cpte.AsignarDatosComprobante(vacio.tc, vacio.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);
    // Still 5 and 3 rows: with no lines no row is added and none is removed.
    EXPECT_EQ(w.articulos().Rows(), 5);
    EXPECT_EQ(w.tareas().Rows(), 3);
    EXPECT_TRUE(boxes().isEmpty());
}

// gridKindName gives each instance a readable suffix in the test names.
INSTANTIATE_TEST_SUITE_P(Grids, LoaderRows, ::testing::Values(GridKind::Memory, GridKind::Flex), gridKindName);

// An order loaded into an invoice is cut at the invoice's lines per sheet. The message gives the
// sheets needed, rounded up: 30 lines at 12 per sheet need 3, and 24 need 2.
TEST_F(LoaderTest, OrderOverSeveralInvoiceSheets)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    voucherType(QStringLiteral("NP"), QStringLiteral("Ventas"));
    struct Case {
        int lineas;
        QString cantLineas;     // empty: no printed form
        QString mensaje;        // empty: none
        // cargadas is how many article lines end up in the grid.
        int cargadas;
    };
    const std::vector<Case> cases = {
        {30, QStringLiteral("12"),
         QStringLiteral("Recuerde que para facturar este pedido completo necesita 3 Hojas (El sistema tiene "
                        "configurado 12 por hoja)"),
         12},
        {24, QStringLiteral("12"),
         QStringLiteral("Recuerde que para facturar este pedido completo necesita 2 Hojas (El sistema tiene "
                        "configurado 12 por hoja)"),
         12},
        {30, QStringLiteral("9999"), QString(), 30},
        {5, QString(), QString(), 5},
    };
    // n makes each case write a new order id, so an earlier case's lines are not read again.
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lineas);
        // The printed-form configuration is cleared first, so the lines per sheet of the previous
        // case never carry over, and a case with no form really has none.
        sql(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        if (!k.cantLineas.isEmpty())
            printedForm(1, QStringLiteral("FC"), QStringLiteral("A"), k.cantLineas);
        CpteGuardado c;
        c.tc = QStringLiteral("NP");
        // With n from 1 to 4 the id stays 13 characters long, like the default one.
        c.id = QStringLiteral("00010000000%1X").arg(++n);
        for (int i = 1; i <= k.lineas; ++i)
            c.lineas << art(QStringLiteral("A%1").arg(i), QStringLiteral("1"));
        escribir(c);
        // Recorded boxes and statements are reset, so boxes() below sees only this load's
        // messages.
        scripted.clearRecords();
        VoucherWindow w(GridKind::Memory);
        layOut(w, QStringLiteral("FC"));
        ClsCmnCptes cpte;
        // Set beforehand to show the load always writes this field: it is emptied when nothing is
        // cut and set to the order's account when it is.
        cpte.NPP_Cliente = QStringLiteral("antes");
        // The letter is given: the sheets are those of the "A" invoice.
        QString letra = QStringLiteral("A");
        cpte.AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2], false,
                                     nullptr, false, {}, nullptr, false, {}, QStringLiteral("FC"), &letra);
        const auto b = boxes();
        if (k.mensaje.isEmpty()) {
            EXPECT_TRUE(b.isEmpty());
            EXPECT_TRUE(cpte.NPP_Cliente.isEmpty());
            // cargadas + 3 - 1 is the header, the loaded lines and one trailing row: 5 lines give
            // 7 rows, and 30 with a 9999 limit give 32.
            EXPECT_EQ(w.articulos().Rows(), k.cargadas + 3 - 1);
        } else {
            // ASSERT, not EXPECT: b[0] is read below and must exist.
            ASSERT_EQ(b.size(), 1);
            EXPECT_EQ(b[0].text, k.mensaje);
            EXPECT_EQ(b[0].title, QStringLiteral("Aviso al operador"));
            // On the cut path the order's account (C001 as written here) and its id are kept on
            // the loader object.
            EXPECT_EQ(cpte.NPP_Cliente, QStringLiteral("C001"));
            EXPECT_EQ(cpte.NPP_IDCpte, c.id);
            // The loaded lines, the empty row given to the first line past the
            // limit, and the trailing row.
            EXPECT_EQ(w.articulos().Rows(), 1 + k.cargadas + 2);
            // Row 12 holds A12, the last line within the limit; the next row stays empty.
            EXPECT_EQ(w.articulos().TextMatrix(k.cargadas, 0), QStringLiteral("A%1").arg(k.cargadas));
            EXPECT_EQ(w.articulos().TextMatrix(k.cargadas + 1, 0), QString());
        }
    }
}

TEST_F(LoaderTest, FrameHandsBackRouteLetterAndHeader)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    voucherType(QStringLiteral("NP"), QStringLiteral("Ventas"));
    voucherType(QStringLiteral("FCC"), QStringLiteral("Compras"));
    // The setting is turned on for the order loaded below.
    setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));

    // -98 negates every quantity and comes back as the header's route.
    CpteGuardado rm;
    rm.tc = QStringLiteral("NP");
    // The header's route value is what comes back through the reparto argument.
    rm.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("7")}};
    rm.lineas = {art(QStringLiteral("A1"), QStringLiteral("5"))};
    escribir(rm);
    {
        VoucherWindow w(GridKind::Memory);
        layOut(w, QStringLiteral("FC"));
        ClsCmnCptes cpte;
        // -98 goes in as the request; after the load it holds the header's IdReparto, 7, and the
        // line's 5 reads as -5.
        std::int16_t reparto = -98;
        // Created empty so the load has a recordset to open; afterwards it holds the header it
        // read.
        ado::RecordsetPtr cab = ado::Recordset::create();
        // An empty letter, which the load turns into "A" for an order going into an invoice.
        QString letra;
        cpte.AsignarDatosComprobante(rm.tc, rm.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2], false,
                                     &cab, false, {}, &reparto, false, {}, QStringLiteral("FC"), &letra);
        EXPECT_EQ(reparto, 7);
        EXPECT_EQ(w.articulos().TextMatrix(1, 8), QStringLiteral("-5"));
        // An order loaded into an invoice without a letter becomes an "A" invoice.
        EXPECT_EQ(letra, QStringLiteral("A"));
        ASSERT_TRUE(cab);
        EXPECT_EQ(cab->State(), ado::adStateOpen);
        EXPECT_EQ(cab->fields().Item(QStringLiteral("IDCOMPROBANTE")).Value().toString(), rm.id);
        // The lines per sheet were asked for the letter as given.
        ASSERT_FALSE(statementsOn(QStringLiteral("TA_CONFIG_IMP_CPTE")).isEmpty());
        // The lines-per-sheet query was built with the empty letter as given, before the letter
        // was changed to "A".
        EXPECT_TRUE(statementsOn(QStringLiteral("TA_CONFIG_IMP_CPTE")).first().contains(QStringLiteral("LETRA=''")));
    }

    // Purchases: two suppliers' vouchers of one number load separately.
    for (const char *cuenta : {"P1", "P2"}) {
        CpteGuardado c;
        c.prefijo = QStringLiteral("C_");
        c.tc = QStringLiteral("FCC");
        c.cuenta = QString::fromLatin1(cuenta);
        c.lineas = {art(QStringLiteral("ART") + c.cuenta, QStringLiteral("1"))};
        escribir(c);
    }
    VoucherWindow w(GridKind::Memory);
    layOut(w, QStringLiteral("FCC"));
    ClsCmnCptes cpte;
    // 3 goes in; since the type belongs to the Compras system it must still be 3 afterwards.
    std::int16_t reparto = 3;
    // true with "P2" selects the supplier, so only ARTP2 is loaded and P1's line is left out.
    cpte.AsignarDatosComprobante(QStringLiteral("FCC"), QStringLiteral("000100000001A"), QStringLiteral("0"),
                                 w.grids[0], w.grids[1], w.grids[2], false, nullptr, true, QStringLiteral("P2"),
                                 &reparto);
    EXPECT_EQ(columna(w.articulos(), 0), (QStringList{QStringLiteral("ARTP2"), QString()}));
    EXPECT_EQ(reparto, 3);   // a purchase-system type hands back no route
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoaderTest, OneRowPerArticleOnARoutedOrder)
{
    voucherType(QStringLiteral("NP"), QStringLiteral("Ventas"));
    CpteGuardado c;
    c.tc = QStringLiteral("NP");
    // A header IdReparto of -1 makes this a routed order, which loads one row per article.
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("-1")}};
    // "A1" and "a1 " count as one article: case and trailing blanks are ignored, so only the first
    // of them gets a row.
    c.lineas = {art(QStringLiteral("A1"), QStringLiteral("4")), art(QStringLiteral("a1 "), QStringLiteral("6")),
                art(QStringLiteral("B2"), QStringLiteral("1"))};
    escribir(c);
    // A row for A1 in the consolidated lines view, the source the routed order reads alongside its
    // own lines.
    sql(QStringLiteral("INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('NP', '000100000001A', '") + QStringLiteral("A1")
        + QStringLiteral("', 10)"));
    VoucherWindow w(GridKind::Memory);
    layOut(w, QStringLiteral("FC"));
    ClsCmnCptes cpte;
    cpte.AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);
    // Two article rows and the trailing one: the second A1 line did not get a row of its own.
    EXPECT_EQ(columna(w.articulos(), 0), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QString()}));
    EXPECT_TRUE(boxes().isEmpty());
}

// A routed order loads one row per article and drops a later line of an
// article already taken only when it is that line again: a later line that
// differs in what the posting or the totals read (lot, deposit, description,
// VAT rate, discount) refuses the load with one message naming the article
// and both lines, before any article row is written.
TEST_F(LoaderTest, ARoutedOrderDropsOnlyALineTakenAgain)
{
    // With deposits asked for in vouchers, a different deposit on the later line counts as a real
    // difference.
    setting(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("SI"));
    for (const char *tc : {"NP", "RM", "FC"})
        voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
    // The first A1 line; each case changes one field of it for the later line.
    const Campos base = {{QStringLiteral("Descripcion"), QStringLiteral("'Silla azul'")},
                         {QStringLiteral("AlicIVA"), QStringLiteral("10.5")},
                         {QStringLiteral("PorcDto"), QStringLiteral("5")},
                         {QStringLiteral("IdDeposito"), QStringLiteral("'   1'")},
                         {QStringLiteral("Nro_Lote"), QStringLiteral("'|L1|'")},
                         {QStringLiteral("Espesor"), QStringLiteral("1")},
                         {QStringLiteral("Ancho"), QStringLiteral("4")}};
    // Copies the base line and replaces only the named field; a name not in the base leaves the
    // copy unchanged.
    const auto con = [&](const QString &campo, const QString &valor) {
        Campos c = base;
        for (auto &p : c)
            if (p.first == campo)
                p.second = valor;
        return c;
    };
    struct Caso {
        const char *nombre, *tc;
        Campos segunda;
        const char *distinto;   // "": the later line is dropped
        bool maderera = false;
        bool medidas = false;   // A1 is asked by measures
    };
    // Lot refuses a delivery note (RM) but not an order (NP), which does not load lots. Width and
    // thickness refuse only in timber mode and only for an article asked by measures.
    const QList<Caso> casos = {
        {"lot", "RM", con(QStringLiteral("Nro_Lote"), QStringLiteral("'|L2|'")), "lote"},
        {"deposit", "NP", con(QStringLiteral("IdDeposito"), QStringLiteral("'   2'")), "depósito"},
        {"description", "NP", con(QStringLiteral("Descripcion"), QStringLiteral("'Silla roja'")), "descripción"},
        {"VAT rate", "NP", con(QStringLiteral("AlicIVA"), QStringLiteral("21")), "alícuota de IVA"},
        {"discount", "NP", con(QStringLiteral("PorcDto"), QStringLiteral("0")), "descuento"},
        {"the same line again", "NP", base, ""},
        {"an order's lots, which it does not load", "NP", con(QStringLiteral("Nro_Lote"), QStringLiteral("'|L2|'")), ""},
        // In timber mode an article asked by measures loads its width as the row's
        // position; one that is not asked by measures loads none.
        {"width, timber, asked by measures", "NP", con(QStringLiteral("Ancho"), QStringLiteral("5")), "ancho", true, true},
        {"thickness, timber, asked by measures", "NP", con(QStringLiteral("Espesor"), QStringLiteral("2")), "espesor", true,
         true},
        {"width, timber, no measures", "NP", con(QStringLiteral("Ancho"), QStringLiteral("5")), "", true, false},
        {"width, not timber", "NP", con(QStringLiteral("Ancho"), QStringLiteral("5")), "", false, true},
    };
    // n gives each case a new voucher number, so no case reads another case's lines.
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        const CpteGuardado v = pedidoRuteado(QString::fromLatin1(c.tc), ++n, c.maderera, c.medidas, base, c.segunda);
        // Loaded into an FC layout; the returned grid is the article grid.
        ui::GridControl &g = cargar(v, QStringLiteral("FC"));
        // An empty distinto means the later line is the same line again, so it is dropped quietly.
        if (QString::fromUtf8(c.distinto).isEmpty()) {
            EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QString()}));
            EXPECT_TRUE(boxes().isEmpty());
            continue;
        }
        // One box only, even though both lines belong to a single article.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("El comprobante %1 %2 tiene el artículo A1 en las líneas 1 y 3 con distinto %3: se "
                                 "carga una sola línea por artículo y la otra se perdería. No se cargó el comprobante.")
                      .arg(v.tc, v.id, QString::fromUtf8(c.distinto)));
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador"));
        // Two rows, header and empty row: the refusal comes before any article row is written.
        EXPECT_EQ(g.Rows(), 2);
        EXPECT_EQ(g.TextMatrix(1, 0), QString());
    }
}

// A lines table without the measures (Espesor, Ancho) holds every line a load
// reads outside timber mode, and in timber mode every line of an article not
// asked by measures: a routed order loads one row per article with no box.
// In timber mode an article asked by measures reads them, and their absence
// fails with the database's message.
TEST_F(LoaderTest, ARoutedOrderLoadsFromALinesTableWithoutMeasures)
{
    {
        // The table is changed straight on the database file, outside the loader, so the load
        // meets a lines table that has no measure columns.
        sqlite3 *db = demodb::openDatabase(data::gDB().gDBName);
        ASSERT_NE(db, nullptr);
        for (const char *s : {"ALTER TABLE V_MV_CPTEINSUMOS DROP COLUMN Espesor",
                              "ALTER TABLE V_MV_CPTEINSUMOS DROP COLUMN Ancho"})
            EXPECT_EQ(sqlite3_exec(db, s, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Closed before the load so the loader's own connection sees the changed schema.
        sqlite3_close(db);
    }
    for (const char *tc : {"NP", "FC"})
        voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
    struct Caso {
        const char *nombre;
        // maderera turns timber mode on, medidas makes A1 an article asked by measures.
        bool maderera, medidas;   // timber mode; A1 asked by measures
        bool falla;               // the load fails on the missing field
    };
    const QList<Caso> casos = {
        {"outside timber mode", false, true, false},
        {"timber mode, no article asked by measures", true, false, false},
        {"timber mode, an article asked by measures", true, true, true},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        // No base or second line is passed, so pedidoRuteado writes its default lines.
        const CpteGuardado v = pedidoRuteado(QStringLiteral("NP"), ++n, c.maderera, c.medidas);
        ui::GridControl &g = cargar(v, QStringLiteral("FC"));
        if (!c.falla) {
            EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QString()}));
            for (const auto &b : boxes())
                ADD_FAILURE() << b.text.toStdString();
            continue;
        }
        // Only the first box is checked: it must carry the database's error number and name the
        // missing field.
        ASSERT_FALSE(boxes().isEmpty());
        EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (3265)")))
            << boxes()[0].text.toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Espesor"))) << boxes()[0].text.toStdString();
    }
}

TEST_F(LoaderTest, TaskLines)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    voucherType(QStringLiteral("FCC"), QStringLiteral("Compras"));
    struct Case {
        QString separador;   // empty: no setting
        QString horas;
        QString esperado;
    };
    // With no separator or ":", minutes become hh:mm (600 gives 10:00). With ".", they become
    // decimal hours with no leading zero: 90 gives 1.50 and 30 gives .50.
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("90"), QStringLiteral("01:30")},
        {QStringLiteral(":"), QStringLiteral("600"), QStringLiteral("10:00")},
        {QStringLiteral(":"), QStringLiteral("30"), QStringLiteral("00:30")},
        {QStringLiteral("."), QStringLiteral("90"), QStringLiteral("1.50")},
        {QStringLiteral("."), QStringLiteral("30"), QStringLiteral(".50")},
        // A task without hours keeps its column empty.
        {QString(), QStringLiteral("NULL"), QString()},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.horas.toStdString() + " " + k.separador.toStdString());
        // An empty separator in the case removes the setting rather than storing an empty value.
        setting(QStringLiteral("SeparadorHora"), k.separador.isEmpty() ? std::nullopt : std::optional(k.separador));
        CpteGuardado c;
        // One voucher per case, numbered so no case reads the lines of another.
        c.id = QStringLiteral("00010000000%1A").arg(++n);
        c.tareas = {{{QStringLiteral("IDTAREA"), QStringLiteral("'T1'")}, {QStringLiteral("Horas"), k.horas}}};
        escribir(c);
        VoucherWindow w(GridKind::Memory);
        layOut(w, QStringLiteral("FC"));
        ClsCmnCptes().AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);
        EXPECT_EQ(w.tareas().TextMatrix(1, 2), k.esperado);
    }
    EXPECT_TRUE(boxes().isEmpty());
    // Removed again so the later loads in this test use the default hh:mm form.
    setting(QStringLiteral("SeparadorHora"), std::nullopt);

    // Amounts converted by the header's rate; the sales side writes every column.
    const Campos tarea = {{QStringLiteral("IDTAREA"), QStringLiteral("' T9 '")},
                          {QStringLiteral("Descripcion"), QStringLiteral("'Montaje'")},
                          {QStringLiteral("Horas"), QStringLiteral("60")},
                          {QStringLiteral("ValorHora"), QStringLiteral("150")},
                          {QStringLiteral("valorHora_S_Iva"), QStringLiteral("100")},
                          {QStringLiteral("Total"), QStringLiteral("150")},
                          {QStringLiteral("descripcionadicional"), QStringLiteral("' extra '")},
                          {QStringLiteral("IdTecnico"), QStringLiteral("' 7 '")},
                          {QStringLiteral("Prioridad"), QStringLiteral("'3'")},
                          {QStringLiteral("Usuario"), QStringLiteral("'12ab'")},
                          {QStringLiteral("NroExp"), QStringLiteral("'E1  '")}};
    CpteGuardado v;
    v.id = QStringLiteral("000200000001A");
    // A rate of 2 in the header, with the last argument true, doubles the amounts. ValorHora 150
    // gives 300,00 in column 3, the value without VAT 100 gives 200,00 in column 6, and Total 150
    // gives 300,00 in column 4.
    v.cabecera = {{QStringLiteral("Cotizacion"), QStringLiteral("2")}};
    v.tareas = {tarea};
    escribir(v);
    VoucherWindow w(GridKind::Memory);
    layOut(w, QStringLiteral("FC"));
    ClsCmnCptes().AsignarDatosComprobante(v.tc, v.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2], false,
                                          nullptr, false, {}, nullptr, true);
    ui::GridControl &t = w.tareas();
    // The task id is trimmed and written twice, to columns 0 and 11. Additional description and
    // technician are trimmed too, '12ab' gives 12 in column 16, and NroExp keeps its trailing
    // blanks.
    EXPECT_EQ(t.TextMatrix(1, 0), QStringLiteral("T9"));
    EXPECT_EQ(t.TextMatrix(1, 11), QStringLiteral("T9"));
    EXPECT_EQ(t.TextMatrix(1, 3), QStringLiteral("300,00"));
    EXPECT_EQ(t.TextMatrix(1, 6), QStringLiteral("200,00"));
    EXPECT_EQ(t.TextMatrix(1, 4), QStringLiteral("300,00"));
    EXPECT_EQ(t.TextMatrix(1, 7), QStringLiteral("extra"));
    EXPECT_EQ(t.TextMatrix(1, 10), QStringLiteral("7"));
    EXPECT_EQ(t.TextMatrix(1, 15), QStringLiteral("3"));
    EXPECT_EQ(t.TextMatrix(1, 16), QStringLiteral("12"));
    EXPECT_EQ(t.TextMatrix(1, 19), QStringLiteral("E1  "));

    // The purchase side writes columns 0 to 4, 6 and 11 only.
    CpteGuardado cc;
    cc.prefijo = QStringLiteral("C_");
    cc.tc = QStringLiteral("FCC");
    cc.tareas = {tarea};
    escribir(cc);
    VoucherWindow wc(GridKind::Memory);
    layOut(wc, QStringLiteral("FCC"));
    // No conversion is asked and the purchase header has no rate, so column 3 shows the stored
    // 150,00.
    ClsCmnCptes().AsignarDatosComprobante(cc.tc, cc.id, QStringLiteral("0"), wc.grids[0], wc.grids[1], wc.grids[2],
                                          false, nullptr, true, cc.cuenta);
    // Lists every column that got any text on the first task row, to prove no column outside the
    // purchase set was written.
    QList<int> escritas;
    for (int col = 0; col < wc.tareas().Cols(); ++col)
        if (!wc.tareas().TextMatrix(1, col).isEmpty())
            escritas << col;
    EXPECT_EQ(escritas, (QList<int>{0, 1, 2, 3, 4, 6, 11}));
    EXPECT_EQ(wc.tareas().TextMatrix(1, 3), QStringLiteral("150,00"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoaderTest, IgnoreGoesOnWithTheNextColumnAbortKeepsTheRows)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    // Task lines of a table without the Descripcion column: reading it fails.
    CpteGuardado c;
    c.tareas = {{{QStringLiteral("IDTAREA"), QStringLiteral("'T1'")}, {QStringLiteral("Horas"), QStringLiteral("90")}},
                {{QStringLiteral("IDTAREA"), QStringLiteral("'T2'")}, {QStringLiteral("Horas"), QStringLiteral("30")}}};
    c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1"))};
    escribir(c);
    // Dropped after escribir, so the rows exist but every read of that column fails during the
    // load.
    sql(QStringLiteral("ALTER TABLE V_MV_CPTETAREAS DROP COLUMN Descripcion"));

    // One Ignore per task row; each failure shows a box and waits for an answer, so there are two
    // boxes.
    scripted.pushMsgBoxAnswer(vb::AnswerIgnore);
    scripted.pushMsgBoxAnswer(vb::AnswerIgnore);
    VoucherWindow w(GridKind::Memory);
    layOut(w, QStringLiteral("FC"));
    ClsCmnCptes cpte;
    ado::RecordsetPtr cab = ado::Recordset::create();
    cpte.AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2], false, &cab);
    ASSERT_EQ(boxes().size(), 2);
    // The box title names the routine where the error happened.
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("AsignarDatosPresupuesto")));
    EXPECT_EQ(w.tareas().TextMatrix(1, 0), QStringLiteral("T1"));
    EXPECT_EQ(w.tareas().TextMatrix(1, 2), QStringLiteral("01:30"));   // the column after the failing one
    EXPECT_EQ(w.tareas().TextMatrix(2, 2), QStringLiteral("00:30"));
    // Ignoring the task errors does not stop the load: the article lines still load and the header
    // comes back with its TC.
    EXPECT_EQ(w.articulos().TextMatrix(1, 0), QStringLiteral("A1"));
    EXPECT_EQ(cab->fields().Item(QStringLiteral("TC")).Value().toString(), QStringLiteral("FC"));

    // Abort: the rows written so far stay, nothing more is loaded, no header is handed back.
    scripted.clearRecords();
    // A single answer: the first failure, on task T1, ends the load.
    scripted.pushMsgBoxAnswer(vb::AnswerAbort);
    VoucherWindow w2(GridKind::Memory);
    layOut(w2, QStringLiteral("FC"));
    ado::RecordsetPtr cab2 = ado::Recordset::create();
    // The same loader object as before, given a new window and a new header recordset.
    cpte.AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w2.grids[0], w2.grids[1], w2.grids[2], false, &cab2);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(w2.tareas().TextMatrix(1, 0), QStringLiteral("T1"));
    // T1's id was written before the failing column, but its hours come after it and stay empty.
    EXPECT_EQ(w2.tareas().TextMatrix(1, 2), QString());
    // Two rows: header and T1 only. An aborted load adds no trailing row, loads no second task and
    // no articles.
    EXPECT_EQ(w2.tareas().Rows(), 2);
    EXPECT_EQ(w2.articulos().TextMatrix(1, 0), QString());
    // Still closed: an aborted load hands back no header.
    EXPECT_EQ(cab2->State(), ado::adStateClosed);
}

TEST_F(LoaderTest, OtherConceptLinesAndTheirAccounts)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    // 4101 has the optional code FLT, 4102 has none, and 41 is a title account (Titulo 1) that
    // must not be chosen.
    sql(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Nombre, Titulo) VALUES "
                       "('4101', 'FLT', 'Fletes', 0), ('4102', NULL, 'Cargos', 0), ('41', NULL, 'Ventas', 1)"));
    struct Case {
        QString texto, cuenta;   // cuenta: column 3 afterwards
    };
    // The first word of the concept text is looked up as an account, by main code or,
    // case-insensitively, by optional code; column 3 then gets the main code. A title account, a
    // text of one word or an unknown word leaves it empty.
    const std::vector<Case> cases = {
        {QStringLiteral("4101 Flete a cargo"), QStringLiteral("4101")},
        // Leading blanks are trimmed before the first word is taken.
        {QStringLiteral("   4102 Cargos de envio"), QStringLiteral("4102")},
        // The account's optional code names its main code.
        {QStringLiteral("flt Flete de vuelta"), QStringLiteral("4101")},
        {QStringLiteral("41 Ventas en general"), QString()},   // a title account
        {QStringLiteral("4101"), QString()},                   // a single word
        {QStringLiteral("Descuento especial"), QString()},     // no account
        {QStringLiteral("41' OR '1'='1 x"), QString()},        // a quote in the word is only a text
    };
    CpteGuardado c;
    for (const Case &k : cases)
        c.conceptos << concepto(k.texto);
    escribir(c);
    // An observation of another type is not a concept.
    sql(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, ID, TIPO_OBS, Observacion) "
                       "VALUES ('FC', '000100000001A', 0, 99, 'OB', 'nota')"));
    VoucherWindow w(GridKind::Memory);
    layOut(w, QStringLiteral("FC"));
    ClsCmnCptes().AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);
    ui::GridControl &o = w.otros();
    // Header, one row per concept, and the trailing empty row.
    ASSERT_EQ(o.Rows(), 1 + int(cases.size()) + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].texto.toStdString());
        const int r = int(i) + 1;
        // The grid shows the text trimmed, like the word used for the account lookup.
        EXPECT_EQ(o.TextMatrix(r, 0), cases[i].texto.trimmed());
        EXPECT_EQ(o.TextMatrix(r, 1), QStringLiteral("100,00"));
        EXPECT_EQ(o.TextMatrix(r, 2), QStringLiteral("121,00"));
        EXPECT_EQ(o.TextMatrix(r, 3), cases[i].cuenta);
    }
    // Every column of the trailing row must be empty, not only the first.
    for (int col = 0; col < o.Cols(); ++col)
        EXPECT_EQ(o.TextMatrix(o.Rows() - 1, col), QString()) << col;
    // The trailing row comes only after lines: none leaves the grid as it was.
    CpteGuardado sin;
    sin.id = QStringLiteral("000100000002A");
    escribir(sin);
    // Loaded into the same grid: with no concept lines, no trailing row is added.
    ClsCmnCptes().AsignarDatosComprobante(sin.tc, sin.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2]);
    EXPECT_EQ(o.Rows(), 1 + int(cases.size()) + 1);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoaderTest, OtherConceptsConvertedAndLeftOut)
{
    for (const char *tc : {"FC", "RM"})
        voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
    // The delivery-only program's name, compared case-insensitively with the running program's
    // name: "soloentrega" and "SOLOENTREGA" both match it.
    voucher::voucherSettings().programaVentasSoloEntrega = QStringLiteral("SoloEntrega");
    // A NroViaje value marks the Hacienda line as the cattle-lot line.
    const Campos tropa = {{QStringLiteral("NroViaje"), QStringLiteral("' tropa '")}};
    struct Case {
        const char *nombre;
        QString tc, programa;
        bool convertir;
        QStringList importes;   // column 2 of rows 1 and 2
    };
    // Only a delivery note (RM) in the delivery-only program leaves the cattle-lot line out; an
    // invoice there, or a delivery note under another program, keeps it. With conversion the rate
    // of 2 doubles 10 into 20,00 and 2.5 into 5,00.
    const std::vector<Case> cases = {
        {"rate 2", QStringLiteral("FC"), QStringLiteral("ORBELIAOC"), true,
         {QStringLiteral("20,00"), QStringLiteral("5,00")}},
        {"as stored", QStringLiteral("FC"), QStringLiteral("ORBELIAOC"), false,
         {QStringLiteral("10,00"), QStringLiteral("2,50")}},
        {"the cattle-lot line of a delivery note in the delivery-only program", QStringLiteral("RM"),
         QStringLiteral("soloentrega"), false, {QString(), QStringLiteral("2,50")}},
        {"a delivery note elsewhere", QStringLiteral("RM"), QStringLiteral("ORBELIAOC"), false,
         {QStringLiteral("10,00"), QStringLiteral("2,50")}},
        {"an invoice in the delivery-only program", QStringLiteral("FC"), QStringLiteral("SOLOENTREGA"), false,
         {QStringLiteral("10,00"), QStringLiteral("2,50")}},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        // Sets the running program's name that the delivery-only check compares against.
        dorvzel2::setProgramFileName(k.programa);
        CpteGuardado c;
        c.tc = k.tc;
        // n is padded to eight digits between branch 0001 and the letter: for n = 1 the id is
        // 000100000001A.
        c.id = QStringLiteral("0001%1A").arg(++n, 8, 10, QLatin1Char('0'));
        c.cabecera = {{QStringLiteral("Cotizacion"), QStringLiteral("2")}};
        // The third argument fills column 1: NULL shows as 0,00, and 2 shows as 2,00, or 4,00 when
        // converted.
        c.conceptos = {concepto(QStringLiteral("Hacienda"), QStringLiteral("10"), QStringLiteral("NULL"), tropa),
                       concepto(QStringLiteral("Flete"), QStringLiteral("2.5"), QStringLiteral("2"))};
        escribir(c);
        VoucherWindow w(GridKind::Memory);
        layOut(w, k.tc);
        ClsCmnCptes().AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w.grids[0], w.grids[1], w.grids[2],
                                              false, nullptr, false, {}, nullptr, k.convertir);
        ui::GridControl &o = w.otros();
        // Two lines into the one empty row: rows 1 and 2, and row 3 added.
        EXPECT_EQ(o.Rows(), 4);
        EXPECT_EQ((QStringList{o.TextMatrix(1, 2), o.TextMatrix(2, 2)}), k.importes);
        // A left-out cattle-lot line still leaves row 1 empty, and Flete stays in row 2.
        EXPECT_EQ(o.TextMatrix(1, 0), k.importes[0].isEmpty() ? QString() : QStringLiteral("Hacienda"));
        EXPECT_EQ(o.TextMatrix(1, 1), k.importes[0].isEmpty() ? QString() : QStringLiteral("0,00"));
        EXPECT_EQ(o.TextMatrix(2, 1), k.convertir ? QStringLiteral("4,00") : QStringLiteral("2,00"));
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// Orders taken by the mobile sales application (branch 9999) are corrected in the
// database before they load.
class MobileAppOrder : public LoaderTest {
protected:
    // Every test here needs NP and FC as sales types, a customer VAT condition, final prices,
    // invoicing of prepared orders and stock discharge. A1 and A2 carry the internal taxes 1.5 and
    // 2 that the corrections copy onto the lines.
    void SetUp() override
    {
        LoaderTest::SetUp();
        for (const char *tc : {"NP", "FC"})
            voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
        setting(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        setting(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        setting(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
        setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
        articulo(QStringLiteral("A1"), {{QStringLiteral("Impuestos"), QStringLiteral("1.5")}});
        articulo(QStringLiteral("A2"), {{QStringLiteral("Impuestos"), QStringLiteral("2")}});
    }

    // Records that the order prepared this quantity of the article; the corrections lower the
    // quantity to invoice to it.
    void preparado(const QString &id, const QString &articulo, const QString &cantidad)
    {
        insertar(QStringLiteral("MV_PREPARACION_DETALLES"), {{QStringLiteral("tc"), QStringLiteral("'NP'")},
                                                             {QStringLiteral("idcomprobante"), lit(id)},
                                                             {QStringLiteral("idarticulo"), lit(articulo)},
                                                             {QStringLiteral("Cantidadpreparada"), cantidad}});
    }

    // A line of 3 at 100 with and without VAT, 10 to invoice, no internal taxes.
    static Campos linea(const QString &codigo, const Campos &mas = {})
    {
        // Defaults of one line: 3 units at 100 with and without VAT, total 300, not exempt, no
        // internal taxes, 10 to invoice.
        Campos campos = {{QStringLiteral("AlicIVA"), QStringLiteral("21")},
                         {QStringLiteral("Importe"), QStringLiteral("100")},
                         {QStringLiteral("Importe_S_IVA"), QStringLiteral("100")},
                         {QStringLiteral("Total"), QStringLiteral("300")},
                         {QStringLiteral("Exento"), QStringLiteral("0")},
                         {QStringLiteral("Impuestos"), QStringLiteral("0")},
                         {QStringLiteral("CANTIDADAFACTURAR"), QStringLiteral("10")}};
        // Only columns already in the defaults are overridden; an override for any other column is
        // dropped.
        for (const auto &[columna, valor] : mas)
            for (auto &c : campos)
                if (c.first == columna)
                    c.second = valor;
        return art(codigo, QStringLiteral("3"), campos);
    }

    // The stored lines: IMPORTE|TOTAL|CANTIDADAFACTURAR|Impuestos, by ID.
    QStringList guardadas(const CpteGuardado &c)
    {
        // Read straight from the file, so the values are those stored after the corrections, not
        // those shown in the grid.
        return testsupport::rowsOf(folder.file(QStringLiteral("demo.db")),
                                   QStringLiteral("SELECT Importe, Total, CANTIDADAFACTURAR, Impuestos FROM ") + c.prefijo
                                       + QStringLiteral("MV_CPTEINSUMOS WHERE IDCOMPROBANTE = ") + lit(c.id)
                                       + QStringLiteral(" AND CUENTA = ") + lit(c.cuenta) + QStringLiteral(" ORDER BY ID"));
    }

    // Counts traced statements that contain "update " anywhere, whatever the case, so every
    // correction statement counts.
    int updates() const { return trace.filter(QStringLiteral("update "), Qt::CaseInsensitive).size(); }
};

TEST_F(MobileAppOrder, LinesAreCorrectedOnceBeforeTheyLoad)
{
    CpteGuardado c;
    c.tc = QStringLiteral("NP");
    c.id = QStringLiteral("999900000001A");
    c.cabecera = {{QStringLiteral("CondicionIva"), QStringLiteral("'1'")}, {QStringLiteral("IdReparto"), QStringLiteral("0")}};
    struct Case {
        const char *nombre;
        Campos linea;
        QString despues;   // IMPORTE|TOTAL|CANTIDADAFACTURAR|Impuestos after the load
    };
    // A1: 100 at 21% becomes 121, total 363 = 121 × 3, 10 to invoice drops to the prepared 6, and
    // the tax 0 becomes A1's 1.5. A2: a price already at 121 keeps total 300, 12 prepared is more
    // than 10 so 10 stays, and a Null tax stays Null. A3 has no preparation and no article, so
    // nothing changes.
    const std::vector<Case> cases = {
        {"grossed up, lowered to the prepared 6, the article's taxes", linea(QStringLiteral("A1")),
         QStringLiteral("121|363|6|1,5")},
        {"VAT already in the price; 12 prepared keeps 10; a Null tax stays",
         linea(QStringLiteral("A2"), {{QStringLiteral("Importe"), QStringLiteral("121")},
                                      {QStringLiteral("Impuestos"), QStringLiteral("NULL")}}),
         QStringLiteral("121|300|10|<null>")},
        {"exempt when Null; no preparation; no article", linea(QStringLiteral("A3"), {{QStringLiteral("Exento"), QStringLiteral("NULL")}}),
         QStringLiteral("100|300|10|0")},
        {"an exempt line of the same article: the first preparation row",
         linea(QStringLiteral("A1"), {{QStringLiteral("Exento"), QStringLiteral("1")},
                                      {QStringLiteral("CANTIDADAFACTURAR"), QStringLiteral("8")}}),
         QStringLiteral("100|300|6|1,5")},
    };
    for (const Case &k : cases)
        c.lineas << k.linea;
    escribir(c);
    // Two preparation rows of A1; both A1 lines are lowered to the first one's 6, not to 1 or 7.
    preparado(c.id, QStringLiteral("A1"), QStringLiteral("6"));
    preparado(c.id, QStringLiteral("A1"), QStringLiteral("1"));
    preparado(c.id, QStringLiteral("A2"), QStringLiteral("12"));
    // Another order whose lines have the same ids.
    CpteGuardado otro = c;
    otro.id = QStringLiteral("999900000002A");
    escribir(otro);
    const QStringList antes = guardadas(otro);

    cargar(c);
    const QStringList despues = guardadas(c);
    ASSERT_EQ(despues.size(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(despues[int(i)], cases[i].despues) << cases[i].nombre;
    EXPECT_EQ(guardadas(otro), antes);
    // The first load must have written at least one correction.
    EXPECT_GT(updates(), 0);

    // A second load finds nothing more to change.
    trace.clear();
    cargar(c);
    EXPECT_EQ(guardadas(c), despues);
    EXPECT_EQ(updates(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MobileAppOrder, OnlyMobileOrdersAreCorrected)
{
    struct Case {
        const char *nombre;
        QString tc, id, condicionIva;
        bool preciosFinales, esModificacion;
        QString despues;
    };
    // Neither a branch-0001 order nor a branch-9999 invoice is touched. A type in lowercase ("np")
    // still counts as an order. A customer of letter B, or prices that are not final, skip the VAT
    // gross-up but still lower the quantity and copy the tax. A modification keeps the quantity
    // but applies the rest.
    const std::vector<Case> cases = {
        {"an order of branch 0001", QStringLiteral("NP"), QStringLiteral("000100000001A"), QStringLiteral("1"), true,
         false, QStringLiteral("100|300|10|0")},
        {"an invoice of branch 9999", QStringLiteral("FC"), QStringLiteral("999900000001A"), QStringLiteral("1"), true,
         false, QStringLiteral("100|300|10|0")},
        {"a customer of letter B", QStringLiteral("np"), QStringLiteral("999900000002A"), QStringLiteral("4"), true,
         false, QStringLiteral("100|300|6|1,5")},
        {"prices not final", QStringLiteral("NP"), QStringLiteral("999900000003A"), QStringLiteral("1"), false, false,
         QStringLiteral("100|300|6|1,5")},
        {"the order modified: quantities stay", QStringLiteral("NP"), QStringLiteral("999900000004A"),
         QStringLiteral("1"), true, true, QStringLiteral("121|363|10|1,5")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        // Removing the setting, rather than setting it to another value, is what makes the prices
        // not final.
        setting(QStringLiteral("PreciosFinales"), k.preciosFinales ? std::optional(QStringLiteral("SI")) : std::nullopt);
        CpteGuardado c;
        c.tc = k.tc;
        c.id = k.id;
        c.cabecera = {{QStringLiteral("CondicionIva"), lit(k.condicionIva)}, {QStringLiteral("IdReparto"), QStringLiteral("0")}};
        c.lineas = {linea(QStringLiteral("A1"))};
        escribir(c);
        preparado(c.id, QStringLiteral("A1"), QStringLiteral("6"));
        trace.clear();
        // The last argument loads the order as a modification of it.
        cargar(c, {}, false, k.esModificacion);
        EXPECT_EQ(guardadas(c), QStringList{k.despues});
        // The untouched cases must also have issued no update at all, not merely ended with the
        // same values.
        if (k.despues == QStringLiteral("100|300|10|0")) {
            EXPECT_EQ(updates(), 0);   // the statement trace: nothing was written
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// A mobile order kept on the purchase side is corrected there, not in the sales
// table, whose lines have the same ids.
TEST_F(MobileAppOrder, PurchaseSideLinesAreCorrectedInTheirOwnTable)
{
    CpteGuardado ventas;
    ventas.tc = QStringLiteral("NP");
    ventas.id = QStringLiteral("999900000001A");
    ventas.cabecera = {{QStringLiteral("CondicionIva"), QStringLiteral("'1'")}};
    ventas.lineas = {linea(QStringLiteral("A1"))};
    escribir(ventas);
    // A copy on the purchase side with the C_ prefix and a supplier account; both copies share id
    // and line ids.
    CpteGuardado compras = ventas;
    compras.prefijo = QStringLiteral("C_");
    compras.cuenta = QStringLiteral("P001");
    escribir(compras);

    cargar(compras);
    // No preparation rows exist here, so 10 stays, while the price, total and tax are corrected.
    EXPECT_EQ(guardadas(compras), QStringList{QStringLiteral("121|363|10|1,5")});
    EXPECT_EQ(guardadas(ventas), QStringList{QStringLiteral("100|300|10|0")});
    // Every update the load issued names the purchase table.
    for (const QString &s : trace.filter(QStringLiteral("update "), Qt::CaseInsensitive))
        EXPECT_TRUE(s.contains(QStringLiteral("C_mv_cpteinsumos"), Qt::CaseInsensitive)) << s.toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

// A correction the database refuses is shown with the database's message, and
// the pass goes on with the next correction.
TEST_F(MobileAppOrder, ARefusedCorrectionIsShownAndThePassGoesOn)
{
    CpteGuardado c;
    c.tc = QStringLiteral("NP");
    c.id = QStringLiteral("999900000001A");
    c.cabecera = {{QStringLiteral("CondicionIva"), QStringLiteral("'1'")}};
    c.lineas = {linea(QStringLiteral("A1"))};
    escribir(c);
    preparado(c.id, QStringLiteral("A1"), QStringLiteral("6"));
    // The server's refusal, written as a trigger of the file.
    QString error;
    // The trigger is written through a separate connection to the same file, so the loader's
    // update meets it as a database error.
    sqlite3 *raw = demodb::openDatabase(folder.file(QStringLiteral("demo.db")), &error, false);
    ASSERT_TRUE(raw) << error.toStdString();
    // Any update that sets Importe on the sales lines is aborted with this message.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER no_precios BEFORE UPDATE OF Importe ON V_MV_CPTEINSUMOS "
                           "BEGIN SELECT RAISE(ABORT, 'precios bloqueados'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    cargar(c);
    // Importe and Total stay at 100 and 300, yet the quantity 6 and the tax 1.5 are written: the
    // refused correction did not stop the rest.
    EXPECT_EQ(guardadas(c), QStringList{QStringLiteral("100|300|6|1,5")});
    ASSERT_EQ(boxes().size(), 1);
    // The single box must carry the trigger's own text.
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("precios bloqueados"))) << boxes()[0].text.toStdString();
}

// Each source of a load is opened once: an order loaded into an invoice reads
// only its lines to invoice, and a mobile order's header serves its corrections
// and its load alike.
TEST_F(MobileAppOrder, EachSourceIsOpenedOnce)
{
    // Keeps only the traced reads of one V_ table. The space after the name keeps MV_CPTE from
    // also matching MV_CPTEINSUMOS.
    const auto selects = [this](const QString &tabla) {
        QStringList out;
        for (const QString &s : trace)
            if (s.startsWith(QStringLiteral("SELECT * FROM V_") + tabla + QStringLiteral(" "), Qt::CaseInsensitive))
                out << s;
        return out;
    };
    struct Case {
        const char *nombre;
        QString id;
        int lecturasLineas;   // the correction pass reads the lines too
    };
    const std::vector<Case> cases = {
        {"an order of branch 0001", QStringLiteral("000100000001A"), 1},
        {"a mobile order", QStringLiteral("999900000001A"), 2},
    };
    // Each case loads an order of two lines into an FC layout with a fresh trace.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        CpteGuardado c;
        c.tc = QStringLiteral("NP");
        c.id = k.id;
        c.cabecera = {{QStringLiteral("CondicionIva"), QStringLiteral("'1'")}, {QStringLiteral("IdReparto"), QStringLiteral("0")}};
        c.lineas = {linea(QStringLiteral("A1")), linea(QStringLiteral("A2"))};
        escribir(c);
        trace.clear();
        ui::GridControl &g = cargar(c, QStringLiteral("FC"));
        // The header is read once in both cases, including the mobile order whose corrections also
        // need it.
        EXPECT_EQ(selects(QStringLiteral("MV_CPTE")).size(), 1);
        const QStringList lineas = selects(QStringLiteral("MV_CPTEINSUMOS"));
        ASSERT_EQ(lineas.size(), k.lecturasLineas);
        // The last read of the lines is the one restricted to quantities still to invoice.
        EXPECT_TRUE(lineas.last().contains(QStringLiteral("CANTIDADAFACTURAR  > 0"))) << lineas.last().toStdString();
        EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QString()}));
    }
}


// Lines whose header was deleted: the user is told the voucher no longer exists,
// and nothing is loaded.
TEST_F(LoaderTest, LinesWithoutTheirHeaderAreNotLoaded)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    CpteGuardado c;
    c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1")), art(QStringLiteral("A2"), QStringLiteral("2"))};
    escribir(c);
    // Every header row is removed while the lines stay, so the voucher's lines have no header.
    sql(QStringLiteral("DELETE FROM V_MV_CPTE"));
    scripted.clearRecords();
    ui::GridControl &g = cargar(c);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].text, QStringLiteral("El comprobante FC 000100000001A ya no existe."));
    EXPECT_EQ(b[0].title, QStringLiteral("Aviso al operador"));
    // Header row and the one empty row only: no line was loaded.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
}

// A delivery note loaded into an invoice that takes fewer lines per sheet is cut
// there, and the user is told how many lines were left out.
TEST_F(LoaderTest, ADeliveryNoteCutAtTheSheetLimitSaysHowManyLinesWereLeftOut)
{
    voucherType(QStringLiteral("FC"), QStringLiteral("Ventas"));
    voucherType(QStringLiteral("RM"), QStringLiteral("Ventas"));
    // Partial delivery of notes is turned off for the notes loaded below.
    setting(QStringLiteral("EntregaParcialRemito"), QStringLiteral("NO"));
    // An empty letter here, so the limit of 12 applies to the FC loaded without a letter.
    printedForm(1, QStringLiteral("FC"), QString(), QStringLiteral("12"));
    struct Case {
        int lineas;
        QString mensaje;   // empty: none
    };
    // 15 lines leave 3 out and the text is plural; 13 leave 1 out and the text is singular
    // ("linea", "se cargo"); exactly 12 need no message.
    const Case cases[] = {
        {15, QStringLiteral("Recuerde que el sistema tiene configurado 12 lineas por hoja: 3 lineas del comprobante no "
                            "se cargaron")},
        {13, QStringLiteral("Recuerde que el sistema tiene configurado 12 lineas por hoja: 1 linea del comprobante no "
                            "se cargo")},
        {12, QString()},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lineas);
        CpteGuardado c;
        c.tc = QStringLiteral("RM");
        c.id = QStringLiteral("00010000000%1R").arg(++n);
        c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
        for (int i = 1; i <= k.lineas; ++i)
            c.lineas << art(QStringLiteral("A%1").arg(i), QStringLiteral("1"));
        escribir(c);
        scripted.clearRecords();
        ui::GridControl &g = cargar(c, QStringLiteral("FC"));
        // In every case row 12 holds A12, the last line within the limit.
        EXPECT_EQ(g.TextMatrix(12, 0), QStringLiteral("A12"));
        const auto b = boxes();
        if (k.mensaje.isEmpty()) {
            EXPECT_TRUE(b.isEmpty());
            continue;
        }
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(b[0].text, k.mensaje);
        EXPECT_EQ(b[0].title, QStringLiteral("Aviso al operador"));
        // The notice is an information box, unlike the refusals, whose style is not checked.
        EXPECT_EQ(b[0].style, int(ui::vbInformation));
    }
}
