// The columns of a loaded article line: quantities, VAT and prices, lots, and
// the merge of timber lines of one board.
#include "cargar_fixture.h"
#include "lookup/lookup_hooks.h"
#include "state/session_state.h"
#include "voucher/actualiza_stock.h"

using voucher::ClsCmnCptes;

namespace {
// The id the view rows are keyed to; a CpteGuardado written without its own id is stored under it
// too, as column 72 in Quantities and the lot row in PurchaseTotalsAndLots show.
const QString kId = QStringLiteral("000100000001A");
}

// Loads stored vouchers into a grid through the LoaderTest helpers and checks the columns each
// line fills.
class LoadedLines : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The sales voucher types the cases load from and into.
        for (const char *tc : {"FC", "NP", "RM", "NC", "FP", "NCFP", "PR"})
            voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
        // The purchase types; a purchase voucher is written with the C_ prefix in the cases that
        // load one.
        for (const char *tc : {"FCC", "RMC"})
            voucherType(QString::fromLatin1(tc), QStringLiteral("Compras"));
    }

    // A line of one board of timber (thickness 2, width 4, 10 per strip) in strips
    // of length `largo`; `mas` adds columns.
    static Campos tablon(const QString &codigo, const QString &cantidad, const QString &largo, const Campos &mas)
    {
        return Campos{{QStringLiteral("IDARTICULO"), lit(codigo)},
                      {QStringLiteral("IdUnidad"), QStringLiteral("'TI'")},
                      {QStringLiteral("IdUnidadBase"), QStringLiteral("'TI'")},
                      {QStringLiteral("Cantidad"), cantidad},
                      {QStringLiteral("Equiv_UDBase"), largo},
                      {QStringLiteral("Espesor"), QStringLiteral("2")},
                      {QStringLiteral("Ancho"), QStringLiteral("4")},
                      {QStringLiteral("Importe_Ud"), QStringLiteral("10")},
                      {QStringLiteral("Importe"), QStringLiteral("30")}}
               + mas;
    }

    // Inserts one row of tabla as (type, kId, article, quantity); the quantity goes in as SQL
    // text, so "0.1" or "-5" reach the engine as written.
    void vista(const char *tabla, const QString &tc, const QString &articulo, const QString &cantidad)
    {
        sql(QStringLiteral("INSERT INTO %1 VALUES (").arg(QString::fromLatin1(tabla)) + lit(tc) + QStringLiteral(", ")
            + lit(kId) + QStringLiteral(", ") + lit(articulo) + QStringLiteral(", ") + cantidad + QStringLiteral(")"));
    }
};

TEST_F(LoadedLines, PendingDeliveryQuantity)
{
    struct Case {
        QString pedido, entregado;   // empty: no row
        QString tc, id, articulo;
        double pendiente, aplicado;
    };
    const QString np = QStringLiteral("NP");
    // Pending is ordered − delivered, floored at 0: 10 − 4 = 6, 10 − 12 gives 0 with 12 applied,
    // no order row gives 0, and no delivery row applies 0. An id with a trailing blank and a
    // padded article still match, but a leading blank on the type matches nothing.
    const std::vector<Case> cases = {
        {QStringLiteral("10"), QStringLiteral("4"), np, kId, QStringLiteral("A1"), 6, 4},
        {QStringLiteral("10"), QStringLiteral("12"), np, kId, QStringLiteral("A1"), 0, 12},
        {QString(), QStringLiteral("3"), np, kId, QStringLiteral("A1"), 0, 3},
        {QStringLiteral("10"), QString(), np, kId, QStringLiteral("A1"), 10, 0},
        {QStringLiteral("-5"), QString(), np, kId, QStringLiteral("A1"), 0, 0},
        {QStringLiteral("10"), QStringLiteral("4"), np, kId + QStringLiteral(" "), QStringLiteral(" A1 "), 6, 4},
        // The type is compared as given (the database ignores trailing blanks only).
        {QStringLiteral("10"), QStringLiteral("4"), QStringLiteral(" NP"), kId, QStringLiteral("A1"), 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pedido.toStdString() + "/" + k.entregado.toStdString() + " " + k.tc.toStdString());
        // Both views are emptied so each case sees only its own rows.
        sql(QStringLiteral("DELETE FROM VT_V_MV_CPTEINSUMOS_CONS2"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_Stock_Cons"));
        if (!k.pedido.isEmpty())
            vista("VT_V_MV_CPTEINSUMOS_CONS2", np, QStringLiteral("A1"), k.pedido);
        if (!k.entregado.isEmpty())
            vista("VT_V_MV_Stock_Cons", np, QStringLiteral("A1"), k.entregado);
        // −1 shows the applied quantity is written in every case, 0 included.
        double aplicado = -1;
        EXPECT_EQ(ClsCmnCptes().CantRepartoPend(k.tc, k.id, k.articulo, &aplicado), k.pendiente);
        EXPECT_EQ(aplicado, k.aplicado);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadedLines, Quantities)
{
    struct Case {
        const char *nombre;
        QString tc, destino, reparto;
        Campos linea;
        QString pedido, entregado, aplicado;   // the views' rows; empty: none
        bool descargaStock = false;
        bool programaEntregas = false;
        QString col8, col26;
    };
    // 7 prepared and 6 to invoice on a line of 10: the invoice takes the 6, and the delivery
    // program takes the pending 10 − 7 = 3.
    const Campos prep = {{QStringLiteral("Cantidadpreparada"), QStringLiteral("7")},
                         {QStringLiteral("CANTIDADAFACTURAR"), QStringLiteral("6")}};
    // An RM into an NC with 4 applied shows −6 in column 8 and 14 in column 26 of its 10; with
    // nothing applied it shows −10 and 10. An FC into an NC keeps its 10 in both.
    const std::vector<Case> cases = {
        {"order delivered in part", QStringLiteral("NP"), QStringLiteral("FC"), QStringLiteral("-1"), {},
         QStringLiteral("10"), QStringLiteral("4"), {}, false, false, QStringLiteral("6"), QStringLiteral("6")},
        {"the same in the delivery program", QStringLiteral("NP"), QString(), QStringLiteral("-1"), {},
         QStringLiteral("10"), QStringLiteral("4"), {}, false, true, QStringLiteral("6"), QStringLiteral("6")},
        {"prepared, part to invoice", QStringLiteral("NP"), QString(), QStringLiteral("0"), prep, {}, {}, {}, true,
         false, QStringLiteral("6"), QStringLiteral("6")},
        {"prepared, the pending part in the delivery program", QStringLiteral("NP"), QString(), QStringLiteral("0"),
         prep, {}, {}, {}, true, true, QStringLiteral("3"), QStringLiteral("3")},
        {"delivery note into a credit note", QStringLiteral("RM"), QStringLiteral("NC"), QStringLiteral("0"), {}, {},
         {}, QStringLiteral("4"), false, false, QStringLiteral("-6"), QStringLiteral("14")},
        // Nothing applied yet: the query has no row, which reads as 0.
        {"delivery note with nothing applied", QStringLiteral("RM"), QStringLiteral("NC"), QStringLiteral("0"), {},
         {}, {}, {}, false, false, QStringLiteral("-10"), QStringLiteral("10")},
        {"invoice", QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("0"), {}, {}, {}, {}, false, false,
         QStringLiteral("10"), QStringLiteral("10")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        sql(QStringLiteral("DELETE FROM V_MV_CPTE"));
        sql(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_CPTEINSUMOS_CONS2"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_Stock_Cons"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_INSUMOS_APLICACION"));
        setting(QStringLiteral("DescargaStockRemitos"), k.descargaStock ? std::optional(QStringLiteral("SI")) : std::nullopt);
        // The delivery program is set in upper case and the program file in lower case, and the
        // prepared cases still differ (6 against 3), so the two names are compared without case.
        voucher::voucherSettings().programaEntregas = k.programaEntregas ? QStringLiteral("ENTREGAS") : QString();
        dorvzel2::setProgramFileName(k.programaEntregas ? QStringLiteral("entregas") : QStringLiteral("ORBELIAOC"));
        if (!k.pedido.isEmpty())
            vista("VT_V_MV_CPTEINSUMOS_CONS2", k.tc, QStringLiteral("A1"), k.pedido);
        if (!k.entregado.isEmpty())
            vista("VT_V_MV_Stock_Cons", k.tc, QStringLiteral("A1"), k.entregado);
        if (!k.aplicado.isEmpty())
            vista("VT_V_MV_INSUMOS_APLICACION", k.tc, QStringLiteral("A1"), k.aplicado);
        CpteGuardado c;
        c.tc = k.tc;
        c.cabecera = {{QStringLiteral("IdReparto"), k.reparto}};
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("10"), k.linea)};
        escribir(c);
        // Columns 8 and 26 are the two quantities the cases check; column 72 holds the voucher's
        // id.
        ui::GridControl &g = cargar(c, k.destino);
        EXPECT_EQ(g.TextMatrix(1, 8), k.col8);
        EXPECT_EQ(g.TextMatrix(1, 26), k.col26);
        EXPECT_EQ(g.TextMatrix(1, 72), kId);
        // Any message box fails the case with its text; the records are cleared so the next case
        // starts without them.
        for (const auto &b : boxes())
            ADD_FAILURE() << b.text.toStdString();
        scripted.clearRecords();
    }
}

// A routed order of 1 delivered in ten parts of 0.1 has nothing pending, on
// the embedded engine and through ODBC alike: the delivered sum (0.1 added ten
// times, 0.9999999999999999) is the ordered unit as the posting compares
// units, so the invoice made of the order shows 0, never a residue.
TEST_F(LoadedLines, AnOrderDeliveredInPartsLeavesNoResidue)
{
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "odbc" : "embedded");
        // Each pass reopens the database on the engine under test before the tables are emptied.
        ASSERT_NO_FATAL_FAILURE(reabrir(odbc));
        sql(QStringLiteral("DELETE FROM V_MV_CPTE"));
        sql(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_CPTEINSUMOS_CONS2"));
        sql(QStringLiteral("DELETE FROM VT_V_MV_Stock_Cons"));
        vista("VT_V_MV_CPTEINSUMOS_CONS2", QStringLiteral("NP"), QStringLiteral("A1"), QStringLiteral("1"));
        // Ten deliveries of 0.1 against an order of 1.
        for (int i = 0; i < 10; ++i)
            vista("VT_V_MV_Stock_Cons", QStringLiteral("NP"), QStringLiteral("A1"), QStringLiteral("0.1"));
        double aplicado = -1;
        EXPECT_EQ(ClsCmnCptes().CantRepartoPend(QStringLiteral("NP"), kId, QStringLiteral("A1"), &aplicado), 0.0);
        // EXPECT_DOUBLE_EQ allows the rounding that ten additions of 0.1 leave.
        EXPECT_DOUBLE_EQ(aplicado, 1);
        CpteGuardado c;
        c.tc = QStringLiteral("NP");
        c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("-1")}};
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1"))};
        escribir(c);
        ui::GridControl &g = cargar(c, QStringLiteral("FC"));
        EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("0"));
        EXPECT_EQ(g.TextMatrix(1, 26), QStringLiteral("0"));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    }
}

