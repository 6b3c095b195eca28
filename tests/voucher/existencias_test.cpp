// The stock queries: by unit and deposit, by deposit, lot, serial and position,
// by lot alone, and in an equivalent unit.
#include "support/voucher_fixture.h"

#include "platform/runtime/errcontract.h"
#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>

namespace {

// The sentinel that leaves a filter out. The tests show "IGNORAR" and "ignorar" count as it too,
// but "Ignorar " does not.
const QString I = voucher::ClsCmnCptes::Ignorar();

class ExistenciasTest : public VoucherTest {
protected:
    // A code in the stored form of a column of the width (numbers right-aligned).
    static QString guardado(const QString &codigo, int ancho) { return dorvzel2::gUtil().FormatoCodigo(codigo, ancho); }
    static QString valor(const QString &t, int ancho)
    {
        // A null string becomes SQL NULL, while an empty non-null string becomes a quoted literal,
        // so rows can hold a null lot and an empty lot as different values.
        return t.isNull() ? QStringLiteral("NULL") : lit(guardado(t, ancho));
    }

    void articulo(const QString &codigo, bool serie, bool lote, const QString &unidad = QStringLiteral("UN"))
    {
        // Deleting first lets a test redefine an article with other flags; the bools are written
        // as 0 or 1 by QString::number.
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + lit(guardado(codigo, 25)));
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, "
                           "IDUNIDAD, UsaSerie, UsaLote) "
                           "VALUES (%1, 'x', %2, %3, %4)")
                .arg(lit(guardado(codigo, 25)), lit(unidad), QString::number(serie), QString::number(lote)));
    }
    // A row of STK_SERIES_Y_LOTES; a null lot, serial or position is Null.
    void fila(const QString &art, const QString &dep, const QString &lote, const QString &serie, const QString &pos,
              double cantidad)
    {
        sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, "
                           "IDDEPOSITO, NroLote, NroSerie, IdPosicion, "
                           "Cantidad) VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(lit(guardado(art, 25)), lit(guardado(dep, 4)), valor(lote, 25), valor(serie, 25), valor(pos, 15),
                     QString::number(cantidad)));
    }
    void saldo(const QString &art, const QString &unidad, const QString &dep, double stock)
    {
        // The unit goes in unpadded, matching the EQUIVALENCIA = 'UN' of the traced query.
        sql(QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, "
                           "EQUIVALENCIA, IDDEPOSITO, STOCK) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(lit(guardado(art, 25)), lit(unidad), lit(guardado(dep, 4)), QString::number(stock)));
    }
    QString count(const QString &table)
    {
        ado::RecordsetPtr rs = ado::Recordset::create();
        // COUNT(*) is read back as text through CStr so it compares with a string.
        data::gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table, rs);
        return vb::CStr(rs->fields().Item(QStringLiteral("n")).Value());
    }
    QString lastOn(const QString &table) const
    {
        const QStringList s = statementsOn(table);
        // Returns a null string when no traced statement touched the table.
        return s.isEmpty() ? QString() : s.last();
    }

    void SetUp() override
    {
        VoucherTest::SetUp();
        // After a fatal failure in the base setup there is no database to clear, so the rest is
        // skipped.
        if (HasFatalFailure())
            return;
        sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        sql(QStringLiteral("DELETE FROM STK_SALDOS_UNIDADES"));
        // The default deposit carries blanks on both sides; the test shows it is trimmed and used
        // as "   1".
        setting(QStringLiteral("DepositoDefault"), QStringLiteral(" 1 "));
        // std::nullopt leaves USA_STK_STOCK_UDKG missing.
        setting(QStringLiteral("USA_STK_STOCK_UDKG"), std::nullopt);
    }
};

