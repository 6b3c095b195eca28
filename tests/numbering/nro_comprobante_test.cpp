// The next voucher number: the book's proposal moved past the numbers stored
// vouchers of the same family use, for trips, stock vouchers, vouchers with an
// accounting entry, purchase orders and the other types.
#include "numbering/nro_comprobante.h"
#include "numbering_fixture.h"

#include <functional>
#include <vector>

// Each test starts on a fresh demo database with purchase orders and accounting entries emptied,
// so the demo's own rows take no numbers.
class ProximoNumeroTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
        // The demo is created with five orders, which could otherwise collide with the numbers
        // under test.
        exec(QStringLiteral("DELETE FROM C_MV_CPTE"));
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    }
    // The proposal for a type with ControlaDuplicados, branch 0001 and letter A.
    QString proponer(const QString &tc, bool controla = true, bool directo = false)
    {
        QString sucursal = QStringLiteral("0001"), numero, letra = QStringLiteral("A");
        bool modifica = false;
        // Cleared so `trace` holds only this call's statements.
        trace.clear();
        numbering::Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, controla, QString(), QString(), directo);
        // The call fills the three parts by reference; the result is the whole 13-character id.
        return sucursal + numero + letra;
    }
};

TEST_F(ProximoNumeroTest, TripsAndStockVouchersByTheGreatestId)
{
    struct Caso {
        const char *nombre;
        QString tc;
        int libro;                        // the book's next number
        std::function<void()> datos;
        QString esperado;
    };
    // Proposal 10 is taken, so the greatest id of branch 0001, letter A and type VJ (15) plus one
    // gives 16; rows of branch 0002, letter B or type VX don't count even with greater numbers.
    const std::vector<Caso> casos = {
        {"trip proposal taken, greatest 15", "VJ", 10,
         [&] {
             viaje("VJ", "000100000010A");
             viaje("VJ", "000100000015A");
             viaje("VJ", "000200000099A");   // another branch
             viaje("VJ", "000100000050B");   // another letter
             viaje("VX", "000100000070A");   // another type
         },
         "000100000016A"},
        {"trip proposal free", "VJ", 10, [&] { viaje("VJ", "000100000015A"); }, "000100000010A"},
        {"stock proposal taken", "IR", 7,
         [&] {
             movimientoStock("IR", "000100000007A");
             movimientoStock("IR", "000100000007A");   // one row per line
             movimientoStock("IR", "000100000011A");
         },
         "000100000012A"},
        {"stock proposal taken, the greatest id holds a smaller number", "IR", 7,
         [&] {
             // This id sorts after the other as a string, but its number part is not all digits;
             // the proposal 7 is kept.
             movimientoStock("IR", "000100000007A");
             movimientoStock("IR", "0001ERRONEO0A");
         },
         "000100000007A"},
        {"stock type TR", "TR", 3, [&] { movimientoStock("TR", "000100000003A"); }, "000100000004A"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts without books, trips or stock rows.
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        exec(QStringLiteral("DELETE FROM MV_VIAJES"));
        exec(QStringLiteral("DELETE FROM V_MV_STOCK"));
        // Book of letter A, branch 1, proposing `c.libro` as the next number.
        libro(libroSimple(c.tc, "A", 1, c.libro));
        c.datos();
        EXPECT_EQ(proponer(c.tc), c.esperado);
    }
    EXPECT_TRUE(boxes().isEmpty());

    // The statements, as the program writes them.
    exec(QStringLiteral("DELETE FROM MV_VIAJES"));
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    libro(libroSimple("VJ", "A", 1, 10));
    viaje("VJ", "000100000010A");
    proponer(QStringLiteral("VJ"));
    // The first two statements are the configuration and book reads; then the proposed id is
    // looked up, and the greatest id is taken by string order, which works only because branch and
    // number are zero-padded to fixed widths.
    EXPECT_EQ(trace.mid(2), (QStringList{
        "SELECT * From MV_VIAJES  with(nolock)  WHERE TC = 'VJ' AND IDCOMPROBANTE = '000100000010A'",
        "SELECT MAX(idcomprobante) AS ULTIMO From MV_VIAJES WHERE TC = 'VJ' AND SUBSTRING(IDCOMPROBANTE,1,4)= '0001' "
        "AND SUBSTRING(IDCOMPROBANTE,13,1) = 'A'"}));
}

TEST_F(ProximoNumeroTest, PurchaseOrders)
{
    struct Caso {
        const char *nombre;
        std::function<void()> datos;
        QString esperado;
    };
    // Proposal 5 free gives 5; taken with greatest 9 gives 10 (branch 0002 and letter B ignored);
    // taken with greatest 5 gives 6; taken by a row whose branch, number and letter columns are
    // Null, the greatest found is none, so the result is 1.
    const std::vector<Caso> casos = {
        {"proposal free", [&] { ordenCompra("000100000009A"); }, "000100000005A"},
        {"proposal taken: the greatest + 1",
         [&] {
             ordenCompra("000100000005A");
             ordenCompra("000100000009A");
             ordenCompra("000200000050A");
             ordenCompra("000100000070B");
         },
         "000100000010A"},
        {"proposal taken, greatest below the proposal", [&] { ordenCompra("000100000005A"); }, "000100000006A"},
        {"no order of that branch and letter", [&] { ordenCompra("000100000005A", false); }, "000100000001A"},
    };
    // One book for all cases, proposing 5.
    libro(libroSimple("OC", "A", 1, 5));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM C_MV_CPTE"));
        c.datos();
        EXPECT_EQ(proponer(QStringLiteral("OC")), c.esperado);
    }
    // A purchase order has no accounting entry to look for.
    EXPECT_EQ(trace.mid(2), (QStringList{
        "SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000005A'",
        "SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND SUCURSAL = '0001' AND "
        "NUMERO < '99999999' AND LETRA = 'A' "}));
}

