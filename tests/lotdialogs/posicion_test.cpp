// The position window: the balances by position (and lot) and the depot row, the
// first-in first-out proposal, the earlier choice put back, the cell check, the
// keys and the toolbar.
#include "lot_fixture.h"

#include <QAction>
#include <functional>
#include <QImage>
#include <QPushButton>

namespace {

// The position window opens through the fixture's `abrir`.
using Posiciones = LotTest;

TEST_F(Posiciones, ProposesFirstInFirstOutInTheOrderOfEntry)
{
    posicion(QStringLiteral("B2"), 1);
    posicion(QStringLiteral("A1"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    saldo(QStringLiteral("ART1"), QStringLiteral("B2"), QString(), 5);
    struct Caso {
        double cantidad;
        QStringList cantidades;
    };
    for (const Caso &c : {Caso{7, {"5", "2"}}, Caso{20, {"5", "10"}}}) {
        lotdialogs::FrmLoteyPosicion w;
        abrir(w, c.cantidad, false);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Posiciones (Deposito:    1)"));
        EXPECT_EQ(columna(w, 0), (QStringList{"B2", "A1"}));
        EXPECT_EQ(columna(w, 3), (QStringList{"5", "10"}));
        EXPECT_EQ(columna(w, 4), c.cantidades);
        EXPECT_FALSE(w.TieneFilaDeposito());
        EXPECT_EQ(w.SumaFilas(-1), std::min(c.cantidad, 15.0));
    }
}

// The deposit typed as a number ("01", "1", " 1") is the deposit stored under
// that number: its positions and its depot row are listed.
TEST_F(Posiciones, ADepositTypedAsANumberListsItsPositions)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 4);
    saldo(QStringLiteral("ART1"), QString(), QString(), 6);
    for (const char *codigo : {"01", "1", " 1"}) {
        SCOPED_TRACE(codigo);
        lotdialogs::FrmLoteyPosicion w;
        w.Cantidad1 = 5;
        w.EsPosicion = true;
        w.IUNIDAD = QStringLiteral("UN");
        w.Articulo = QStringLiteral("ART1");
        w.Deposito = QString::fromLatin1(codigo);
        w.CargaDatos();
        EXPECT_EQ(columna(w, 3), (QStringList{"4", "6"}));
        EXPECT_EQ(columna(w, 4), (QStringList{"4", "1"}));
        EXPECT_TRUE(w.TieneFilaDeposito());
    }
}

TEST_F(Posiciones, TheProposalReadsBalancesWithTheirDecimalComma)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 2.5);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 10);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 3, false);
    EXPECT_EQ(columna(w, 3), (QStringList{"2,5", "10"}));
    EXPECT_EQ(columna(w, 4), (QStringList{"2,5", "0,5"}));
    w.CmdAceptar_Click();
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    EXPECT_EQ(w.Posiciones, QStringLiteral("|A1*2,5|A2*0,5|"));
}