TEST_F(LoadedLines, QuantityOfInvoicesAndKilograms)
{
    CpteGuardado c;
    // The −3 line loads with 0 in column 8 while the 10 line keeps its 10.
    c.lineas = {art(QStringLiteral("A1"), QStringLiteral("10")), art(QStringLiteral("A2"), QStringLiteral("-3"))};
    escribir(c);
    ui::GridControl &g = cargar(c, QString());
    EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("10"));
    EXPECT_EQ(g.TextMatrix(2, 8), QStringLiteral("0"));

    // An order line in boxes of an article kept in kilograms shows the kilograms.
    session::session().gUnidadMedidaKG = QStringLiteral("KG ");
    // The kilogram unit is set with a trailing blank and still matches the line's KG, which column
    // 5 shows trimmed.
    setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    CpteGuardado np;
    np.tc = QStringLiteral("NP");
    np.id = QStringLiteral("000100000009X");
    np.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    np.lineas = {Campos{{QStringLiteral("IDARTICULO"), QStringLiteral("'A1'")},
                        {QStringLiteral("IdUnidad"), QStringLiteral("'CJ'")},
                        {QStringLiteral("IdUnidadBase"), QStringLiteral("'KG'")},
                        {QStringLiteral("Cantidad"), QStringLiteral("2")},
                        {QStringLiteral("CantidadUD"), QStringLiteral("24")},
                        {QStringLiteral("CANT_KG"), QStringLiteral("12.5")}}};
    escribir(np);
    ui::GridControl &k = cargar(np, QStringLiteral("FC"));
    EXPECT_EQ(k.TextMatrix(1, 5), QStringLiteral("KG"));
    EXPECT_EQ(k.TextMatrix(1, 70), QStringLiteral("CJ"));
    // Columns 8 and 12 take the 12.5 kilograms of CANT_KG, written with the decimal comma, and
    // column 70 keeps the line's own unit CJ.
    EXPECT_EQ(k.TextMatrix(1, 8), QStringLiteral("12,5"));
    EXPECT_EQ(k.TextMatrix(1, 12), QStringLiteral("12,5"));
    // The kilogram rule keeps its equivalent quantity; the coefficient is the line's units.
    EXPECT_EQ(k.TextMatrix(1, 10), QStringLiteral("24"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadedLines, VatRateAndPrices)
{
    // The article's own rate is 10.5; most cases show a different rate the load takes instead.
    articulo(QStringLiteral("A1"), {{QStringLiteral("TasaIVA"), QStringLiteral("10.5")},
                                    {QStringLiteral("idTipo"), QStringLiteral("'T1'")},
                                    {QStringLiteral("UsaLote"), QStringLiteral("1")},
                                    {QStringLiteral("codigobarra"), QStringLiteral("' 779 '")}});
    insertar(QStringLiteral("V_TA_TipoArticulo"), {{QStringLiteral("IdTipo"), QStringLiteral("'T1'")},
                                                   {QStringLiteral("Tipo"), QStringLiteral("'T1'")},
                                                   {QStringLiteral("Descripcion"), QStringLiteral("'Bebidas'")}});
    // The list id is stored padded to four characters and the line's '2' still finds it.
    insertar(QStringLiteral("VT_MA_PRECIOS_ARTICULOS"), {{QStringLiteral("IDARTICULO"), QStringLiteral("'A1'")},
                                                         {QStringLiteral("IDLISTA"), QStringLiteral("'   2'")},
                                                         {QStringLiteral("CONIVA"), QStringLiteral("1")}});
    setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    struct Case {
        const char *nombre;
        QString tc, destino;
        Campos cabecera, linea;
        bool preciosFinales = false;
        bool pedidosAFacturas = false;
        QList<QPair<int, QString>> esperado;
    };
    const Campos iva0 = {{QStringLiteral("AlicIVA"), QStringLiteral("0")}};
    const Campos condicion1 = {{QStringLiteral("CondicionIva"), QStringLiteral("'1'")}};
    // 121 with VAT and 100 without: column 17 shows one or the other by the customer's condition
    // and PreciosFinales.
    const Campos precios = {{QStringLiteral("Importe"), QStringLiteral("121")},
                            {QStringLiteral("Importe_S_IVA"), QStringLiteral("100")}};
    // A zero or empty stored rate loads as the general 21, but an order loaded by the
    // orders-to-invoices program takes the article's 10,5 and an FP into an NCFP keeps 0. A
    // condition '1' customer sees the price without VAT, 100, unless PreciosFinales is on.
    const std::vector<Case> cases = {
        {"a zero rate takes the general one", QStringLiteral("FC"), QString(), {}, iva0, false, false,
         {{36, QStringLiteral("21")}, {62, QStringLiteral("Bebidas")}, {23, QStringLiteral("-1")},
          {22, QStringLiteral("0")}, {80, QStringLiteral("779")}, {33, QStringLiteral("*")}}},
        {"an empty rate too", QStringLiteral("FC"), QString(), {}, {}, false, false, {{36, QStringLiteral("21")}}},
        {"an order in the orders-to-invoices program", QStringLiteral("NP"), QStringLiteral("FC"), {}, iva0, false,
         true, {{36, QStringLiteral("10,5")}}},
        {"an FP into an NCFP keeps 0", QStringLiteral("FP"), QStringLiteral("NCFP"), {}, iva0, false, false,
         {{36, QStringLiteral("0")}}},
        {"a stored rate stays", QStringLiteral("FC"), QString(), {}, {{QStringLiteral("AlicIVA"), QStringLiteral("27")}},
         false, false, {{36, QStringLiteral("27")}}},
        {"VAT apart for a registered customer", QStringLiteral("FC"), QString(), condicion1, precios, false, false,
         {{17, QStringLiteral("100")}}},
        {"final prices keep it", QStringLiteral("FC"), QString(), condicion1, precios, true, false,
         {{17, QStringLiteral("121")}}},
        {"line total with taxes", QStringLiteral("FC"), QString(), {},
         {{QStringLiteral("Total"), QStringLiteral("100")}, {QStringLiteral("Impuestos"), QStringLiteral("1.5")},
          {QStringLiteral("iTc"), QStringLiteral("0.25")}, {QStringLiteral("Cantidad"), QStringLiteral("2")}},
         false, false, {{18, QStringLiteral("100")}, {21, QStringLiteral("103,5")}}},
        {"a price list with VAT", QStringLiteral("FC"), QString(), {}, {{QStringLiteral("idLista"), QStringLiteral("'2'")}},
         false, false, {{29, QStringLiteral("-1")}, {2, QStringLiteral("2")}}},
        // A final price over a quantity of 0 has no quotient: the unit price stays.
        {"final price of a line without quantity", QStringLiteral("FC"), QString(), {},
         {{QStringLiteral("idLista"), QStringLiteral("'2'")}, {QStringLiteral("Importe"), QStringLiteral("100")},
          {QStringLiteral("Importe_S_IVA"), QStringLiteral("100")}, {QStringLiteral("Total"), QStringLiteral("200")},
          {QStringLiteral("TotalFinal"), QStringLiteral("242")}, {QStringLiteral("Cantidad"), QStringLiteral("0")}},
         true, false, {{18, QStringLiteral("242")}, {17, QStringLiteral("100")}}},
        {"final price of a line", QStringLiteral("FC"), QString(), {},
         {{QStringLiteral("idLista"), QStringLiteral("'2'")}, {QStringLiteral("Importe"), QStringLiteral("100")},
          {QStringLiteral("Importe_S_IVA"), QStringLiteral("100")}, {QStringLiteral("Total"), QStringLiteral("200")},
          {QStringLiteral("TotalFinal"), QStringLiteral("242")}, {QStringLiteral("Cantidad"), QStringLiteral("2")}},
         true, false, {{18, QStringLiteral("242")}, {17, QStringLiteral("121,00")}}},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        // With PreciosFinales, column 18 is TotalFinal 242 and column 17 is 242 / 2 = 121,00 with
        // two decimals; over a quantity of 0 there is no division and the stored 100 stays.
        setting(QStringLiteral("PreciosFinales"), k.preciosFinales ? std::optional(QStringLiteral("SI")) : std::nullopt);
        // The program is set as PedFac and the file as PEDFAC: only their case differs, and the
        // orders case still takes the article's rate.
        voucher::voucherSettings().programaPedidosAFacturas = k.pedidosAFacturas ? QStringLiteral("PedFac") : QString();
        dorvzel2::setProgramFileName(k.pedidosAFacturas ? QStringLiteral("PEDFAC") : QStringLiteral("ORBELIAOC"));
        CpteGuardado c;
        c.tc = k.tc;
        // ++n padded to eight digits: the first case's id is 000100000001X.
        c.id = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        c.cabecera = Campos{{QStringLiteral("IdReparto"), QStringLiteral("0")}} + k.cabecera;
        // The case's columns are added to the article line; for the line total, column 21 is
        // 103,5, which is 100 + (1.5 + 0.25) × 2.
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1"), k.linea)};
        escribir(c);
        ui::GridControl &g = cargar(c, k.destino);
        for (const auto &[col, texto] : k.esperado)
            EXPECT_EQ(g.TextMatrix(1, col), texto) << "column " << col;
        for (const auto &b : boxes())
            ADD_FAILURE() << b.text.toStdString();
        scripted.clearRecords();
    }
}

TEST_F(LoadedLines, PurchaseTotalsAndLots)
{
    // P1 is perishable with a master cost of 8; P2 is not perishable.
    articulo(QStringLiteral("P1"), {{QStringLiteral("Perecedero"), QStringLiteral("1")},
                                    {QStringLiteral("Costo"), QStringLiteral("8")}});
    articulo(QStringLiteral("P2"), {{QStringLiteral("Perecedero"), QStringLiteral("0")}});
    CpteGuardado c;
    c.prefijo = QStringLiteral("C_");
    c.tc = QStringLiteral("FCC");
    c.cuenta = QStringLiteral("PROV1");
    // P1 has a stored total of 77.7 with taxes of 1.5 over 2 units; P2 carries packed lot and
    // serial lists and its origin and customs marks.
    c.lineas = {art(QStringLiteral("P1"), QStringLiteral("2"),
                    {{QStringLiteral("Total"), QStringLiteral("77.7")}, {QStringLiteral("Impuestos"), QStringLiteral("1.5")},
                     {QStringLiteral("Costo"), QStringLiteral("5")}}),
                art(QStringLiteral("P2"), QStringLiteral("1"),
                    {{QStringLiteral("Nro_Lote"), QStringLiteral("'|L1|L2|'")},
                     {QStringLiteral("Nro_Serie"), QStringLiteral("'|3|4|'")},
                     {QStringLiteral("ControladoPor"), QStringLiteral("'ADU'")},
                     {QStringLiteral("IdOrigen"), QStringLiteral("'ORI'")}})};
    escribir(c);
    // The stock movement whose lot the perishable line without a lot takes.
    insertar(QStringLiteral("V_MV_STOCK"), {{QStringLiteral("TC"), QStringLiteral("'FCC'")},
                                            {QStringLiteral("IDCOMPROBANTE"), lit(kId)},
                                            {QStringLiteral("idarticulo"), QStringLiteral("'P1'")},
                                            {QStringLiteral("NROLOTE"), QStringLiteral("'L-7'")}});
    // Cleared so the count of V_MV_STOCK statements below covers the load only.
    trace.clear();
    ui::GridControl &g = cargar(c, QString());
    // The stored total of a purchase invoice; internal taxes from the quantity.
    EXPECT_EQ(g.TextMatrix(1, 21), QStringLiteral("77,7"));
    // 3 = 1.5 × 2 and 74,7 = 77.7 − 3.
    EXPECT_EQ(g.TextMatrix(1, 117), QStringLiteral("3"));
    EXPECT_EQ(g.TextMatrix(1, 118), QStringLiteral("74,7"));
    // The article master's current cost.
    EXPECT_EQ(g.TextMatrix(1, 41), QStringLiteral("8"));
    // A perishable line without a lot takes the voucher's first movement's lot.
    EXPECT_EQ(g.TextMatrix(1, 24), QStringLiteral("L-7"));
    // Packed lists pass unchanged; origin and customs columns.
    EXPECT_EQ(g.TextMatrix(2, 24), QStringLiteral("|L1|L2|"));
    EXPECT_EQ(g.TextMatrix(2, 25), QStringLiteral("|3|4|"));
    EXPECT_EQ(g.TextMatrix(2, 40), QStringLiteral("ADU"));
    EXPECT_EQ(g.TextMatrix(2, 39), QStringLiteral("ORI"));
    // One statement on V_MV_STOCK: only P1, perishable and without a lot, looks its lot up.
    EXPECT_EQ(statementsOn(QStringLiteral("V_MV_STOCK")).size(), 1);
    EXPECT_TRUE(boxes().isEmpty());

    // An order carries no lots.
    setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    CpteGuardado np;
    np.tc = QStringLiteral("NP");
    np.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // The same packed lists, now on an order line.
    np.lineas = {c.lineas[1]};
    escribir(np);
    ui::GridControl &o = cargar(np, QStringLiteral("FC"));
    for (int col : {24, 25, 39, 40})
        EXPECT_EQ(o.TextMatrix(1, col), QString()) << col;
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadedLines, TimberLinesOfOneBoardMerge)
{
    // Timber mode with TI as the strip unit, the unit every line here is in.
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    // T1 and * sell by measures; T2 answers 'no'.
    articulo(QStringLiteral("T1"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    articulo(QStringLiteral("T2"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'no'")}});
    articulo(QStringLiteral("*"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    auto tabla = [](const QString &codigo, const QString &cantidad, const QString &largo, const QString &costo) {
        return tablon(codigo, cantidad, largo,
                      {{QStringLiteral("Total"), QStringLiteral("60")}, {QStringLiteral("Costo"), costo}});
    };
    CpteGuardado c;
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // t1 in lower case merges with T1; the two * lines stay two rows and T2 keeps its own.
    c.lineas = {tabla(QStringLiteral("T1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")),
                tabla(QStringLiteral("t1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("20")),
                tabla(QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
                tabla(QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
                tabla(QStringLiteral("T2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"))};
    escribir(c);
    ui::GridControl &g = cargar(c, QString());
    EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("T1"), QStringLiteral("*"), QStringLiteral("*"),
                                          QStringLiteral("T2"), QString()}));
    // Merged quantity 2 + 3 = 5, length weighted by quantity (2 × 3 + 3 × 2) / 5 = 2,4 in columns
    // 10 and 87, and the totals 60 + 60 = 120 in column 18.
    EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("5"));
    EXPECT_EQ(g.TextMatrix(1, 10), QStringLiteral("2,4"));
    EXPECT_EQ(g.TextMatrix(1, 87), QStringLiteral("2,4"));
    EXPECT_EQ(g.TextMatrix(1, 18), QStringLiteral("120"));
    // Columns 17 and 20 keep the 30 of one line.
    EXPECT_EQ(g.TextMatrix(1, 17), QStringLiteral("30"));
    EXPECT_EQ(g.TextMatrix(1, 20), QStringLiteral("30"));
    // The absorbing row carries the summed total with taxes and the averaged cost.
    EXPECT_EQ(g.TextMatrix(1, 21), QStringLiteral("120"));
    // Cost weighted by quantity: (2 × 10 + 3 × 20) / 5 = 16.
    EXPECT_EQ(g.TextMatrix(1, 41), QStringLiteral("16"));
    EXPECT_EQ(g.TextMatrix(1, 86), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("2"));
    // An article not sold by measures hides its measures.
    auto *m = dynamic_cast<ui::MemoryGrid *>(&g);
    ASSERT_TRUE(m);
    EXPECT_EQ(g.TextMatrix(4, 86), QStringLiteral("0"));
    EXPECT_EQ(g.TextMatrix(4, 3), QString());
    // Columns 3, 4 and 10 of the T2 row are drawn in 0xFFFFFF, which row 1 does not use.
    for (int col : {3, 4, 10})
        EXPECT_EQ(m->cellForeColor(4, col), 0xFFFFFF) << col;
    EXPECT_NE(m->cellForeColor(1, 10), 0xFFFFFF);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadedLines, TimberMergeTakesTheUpperRowAndLeavesCancellingLinesApart)
{
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    articulo(QStringLiteral("T1"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'1'")}});
    auto linea = [](const QString &cantidad) {
        return Campos{{QStringLiteral("IDARTICULO"), QStringLiteral("'T1'")},
                      {QStringLiteral("IdUnidad"), QStringLiteral("'TI'")},
                      {QStringLiteral("Cantidad"), cantidad},
                      {QStringLiteral("Equiv_UDBase"), QStringLiteral("2")},
                      {QStringLiteral("Importe_Ud"), QStringLiteral("10")}};
    };
    // Quantities that cancel out cannot weigh an average: both lines stay (a
    // delivery note keeps its return line's negative quantity).
    CpteGuardado c;
    c.tc = QStringLiteral("RM");
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // 2 and −2 sum to 0, so no weighted length can be taken and both T1 rows stay.
    c.lineas = {linea(QStringLiteral("2")), linea(QStringLiteral("-2"))};
    escribir(c);
    ui::GridControl &g = cargar(c, QString());
    EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("T1"), QStringLiteral("T1"), QString()}));
    EXPECT_TRUE(boxes().isEmpty());

    // Two matching rows above (the same line as the load leaves it, twice): the
    // upper one absorbs the line.
    CpteGuardado d;
    d.id = QStringLiteral("000100000002A");
    d.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    d.lineas = {linea(QStringLiteral("1"))};
    escribir(d);
    VoucherWindow v(GridKind::Memory);
    layOut(v, QStringLiteral("FC"));
    ui::GridControl &a = v.articulos();
    // The first load of d gives row 1 with its line and a blank row 2.
    ClsCmnCptes().AsignarDatosComprobante(d.tc, d.id, QStringLiteral("0"), v.grids[0], v.grids[1], v.grids[2]);
    ASSERT_EQ(a.Rows(), 3);
    // Copying row 1 into row 2 leaves two rows that match the line the next load brings.
    for (int col = 0; col < a.Cols(); ++col)
        a.setTextMatrix(2, col, a.TextMatrix(1, col));
    // The second load folds the line into the upper row, 1 + 1 = 2, leaves row 2 at 1 and adds
    // only one blank row.
    ClsCmnCptes().AsignarDatosComprobante(d.tc, d.id, QStringLiteral("0"), v.grids[0], v.grids[1], v.grids[2]);
    EXPECT_EQ(a.TextMatrix(1, 8), QStringLiteral("2"));
    EXPECT_EQ(a.TextMatrix(2, 8), QStringLiteral("1"));
    EXPECT_EQ(a.Rows(), 4);
    EXPECT_TRUE(boxes().isEmpty());
}

// Two stored lines of one board merge only when nothing the posting or the
// totals read tells them apart: lines that differ in lot, serial, deposit,
// position, VAT rate, discount or description stay two rows, and posting the
// loaded grid stores each line's units on its own lot and deposit with its own
// description and rate; lines alike in all of them still merge into one row of
// their summed quantity.
TEST_F(LoadedLines, TimberLinesMergeOnlyWhenNothingTellsThemApart)
{
    // Deposits asked per voucher, a general rate of 21, and deposit 1 and stock reason 3 as
    // defaults for the posting.
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    session::session().gUNegocio = QStringLiteral("   1");
    setting(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("SI"));
    setting(QStringLiteral("PIVA"), QStringLiteral("21"));
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
    articulo(QStringLiteral("A1"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    const Campos base = {{QStringLiteral("Descripcion"), QStringLiteral("'Silla azul'")},
                         {QStringLiteral("AlicIVA"), QStringLiteral("10.5")},
                         {QStringLiteral("PorcDto"), QStringLiteral("10")},
                         {QStringLiteral("IdDeposito"), QStringLiteral("'   1'")},
                         {QStringLiteral("Nro_Lote"), QStringLiteral("'|L1|'")}};
    // A line of the board with `base`, then `cambios` in place of its columns.
    const auto linea = [&](const QString &cantidad, const QString &largo, const Campos &cambios) {
        // Starts from a board line with base, then sets each field of cambios, replacing a field
        // already there or appending a new one.
        Campos c = tablon(QStringLiteral("A1"), cantidad, largo, base);
        for (const auto &[campo, valor] : cambios) {
            bool dado = false;
            for (auto &p : c)
                if (p.first == campo) {
                    p.second = valor;
                    dado = true;
                }
            if (!dado)
                c << qMakePair(campo, valor);
        }
        return c;
    };
    const auto con = [](const QString &campo, const QString &valor) { return Campos{{campo, valor}}; };
    struct Caso {
        const char *nombre;
        Campos segunda;
        QStringList filas;   // lot|serial|quantity|deposit|position|description|VAT|discount
    };
    // The first line as posted from an RM with sign −1: lot L1, no serial, −2 units, deposit 1,
    // position 4 from the width, Silla azul, rate 10.5 and discount 10.
    const QString fila1 = QStringLiteral("L1|~|-2|   1|4|Silla azul|10.5|10");
    // Each case changes one field of the second line of 3 units: any change keeps two stock rows
    // of −2 and −3, and no change merges them into one row of −5.
    const QList<Caso> casos = {
        {"lot", con(QStringLiteral("Nro_Lote"), QStringLiteral("'|L2|'")),
         {fila1, QStringLiteral("L2|~|-3|   1|4|Silla azul|10.5|10")}},
        // An outgoing line carries a serial in its lot's pair, its quantity
        // beside it: one unit, as a serial is.
        {"serial", con(QStringLiteral("Nro_Lote"), QStringLiteral("'|L1") + QChar(0xFF) + QStringLiteral("S2|'"))
                       << qMakePair(QStringLiteral("Nro_Serie"), QStringLiteral("'|1|'"))
                       << qMakePair(QStringLiteral("Cantidad"), QStringLiteral("1")),
         {fila1, QStringLiteral("L1|S2|-1|   1|4|Silla azul|10.5|10")}},
        {"deposit", con(QStringLiteral("IdDeposito"), QStringLiteral("'   2'")),
         {fila1, QStringLiteral("L1|~|-3|   2|4|Silla azul|10.5|10")}},
        {"position", con(QStringLiteral("Ancho"), QStringLiteral("5")),
         {fila1, QStringLiteral("L1|~|-3|   1|5|Silla azul|10.5|10")}},
        {"VAT rate", con(QStringLiteral("AlicIVA"), QStringLiteral("21")),
         {fila1, QStringLiteral("L1|~|-3|   1|4|Silla azul|21|10")}},
        {"discount", con(QStringLiteral("PorcDto"), QStringLiteral("0")),
         {fila1, QStringLiteral("L1|~|-3|   1|4|Silla azul|10.5|0")}},
        {"description", con(QStringLiteral("Descripcion"), QStringLiteral("'Silla roja'")),
         {fila1, QStringLiteral("L1|~|-3|   1|4|Silla roja|10.5|10")}},
        {"nothing", {}, {QStringLiteral("L1|~|-5|   1|4|Silla azul|10.5|10")}},
    };
    // Joins the text of every box so a failing check shows them.
    const auto cajas = [this] {
        std::string t;
        for (const auto &b : boxes())
            t += b.text.toStdString() + '\n';
        return t;
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        CpteGuardado v;
        v.tc = QStringLiteral("RM");
        // The four-digit counter gives each case its own id, 000100000001A for the first.
        v.id = QStringLiteral("00010000%1A").arg(++n, 4, 10, QLatin1Char('0'));
        v.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
        v.lineas = {linea(QStringLiteral("2"), QStringLiteral("3"), {}),
                    linea(QStringLiteral("3"), QStringLiteral("2"), c.segunda)};
        escribir(v);
        ui::GridControl &g = cargar(v, QString());
        const int lineas = c.filas.size();
        // The grid shows one A1 row for each expected stock row, then a blank one.
        EXPECT_EQ(columna(g, 0).mid(0, lineas + 1), (QStringList(lineas, QStringLiteral("A1")) << QString()));
        voucher::ArgumentosStock a;
        // The rows expected carry each line's own deposit, 1 or 2, not the one given here.
        a.IdDeposito = QStringLiteral("ELDELGRID");
        // A sign of −1 posts the RM's units as outgoing: 2 becomes −2.
        a.SignoRemota = -1;
        ClsCmnCptes().ActualizaStock(&g, v.tc, v.id, QStringLiteral("0"), a);
        ASSERT_FALSE(a.HayError) << cajas();
        QStringList filas;
        // coalesce shows a missing lot, serial or position as ~, and %g drops trailing zeros so
        // 10.5 and −2 compare as written.
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(QStringLiteral(
            "SELECT coalesce(trim(NROLOTE), '~') || '|' || coalesce(trim(NroSerie), '~') || '|' || printf('%g', "
            "Cantidad) || '|' || IdDeposito || '|' || coalesce(IdPosicion, '~') || '|' || Descripcion || '|' || "
            "printf('%g', IVARI) || '|' || printf('%g', DtoItem) FROM V_MV_STOCK ORDER BY Id"));
        for (; !rs->EOF(); rs->MoveNext())
            filas << rs->fields().Item(0).Value().toString();
        EXPECT_EQ(filas, c.filas);
        EXPECT_TRUE(boxes().isEmpty()) << cajas();
    }
}

// A voucher loaded into a voucher made from it (an invoice into a credit note,
// a delivery note into a receipt or a credit note, an order into an invoice)
// posts the units of the items its lists name, executed or as SQL text: lots
// and serials chosen from stock (the lot window's pairs with their quantities
// beside them, a row without lot or serial among them) each with its own
// quantity, lots typed one per unit one each; a credit note of a delivery
// note, whose quantity the load turns, takes them with the line's sign. Into a
// voucher that brings the stock in, the loader writes lots chosen from stock
// one a unit, as that voucher's lines are typed: a row for each unit.
TEST_F(LoadedLines, AVoucherMadeFromAnotherPostsTheUnitsOfItsItems)
{
    // Unit 1, with deposit 1 and stock reason 3 as the posting's defaults.
    session::session().gUNegocio = QStringLiteral("   1");
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
    // IR is a type of the STOCK system, used as the voucher that brings the stock in.
    sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ('IR', 'IR', 'STOCK')"));
    articulo(QStringLiteral("L1A"), {{QStringLiteral("UsaLote"), QStringLiteral("1")}});
    articulo(QStringLiteral("S1A"), {{QStringLiteral("UsaSerie"), QStringLiteral("1")}});
    // y is the character 0xFF that closes the lot part of each chosen pair: elegidos pairs L1 and
    // L2 with no serial, and series pairs no lot with S1, S2 and S3.
    const QString y(QChar(0xFF));
    // With the quantities |2|3|0| these are 2 of L1, 3 of L2 and an empty pair of 0.
    const QString elegidos = QStringLiteral("'|L1%1|L2%1|%1|'").arg(y);
    // With |4|1|0|: 4 units without a lot, 1 of L1 and an empty pair of 0.
    const QString sinLote = QStringLiteral("'|%1|L1%1|%1|'").arg(y);
    // With |1|1|0|0|: S1 and S2 one each, while S3 and the empty pair carry 0 and post nothing.
    const QString series = QStringLiteral("'|%1S1|%1S2|%1S3|%1|'").arg(y);
    struct Caso {
        const char *nombre, *origen, *destino, *articulo, *cantidad;
        QString lotes, cantidades;   // SQL literals of the stored lists
        QStringList filas;           // lot|serial|quantity
    };
    // Chosen lots post one row a unit into an NC or IR (2 of L1, 3 of L2), −1 each for a delivery
    // note into a credit note, while an RM loaded again posts each pair with its quantity, −2 and
    // −3. Typed lots post one row each. An order's lists are not loaded, so its line posts −5
    // without a lot.
    const QList<Caso> casos = {
        {"lots chosen, invoice into credit note", "FC", "NC", "L1A", "5", elegidos, "'|2|3|0|'",
         {"L1|~|1", "L1|~|1", "L2|~|1", "L2|~|1", "L2|~|1"}},
        {"lots chosen, delivery note into receipt", "RM", "IR", "L1A", "5", elegidos, "'|2|3|0|'",
         {"L1|~|1", "L1|~|1", "L2|~|1", "L2|~|1", "L2|~|1"}},
        {"lots chosen, delivery note into credit note", "RM", "NC", "L1A", "5", elegidos, "'|2|3|0|'",
         {"L1|~|-1", "L1|~|-1", "L2|~|-1", "L2|~|-1", "L2|~|-1"}},
        {"lots chosen, delivery note loaded again", "RM", "RM", "L1A", "5", elegidos, "'|2|3|0|'",
         {"L1|~|-2", "L2|~|-3"}},
        {"a row without lot chosen, delivery note into receipt", "RM", "IR", "L1A", "5", sinLote, "'|4|1|0|'",
         {"~|~|1", "~|~|1", "~|~|1", "~|~|1", "L1|~|1"}},
        {"serials chosen, invoice into credit note", "FC", "NC", "S1A", "2", series, "'|1|1|0|0|'",
         {"~|S1|1", "~|S2|1"}},
        {"serials chosen, delivery note into receipt", "RM", "IR", "S1A", "2", series, "'|1|1|0|0|'",
         {"~|S1|1", "~|S2|1"}},
        {"serials chosen, delivery note into credit note", "RM", "NC", "S1A", "2", series, "'|1|1|0|0|'",
         {"~|S1|-1", "~|S2|-1"}},
        {"lots typed, invoice into credit note", "FC", "NC", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         {"L1|~|1", "L1|~|1", "L2|~|1"}},
        {"lots typed, delivery note into receipt", "RM", "IR", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         {"L1|~|1", "L1|~|1", "L2|~|1"}},
        {"lots typed, delivery note into credit note", "RM", "NC", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         {"L1|~|-1", "L1|~|-1", "L2|~|-1"}},
        {"an order's lists, which it does not load", "NP", "FC", "L1A", "5", elegidos, "'|2|3|0|'", {"~|~|-5"}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        // Each case runs once posting directly and once building SQL text into SqlTemp, which is
        // run afterwards.
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            scripted.clearRecords();
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            CpteGuardado v;
            v.tc = QString::fromLatin1(c.origen);
            v.id = QStringLiteral("00010000%1A").arg(++n, 4, 10, QLatin1Char('0'));
            v.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
            v.lineas = {art(QString::fromLatin1(c.articulo), QString::fromLatin1(c.cantidad),
                            {{QStringLiteral("Nro_Lote"), c.lotes}, {QStringLiteral("Nro_Serie"), c.cantidades}})};
            escribir(v);
            const QString destino = QString::fromLatin1(c.destino);
            ui::GridControl &g = cargar(v, destino);
            ASSERT_EQ(columna(g, 0).first(), QString::fromLatin1(c.articulo));
            voucher::ArgumentosStock a;
            a.GeneraSentenciaSQL = texto;
            // The posting is made under the destination type and a new id.
            ClsCmnCptes().ActualizaStock(&g, destino, QStringLiteral("000200000001A"), QStringLiteral("0"), a);
            QStringList cajas;
            for (const auto &b : boxes())
                cajas << b.text;
            EXPECT_FALSE(a.HayError) << cajas.join('\n').toStdString();
            EXPECT_TRUE(cajas.isEmpty()) << cajas.join('\n').toStdString();
            // After an error there are no rows worth checking.
            if (a.HayError)
                continue;
            if (texto)
                data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp
                                               + QStringLiteral("\rCOMMIT TRANSACTION"));
            QStringList filas;
            for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(QStringLiteral(
                     "SELECT coalesce(trim(NROLOTE), '~') || '|' || coalesce(trim(NroSerie), '~') || '|' || "
                     "printf('%g', Cantidad) FROM V_MV_STOCK ORDER BY Id"));
                 !rs->EOF(); rs->MoveNext())
                filas << rs->fields().Item(0).Value().toString();
            EXPECT_EQ(filas, c.filas);
        }
    }
}

TEST_F(LoadedLines, ArticleOfAnotherBusinessUnit)
{
    // The sales-by-unit program is listed in lower case and the running file is VENTAS, and the
    // unit rule still applies, so the names are compared without case.
    lookup::lookupSettings().programasVentaPorUNegocio = {QStringLiteral("ventas")};
    dorvzel2::setProgramFileName(QStringLiteral("VENTAS"));
    session::session().gRazonSocialPorUneg = true;
    session::session().gUNegocio = QStringLiteral("   1");
    // U1's idTipo matches the session's unit '   1'; U2's does not.
    articulo(QStringLiteral("U1"), {{QStringLiteral("idTipo"), QStringLiteral("'   1'")}});
    articulo(QStringLiteral("U2"), {{QStringLiteral("idTipo"), QStringLiteral("'   2'")}});
    CpteGuardado c;
    c.tc = QStringLiteral("FP");
    c.lineas = {art(QStringLiteral("U1"), QStringLiteral("1")), art(QStringLiteral("U2"), QStringLiteral("2")),
                art(QStringLiteral("U1"), QStringLiteral("3"))};
    escribir(c);
    // Into an invoice the other unit's line is left out and its row taken by the next line.
    ui::GridControl &g = cargar(c, QStringLiteral("FC"));
    EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("U1"), QStringLiteral("U1"), QString()}));
    EXPECT_EQ(columna(g, 8), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QString()}));
    // An FP or NCFP takes it.
    ui::GridControl &h = cargar(c, QStringLiteral("NCFP"));
    EXPECT_EQ(columna(h, 0), (QStringList{QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U1"), QString()}));
    EXPECT_TRUE(boxes().isEmpty());
}

// Amounts converted into local currency with the header's rate; a header without a
// rate converts every amount to 0.
TEST_F(LoadedLines, AmountsConvertedWithTheHeadersRate)
{
    // A1 with no master columns of its own.
    articulo(QStringLiteral("A1"), {});
    const Campos linea = {{QStringLiteral("Importe"), QStringLiteral("121")},
                          {QStringLiteral("Importe_S_IVA"), QStringLiteral("100")},
                          {QStringLiteral("Costo"), QStringLiteral("50")},
                          {QStringLiteral("Impuestos"), QStringLiteral("1.5")},
                          {QStringLiteral("iTc"), QStringLiteral("0.25")},
                          {QStringLiteral("Total"), QStringLiteral("200")},
                          {QStringLiteral("Cantidad"), QStringLiteral("2")}};
    struct Case {
        const char *nombre;
        QString cotizacion;
        QList<QPair<int, QString>> esperado;
    };
    // With rate 2 the amounts shown are twice the stored ones: 121 → 242, cost 50 → 100, 1.5 → 3,
    // 0.25 → 0,5 and 200 → 400, with 200 in column 20.
    const std::vector<Case> cases = {
        {"rate 2", QStringLiteral("2"),
         {{17, QStringLiteral("242")}, {41, QStringLiteral("100")}, {20, QStringLiteral("200")},
          {43, QStringLiteral("3")}, {96, QStringLiteral("0,5")}, {18, QStringLiteral("400")}}},
        {"no rate", QStringLiteral("NULL"),
         {{17, QStringLiteral("0")}, {41, QStringLiteral("0")}, {20, QStringLiteral("0")},
          {43, QStringLiteral("0")}, {96, QStringLiteral("0")}, {18, QStringLiteral("0")}}},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        CpteGuardado c;
        c.tc = QStringLiteral("FC");
        // Each case gets its own id, 000100000001C for the first.
        c.id = QStringLiteral("0001%1C").arg(++n, 8, 10, QLatin1Char('0'));
        c.cabecera = Campos{{QStringLiteral("IdReparto"), QStringLiteral("0")},
                            {QStringLiteral("Cotizacion"), k.cotizacion}};
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1"), linea)};
        escribir(c);
        ui::GridControl &g = cargar(c, QString(), true);
        for (const auto &[col, texto] : k.esperado)
            EXPECT_EQ(g.TextMatrix(1, col), texto) << "column " << col;
        for (const auto &b : boxes())
            ADD_FAILURE() << b.text.toStdString();
        scripted.clearRecords();
    }
}

// The end of each loaded line: the proforma and exempt marks by destination, the
// article's abbreviation and origin and the header's VAT condition.
TEST_F(LoadedLines, CompletionMarksProformaAndExemptArticles)
{
    struct Case {
        const char *nombre;
        QString destino, abrev, procedencia, condicionIva;
        QString col19, col36;
    };
    const QString exento = QStringLiteral("EXENTO LEY");
    // An abbreviation starting with PROFORMA in any case, loaded into an FP or NCFP, sets column
    // 19 to 0 and takes the rest as the rate, blanks and all; with only blanks after it the mark
    // is 1 and the rate stays. Into an FC nothing changes. Exempt by law, matched in any case,
    // marks 1 only under header condition 3.
    const std::vector<Case> cases = {
        {"a rate after PROFORMA into FP", QStringLiteral("FP"), QStringLiteral("PROFORMA21"), {}, QStringLiteral("1"),
         QStringLiteral("0"), QStringLiteral("21")},
        {"proforma alone into FP", QStringLiteral("FP"), QStringLiteral("proforma"), {}, QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("10,5")},
        {"a rate after PROFORMA into NCFP", QStringLiteral("NCFP"), QStringLiteral("PROFORMA27"), {},
         QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("27")},
        {"PROFORMA and blanks", QStringLiteral("NCFP"), QStringLiteral("PROFORMA   "), {}, QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("10,5")},
        {"the rest taken as it is", QStringLiteral("FP"), QStringLiteral("Proforma 21"), {}, QStringLiteral("1"),
         QStringLiteral("0"), QStringLiteral(" 21")},
        {"proforma into an invoice", QStringLiteral("FC"), QStringLiteral("PROFORMA21"), {}, QStringLiteral("1"),
         QStringLiteral("0"), QStringLiteral("10,5")},
        {"exempt by law, condition 3, into FC", QStringLiteral("FC"), {}, exento, QStringLiteral("3"),
         QStringLiteral("1"), QStringLiteral("10,5")},
        {"exempt by law, condition 3, no destination", QString(), {}, QStringLiteral("exento ley"),
         QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("10,5")},
        {"exempt by law, condition 3, into FP", QStringLiteral("FP"), {}, exento, QStringLiteral("3"),
         QStringLiteral("1"), QStringLiteral("10,5")},
        {"exempt by law, condition 1", QStringLiteral("FP"), {}, exento, QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("10,5")},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        // The master row is written again in each case with that case's abbreviation and origin.
        articulo(QStringLiteral("A1"), {{QStringLiteral("Descripabrev"), lit(k.abrev)},
                                        {QStringLiteral("procedencia"), lit(k.procedencia)}});
        CpteGuardado c;
        c.id = QStringLiteral("0001%1A").arg(++n, 8, 10, QLatin1Char('0'));
        c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")},
                      {QStringLiteral("CondicionIva"), lit(k.condicionIva)}};
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("1"), {{QStringLiteral("AlicIVA"), QStringLiteral("10.5")}})};
        escribir(c);
        ui::GridControl &g = cargar(c, k.destino);
        EXPECT_EQ(g.TextMatrix(1, 19), k.col19);
        EXPECT_EQ(g.TextMatrix(1, 36), k.col36);
    }
    // An article that is not in the master gets neither mark.
    CpteGuardado c;
    c.id = QStringLiteral("000200000001A");
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}, {QStringLiteral("CondicionIva"), QStringLiteral("'3'")}};
    c.lineas = {art(QStringLiteral("NOESTA"), QStringLiteral("1"), {{QStringLiteral("AlicIVA"), QStringLiteral("10.5")}})};
    escribir(c);
    // NOESTA is in no master row: mark 0 and the stored 10,5.
    ui::GridControl &g = cargar(c, QStringLiteral("FP"));
    EXPECT_EQ(g.TextMatrix(1, 19), QStringLiteral("0"));
    EXPECT_EQ(g.TextMatrix(1, 36), QStringLiteral("10,5"));
    EXPECT_TRUE(boxes().isEmpty());
}