TEST_F(ExistenciasTest, ArticleAloneIsItsBaseUnitInTheDefaultDeposit)
{
    articulo(QStringLiteral("7001"), false, false);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("1"), 10);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("2"), 5);
    saldo(QStringLiteral("7001"), QStringLiteral("CJ"), QStringLiteral("1"), 1);
    fila(QStringLiteral("7001"), QStringLiteral("1"), QStringLiteral("L1"), {}, {}, 99);
    voucher::ClsCmnCptes c;

    QString deposito, unidad;
    trace.clear();
    // With every other filter ignored, the balance comes from STK_SALDOS_UNIDADES in the base unit
    // and the default deposit. That gives 10, not the 15 of both deposits, the CJ row or the 99 on
    // a lot. Both outputs report what was chosen.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), I, I, I, I, I, &deposito, &unidad), 10);
    EXPECT_EQ(deposito, QStringLiteral("   1"));
    EXPECT_EQ(unidad, QStringLiteral("UN"));
    EXPECT_EQ(lastOn(QStringLiteral("STK_SALDOS_UNIDADES")),
              QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES "
                             "with(nolock) WHERE IDARTICULO = "
                             "'                     7001' AND EQUIVALENCIA = "
                             "'UN' AND IDDEPOSITO = '   1'"));
    // With lot and serial ignored, the lot table is never read.
    EXPECT_TRUE(statementsOn(QStringLiteral("STK_SERIES_Y_LOTES")).isEmpty());

    // The defaults are the literal "Ignorar" in any case; a blank deposit is all
    // deposits; a unit given is kept; the position plays no part.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001")), 10);
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QStringLiteral("IGNORAR"), QStringLiteral("ignorar")), 10);
    // A null deposit counts every deposit: 10 + 5 = 15.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QString()), 15);
    // Position P9 has no effect here, so deposit 2 alone gives 5.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QStringLiteral("2"), I, I, QStringLiteral("P9")), 5);
    // A unit given replaces the base unit: CJ in deposit 1 gives 1.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QStringLiteral("1"), I, I, I, QStringLiteral("CJ")), 1);
    // "Ignorar " with a blank is a value, not the sentinel: no such deposit.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QStringLiteral("Ignorar ")), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ExistenciasTest, LotSerialAndPositionFiltersFollowTheArticleFlags)
{
    articulo(QStringLiteral("LOTE1"), false, true);
    fila(QStringLiteral("LOTE1"), QStringLiteral("1"), QStringLiteral("L1"), {}, {}, 4);
    fila(QStringLiteral("LOTE1"), QStringLiteral("1"), QStringLiteral("L1"), QStringLiteral("S1"), {}, 100);
    fila(QStringLiteral("LOTE1"), QStringLiteral("2"), QStringLiteral("L1"), {}, {}, 3);
    fila(QStringLiteral("LOTE1"), QStringLiteral("1"), QStringLiteral("L2"), {}, QStringLiteral("P1"), 2);
    fila(QStringLiteral("LOTE1"), QStringLiteral("1"), {}, {}, {}, 1);
    fila(QStringLiteral("LOTE1"), QStringLiteral("1"), QStringLiteral(""), {}, {}, 7);
    articulo(QStringLiteral("SER1"), true, false);
    fila(QStringLiteral("SER1"), QStringLiteral("1"), {}, QStringLiteral("S1"), {}, 1);
    fila(QStringLiteral("SER1"), QStringLiteral("1"), {}, QStringLiteral("S2"), {}, 1);
    fila(QStringLiteral("SER1"), QStringLiteral("1"), QStringLiteral("LX"), QStringLiteral("S3"), {}, 1);
    articulo(QStringLiteral("AMBOS"), true, true);
    fila(QStringLiteral("AMBOS"), QStringLiteral("1"), QStringLiteral("L1"), QStringLiteral("S1"), {}, 1);
    fila(QStringLiteral("AMBOS"), QStringLiteral("1"), QStringLiteral("L1"), QStringLiteral("S2"), QStringLiteral("P1"),
         1);
    fila(QStringLiteral("AMBOS"), QStringLiteral("1"), {}, {}, {}, 5);
    // The demo's numeric codes, several serials and positions in one lot.
    articulo(QStringLiteral("1001"), true, true);
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0042"),
         QStringLiteral("15"), 2);
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0043"),
         QStringLiteral("15"), 3);
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0043"),
         QStringLiteral("16"), 4);
    voucher::ClsCmnCptes c;

    // LOTE1 has only the lot flag, so its queries keep NroSerie IS NULL and the S1 row of 100
    // never counts. Lot and serial "" add no lot filter: 4 + 3 + 2 + 1 + 7 = 17, deposit 1 gives
    // 14, and a blank deposit counts all. Lot L1 gives 4 + 3 = 7. Values are trimmed, so " 1" with
    // " L1 " gives 4. The unit CJ changes nothing.
    struct Case {
        const char *articulo, *deposito, *lote, *serie, *posicion, *unidad;
        double saldo;
    };
    const char *ign = "Ignorar";
    // SER1 has only the serial flag, so NroLote IS NULL is kept: "" and "" give the 2 rows without
    // a lot, and S3 gives 0 because its row carries lot LX. AMBOS has both flags and takes no such
    // filter: 1 + 1 + 5 = 7.
    for (const Case &k : {
             // Lot and serial "": a lot article counts the rows without serial.
             Case{"LOTE1", ign, "", "", ign, ign, 17},
             Case{"LOTE1", "1", "", "", ign, ign, 14},
             Case{"LOTE1", " ", "", "", ign, ign, 17},
             Case{"LOTE1", ign, "L1", ign, ign, ign, 7},
             Case{"LOTE1", " 1", " L1 ", ign, ign, ign, 4},
             Case{"LOTE1", ign, "L1", ign, ign, "CJ", 7},
             Case{"LOTE1", ign, "", "", "P1", ign, 2},
             Case{"LOTE1", ign, "L9", ign, ign, ign, 0},
             // A serial article counts the rows without lot.
             Case{"SER1", ign, "", "", ign, ign, 2},
             Case{"SER1", ign, ign, "S1", ign, ign, 1},
             Case{"SER1", ign, ign, "S3", ign, ign, 0},
             // Both flags: no flag filter.
             Case{"AMBOS", ign, "", "", ign, ign, 7},
             Case{"AMBOS", ign, "L1", "", "P1", ign, 1},
             Case{"1001", "1", " 25", "42", ign, ign, 0},
             Case{"1001", "1", " 25", "0043", ign, ign, 7},
             Case{" 1001 ", " 1", "25", "", "15", ign, 5},
             Case{"1001", "1", "25", ign, "16 ", ign, 4},
         }) {
        // For 1001, lot " 25" is trimmed and padded like the stored 25. Serial "42" does not equal
        // the stored "0042", because leading zeros are kept. "0043" gives 3 + 4 = 7, position "15"
        // with serial "" gives 2 + 3 = 5, and "16 " gives 4.
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QString::fromLatin1(k.articulo), QString::fromLatin1(k.deposito),
                                        QString::fromLatin1(k.lote), QString::fromLatin1(k.serie),
                                        QString::fromLatin1(k.posicion), QString::fromLatin1(k.unidad)),
                         k.saldo)
            << k.articulo << " " << k.deposito << " " << k.lote << " " << k.serie << " " << k.posicion;
    }
    trace.clear();
    c.ObtieneStock(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral(" 25"), QStringLiteral("0043"),
                   QStringLiteral("15"));
    // The first statement reads the article's flags. The second sums with each filter in stored
    // form: lot and serial padded to 25, deposit to 4, position to 15.
    EXPECT_EQ(trace, QStringList({
                         QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = "
                                        "'                     1001'"),
                         QStringLiteral("SELECT SUM(CANTIDAD) AS SaldoStock FROM "
                                        "STK_SERIES_Y_LOTES WHERE IDARTICULO "
                                        "= '                     1001' AND IdDeposito = '   "
                                        "1' AND NroLote = "
                                        "'                       25' AND NroSerie = '         "
                                        "            0043' AND "
                                        "IdPosicion = '             15'"),
                     }));
    trace.clear();
    // Null lot and serial add no filter of their own, leaving only the NroSerie IS NULL of the lot
    // flag; the non-numeric code appears unpadded.
    c.ObtieneStock(QStringLiteral("LOTE1"), I, QString(), QString());
    EXPECT_EQ(lastOn(QStringLiteral("STK_SERIES_Y_LOTES")),
              QStringLiteral("SELECT SUM(CANTIDAD) AS SaldoStock FROM "
                             "STK_SERIES_Y_LOTES WHERE IDARTICULO = 'LOTE1' "
                             "AND NroSerie IS NULL"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ExistenciasTest, LotBalanceOfOneDeposit)
{
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("25"), {}, {}, 4);
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0042"), {}, 1);
    fila(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"), {}, {}, 30);
    fila(QStringLiteral("1001"), QStringLiteral("1"), {}, {}, {}, 6);
    fila(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral(""), {}, {}, 8);
    fila(QStringLiteral("1001"), QStringLiteral("2"), {}, {}, {}, 50);
    voucher::ClsCmnCptes c;
    struct Case {
        const char *deposito, *lote;
        double saldo;
    };
    // ObtieneStockLOTE reads no flags and counts serial rows too. In deposit 1, a null or empty
    // lot sums 6 + 8 = 14, and lot 25 gives 4 + 1 = 5. " " and " 25 " are trimmed. An empty
    // deposit matches nothing, unlike ObtieneStock, where it means all deposits.
    for (const Case &k : {Case{"1", "", 14}, Case{"2", " ", 50}, Case{"1", "25", 5}, Case{"1", " 25 ", 5},
                          Case{"2", "25", 30}, Case{"1", "26", 0}, Case{"", "", 0}, Case{"", "25", 0}}) {
        EXPECT_DOUBLE_EQ(
            c.ObtieneStockLOTE(QStringLiteral("1001"), QString::fromLatin1(k.deposito), QString::fromLatin1(k.lote)),
            k.saldo)
            << k.deposito << "|" << k.lote;
    }
    trace.clear();
    c.ObtieneStockLOTE(QStringLiteral("1001"), QStringLiteral("1"), QString());
    // A single statement, with an empty lot matched as empty or NULL.
    EXPECT_EQ(trace, QStringList(QStringLiteral("SELECT SUM(CANTIDAD) AS SaldoStock FROM "
                                                "STK_SERIES_Y_LOTES WHERE IDARTICULO = "
                                                "'                     1001' AND IdDeposito = '   1' "
                                                "AND (NroLote = '' OR NroLote IS NULL)")));
    EXPECT_TRUE(boxes().isEmpty());
}

// Quotes, comment markers and keywords stay inside their literals in every argument. The odd
// values find their own rows, and the other strings find nothing.
TEST_F(ExistenciasTest, HostileTextIsOneLiteral)
{
    const QString raro = QStringLiteral("O'Brien; --");
    articulo(raro, false, true);
    fila(raro, QStringLiteral("D'1"), QStringLiteral("L'1 /*"), {}, QStringLiteral("P]1"), 3);
    fila(raro, QStringLiteral("1"), QStringLiteral("order by"), {}, {}, 2);
    voucher::ClsCmnCptes c;
    EXPECT_DOUBLE_EQ(
        c.ObtieneStock(raro, QStringLiteral("D'1"), QStringLiteral("L'1 /*"), QString(), QStringLiteral("P]1")), 3);
    // With the deposit ignored, lot "order by" finds its row of 2.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(raro, I, QStringLiteral("order by")), 2);
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(raro, QStringLiteral("D'1"), QStringLiteral("L'1 /*")), 3);
    const QStringList hostiles
        = {QStringLiteral("x' OR '1'='1"), QStringLiteral("1; DELETE FROM STK_SERIES_Y_LOTES --"),
           QStringLiteral("*/ ]"), QStringLiteral("' order by 1 --")};
    for (const QString &h : hostiles) {
        EXPECT_DOUBLE_EQ(c.ObtieneStock(raro, h, h, h, h), 0) << h.toStdString();
        EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(raro, h, h), 0) << h.toStdString();
        EXPECT_DOUBLE_EQ(c.ObtieneStock(raro, h, QString(), QString()), 0) << h.toStdString();
    }
    // Two rows remain, so none of the strings ran as a statement of its own.
    EXPECT_EQ(count(QStringLiteral("STK_SERIES_Y_LOTES")), QStringLiteral("2"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ExistenciasTest, UnknownArticleGoesToTheErrorContract)
{
    fila(QStringLiteral("NOHAY"), QStringLiteral("1"), QStringLiteral("L1"), {}, {}, 4);
    voucher::ClsCmnCptes c;
    // Abort: nothing read, 0.
    scripted.pushMsgBoxAnswer(vb::AnswerAbort);
    trace.clear();
    // Abort ends the call with 0 before the lot table is read.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("NOHAY"), I, QStringLiteral("L1")), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(statementsOn(QStringLiteral("STK_SERIES_Y_LOTES")).isEmpty());
    // Ignore: the query goes on without the article's flags.
    scripted.pushMsgBoxAnswer(vb::AnswerIgnore);
    // Ignore goes on without flags, so no NroSerie filter applies and the L1 row of 4 counts.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("NOHAY"), I, QStringLiteral("L1")), 4);
    EXPECT_EQ(boxes().size(), 2);
}

TEST_F(ExistenciasTest, EquivalentUnitBalance)
{
    sql(QStringLiteral("DELETE FROM S_TA_EQUIV"));
    articulo(QStringLiteral("7001"), false, false);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("1"), 25);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("2"), 5);
    const QString art = guardado(QStringLiteral("7001"), 25);
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, "
                       "IDUNIDAD_EQUIV, Coeficiente) VALUES "
                       "(%1, 'UN', 'CJ', 0.1), (%1, 'UN', 'PK', 0)")
            .arg(lit(art)));
    voucher::ClsCmnCptes c;
    struct Case {
        const char *deposito, *articulo, *equiv;
        double base, equivalente;
    };
    // base is the UN stock of the deposit, and a blank deposit counts both: 25 + 5 = 30.
    // equivalente is base times the S_TA_EQUIV coefficient: 25 × 0.1 = 2.5 and 30 × 0.1 = 3. The
    // same unit gives base itself, 25, with no row for it. An empty unit, coefficient 0 or the
    // missing KG row give 0. An empty or quote-bearing article leaves both at 0.
    for (const Case &k :
         {Case{"1", "7001", "", 25, 0}, Case{"1", "7001", "UN", 25, 25}, Case{"1", "7001", "CJ", 25, 2.5},
          Case{"", "7001", "CJ", 30, 3}, Case{"1", "7001", "PK", 25, 0}, Case{"1", "7001", "KG", 25, 0},
          Case{"1", "", "CJ", 0, 0}, Case{"1", "x' OR '1'='1", "CJ", 0, 0}}) {
        // Both outputs start at -1, so a case that left them unwritten would fail.
        double base = -1, equivalente = -1;
        c.ObtieneStockxEquiv(QString::fromLatin1(k.deposito), QString::fromLatin1(k.articulo), QStringLiteral("UN"),
                             QString::fromLatin1(k.equiv), base, equivalente);
        EXPECT_DOUBLE_EQ(base, k.base) << k.deposito << "|" << k.articulo << "|" << k.equiv;
        EXPECT_DOUBLE_EQ(equivalente, k.equivalente) << k.deposito << "|" << k.articulo << "|" << k.equiv;
    }
}

} // namespace