TEST_F(Posiciones, PacksPositionsAndLotsAndPutsThemBack)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QStringLiteral("L7"), 4);
    saldo(QStringLiteral("ART1"), QString(), QString(), 6);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 5, true);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Posiciones y Lotes (Deposito:    1)"));
    EXPECT_EQ(columna(w, 0), (QStringList{"A1", "DEPOSITO    1"}));
    EXPECT_EQ(columna(w, 1), (QStringList{"L7", ""}));
    EXPECT_EQ(columna(w, 4), (QStringList{"4", "1"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 4, QStringLiteral("3"));
    escribir(w, 2, 4, QStringLiteral("2"));
    EXPECT_EQ(foco(), w.CmdAceptar);   // Enter on the last row
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    pulsar(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QStringLiteral("|A1*3|*2|"));
    EXPECT_EQ(w.Lotes, QStringLiteral("|L7||"));

    lotdialogs::FrmLoteyPosicion otra;
    abrir(otra, 5, true, w.Posiciones, w.Lotes);
    EXPECT_EQ(columna(otra, 4), (QStringList{"3", "2"}));
    otra.CmdAceptar_Click();
    EXPECT_EQ(otra.Posiciones, QStringLiteral("|A1*3|*2|"));
    EXPECT_EQ(otra.Lotes, QStringLiteral("|L7||"));

    // A1 no longer holds L7: its 3 is dropped.
    sql(QStringLiteral("UPDATE AC_SALDOSLAYOUT SET nrolote = 'L8' WHERE idposicion = 'A1'"));
    lotdialogs::FrmLoteyPosicion sinLote;
    abrir(sinLote, 5, true, w.Posiciones, w.Lotes);
    EXPECT_EQ(columna(sinLote, 4), (QStringList{"0", "2"}));
}

// A stored lot named "-" (what the lists write for a cell left empty, which
// every reader of them takes for no lot) cannot travel in the list of lots:
// nothing is proposed from its position, and a quantity typed there is refused
// by name at the accept.
TEST_F(Posiciones, AStoredLotNamedADashIsNeverTaken)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QStringLiteral("-"), 4);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QStringLiteral("L7"), 6);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 5, true);
    EXPECT_EQ(columna(w, 1), (QStringList{"-", "L7"}));
    EXPECT_EQ(columna(w, 4), (QStringList{"0", "5"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 4, QStringLiteral("1"));
    escribir(w, 2, 4, QStringLiteral("4"));
    pulsar(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1) << textosDeCajas().join('\n').toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("\"-\""))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QString());
    escribir(w, 1, 4, QStringLiteral("0"));
    escribir(w, 2, 4, QStringLiteral("5"));
    pulsar(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QStringLiteral("|A2*5|"));
    EXPECT_EQ(w.Lotes, QStringLiteral("|L7|"));
}

// A line below 0 (a credit note made of a delivery note, its quantity turned
// by the load) asks its units as counts, as the lot window does: the proposal
// gives each position what it has, never a quantity below 0 that the window's
// own check refuses; the sum is compared with the units (the window reopened
// on its own list gives it back unchanged), and a sum the clerk agrees to
// keeps the line's sign, never turns the units the other way.
TEST_F(Posiciones, ALineBelowZeroCountsItsUnits)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 4);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 6);
    struct Caso {
        const char *nombre;
        const char *anteriores;   // the window reopened on its own list
        QStringList tipeado;      // row k's text; "" keeps the row as proposed
        const char *caja;         // the first box's start; "": none
        bool si;                  // the question answered Yes
        const char *posiciones;
        double cantidad;
    };
    const QList<Caso> casos = {
        {"the proposal", "", {"", "1"}, "", false, "|A1*4|A2*1|", -5},
        {"reopened on its own list", "|A1*4|A2*1|", {"", "1"}, "", false, "|A1*4|A2*1|", -5},
        {"a sum above the units, agreed to", "", {"4", "2"}, "La suma de las cantidades Informadas, supera", true,
         "|A1*4|A2*2|", -6},
        {"a sum below the units", "", {"3", "0"}, "La suma de cantidades informadas es Menor", false, "", -5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        lotdialogs::FrmLoteyPosicion w;
        abrir(w, -5, false, QString::fromLatin1(c.anteriores));
        EXPECT_EQ(columna(w, 4), (QStringList{"4", "1"}));
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        for (int r = 1; r <= c.tipeado.size(); ++r)
            if (!c.tipeado[r - 1].isEmpty())
                escribir(w, r, 4, c.tipeado[r - 1]);
        ASSERT_EQ(foco(), w.CmdAceptar);
        if (c.si)
            scripted.pushMsgBoxAnswer(ui::vbYes);
        pulsar(Qt::Key_Return);
        const QString caja = QString::fromUtf8(c.caja);
        EXPECT_EQ(boxes().size(), caja.isEmpty() ? 0 : 1) << textosDeCajas().join('\n').toStdString();
        if (!caja.isEmpty() && !boxes().isEmpty()) {
            EXPECT_TRUE(boxes()[0].text.startsWith(caja)) << boxes()[0].text.toStdString();
        }
        EXPECT_EQ(w.isVisible(), QString::fromLatin1(c.posiciones).isEmpty());
        EXPECT_EQ(w.Posiciones, QString::fromLatin1(c.posiciones));
        EXPECT_EQ(w.Cantidad1, c.cantidad);
    }
}

// An earlier choice that names a position twice puts both its quantities on
// the position's row, as the line's list gives both; the accept hands them
// back as one item.
TEST_F(Posiciones, APositionNamedTwiceTakesBothItsQuantities)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 5);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 5, false, QStringLiteral("|A1*3|a1*2|"));
    EXPECT_EQ(columna(w, 4), (QStringList{"5", ""}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 2, 4, QStringLiteral("0"));
    EXPECT_EQ(foco(), w.CmdAceptar);
    pulsar(Qt::Key_Return);
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QStringLiteral("|A1*5|"));
}