// Bulks, kilograms and cubic metres of a loaded line, and the cost of an order line.
// The master cost of a purchase line is that of the article stored under the
// line's code: the row the article lookup found answers it without another
// query, but an article found by a barcode is another article, and a code not
// in the master has no cost.
TEST_F(LoadedLines, PurchaseCostOfTheLinesOwnArticle)
{
    // P3 is the article behind barcode B1, with its own cost 9.
    articulo(QStringLiteral("P1"), {{QStringLiteral("Costo"), QStringLiteral("8")}});
    articulo(QStringLiteral("P3"), {{QStringLiteral("Costo"), QStringLiteral("9")},
                                    {QStringLiteral("codigobarra"), QStringLiteral("'B1'")}});
    CpteGuardado c;
    c.prefijo = QStringLiteral("C_");
    c.tc = QStringLiteral("FCC");
    c.cuenta = QStringLiteral("PROV1");
    const Campos costo5 = {{QStringLiteral("Costo"), QStringLiteral("5")}};
    // The three line codes: P1 is an article's own code, B1 only a barcode, X9 nothing in the
    // master.
    c.lineas = {art(QStringLiteral("P1"), QStringLiteral("1"), costo5), art(QStringLiteral("B1"), QStringLiteral("1"), costo5),
                art(QStringLiteral("X9"), QStringLiteral("1"), costo5)};
    escribir(c);
    trace.clear();
    ui::GridControl &g = cargar(c, QString());
    EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("X9"), QString()}));
    // Only P1 shows a master cost, 8 over its stored 5; B1's line does not take P3's 9.
    EXPECT_EQ(columna(g, 41), (QStringList{QStringLiteral("8"), QString(), QString(), QString()}));
    // Only the lines whose code is no article's own look the cost up.
    QStringList consultas;
    for (const QString &s : trace)
        if (s.startsWith(QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS"), Qt::CaseInsensitive))
            consultas << s;
    // Two lookups, for B1 and X9; P1 is answered from the row its article lookup found.
    ASSERT_EQ(consultas.size(), 2) << consultas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(consultas[0].contains(QStringLiteral("'B1'"))) << consultas[0].toStdString();
    EXPECT_TRUE(consultas[1].contains(QStringLiteral("'X9'"))) << consultas[1].toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadedLines, CompletionBulksAndOrderCost)
{
    session::session().gUnidadMedidaBL = QStringLiteral("BL");
    session::session().gUnidadMedidaKG = QStringLiteral("KG");
    session::session().gUnidadMedidaM3 = QStringLiteral("M3");
    setting(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    // A1 converts its units into bulks at 0.5, so 8 units make 4 bulks.
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                       "('A1', 'UN', 'BL', 0.5)"));
    // A1's master cost of 7.5 is what an order line without a cost takes.
    articulo(QStringLiteral("A1"), {{QStringLiteral("Costo"), QStringLiteral("7.5")}});
    // An article that asks for its equivalence keeps the bulks the load gave.
    articulo(QStringLiteral("K1"), {{QStringLiteral("IDUNIDAD"), QStringLiteral("'KG'")},
                                    {QStringLiteral("PIDEEQUIVALENCIA"), QStringLiteral("1")}});
    // Stored bulks 9, kilograms 11 and cubic metres 0.5; the bulk column shows the 9 only when
    // PideBultosAPP keeps it.
    const Campos enUnidades = {{QStringLiteral("Cant_BL"), QStringLiteral("9")},
                               {QStringLiteral("CANT_KG"), QStringLiteral("11")},
                               {QStringLiteral("CANT_M3"), QStringLiteral("0.5")}};
    // Boxes of kilograms, 5 kilograms each, with 3 stored bulks.
    const Campos enCajasDeKilos = {{QStringLiteral("IdUnidad"), QStringLiteral("'CJ'")},
                                   {QStringLiteral("IdUnidadBase"), QStringLiteral("'KG'")},
                                   {QStringLiteral("Equiv_UDBase"), QStringLiteral("5")},
                                   {QStringLiteral("CANT_KG"), QStringLiteral("12")},
                                   {QStringLiteral("Cant_BL"), QStringLiteral("3")}};
    struct Case {
        const char *nombre;
        QString tc, articulo;
        Campos linea;
        bool pideBultosAPP = false, esModificacion = false;
        QList<QPair<int, QString>> esperado;
    };
    // For K1 in boxes the new order shows 5, the base-unit equivalence, and the same order
    // modified shows the stored 3. A cost of 0 is replaced by the article's on an order line, not
    // on an invoice line.
    const std::vector<Case> cases = {
        {"bulks computed from the units", QStringLiteral("FC"), QStringLiteral("A1"), enUnidades, false, false,
         {{66, QStringLiteral("4")}}},
        {"PideBultosAPP keeps the stored bulks", QStringLiteral("FC"), QStringLiteral("A1"), enUnidades, true, false,
         {{66, QStringLiteral("9")}}},
        {"an order line without cost takes the article's", QStringLiteral("NP"), QStringLiteral("A1"),
         enUnidades + Campos{{QStringLiteral("Costo"), QStringLiteral("0")}}, false, false,
         {{41, QStringLiteral("7,5")}}},
        {"an order line keeps its own cost", QStringLiteral("NP"), QStringLiteral("A1"),
         enUnidades + Campos{{QStringLiteral("Costo"), QStringLiteral("4")}}, false, false,
         {{41, QStringLiteral("4")}}},
        {"an invoice line keeps a cost of 0", QStringLiteral("FC"), QStringLiteral("A1"),
         enUnidades + Campos{{QStringLiteral("Costo"), QStringLiteral("0")}}, false, false,
         {{41, QStringLiteral("0")}}},
        {"an order in boxes of kilograms: the base-unit equivalence", QStringLiteral("NP"), QStringLiteral("K1"),
         enCajasDeKilos, false, false, {{66, QStringLiteral("5")}}},
        {"the same order modified: the stored bulks", QStringLiteral("NP"), QStringLiteral("K1"), enCajasDeKilos,
         false, true, {{66, QStringLiteral("3")}}},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nombre);
        setting(QStringLiteral("PideBultosAPP"), k.pideBultosAPP ? std::optional(QStringLiteral("SI")) : std::nullopt);
        CpteGuardado c;
        c.tc = k.tc;
        c.id = QStringLiteral("0001%1A").arg(++n, 8, 10, QLatin1Char('0'));
        c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
        c.lineas = {art(k.articulo, QStringLiteral("8"), k.linea)};
        escribir(c);
        // The fourth argument loads the voucher as a modification.
        ui::GridControl &g = cargar(c, QString(), false, k.esModificacion);
        for (const auto &[col, texto] : k.esperado)
            EXPECT_EQ(g.TextMatrix(1, col), texto) << "column " << col;
        // The load leaves the current row on the first line.
        EXPECT_EQ(g.Row(), 1);
    }
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}

