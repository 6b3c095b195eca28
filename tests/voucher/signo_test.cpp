// The sign of a voucher type for stock and for the VAT book, the test of a
// production order's 'spnl' movement, and the next automatic lot number.
#include "support/voucher_fixture.h"

#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>

namespace {

// Fixture with two helpers that insert raw rows into V_TA_CPTE and V_MV_STOCK for the sign, spnl
// and lot tests.
class SignoTest : public VoucherTest {
protected:
    // A voucher type with its stock direction, VAT-book sign, system and side
    // (an empty text is a Null).
    void tipo(const QString &tc, const QString &es, const QString &signo, const QString &sistema = {},
              const QString &debeHaber = {})
    {
        // An empty text becomes NULL, any other goes through lit; signo is spliced unquoted, as a
        // number.
        const auto v = [](const QString &t) { return t.isEmpty() ? QStringLiteral("NULL") : lit(t); };
        sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, ES, Signo, Sistema, DebeHaber) VALUES (%1, %2, %3, %4, %5)")
                .arg(lit(tc), v(es), signo.isEmpty() ? QStringLiteral("NULL") : signo, v(sistema), v(debeHaber)));
    }
    void movimiento(const QString &tc, const QString &lote, const QString &tcOrigen = {},
                    const QString &idOrigen = {})
    {
        // Here isNull, not isEmpty, decides NULL, so only a default QString leaves the column
        // empty; every row shares the id 000100000001X.
        const auto v = [](const QString &t) { return t.isNull() ? QStringLiteral("NULL") : lit(t); };
        sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, NROLOTE, Tc_Origen, IdComprobante_Origen) "
                           "VALUES (%1, '000100000001X', %2, %3, %4)")
                .arg(lit(tc), v(lote), v(tcOrigen), v(idOrigen)));
    }
};

TEST_F(SignoTest, StockSignByDirectionThenByTheTypeLists)
{
    sql(QStringLiteral("DELETE FROM V_TA_CPTE"));
    tipo(QStringLiteral("FC"), QStringLiteral("E"), {});
    tipo(QStringLiteral("TR"), {}, {});
    tipo(QStringLiteral("OP"), {}, {});
    tipo(QStringLiteral("AJP"), QStringLiteral("S"), {});
    tipo(QStringLiteral("ENC"), {}, {});
    tipo(QStringLiteral("NC"), QStringLiteral("x"), {});
    voucher::ClsCmnCptes c;
    struct Case {
        const char *tc;
        int signo;
    };
    // FC (E) gives 1 and AJP (S) gives -1; TR, OP and ENC have no direction and still give -1, 1
    // and 1, and NC's "x" gives 1.
    for (const Case &k : {Case{"FC", 1}, Case{"TR", -1}, Case{"OP", 1}, Case{"AJP", -1}, Case{"ENC", 1},
                          Case{"NC", 1}, Case{" tr ", -1}}) {
        trace.clear();
        EXPECT_EQ(c.ObtieneSignoComprobante(QString::fromLatin1(k.tc)), k.signo) << k.tc;
    }
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO='tr'"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SignoTest, VatBookSign)
{
    sql(QStringLiteral("DELETE FROM V_TA_CPTE"));
    tipo(QStringLiteral("ND"), {}, QStringLiteral("1"));
    tipo(QStringLiteral("NCP"), {}, {});
    tipo(QStringLiteral("XY"), {}, QStringLiteral("1"), QStringLiteral("Ventas"), QStringLiteral("H"));
    tipo(QStringLiteral("XZ"), {}, QStringLiteral("-1"));
    tipo(QStringLiteral("VH"), {}, {}, QStringLiteral("Ventas"), QStringLiteral("H"));
    tipo(QStringLiteral("CD"), {}, {}, QStringLiteral("compras"), QStringLiteral("d"));
    tipo(QStringLiteral("CH"), {}, {}, QStringLiteral("Compras"), QStringLiteral("H"));
    tipo(QStringLiteral("FC"), {}, QStringLiteral("-1"));
    voucher::ClsCmnCptes c;
    // "ENC" and "NC" count -1 without a statement.
    trace.clear();
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("ENC"), true), -1);
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("nc"), true), -1);
    EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char('\n')).toStdString();
    struct Case {
        const char *tc;
        bool debitoProveedor;
        int signo;
    };
    // XY has Signo 1 and Ventas/H yet gives 1, and FC has Signo -1 yet gives 1; with no Signo, VH,
    // CD (lower-case) and CH give -1, -1 and 1.
    for (const Case &k : {Case{"ND", false, 1}, Case{"ND", true, -1}, Case{"NCP", false, -1}, Case{"XY", false, 1},
                          Case{"XZ", false, -1}, Case{"VH", false, -1}, Case{"CD", false, -1}, Case{"CH", false, 1},
                          Case{"FC", false, 1}}) {
        // DebitoProveedor is read by the call: ND gives 1 without it and -1 with it.
        c.DebitoProveedor = k.debitoProveedor;
        EXPECT_EQ(c.ObtieneSignoComprobante(QString::fromLatin1(k.tc), true), k.signo) << k.tc;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SignoTest, UnknownTypeGivesZeroWithOneMessage)
{
    voucher::ClsCmnCptes c;
    for (const bool libro : {false, true}) {
        // Records are cleared each pass so boxes() holds only this call's message.
        scripted.clearRecords();
        EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("QQ';--"), libro), 0);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"));
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador!!!"));
        // Masking with 0x70 keeps the icon part of the style, leaving the buttons aside.
        EXPECT_EQ(boxes()[0].style & 0x70, ui::vbCritical);
    }
}