// The accept compares the sum with the quantity asked to the last digit: 0,50004
// and 0,5 typed for 1 are more, and asked, never handed back as 1.
TEST_F(Posiciones, TheSumIsComparedToTheLastDigit)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 5);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 1, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 4, QStringLiteral("0,50004"));
    escribir(w, 2, 4, QStringLiteral("0,5"));
    EXPECT_EQ(foco(), w.CmdAceptar);
    scripted.pushMsgBoxAnswer(ui::vbNo);
    pulsar(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 2) << textosDeCajas().join('\n').toStdString();
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("La suma de las cantidades Informadas, supera")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QString());
}

// A window of one row proposes as a window of many does: what the row has,
// never what its own check refuses. And the accept refuses what Enter refuses:
// a quantity above what a row has (an earlier choice put back) is named, the
// window stays, and nothing is handed back.
TEST_F(Posiciones, OneRowProposesAsManyAndAceptarRefusesWhatEnterRefuses)
{
    struct Caso {
        const char *nombre;
        bool lote;
        std::function<void()> saldos;
        const char *anteriores, *lotesAnteriores;
        QStringList propuesta;
        const char *mensaje;
    };
    const QString menor = QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ");
    const QString sinDisponible = QStringLiteral("No hay disponible para esa posicion");
    const auto deposito = [this] { saldo(QStringLiteral("ART1"), QString(), QString(), -3); };
    const auto a1 = [this] {
        posicion(QStringLiteral("A1"), 1);
        saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QStringLiteral("L1"), 5);
    };
    const QList<Caso> casos = {
        {"the depot below zero", true, deposito, "", "", {"0"}, ""},
        {"one position holding 5", true, a1, "", "", {"5"}, ""},
        {"the depot below zero, 20 put back", true, deposito, "|*20|", "||", {"20"}, ""},
        {"one position holding 5, 20 put back", true, a1, "|A1*20|", "|L1|", {"20"}, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT"));
        sql(QStringLiteral("DELETE FROM MA_POSICIONES"));
        c.saldos();
        scripted.clearRecords();
        lotdialogs::FrmLoteyPosicion w;
        abrir(w, 20, c.lote, QString::fromLatin1(c.anteriores), QString::fromLatin1(c.lotesAnteriores));
        EXPECT_EQ(columna(w, 4), c.propuesta);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        w.CmdAceptar->setFocus();
        pulsar(Qt::Key_Return);
        ASSERT_EQ(boxes().size(), 1) << textosDeCajas().join('\n').toStdString();
        const bool puestoAtras = QLatin1String(c.anteriores) != QLatin1String("");
        EXPECT_EQ(boxes()[0].text, puestoAtras ? sinDisponible : menor);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Posiciones, QString());
        if (puestoAtras) {
            EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
            EXPECT_EQ(w.MSFlexGrid1->Col(), 4);
        }
        // Enter refuses the same quantity typed into the cell.
        scripted.clearRecords();
        escribir(w, 1, 4, QStringLiteral("20"));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, sinDisponible);
    }
}

// A quantity typed against a DISPONIBLE of "3".
struct CasoPosicion {
    const char *nombre;
    const char *tecleado;
    const char *mensaje;   // "" when it passes
    double suma;
};

class CeldaPosicion : public Posiciones, public ::testing::WithParamInterface<CasoPosicion> {};