// A line the timber merge folded into an earlier row leaves that row as its own
// line completed it: the stored bulks are the earlier line's.
TEST_F(LoadedLines, CompletionSkipsAMergedLine)
{
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    // PideBultosAPP keeps the stored bulks instead of computing them.
    setting(QStringLiteral("PideBultosAPP"), QStringLiteral("SI"));
    articulo(QStringLiteral("T1"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    auto tabla = [](const QString &cantidad, const QString &bultos) {
        return Campos{{QStringLiteral("IDARTICULO"), QStringLiteral("'T1'")},
                      {QStringLiteral("IdUnidad"), QStringLiteral("'TI'")},
                      {QStringLiteral("IdUnidadBase"), QStringLiteral("'TI'")},
                      {QStringLiteral("Cantidad"), cantidad},
                      {QStringLiteral("Equiv_UDBase"), QStringLiteral("3")},
                      {QStringLiteral("Importe_Ud"), QStringLiteral("10")},
                      {QStringLiteral("Cant_BL"), bultos}};
    };
    CpteGuardado c;
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // Bulks 3 and 7 on lines of 2 and 3 strips of length 3.
    c.lineas = {tabla(QStringLiteral("2"), QStringLiteral("3")), tabla(QStringLiteral("3"), QStringLiteral("7"))};
    escribir(c);
    // The second line's own completion does not write the row that absorbed it;
    // the stored bulks of both lines add up there, as their quantities do.
    ui::GridControl &g = cargar(c, QString());
    EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("T1"), QString()}));
    EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("5"));
    // Merged quantity 5 and stored bulks 3 + 7 = 10.
    EXPECT_EQ(g.TextMatrix(1, 66), QStringLiteral("10"));
    EXPECT_TRUE(boxes().isEmpty());
}