TEST_F(ProximoNumeroTest, VouchersWithAnAccountingEntry)
{
    struct Caso {
        const char *nombre;
        QString tc;
        std::function<void()> datos;
        QString esperado;
    };
    // No entry at 20 keeps 20; an entry at 20 gives the greatest entry number of branch 0001 plus
    // one (25 gives 26). CBFP then also reads sales vouchers: greatest 26, equal to the entries'
    // next, still gives 26; greatest 30 of letter A gives 31, while 31B is ignored.
    const std::vector<Caso> casos = {
        {"an invoice without entry stays", "FC", [&] { asiento("FC", "000100000019A", 1, 1); }, "000100000020A"},
        {"an invoice with entry: the greatest entry + 1", "FC",
         [&] {
             asiento("FC", "000100000020A", 1, 1);
             asiento("FC", "000100000025A", 1, 2);
             asiento("FC", "000200000099A", 1, 3);
         },
         "000100000026A"},
        {"CBFP: greatest voucher equal to the entries' next", "CBFP",
         [&] {
             asiento("CBFP", "000100000020A", 1, 1);
             asiento("CBFP", "000100000025A", 1, 2);
             comprobanteVenta("CBFP", "000100000026A");
         },
         "000100000026A"},
        {"CBFP: greatest voucher above", "CBFP",
         [&] {
             asiento("CBFP", "000100000020A", 1, 1);
             comprobanteVenta("CBFP", "000100000030A");
             comprobanteVenta("CBFP", "000100000031B");
         },
         "000100000031A"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        exec(QStringLiteral("DELETE FROM V_MV_CPTE"));
        // Each type's book proposes 20.
        libro(libroSimple(c.tc, "A", 1, 20));
        c.datos();
        EXPECT_EQ(proponer(c.tc), c.esperado);
    }
    // The statements of the last CBFP case: the entry lookup by parts, the entries' greatest
    // number, then the greatest sales voucher id.
    EXPECT_EQ(trace.mid(2), (QStringList{
        "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'CBFP' AND SUCURSAL = '0001' AND NUMERO = '00000020' "
        "AND LETRA = 'A'",
        "SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = 'CBFP' AND SUCURSAL= '0001' AND LETRA = 'A'",
        "SELECT MAX(idcomprobante) AS ULTIMO From V_MV_CPTE WHERE TC = 'CBFP' AND SUBSTRING(IDCOMPROBANTE,1,4)= '0001' "
        "AND SUBSTRING(IDCOMPROBANTE,13,1) = 'A'"}));
}

TEST_F(ProximoNumeroTest, OtherTypesLoseTheControlRowOfTheProposal)
{
    libro(libroSimple("SCOT", "A", 1, 12));
    control("SCOT", "0001", "00000012", "A");
    control("SCOT", "0001", "00000011", "A");
    control("FC", "0001", "00000012", "A");
    // The proposal 12 is returned unchanged.
    EXPECT_EQ(proponer(QStringLiteral("SCOT")), QStringLiteral("000100000012A"));
    // Removing the proposal's control row is the last statement.
    EXPECT_EQ(trace.last(), QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = 'SCOT' AND SUCURSAL = '0001' AND "
                                           "NUMERO = '00000012' AND LETRA = 'A'"));
    // Only the row matching type, branch, number and letter goes; SCOT 11 and FC 12 remain.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(TC || NUMERO, ',') FROM (SELECT TC, NUMERO FROM V_MV_CTROL_CPTE "
                                   "ORDER BY TC, NUMERO)")),
              QStringLiteral("FC00000012,SCOT00000011"));
}

