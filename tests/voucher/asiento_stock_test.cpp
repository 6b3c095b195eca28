// The accounting entry of a stock movement and the cost-of-goods-sold entry of
// a sale: which vouchers get none, the lines and their sides, the statements
// byte for byte, stored entries, the entry number across calls and
// workstations, and the "CMV" number taken from its book.
#include "support/voucher_fixture.h"

#include "platform/runtime/datetime.h"
#include "platform/ui/grid_control.h"
#include "support/side_connection.h"
#include "voucher/cls_cmn_cptes.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Column list shared by every expected INSERT; the statements are compared byte for byte, so its
// order, brackets and spelling must match the generated text exactly.
const QString kCampos = QStringLiteral(
    "Cuenta,Secuencia,Mes_Operativo,[Numero Asiento],Fecha,FechaSubDiario,Detalle,TC,SUCURSAL,NUMERO,LETRA,PERIODO,"
    "Tipo_Reg,[DEBE-HABER],FechaHora_Grabacion,USUARIO_LOGEADO,Importe,Moneda,Cotizacion,CABImporte,CABCuenta,"
    "CABNombre,Unegocio,IdCajas");

// One grid row as text: article code, quantity and unit cost. The cost is written into whichever
// value column the test chooses.
struct Renglon {
    const char *articulo, *cantidad, *costo;
};