// Two lines of one board merged into one row carry the kilograms, bulks and
// remainder that one stored line of the summed quantity has.
TEST_F(LoadedLines, AMergedTimberRowsQuantitiesAgreeWithItsQuantity)
{
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    session::session().gUnidadMedidaBL = QStringLiteral("BL");
    session::session().gUnidadMedidaKG = QStringLiteral("KG");
    session::session().gUnidadMedidaM3 = QStringLiteral("M3");
    articulo(QStringLiteral("T1"), {{QStringLiteral("IDUNIDAD"), QStringLiteral("'TI'")},
                                    {QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    // T1 in TI converts at 10 kilograms and 0.5 bulks.
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                       "('T1', 'TI', 'KG', 10), ('T1', 'TI', 'BL', 0.5)"));
    auto tabla = [](const QString &cantidad, const QString &largo) {
        return tablon(QStringLiteral("T1"), cantidad, largo,
                      {{QStringLiteral("Cant_BL"), QStringLiteral("1")}, {QStringLiteral("CANT_KG"), QStringLiteral("20")}});
    };
    // The columns of row 1 compared between the merged row and the single line.
    const QList<int> cantidades = {8, 26, 65, 66, 67};
    const auto fila = [&](ui::GridControl &g) {
        QStringList out;
        for (int col : cantidades)
            out << g.TextMatrix(1, col);
        return out;
    };
    CpteGuardado dos;
    dos.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    dos.lineas = {tabla(QStringLiteral("2"), QStringLiteral("3")), tabla(QStringLiteral("3"), QStringLiteral("2"))};
    escribir(dos);
    const QStringList unida = fila(cargar(dos, QString()));
    // cargar fills the articles grid of the fixture's window w.
    ASSERT_EQ(columna(w->articulos(), 0), (QStringList{QStringLiteral("T1"), QString()}));
    CpteGuardado una;
    una.id = QStringLiteral("000100000002A");
    una.cabecera = dos.cabecera;
    una.lineas = {tabla(QStringLiteral("5"), QStringLiteral("2.4"))};
    escribir(una);
    const QStringList sola = fila(cargar(una, QString()));
    // 5 units, 5 × 0.5 = 2,5 bulks and 5 × 10 = 50 kilograms; the merged row matches these and not
    // the stored 1 bulk and 20 kilograms of each line.
    EXPECT_EQ(sola, (QStringList{"5", "5", "0", "2,5", "50"}));
    EXPECT_EQ(unida, sola);
    EXPECT_TRUE(boxes().isEmpty());
}

// Two lines of one board merge into the sum of their quantities as the posting
// reads and stores them, every digit kept: 1.23456 and 2.00001 are 3.23457
// units on the merged row and in the stock, never 3.2346.
TEST_F(LoadedLines, AMergedTimberRowKeepsEveryDigitOfItsQuantities)
{
    session::session().gMaderera = true;
    session::session().gMadTiras = QStringLiteral("TI");
    session::session().gUNegocio = QStringLiteral("   1");
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
    articulo(QStringLiteral("T1"), {{QStringLiteral("PIDEMEDIDAS"), QStringLiteral("'SI'")}});
    CpteGuardado c;
    c.tc = QStringLiteral("RM");
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // 1.23456 + 2.00001 = 3.23457, kept whole through the merge and the posting.
    c.lineas = {tablon(QStringLiteral("T1"), QStringLiteral("1.23456"), QStringLiteral("3"), {}),
                tablon(QStringLiteral("T1"), QStringLiteral("2.00001"), QStringLiteral("3"), {})};
    escribir(c);
    ui::GridControl &g = cargar(c, QString());
    ASSERT_EQ(columna(g, 0), (QStringList{QStringLiteral("T1"), QString()}));
    EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("3,23457"));
    voucher::ArgumentosStock a;
    // A sign of −1 stores the units as −3.23457.
    a.SignoRemota = -1;
    ClsCmnCptes().ActualizaStock(&g, c.tc, c.id, QStringLiteral("0"), a);
    ASSERT_FALSE(a.HayError);
    // %.10g shows up to ten significant digits, so a quantity cut to four decimals would show as
    // 3.2346.
    EXPECT_EQ(data::gDB().cnn()->Execute(QStringLiteral("SELECT printf('%.10g', sum(Cantidad)) FROM V_MV_STOCK"))
                  ->fields().Item(0).Value().toString(),
              QStringLiteral("-3.23457"));
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}

