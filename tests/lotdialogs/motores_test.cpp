// Both dialogs read the stock the same way on the embedded database and over
// ODBC; a lot held at two positions is one row of the lot window, its stock the
// sum of both.
#include "lot_fixture.h"

namespace {

class LotesPorMotor : public LotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LotesPorMotor, TheStockIsReadTheSameOnEveryBackEnd)
{
    sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad, IdPosicion) "
                       "VALUES ('ART1', '   1', 'L1', 3, 'A1'), ('ART1', '   1', 'L1', 2, 'A2'), "
                       "('ART1', '   1', 'L2', 3, NULL), ('ART1', '   2', 'L3', 9, NULL), "
                       "('ART1', '   1', 'L4', 0, NULL)"));
    posicion(QStringLiteral("A1"), 2);
    posicion(QStringLiteral("A2"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QStringLiteral("L1"), 3);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QStringLiteral("L1"), 2);
    saldo(QStringLiteral("ART1"), QString(), QString(), 3);
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    }

    lotdialogs::FrmCargaLotesySeries lotes;
    lotes.Cantidad = 6;
    lotes.Articulo = QStringLiteral("ART1");
    lotes.EsConsultaDeSerieLote = true;
    lotes.EsLote = true;
    lotes.Deposito = QStringLiteral("   1");
    lotes.CargaDatos();
    EXPECT_EQ(columna(lotes, 0), (QStringList{"L1", "L2", ""}));
    EXPECT_EQ(columna(lotes, 2), (QStringList{"5", "3", ""}));
    EXPECT_EQ(columna(lotes, 3), (QStringList{"5", "1", "0"}));

    lotdialogs::FrmLoteyPosicion posiciones;
    posiciones.Cantidad1 = 4;
    posiciones.EsPosicion = true;
    posiciones.EsLote = true;
    posiciones.IUNIDAD = QStringLiteral("  UN");
    posiciones.Articulo = QStringLiteral("ART1");
    posiciones.Deposito = QStringLiteral("   1");
    posiciones.CargaDatos();
    // Lot, then the positions' entry order, then the depot row.
    EXPECT_EQ(columna(posiciones, 0), (QStringList{"A2", "A1", "DEPOSITO    1"}));
    EXPECT_EQ(columna(posiciones, 4), (QStringList{"2", "2", "0"}));
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, LotesPorMotor, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "Odbc" : "Embebido"); });

} // namespace