// Seeds stock accounts per article: A1 and B2 share 1.3.01, C3 uses 1.3.02. Motives 3 and 5 have
// accounts and motive 6 has a blank one. Sale motive 1 maps to cost account 5.2.01 and sale motive
// 2 maps to NULL.
class AsientoStockTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // Stock entries are switched on here; with "NO" the call returns empty without touching
        // the database. Remitos of kind 1 take motive 5 from MotivoStockRemito.
        setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        setting(QStringLiteral("MotivoStockRemito"), QStringLiteral("5"));
        // Entry numbers are counted from what MV_ASIENTOS holds, so each test starts from an empty
        // table and expects entry #1 first. V_TA_CPTE is emptied so the CMV book exists only where
        // a test inserts it.
        sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        sql(QStringLiteral("DELETE FROM V_TA_CPTE"));
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('A1', 'B2', 'C3')"));
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, cuentacontableC) VALUES "
                           "('A1', 'Tornillo', '1.3.01'), ('B2', 'Arandela', '1.3.01'), ('C3', 'Tuerca', '1.3.02')"));
        // Motive keys are stored padded to four characters. The call matches them whether motivo
        // is passed quoted ("'   3'") or bare ("3", "7").
        sql(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                           "('   3', 'Ajuste negativo', '5.1.01'), ('   5', 'Remito', '5.1.05'), "
                           "('   6', 'Sin cuenta', '  ')"));
        sql(QStringLiteral("INSERT INTO V_TA_MotivoVta (IdMotivoVta, DESCRIPCION) VALUES ('   1', 'Contado'), "
                           "('   2', 'Sin cuenta')"));
        sql(QStringLiteral("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, COSTO_MERCADERIA) VALUES "
                           "('   1', '   1', '5.2.01'), ('   2', '   1', NULL)"));
        // PERIODO comes out as '2024' and Unegocio as '   1' in the expected statements. Setting
        // gUNegocio to the text NULL yields an unquoted Null.
        session::SessionState &s = session::session();
        s.gPeriodo = 2024;
        s.gUNegocio = QStringLiteral("   1");
        s.gCaja = QStringLiteral("1");
        // 120 columns leave room for value columns 20 and 41.
        grid.setCols(120);
        // The fixed clock sets FechaHora_Grabacion to 2024-03-05 10:30:15. Mes_Operativo comes out
        // as 3 for March.
        reloj = std::make_unique<vb::ClockGuard>(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 15)));
        // The object is built last, after the settings and session it runs under; a test that
        // changes AsientosXStock rebuilds it the same way.
        objeto = std::make_unique<voucher::ClsCmnCptes>();
    }
    void TearDown() override
    {
        // The clock is released before the base teardown runs.
        reloj.reset();
        VoucherTest::TearDown();
    }

    void renglones(std::initializer_list<Renglon> r, int columnaValor = 41)
    {
        // Row 0 stays as the header and data starts at row 1, so three rows give a four-row grid.
        grid.setRows(int(r.size()) + 1);
        int fila = 1;
        for (const Renglon &x : r) {
            grid.setTextMatrix(fila, 0, QString::fromLatin1(x.articulo));
            grid.setTextMatrix(fila, 8, QString::fromLatin1(x.cantidad));
            grid.setTextMatrix(fila, columnaValor, QString::fromLatin1(x.costo));
            ++fila;
        }
    }

    // One call; the voucher's identity and what comes back are kept.
    QString asiento(const QString &tc, std::int16_t tipoMov = 0, long soloRegistro = 0, std::int16_t secuencia = 1)
    {
        // TC is kept in the fixture because the call can replace it, for example with "CMV" for a
        // sale's cost entry.
        TC = tc;
        // The starting sequence goes in by pointer and comes back one past the last sequence used.
        // Starting at 1, two lines leave it at 3.
        secuenciaFinal = secuencia;
        // motivo, suc, nro, letra and esDebito are passed as fixture fields so that tests can read
        // what the call left in them. For example, motivo "'   3'" comes back as "   3".
        return objeto->GeneraAsientoStock(&grid, motivo, TC, suc, nro, letra, fecha, esDebito, tipoMov, soloRegistro,
                                          &secuenciaFinal);
    }
    void correr(const QString &texto) { data::gDB().EjecutaConsultaSQL(texto); }
    QString valor(const QString &q) { return testsupport::valueOf(data::gDB().gDBName, q); }
    // The stored lines: account, side, amount, sequence, entry number; by sequence.
    QString lineas()
    {
        // Each line reads like "5.1.01 D 35 1 #1", and lines are joined with ';' in entry and
        // sequence order.
        return valor(QStringLiteral("SELECT group_concat(l, ';') FROM (SELECT Cuenta || ' ' || [DEBE-HABER] || ' ' || "
                                    "Importe || ' ' || Secuencia || ' #' || [Numero Asiento] AS l FROM MV_ASIENTOS "
                                    "ORDER BY [Numero Asiento], Secuencia)"));
    }

    ui::MemoryGrid grid;
    std::unique_ptr<voucher::ClsCmnCptes> objeto;
    std::unique_ptr<vb::ClockGuard> reloj;
    // Starts in the quoted form; several tests reassign it before a call.
    QString motivo = QStringLiteral("'   3'");
    QString TC, suc = QStringLiteral("0001"), nro = QStringLiteral("00000125"), letra = QStringLiteral("X");
    QString fecha = QStringLiteral("05/03/2024");
    // Set by the call to the side of the motive's total line.
    bool esDebito = false;
    std::int16_t secuenciaFinal = 1;
};