// The control row goes only after the entries were read: "Omitir" on that
// read removes nothing.
TEST_F(ProximoNumeroTest, AControlRowIsNeverRemovedAfterAFailedRead)
{
    libro(libroSimple("SCOT", "A", 1, 12));
    control("SCOT", "0001", "00000012", "A");
    // Without this table, reading the entries fails.
    exec(QStringLiteral("DROP TABLE MV_ASIENTOS"));
    // The error box raised by the failing read is answered with Ignore.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    proponer(QStringLiteral("SCOT"));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_FALSE(trace.last().startsWith(QStringLiteral("DELETE"))) << trace.last().toStdString();
    // The control row of the proposal is still there.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), QStringLiteral("1"));
}

TEST_F(ProximoNumeroTest, WithoutChecksAndWithoutType)
{
    libro(libroSimple("OC", "A", 1, 5));
    ordenCompra("000100000005A");
    // Without checks, 5 is returned although order 5 exists.
    EXPECT_EQ(proponer(QStringLiteral("OC"), false), QStringLiteral("000100000005A"));
    // Only the configuration key and the book are read; no existence or greatest lookups run.
    EXPECT_EQ(trace, (QStringList{"SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'NUM_OC'",
                                  "SELECT * FROM V_TA_CPTE   WHERE CODIGO = 'OC' ORDER BY TALONARIO"}));

    trace.clear();
    QString sucursal = QStringLiteral("s"), numero = QStringLiteral("n"), letra = QStringLiteral("l");
    bool modifica = true;
    // With an empty type, the outputs and `modifica` stay as given and no statement is run.
    numbering::Obtener_Nro_Comprobante(QString(), sucursal, numero, letra, modifica, true, QString(), QString(), false);
    EXPECT_EQ(sucursal + numero + letra, QStringLiteral("snl"));
    EXPECT_TRUE(modifica);
    EXPECT_TRUE(trace.isEmpty());
}

TEST_F(ProximoNumeroTest, RedirectedTypeNumbersFromTheOtherBooks)
{
    // NUM_NCC points NCC to FCC's books, so NCC proposes FCC's 41 instead of its own 7.
    cfg(QStringLiteral("NUM_NCC"), QStringLiteral("FCC"));
    libro(libroSimple("FCC", "A", 1, 41));
    libro(libroSimple("NCC", "A", 1, 7));
    asiento("FCC", "000100000041A", 1, 1);   // the books' type has an entry: no matter
    control("NCC", "0001", "00000041", "A");
    EXPECT_EQ(proponer(QStringLiteral("NCC")), QStringLiteral("000100000041A"));
    EXPECT_TRUE(trace.contains(QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = 'FCC' ORDER BY TALONARIO")));
    // The entry check uses NCC, so FCC's entry at 41 does not move the proposal.
    EXPECT_TRUE(trace.contains(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCC' AND SUCURSAL = "
                                              "'0001' AND NUMERO = '00000041' AND LETRA = 'A'")));
    EXPECT_EQ(trace.last(), QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = 'NCC' AND SUCURSAL = '0001' AND NUMERO = "
                                           "'00000041' AND LETRA = 'A'"));
    // NCC's control row at 41 is removed.
    EXPECT_EQ(controles(), 0);
    // Its own books when asked directly.
    EXPECT_EQ(proponer(QStringLiteral("NCC"), true, true), QStringLiteral("000100000007A"));
}

TEST_F(ProximoNumeroTest, FailureGoesToTheErrorHandler)
{
    libro(libroSimple("VJ", "A", 1, 10));
    // Reading trips now fails, which raises exactly one box naming the table, and the proposal 10
    // is returned unchanged.
    exec(QStringLiteral("DROP TABLE MV_VIAJES"));
    // The data layer shows its own box for the open; the row test on the
    // recordset it left closed is that failure's consequence: the routine
    // leaves without a second box.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    EXPECT_EQ(proponer(QStringLiteral("VJ")), QStringLiteral("000100000010A"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("MV_VIAJES"))) << boxes()[0].text.toStdString();
}