// A line whose quantity is Null loads as a quantity of 0, with no box, and the
// lines after it load too.
TEST_F(LoadedLines, ANullQuantityLoadsAsZero)
{
    articulo(QStringLiteral("A1"));
    articulo(QStringLiteral("A2"));
    for (const char *tc : {"FC", "NP", "RM"}) {
        SCOPED_TRACE(tc);
        CpteGuardado c;
        c.tc = QString::fromLatin1(tc);
        // The id holds the type, 0001000000FCA for FC, so each type's voucher is its own.
        c.id = QStringLiteral("0001000000%1A").arg(c.tc.size() == 2 ? c.tc : c.tc.left(2));
        c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
        // A1's quantity is written as SQL NULL.
        c.lineas = {art(QStringLiteral("A1"), QStringLiteral("NULL")), art(QStringLiteral("A2"), QStringLiteral("4"))};
        escribir(c);
        scripted.clearRecords();
        ui::GridControl &g = cargar(c);
        EXPECT_EQ(columna(g, 0), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QString()}));
        // The Null loads as 0 and the next line keeps its 4.
        EXPECT_EQ(columna(g, 8).mid(0, 2), (QStringList{QStringLiteral("0"), QStringLiteral("4")}));
        for (const auto &b : boxes())
            ADD_FAILURE() << b.text.toStdString();
    }
}