TEST_F(SignoTest, SpnlMovementOfAnOrigin)
{
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    movimiento(QStringLiteral("spnl"), {}, QStringLiteral("OP"), QStringLiteral("000100000005X"));
    // An AJP row of the same origin type shows that only a 'spnl' row counts.
    movimiento(QStringLiteral("AJP"), {}, QStringLiteral("OP"), QStringLiteral("000100000006X"));
    voucher::ClsCmnCptes c;
    EXPECT_TRUE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000005X")));
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000006X")));
    // Hostile ids stay literals: the statement runs and finds nothing.
    trace.clear();
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("0001' OR '1'='1")));
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP' --"), QStringLiteral("000100000005X")));
    // Both hostile calls ran their statement; trace[0] shows each quote doubled inside the
    // literal.
    ASSERT_EQ(trace.size(), 2);
    EXPECT_EQ(trace[0], QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = 'OP' and "
                                       "idcomprobante_origen = '0001'' OR ''1''=''1'"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SignoTest, NextAutomaticLot)
{
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    voucher::ClsCmnCptes c;
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1"));
    // Only lots whose first character is a space are read, under UPDLOCK and HOLDLOCK.
    EXPECT_EQ(trace.last(),
              QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WITH (UPDLOCK, HOLDLOCK) WHERE "
                             "(SUBSTRING(NroLote, 1, 1) = ' ') "));
    // Right-justified to 25 characters, lots of any size compare as text in numeric order.
    const auto enAncho = [](int n) { return QString::number(n).rightJustified(25, QLatin1Char(' ')); };
    movimiento(QStringLiteral("IR"), QStringLiteral("L9"));
    movimiento(QStringLiteral("IR"), QStringLiteral("9999"));
    movimiento(QStringLiteral("IR"), {});
    // L9 and 9999 do not start with a space and the NULL lot counts for nothing, so the next is
    // still "1".
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1"));
    movimiento(QStringLiteral("IR"), enAncho(41));
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("42"));
    movimiento(QStringLiteral("IR"), enAncho(999));
    movimiento(QStringLiteral("IR"), enAncho(7));
    // The largest space-led lot, 999, gives 1000; the 7 added after it does not lower it.
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1000"));
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
