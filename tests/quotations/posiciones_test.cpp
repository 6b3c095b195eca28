// The storage position finder on a generated database: free room at the
// article's positions, then the rubro's, then the type's; positions of another
// deposit, full or without capacity are passed over.
#include "quotations/quotations_fixture.h"
#include "quotations/sentencias.h"

// Each test starts with no positions and no stock, so the only rows the finder can see are the
// ones that test inserts through posicion and stock.
class PosicionesTest : public QuotationsTest {
protected:
    void SetUp() override
    {
        QuotationsTest::SetUp();
        sql(QStringLiteral("DELETE FROM V_MA_POSIC"));
        sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        // A1 gets rubro 'R1', so a position whose IdRubro is 'R1' is the rubro's position for A1.
        // The article key goes through guardado because that is how the article column stores it.
        sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET IdRubro = 'R1' WHERE IDARTICULO = %1").arg(lit(guardado("A1"))));
        // The window is built but never shown or loaded. Lctr_DarUbicacion is called on it
        // directly, and w() needs ventana to be set.
        ventana = std::make_unique<quotations::FrmSolicitudAdmin>();
    }
    void posicion(const QString &id, const QString &articulo, const QString &rubro, const QString &tipo, double capacidad)
    {
        // An empty text becomes SQL NULL rather than '', so a position can leave out its article,
        // rubro or type.
        const auto valor = [&](const QString &t) { return t.isEmpty() ? QStringLiteral("NULL") : lit(t); };
        sql(QStringLiteral("INSERT INTO V_MA_POSIC (IdPosicion, IdArticulo, IdRubro, IdTipo, Capacidad) VALUES (%1, %2, %3, %4, %5)")
                .arg(lit(id), valor(articulo.isEmpty() ? QString() : guardado(articulo)), valor(rubro), valor(tipo))
                .arg(capacidad));
    }
    void stock(const QString &posicion, double cantidad)
    {
        // All stock is of A1, deposit '   1', lot L1, in the given position.
        sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad, IdPosicion) "
                           "VALUES (%1, '   1', 'L1', %2, %3)")
                .arg(lit(guardado("A1")))
                .arg(cantidad)
                .arg(lit(posicion)));
    }
    std::pair<float, QString> ubicar(float pedida, const QString &articulo = QStringLiteral("A1"))
    {
        // The -1 and "?" sentinels show whether the call wrote both outputs. The unknown-article
        // case expects 0 and an empty text, not these.
        float asignada = -1;
        QString ubicacion = QStringLiteral("?");
        w().Lctr_DarUbicacion(articulo, QStringLiteral("   1"), QStringLiteral("UN"), QStringLiteral("L1"), pedida,
                              asignada, ubicacion);
        return {asignada, ubicacion};
    }
};

TEST_F(PosicionesTest, FreeRoomOfTheArticlesPosition)
{
    posicion(QStringLiteral("2A01"), QStringLiteral("A1"), {}, {}, 50);   // another deposit
    posicion(QStringLiteral("1A00"), QStringLiteral("A1"), {}, {}, 0);    // no capacity
    posicion(QStringLiteral("1A01"), QStringLiteral("A1"), {}, {}, 10);
    stock(QStringLiteral("1A01"), 4);
    // 1A01 holds 4 of 10, leaving 6 free. Asking 5 gets 5, and asking 8 is cut to 6. 2A01 (deposit
    // prefix '2', not '1') and 1A00 (capacity 0) are passed over.
    EXPECT_EQ(ubicar(5), std::make_pair(5.0f, QStringLiteral("1A01")));
    EXPECT_EQ(ubicar(8), std::make_pair(6.0f, QStringLiteral("1A01")));
    // An article that does not exist: nothing assigned, no position read.
    trace.clear();
    EXPECT_EQ(ubicar(5, QStringLiteral("NO'EXISTE")), std::make_pair(0.0f, QString()));
    EXPECT_TRUE(statementsOn(QStringLiteral("V_MA_POSIC")).isEmpty());
}

TEST_F(PosicionesTest, FullArticlePositionsGiveWayToTheRubrosThenTheTypes)
{
    posicion(QStringLiteral("1A01"), QStringLiteral("A1"), {}, {}, 10);
    stock(QStringLiteral("1A01"), 10);
    posicion(QStringLiteral("1T01"), {}, {}, QStringLiteral("   1"), 30);
    // 1A01 is full (10 of 10) and there is no rubro position yet, so the type's position 1T01
    // takes all 5. A1's idTipo '   1' comes from the fixture.
    EXPECT_EQ(ubicar(5), std::make_pair(5.0f, QStringLiteral("1T01")));
    posicion(QStringLiteral("1R01"), {}, QStringLiteral("R1"), {}, 3);
    // Once a rubro position exists it is chosen before the type's, and only its 3 free are
    // assigned.
    EXPECT_EQ(ubicar(5), std::make_pair(3.0f, QStringLiteral("1R01")));   // the first found wins, even short
}

TEST(PrefijoDeposito, TheSettingElseTheTrimmedCodesLength)
{
    session::session().gLargoDeposito = 0;
    // With the setting at 0, the length is that of the trimmed code: "   1" gives 1 and blanks
    // give 0.
    EXPECT_EQ(quotations::LargoPrefijoDeposito(QStringLiteral("   1")), 1);
    EXPECT_EQ(quotations::LargoPrefijoDeposito(QStringLiteral("  ")), 0);
    session::session().gLargoDeposito = 3;
    EXPECT_EQ(quotations::LargoPrefijoDeposito(QStringLiteral("   1")), 3);
    session::session().gLargoDeposito = 0;
    // The deposit code " 1'" goes into the literal with its quote doubled.
    EXPECT_EQ(quotations::SentenciaPosiciones(QStringLiteral("X = 1"), 2, QStringLiteral(" 1'")),
              QStringLiteral("SELECT * FROM V_MA_POSIC WHERE (X = 1) AND (Capacidad > 0 AND SUBSTRING(IDPOSICION,1,2) = '1''')"));
}