namespace {

// A deposit typed as a number means the deposit stored under that number at
// every stock query, and the configured default deposit too: "01", "1" and
// " 1" all find deposit "   1", by unit, by lot and serial, and by lot alone.
TEST_F(ExistenciasTest, ADepositTypedAsANumberIsTheStoredDepositAtEveryQuery)
{
    articulo(QStringLiteral("7001"), false, true);
    fila(QStringLiteral("7001"), QStringLiteral("1"), QStringLiteral("L2"), {}, {}, 4);
    fila(QStringLiteral("7001"), QStringLiteral("1"), QStringLiteral("L10"), {}, {}, 6);
    fila(QStringLiteral("7001"), QStringLiteral("2"), QStringLiteral("L2"), {}, {}, 50);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("1"), 10);
    saldo(QStringLiteral("7001"), QStringLiteral("UN"), QStringLiteral("2"), 50);
    voucher::ClsCmnCptes c;
    // Each form of deposit 1, with zeros or blanks, reaches "   1" in every query. L2 gives 4, not
    // deposit 2's 50; L10 gives 6; and the unit balance is 10.
    for (const char *codigo : {"01", "1", " 1", "   1", "0001"}) {
        SCOPED_TRACE(codigo);
        const QString d = QString::fromLatin1(codigo);
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), d, QStringLiteral("L2")), 4);
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), d, QString(), QString()), 10);
        EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(QStringLiteral("7001"), d, QStringLiteral("L10")), 6);
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), d), 10);
        double base = 0, equivalente = 0;
        c.ObtieneStockxEquiv(d, QStringLiteral("7001"), QStringLiteral("UN"), QString(), base, equivalente);
        EXPECT_DOUBLE_EQ(base, 10);
        // The default deposit of the settings, written the same way.
        setting(QStringLiteral("DepositoDefault"), d);
        QString tomado;
        EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), I, I, I, I, I, &tomado), 10);
        EXPECT_EQ(tomado, QStringLiteral("   1"));
    }
    // A code that is no number is taken as it is typed.
    EXPECT_DOUBLE_EQ(c.ObtieneStock(QStringLiteral("7001"), QStringLiteral("1A"), QStringLiteral("L2")), 0);
}

} // namespace