TEST_P(CeldaPosicion, ChecksTheTypedQuantity)
{
    const CasoPosicion c = GetParam();
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 3);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 3);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 1, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(4);
    if (QString::fromUtf8(c.tecleado).isEmpty())
        pulsar(Qt::Key_Backspace);   // opens the editor with the cell's text
    teclear(QString::fromUtf8(c.tecleado));
    if (QString::fromUtf8(c.tecleado).isEmpty())
        pulsar(Qt::Key_Backspace);
    pulsar(Qt::Key_Return);
    if (QString::fromUtf8(c.mensaje).isEmpty()) {
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 4), QString::fromUtf8(c.tecleado));
        EXPECT_DOUBLE_EQ(w.SumaFilas(-1), c.suma);
    } else {
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(w.TxtEdit->isVisible());
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 4), QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CeldaPosicion,
                         ::testing::Values(CasoPosicion{"All", "3", "", 3},
                                           CasoPosicion{"Above", "4", "No hay disponible para esa posicion", 0},
                                           CasoPosicion{"Negative", "-1", "La Cantidad no puede ser Menor a Cero", 0},
                                           CasoPosicion{"DecimalComma", "2,5", "", 2.5},
                                           CasoPosicion{"Blank", "", "", 0}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(Posiciones, OnlyTheQuantityOpensTheEditorAndTheKeyGivesItsStartText)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 3);
    saldo(QStringLiteral("ART1"), QString(), QString(), 3);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 1, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.MSFlexGrid1->setRow(1);
    for (int col = 0; col < 4; ++col) {
        w.MSFlexGrid1->setCol(col);
        teclear(QStringLiteral("7"));
        EXPECT_FALSE(w.TxtEdit->isVisible()) << col;
    }
    w.MSFlexGrid1->setCol(4);
    pulsar(Qt::Key_Backspace);
    ASSERT_TRUE(w.TxtEdit->isVisible());
    EXPECT_EQ(w.TxtEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(w.TxtEdit->cursorPosition(), 1);
    EXPECT_EQ(w.TxtEdit->property("DataField").toString(), QStringLiteral("Cantidad"));
    pulsar(Qt::Key_Escape);
    EXPECT_FALSE(w.TxtEdit->isVisible());
    teclear(QStringLiteral("2"));
    EXPECT_EQ(w.TxtEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(w.TxtEdit->geometry().topLeft(),
              w.MSFlexGrid1->mapTo(&w, w.MSFlexGrid1->cellRectPixels(1, 4).topLeft()));
}

// Hostile text typed into a quantity: only what can make a number gets through
// the key filter, and a text that is still no number is refused with the
// window's own message, the cell keeping its quantity.
TEST_F(Posiciones, AQuantityThatIsNoNumberIsRefusedWithItsMessage)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 3);
    saldo(QStringLiteral("ART1"), QString(), QString(), 3);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 1, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 4, QStringLiteral("x';--"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("La Cantidad no es un Número"));
    EXPECT_EQ(w.TxtEdit->text(), QStringLiteral("--"));
    pulsar(Qt::Key_Escape);
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 4), QStringLiteral("1"));
}

TEST_F(Posiciones, ButtonThreeZeroesEveryQuantityAndProposesAgain)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 5);
    saldo(QStringLiteral("ART1"), QString(), QString(), 9);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 4, false);
    EXPECT_EQ(columna(w, 4), (QStringList{"2", "2", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 3, 4, QStringLiteral("4"));
    escribir(w, 1, 4, QStringLiteral("0"));
    EXPECT_EQ(columna(w, 4), (QStringList{"0", "2", "4"}));
    w.MSFlexGrid1->setRow(2);
    w.BotonBarra(2)->trigger();
    EXPECT_EQ(columna(w, 4), (QStringList{"0", "2", "0"}));
    w.BotonBarra(3)->trigger();
    EXPECT_EQ(columna(w, 4), (QStringList{"2", "2", "0"}));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 3);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 4);
    // Buttons 1 and 2 act on the quantity column only.
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(3);
    w.BotonBarra(1)->trigger();
    EXPECT_EQ(columna(w, 3), (QStringList{"2", "5", "9"}));
    EXPECT_EQ(w.BotonBarra(3)->toolTip(), QStringLiteral("Proponer Automaticamente"));
}