// A load reads the master row, type, price and equivalences of an article once,
// however many of its lines repeat it; the next load reads them again.
TEST_F(LoadedLines, EachFixedLookUpOfALoadIsReadOnce)
{
    session::session().gUnidadMedidaBL = QStringLiteral("BL");
    session::session().gUnidadMedidaKG = QStringLiteral("KG");
    session::session().gUnidadMedidaM3 = QStringLiteral("M3");
    sql(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Tipo, Descripcion) VALUES ('T1', 'T1', 'Tipo uno')"));
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                       "('A1', 'UN', 'BL', 0.5), ('A2', 'UN', 'BL', 0.25)"));
    // Both articles share type T1; A1 converts into bulks at 0.5 and A2 at 0.25.
    for (const char *a : {"A1", "A2"})
        articulo(QLatin1String(a), {{QStringLiteral("idTipo"), QStringLiteral("'T1'")}});
    CpteGuardado c;
    c.tc = QStringLiteral("FC");
    c.id = kId;
    c.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
    // Five lines repeat the two articles.
    for (const char *a : {"A1", "A2", "A1", "A2", "A1"})
        c.lineas << art(QLatin1String(a), QStringLiteral("8"));
    escribir(c);

    const QStringList tablas = {"V_MA_ARTICULOS", "V_TA_TipoArticulo", "S_TA_EQUIV", "VT_MA_PRECIOS_ARTICULOS"};
    // Every traced statement that names one of the four tables.
    const auto lecturas = [&] {
        QStringList out;
        for (const QString &s : trace)
            for (const QString &t : tablas)
                if (s.contains(t, Qt::CaseInsensitive))
                    out << s;
        return out;
    };
    trace.clear();
    ui::GridControl &g = cargar(c);
    const QStringList primera = lecturas();
    ASSERT_FALSE(primera.isEmpty());
    // No statement repeats within the load, so each lookup ran once.
    EXPECT_EQ(QSet<QString>(primera.begin(), primera.end()).size(), primera.size()) << primera.join(QLatin1Char('\n')).toStdString();
    // The lines of one article show what its first line showed.
    const int columnas[] = {1, 5, 36, 62, 66};
    // Rows 3 and 5 show row 1's A1 columns, and row 4 shows row 2's A2 columns.
    for (int col : columnas) {
        EXPECT_EQ(g.TextMatrix(3, col), g.TextMatrix(1, col)) << col;
        EXPECT_EQ(g.TextMatrix(5, col), g.TextMatrix(1, col)) << col;
        EXPECT_EQ(g.TextMatrix(4, col), g.TextMatrix(2, col)) << col;
    }
    EXPECT_EQ(g.TextMatrix(1, 62), QStringLiteral("Tipo uno"));
    // 8 × 0.5 = 4 bulks for A1 and 8 × 0.25 = 2 for A2.
    EXPECT_EQ(g.TextMatrix(1, 66), QStringLiteral("4"));
    EXPECT_EQ(g.TextMatrix(2, 66), QStringLiteral("2"));

    // What changed between two loads is read by the second.
    sql(QStringLiteral("UPDATE S_TA_EQUIV SET Coeficiente = 0.125 WHERE IdArticulo = 'A1'"));
    trace.clear();
    ui::GridControl &otra = cargar(c);
    // The second load issues the same reads and sees A1's new 0.125: 8 × 0.125 = 1.
    EXPECT_EQ(lecturas(), primera);
    EXPECT_EQ(otra.TextMatrix(1, 66), QStringLiteral("1"));
    EXPECT_EQ(otra.TextMatrix(5, 66), QStringLiteral("1"));

    // Without the units of bulks, kilograms and cubic metres no equivalence is looked up.
    session::session().gUnidadMedidaBL.clear();
    session::session().gUnidadMedidaKG.clear();
    session::session().gUnidadMedidaM3.clear();
    trace.clear();
    cargar(c);
    // With the three units cleared, S_TA_EQUIV is not queried.
    EXPECT_TRUE(trace.filter(QStringLiteral("S_TA_EQUIV")).isEmpty()) << trace.filter(QStringLiteral("S_TA_EQUIV")).join(QLatin1Char('\n')).toStdString();
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}