// Covers the cases that give an empty statement and leave the sequence at 1: FC with kind 0, NDC
// with kind 5, and lowercase ndc with kind 99.
TEST_F(AsientoStockTest, VouchersWithoutAStockEntry)
{
    renglones({{"A1", "1", "10"}});
    EXPECT_EQ(asiento(QStringLiteral("FC")), QString());
    EXPECT_EQ(asiento(QStringLiteral("NDC"), 5), QString());
    EXPECT_EQ(asiento(QStringLiteral("ndc"), 99), QString());
    EXPECT_EQ(secuenciaFinal, 1);
    setting(QStringLiteral("AsientosXStock"), QStringLiteral("NO"));
    objeto = std::make_unique<voucher::ClsCmnCptes>();
    motivo = QStringLiteral("'   3'");
    // Cleared just before the call, so an empty trace afterwards refers to this call alone.
    trace.clear();
    EXPECT_EQ(asiento(QStringLiteral("AJN")), QString());
    EXPECT_EQ(motivo, QStringLiteral("'   3'"));
    EXPECT_TRUE(trace.isEmpty());
    // Covers both paths: with stock entries off, nothing is queried, the motive is left unchanged,
    // and no message box is shown.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AsientoStockTest, WholeGridEntryByteForByte)
{
    // Worked totals: A1 2×10=20, a1 1×10=10 on the same account as A1, B2 1×5=5, all on 1.3.01,
    // giving 35. The row without an article is skipped.
    renglones({{"A1", "2", "10"}, {"a1", "1", "10"}, {"B2", "1", "5"}, {"", "9", "9"}});
    const QString texto = asiento(QStringLiteral("AJN"));
    // %1 is the side. Importe and CABImporte both carry 35, and CABCuenta/CABNombre carry the
    // motive's account and key.
    const QString valores = QStringLiteral("'1','3','1','05/03/2024','05/03/2024','Ajuste negativo','AJN','0001',"
                                           "'00000125','X','2024','    ','%1',CONVERT(datetime, '2024-03-05 10:30:15', 120),'DEMO',35,'   1',"
                                           "1,35,'5.1.01','   3','   1','   1')");
    const QString cabeza = QStringLiteral("\r\nINSERT INTO MV_ASIENTOS (") + kCampos + QStringLiteral(") VALUES (");
    // The second statement differs only in its account, sequence '2' and side H. The replace
    // targets the sequence followed by month 3.
    EXPECT_EQ(texto, cabeza + QStringLiteral("'5.1.01',") + valores.arg(QStringLiteral("D")) + cabeza
                         + QStringLiteral("'1.3.01',") + QString(valores).replace(QStringLiteral("'1','3'"), QStringLiteral("'2','3'")).arg(QStringLiteral("H")));
    // Two lines used sequences 1 and 2, so the final sequence is 3.
    EXPECT_EQ(secuenciaFinal, 3);
    EXPECT_TRUE(esDebito);
    EXPECT_EQ(motivo, QStringLiteral("   3"));
    correr(texto);
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 D 35 1 #1;1.3.01 H 35 2 #1"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AsientoStockTest, SidesOfNegativeAndZeroAmounts)
{
    // A negative account line goes on the total line's side.
    renglones({{"A1", "2", "10"}, {"C3", "-1", "5"}});
    correr(asiento(QStringLiteral("AJN")));
    // Worked numbers: the total is 20−5=15 on D. C3's −5 goes on D beside the total, and A1's 20
    // goes on H.
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 D 15 1 #1;1.3.01 H 20 2 #1;1.3.02 D 5 3 #1"));
    // A negative total goes on the other side: the entry balances.
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    renglones({{"A1", "-2", "10"}});
    correr(asiento(QStringLiteral("AJN"), 0, 0, 4));
    // A total of −20 puts the motive on H and the stock account on D. Sequences 4 and 5 are used,
    // and the entry number follows with #2.
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 H 20 4 #2;1.3.01 D 20 5 #2"));
    EXPECT_EQ(secuenciaFinal, 6);
    // All amounts 0: nothing, the sequence moved past the total and the accounts.
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    renglones({{"A1", "0", "10"}, {"C3", "3", "0"}});
    EXPECT_EQ(asiento(QStringLiteral("AJN"), 0, 0, 5), QString());
    // Nothing is written, but the sequence still advances by three, 5→8: one for the total and one
    // for each of the two accounts.
    EXPECT_EQ(secuenciaFinal, 8);
    // An article without a stock account is in no line.
    sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET cuentacontableC = NULL WHERE IDARTICULO = 'C3'"));
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    renglones({{"A1", "1", "10"}, {"C3", "3", "7"}});
    correr(asiento(QStringLiteral("AJN")));
    // C3's 3×7=21 is left out of the total as well. The entry is #4, so the empty call before it
    // still used up #3.
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 D 10 1 #4;1.3.01 H 10 2 #4"));
}

TEST_F(AsientoStockTest, MotiveAndSideByKindAndGrid)
{
    renglones({{"A1", "1", "10"}});
    // Kind 1 with a default-named grid debits the motive account and replaces the motive with the
    // remito setting.
    correr(asiento(QStringLiteral("RM"), 1));
    EXPECT_TRUE(esDebito);
    EXPECT_EQ(motivo, QStringLiteral("5"));   // from MotivoStockRemito
    EXPECT_EQ(lineas(), QStringLiteral("5.1.05 D 10 1 #1;1.3.01 H 10 2 #1"));
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    // With this grid name, the passed motive is kept and the sides flip: the total goes on H.
    grid.setName(QStringLiteral("MSFlexGridDif"));
    motivo = QStringLiteral("3");
    correr(asiento(QStringLiteral("RM"), 1));
    EXPECT_FALSE(esDebito);
    EXPECT_EQ(motivo, QStringLiteral("3"));
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 H 10 1 #2;1.3.01 D 10 2 #2"));
    // Kind 5 values the lines at column 20.
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    renglones({{"A1", "2", "4"}}, 20);
    // Column 41 holds 100, which kind 5 ignores. The amount is 2×4=8 from column 20.
    grid.setTextMatrix(1, 41, QStringLiteral("100"));
    correr(asiento(QStringLiteral("RM"), 5));
    EXPECT_EQ(lineas(), QStringLiteral("5.1.01 D 8 1 #3;1.3.01 H 8 2 #3"));
    // A motive without an account gives nothing, without a message.
    motivo = QStringLiteral("6");
    EXPECT_EQ(asiento(QStringLiteral("AJN")), QString());
    // A motive that matches no row also yields an empty statement.
    motivo = QStringLiteral("9';--");
    EXPECT_EQ(asiento(QStringLiteral("AJN")), QString());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AsientoStockTest, EntryAlreadyStored)
{
    // Matches the voucher on TC, SUCURSAL, NUMERO and LETRA, so the next call finds it already
    // stored.
    sql(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [Numero Asiento], Cuenta) "
                       "VALUES ('AJN', '0001', '00000125', 'X', 3, 125, '5.1.01')"));
    renglones({{"A1", "1", "10"}});
    EXPECT_EQ(asiento(QStringLiteral("AJN")), QString());
    ASSERT_EQ(boxes().size(), 1);
    // The stored month 3 and entry 125 appear zero-padded as 03 and 000125.
    EXPECT_EQ(boxes()[0].text, QStringLiteral("El comprobante ya ha Sido Cargado. Asiento 03 - 000125"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
    // The mask keeps only the icon bits of the box style.
    EXPECT_EQ(boxes()[0].style & 0x70, ui::vbInformation);
    EXPECT_EQ(secuenciaFinal, 1);
}

// Whole-grid entries of one object follow each other, but never take a number
// another workstation stored meanwhile.
TEST_F(AsientoStockTest, WholeGridNumbersPassOverNumbersStoredMeanwhile)
{
    renglones({{"A1", "1", "10"}});
    // A new nro for each call avoids the already-stored check, so the second call gets entry 2.
    EXPECT_TRUE(asiento(QStringLiteral("AJN")).contains(QStringLiteral("'3','1','05/03/2024'")));
    nro = QStringLiteral("00000126");
    EXPECT_TRUE(asiento(QStringLiteral("AJN")).contains(QStringLiteral("'3','2','05/03/2024'")));
    // Written over a separate connection to the same file, as another workstation would.
    testsupport::execOn(data::gDB().gDBName,
                        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, "
                                       "[Numero Asiento], PERIODO, Tipo_Reg, Cuenta) VALUES ('AJP', '0002', "
                                       "'00000001', 'X', 3, 7, '2024', '    ', '1.1')"));
    nro = QStringLiteral("00000127");
    const QString texto = asiento(QStringLiteral("AJN"));
    // The next number follows the stored 7 rather than this object's own count.
    EXPECT_TRUE(texto.contains(QStringLiteral("'3','8','05/03/2024'"))) << texto.toStdString();
}

TEST_F(AsientoStockTest, SingleRowsShareTheirVouchersNumber)
{
    renglones({{"A1", "2", "10"}, {"a1", "1", "10"}, {"B2", "1", "5"}});
    // Puts an entry numbered 4 in place beforehand, so this voucher's entry gets 5.
    sql(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [Numero Asiento], "
                       "PERIODO, Tipo_Reg, Cuenta) VALUES ('AJP', '0002', '00000001', 'X', 3, 4, '2024', '    ', "
                       "'1.1')"));
    QStringList textos;
    for (long fila = 1; fila <= 3; ++fila) {
        // Each call starts again at sequence 1 and handles a single row, so each leaves the
        // sequence at 3.
        textos << asiento(QStringLiteral("AJN"), 0, fila);
        correr(textos.last());
        EXPECT_EQ(secuenciaFinal, 3);
    }
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("\r\nINSERT INTO MV_ASIENTOS (")));
    // Row 2 adds its 10 to both existing lines instead of inserting new ones.
    EXPECT_EQ(textos[1], QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 10 WHERE TC = 'AJN' AND "
                                        "SUCURSAL = '0001' AND NUMERO = '00000125' AND LETRA = 'X' AND CUENTA = "
                                        "'5.1.01' AND [DEBE-HABER] = 'D'"
                                        "\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 10 WHERE TC = 'AJN' AND "
                                        "SUCURSAL = '0001' AND NUMERO = '00000125' AND LETRA = 'X' AND CUENTA = "
                                        "'1.3.01' AND [DEBE-HABER] = 'H'"));
    // Row 1 inserted 20, row 2 added 10 and row 3 added 5, giving 35 on each side under the one
    // number, 5.
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Cuenta || ' ' || Importe || ' #' || [Numero Asiento], ';') "
                                   "FROM MV_ASIENTOS WHERE TC = 'AJN'")),
              QStringLiteral("5.1.01 35 #5;1.3.01 35 #5"));

    // A row of another voucher takes a number of its own, not the one held.
    nro = QStringLiteral("00000200");
    const QString otro = asiento(QStringLiteral("AJN"), 0, 2);
    EXPECT_TRUE(otro.contains(QStringLiteral("'3','6','05/03/2024'"))) << otro.toStdString();
}