TEST_F(Posiciones, ASumBelowTheRequestIsRefusedAndCancelGivesNothing)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 2);
    saldo(QStringLiteral("ART1"), QString(), QString(), 0);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 5, false);
    EXPECT_EQ(columna(w, 4), (QStringList{"2", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    QTest::keyClick(w.CmdAceptar, Qt::Key_Space);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "));
    EXPECT_TRUE(w.isVisible());
    w.CmdCancelar->setFocus();
    pulsar(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Posiciones, QString());
    EXPECT_EQ(w.Lotes, QString());
    EXPECT_EQ(w.Cantidad1, 5);
}

TEST_F(Posiciones, TheBalanceIsShownInTheLinesUnitAndCodesAreLiterals)
{
    sql(QStringLiteral("DELETE FROM S_TA_EQUIV"));
    posicion(QStringLiteral("A1"), 1);
    const QString hostil = QStringLiteral("X' OR '1'='1");
    saldo(hostil, QStringLiteral("A1"), QString(), 3);
    saldo(QString(21, QLatin1Char(' ')) + QStringLiteral("1234"), QStringLiteral("A1"), QString(), 8);
    lotdialogs::FrmLoteyPosicion w;
    w.Cantidad1 = 1;
    w.EsPosicion = true;
    w.IUNIDAD = QStringLiteral("  UN");
    w.Articulo = QStringLiteral("1234");
    w.Deposito = QStringLiteral("1");
    w.CargaDatos();
    EXPECT_EQ(columna(w, 3), (QStringList{"8"}));
    EXPECT_EQ(columna(w, 2), (QStringList{"  UN"}));
    lotdialogs::FrmLoteyPosicion h;
    h.Cantidad1 = 1;
    h.EsPosicion = true;
    h.Articulo = QStringLiteral("Z' OR 'a'='a");
    h.Deposito = QStringLiteral("1' --");
    h.CargaDatos();
    EXPECT_EQ(h.MSFlexGrid1->Rows(), 1);
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
}

// A balance kept in units and a line in boxes of 12 (and the other way round):
// the window shows and proposes in the line's unit.
TEST_F(Posiciones, BalancesInAnotherUnitAreShownInTheLinesUnit)
{
    const QString articulo = QString(21, QLatin1Char(' ')) + QStringLiteral("1234");
    sql(QStringLiteral("DELETE FROM S_TA_EQUIV"));
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES (")
        + lit(articulo) + QStringLiteral(", 'CJ', 'UN', 12)"));
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("B2"), 2);
    struct Caso {
        const char *unidadSaldo, *unidadLinea;
        double saldoA1, saldoB2, pedido;
        QStringList saldos, propuestas;
    };
    const Caso casos[] = {
        {"UN", "CJ", 24, 6, 2.25, {"2", "0,5"}, {"2", "0,25"}},
        {"CJ", "un", 2, 1, 30, {"24", "12"}, {"24", "6"}},
        {"UN", "un", 24, 6, 25, {"24", "6"}, {"24", "1"}},
    };
    for (const Caso &c : casos) {
        sql(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT"));
        saldo(articulo, QStringLiteral("A1"), QString(), c.saldoA1, QLatin1String(c.unidadSaldo));
        saldo(articulo, QStringLiteral("B2"), QString(), c.saldoB2, QLatin1String(c.unidadSaldo));
        lotdialogs::FrmLoteyPosicion w;
        w.Cantidad1 = c.pedido;
        w.EsPosicion = true;
        w.IUNIDAD = QLatin1String(c.unidadLinea);
        w.Articulo = QStringLiteral("1234");
        w.Deposito = QStringLiteral("1");
        w.CargaDatos();
        EXPECT_EQ(columna(w, 3), c.saldos) << c.unidadSaldo << " -> " << c.unidadLinea;
        EXPECT_EQ(columna(w, 4), c.propuestas) << c.unidadSaldo << " -> " << c.unidadLinea;
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    }
}

// Enter on the last quantity moves the focus to Aceptar as Tab would, and the
// button shows it: its picture with the focus differs from its picture without,
// by the frame drawn in the colours of the focus.
TEST_F(Posiciones, EnterOnTheLastRowShowsTheFocusOnAceptar)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 4);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 4, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    const QImage sinFoco = w.CmdAceptar->grab().toImage();
    escribir(w, w.MSFlexGrid1->Rows() - 1, 4, QStringLiteral("4"));
    ASSERT_EQ(foco(), w.CmdAceptar);
    QTest::qWait(20);
    const QImage conFoco = w.CmdAceptar->grab().toImage();
    ASSERT_EQ(conFoco.size(), sinFoco.size());
    int distintos = 0;
    for (int y = 0; y < conFoco.height(); ++y)
        for (int x = 0; x < conFoco.width(); ++x)
            distintos += conFoco.pixel(x, y) != sinFoco.pixel(x, y);
    // The frame goes round the button: at least its two long sides.
    EXPECT_GE(distintos, 2 * conFoco.width()) << distintos;
}

} // namespace