// A purchase line in the article's base unit takes no coefficient of another
// unit, whatever case or trailing blanks (a char(4) column's) the unit comes in:
// units are compared as the database compares them.
TEST_F(LoadedLines, APurchaseLineInTheBaseUnitTakesNoCoefficientWhateverItsSpelling)
{
    articulo(QStringLiteral("P1"), {});
    // Loads one purchase line of P1 in the given unit, with base UN and 5 as Equiv_UDBase, and
    // returns the coefficient in column 10.
    const auto coeficiente = [&](const char *unidad, int n) {
        CpteGuardado c;
        c.prefijo = QStringLiteral("C_");
        c.tc = QStringLiteral("FCC");
        c.cuenta = QStringLiteral("PROV1");
        // n keeps each call's voucher apart.
        c.id = QStringLiteral("0001%1A").arg(n, 8, 10, QLatin1Char('0'));
        c.lineas = {art(QStringLiteral("P1"), QStringLiteral("2"),
                        {{QStringLiteral("IdUnidad"), lit(QString::fromLatin1(unidad))},
                         {QStringLiteral("IdUnidadBase"), QStringLiteral("'UN'")},
                         {QStringLiteral("Equiv_UDBase"), QStringLiteral("5")}})};
        escribir(c);
        return cargar(c, QString()).TextMatrix(1, 10);
    };
    const QString enLaBase = coeficiente("UN", 1);
    // In the base unit the 5 is not taken; in boxes it is.
    EXPECT_NE(enLaBase, QStringLiteral("5"));
    EXPECT_EQ(coeficiente("CJ", 2), QStringLiteral("5"));
    // Lower case and trailing blanks compare equal to UN, so they give what the base unit gave.
    EXPECT_EQ(coeficiente("un", 3), enLaBase);
    EXPECT_EQ(coeficiente("UN  ", 4), enLaBase);
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}