TEST_F(AsientoStockTest, CostOfGoodsSoldTakesACmvNumber)
{
    // The CMV book's last number is 5 and its range is 1 to 1000.
    sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, Externo, Modificanumeracion, A_SUC_DEFAULT, "
                       "A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA) VALUES ('CMV', 1, 'A', 'NO', 'NO', 1, 5, 1, 1000)"));
    renglones({{"A1", "2", "10"}});
    motivo = QStringLiteral("1");
    suc = QStringLiteral("0001");
    nro = QStringLiteral("00000123");
    letra = QStringLiteral("A");
    session::session().gUNegocio = QStringLiteral("NULL");
    // A sale with kind 99 becomes a cost-of-goods-sold entry. TC, suc, nro and letra are
    // overwritten with the CMV voucher, number 00000005.
    const QString texto = asiento(QStringLiteral("FC"), 99);
    EXPECT_EQ(TC, QStringLiteral("CMV"));
    EXPECT_EQ(suc + nro + letra, QStringLiteral("000100000005A"));
    EXPECT_TRUE(esDebito);
    // The number is this workstation's: the book went past it.
    EXPECT_EQ(valor(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CMV'")), QStringLiteral("6"));
    // Sale motive 1 puts its cost account, 5.2.01, on the debit side for 2×10=20, with the stock
    // account 1.3.01 on the credit side.
    EXPECT_TRUE(texto.contains(QStringLiteral(",TC_ORIGEN,CPTE_ORIGEN) VALUES ('5.2.01','1',"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(",'Contado','CMV','0001','00000005','A',"))) << texto.toStdString();
    // The sale's own TC and its suc+nro+letra are carried in TC_ORIGEN and CPTE_ORIGEN. Unegocio
    // goes in as an unquoted Null.
    EXPECT_TRUE(texto.endsWith(QStringLiteral(",'5.2.01','1',Null,'   1','FC','000100000123A')"))) << texto.toStdString();
    correr(texto);
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || TC_ORIGEN || ' ' || "
                                   "CPTE_ORIGEN || ' ' || ifnull(Unegocio, 'nulo'), ';') FROM MV_ASIENTOS")),
              QStringLiteral("5.2.01 D FC 000100000123A nulo;1.3.01 H FC 000100000123A nulo"));

    // A credit note reverses the sides; "NCP" has no such entry and keeps its type.
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    nro = QStringLiteral("00000009");
    // The credit note takes the next CMV number, 6, and the book moves on to 7.
    correr(asiento(QStringLiteral("NCFP"), 99));
    EXPECT_FALSE(esDebito);
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || NUMERO, ';') FROM "
                                   "MV_ASIENTOS")),
              QStringLiteral("5.2.01 H 00000006;1.3.01 D 00000006"));
    EXPECT_EQ(asiento(QStringLiteral("NCP"), 99), QString());
    EXPECT_EQ(TC, QStringLiteral("NCP"));
    // A sale motive without its cost account says so.
    motivo = QStringLiteral("2");
    EXPECT_EQ(asiento(QStringLiteral("FC"), 99), QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                              "configurada la cuenta"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
    // An entry that cannot be written uses up no number.
    EXPECT_EQ(valor(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CMV'")), QStringLiteral("7"));
}

// Numeric article codes in their stored form, apostrophes in the motive's
// description and accounts, over both ways to the database.
class AsientoStockMotores : public AsientoStockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AsientoStockMotores, DemoDataAndApostrophesOverBothWays)
{
    data::DB_Dll &g = data::gDB();
    // The path is read before any reopening, so the inserts below go to the same database file by
    // a separate route.
    const QString path = g.gDBName;
    if (GetParam()) {
        // When the parameter is true, the main connection is reopened over ODBC before the call.
        ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    }
    // The key is stored padded on the left, while the grid holds only "1234". The account contains
    // an apostrophe.
    testsupport::execOn(path, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, cuentacontableC) "
                                             "VALUES ('                     1234', 'Clavo', '1.3''09')"));
    testsupport::execOn(path, QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, "
                                             "CUENTACONTABLE) VALUES ('   7', 'Rotura d''envase; --', '5.1''07')"));
    // "2,5" uses a decimal comma: 4×2.5=10, plus A1's 10, gives a total of 20.
    renglones({{"1234", "4", "2,5"}, {"A1", "1", "10"}});
    motivo = QStringLiteral("7");
    const QString texto = asiento(QStringLiteral("AJN"));
    // The description reaches the statement with its apostrophe doubled. The "; --" inside it
    // stays within the quotes.
    EXPECT_TRUE(texto.contains(QStringLiteral("'Rotura d''envase; --'"))) << texto.toStdString();
    g.EjecutaConsultaSQL(texto);
    // The statement ran with no errors on the connection.
    EXPECT_EQ(g.gCnn->errors().Count(), 0);
    EXPECT_EQ(testsupport::valueOf(path, QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || "
                                                        "Importe || ' ' || Detalle, ';') FROM (SELECT * FROM "
                                                        "MV_ASIENTOS ORDER BY Secuencia)")),
              QStringLiteral("5.1'07 D 20 Rotura d'envase; --;1.3'09 H 10 Rotura d'envase; --;1.3.01 H 10 Rotura "
                             "d'envase; --"));
}

// Runs the same test once on the embedded database (false) and once over ODBC (true), with the
// names used in test output.
INSTANTIATE_TEST_SUITE_P(Motores, AsientoStockMotores, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Odbc") : std::string("Embebido"); });

} // namespace
