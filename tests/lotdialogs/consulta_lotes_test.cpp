// The lot window in consultation mode: the stock rows of the deposit, what the
// voucher's other lines take, the earlier choice, the first-in first-out
// proposal, the accept's quantity test and the cell check. "~" stands for
// Chr(255) in the lists below.
#include "lot_fixture.h"

#include <QPushButton>
#include <QTableView>

namespace {

class ConsultaLotes : public LotTest {
protected:
    void SetUp() override
    {
        LotTest::SetUp();
        stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
        stock(QStringLiteral("ART1"), QStringLiteral("L2"), QString(), 3);
    }

    // A consultation window of the lot article (ART1 unless told) in deposit 1.
    void abrir(lotdialogs::FrmCargaLotesySeries &w, double cantidad, const QString &lotes = {},
               const QString &series = {}, const QString &existentes = {}, const QString &cantExistentes = {})
    {
        w.Cantidad = cantidad;
        w.Articulo = articulo_;
        w.EsConsultaDeSerieLote = true;
        w.EsLote = true;
        w.Deposito = QStringLiteral("   1");
        w.Lotes = y(lotes);
        w.Series = series;
        w.LotesExistentes = y(existentes);
        w.SeriesExistentes = cantExistentes;
        w.MostrarForm = true;
        w.CargaDatos();
    }

    QString articulo_ = QStringLiteral("ART1");
};

TEST_F(ConsultaLotes, ProposesFirstInFirstOutAndF2AcceptsTheRows)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Números de Lote (Deposito:    1)"));
    EXPECT_EQ(columna(w, 0), (QStringList{"L1", "L2", ""}));
    EXPECT_EQ(columna(w, 2), (QStringList{"5", "3", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"5", "1", "0"}));
    EXPECT_EQ(w.MSFlexGrid1->ColWidth(1), 0);   // no serials: the serial column stays hidden
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    pulsar(Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Lotes, y("|L1~|L2~|~|"));
    EXPECT_EQ(w.Series, QStringLiteral("|5|1|0|"));
    EXPECT_TRUE(boxes().isEmpty());
}

// A stored lot or serial that cannot travel in a list is never taken: one
// holding a separator of the lists (an old posting stored the list itself),
// or one named "-" (what the lists write for a cell left empty, which every
// reader of them takes for none; the posting would take its units from the
// stock without lot or serial). Nothing is proposed from it; untouched, it is
// left out of both lists (whose items stay parallel); taken, the accept names
// it and hands back nothing.
TEST_F(ConsultaLotes, AStoredLotOrSerialThatCannotTravelInAListIsNeverTaken)
{
    struct Caso {
        const char *nombre, *lote, *serie;
        bool esSerie;
        int fila;
        QStringList lotesFila, propuesta;
        const char *enLaCaja;
    };
    const QList<Caso> casos = {
        {"a lot holding a separator", "|L9|", nullptr, false, 3, {"L1", "L2", "|L9|", ""}, {"5", "1", "0", "0"},
         "|L9|"},
        {"a lot named a dash", "-", nullptr, true, 1, {"-", "L1", "L2", ""}, {"0", "5", "1", "0"}, "\"-\""},
        {"a serial named a dash", "L3", "-", true, 3, {"L1", "L2", "L3", ""}, {"5", "1", "0", "0"}, "\"-\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES WHERE NroLote NOT IN ('L1', 'L2')"));
        stock(QStringLiteral("ART1"), QString::fromLatin1(c.lote), c.serie ? QString::fromLatin1(c.serie) : QString(),
              4);
        lotdialogs::FrmCargaLotesySeries w;
        w.EsSerie = c.esSerie;
        abrir(w, 6);
        EXPECT_EQ(columna(w, 0), c.lotesFila);
        EXPECT_EQ(columna(w, 3), c.propuesta);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        escribir(w, c.fila, 3, QStringLiteral("1"));
        pulsar(Qt::Key_F2);
        ASSERT_EQ(boxes().size(), 1) << textosDeCajas().join('\n').toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromLatin1(c.enLaCaja))) << boxes()[0].text.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Lotes, QString());
        escribir(w, c.fila, 3, QStringLiteral("0"));
        pulsar(Qt::Key_F2);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Lotes, y("|L1~|L2~|~|"));
        EXPECT_EQ(w.Series, QStringLiteral("|5|1|0|"));
    }
}

// The deposit a host gives the window typed as a number ("01", "1", " 1") is
// the deposit stored under that number: its stock rows are listed.
TEST_F(ConsultaLotes, ADepositTypedAsANumberListsItsStock)
{
    for (const char *codigo : {"01", "1", " 1"}) {
        SCOPED_TRACE(codigo);
        lotdialogs::FrmCargaLotesySeries w;
        w.Cantidad = 6;
        w.Articulo = QStringLiteral("ART1");
        w.EsConsultaDeSerieLote = true;
        w.EsLote = true;
        w.Deposito = QString::fromLatin1(codigo);
        w.CargaDatos();
        EXPECT_EQ(columna(w, 0), (QStringList{"L1", "L2", ""}));
        EXPECT_EQ(columna(w, 2), (QStringList{"5", "3", ""}));
    }
}

TEST_F(ConsultaLotes, AnotherLinesLotIsTakenOffAndTheShortSumIsAsked)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6, {}, {}, "|L1~|", "|4|");
    EXPECT_EQ(columna(w, 2), (QStringList{"1", "3", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"1", "3", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    scripted.pushMsgBoxAnswer(ui::vbNo);
    pulsar(Qt::Key_F2);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                              "Formulario de Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada "
                                              "en el Formulario?"));
    EXPECT_EQ(boxes()[0].style, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador!!!"));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("Debe Ajustar la suma de las cantidades a :6"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Lotes, QString());
}

TEST_F(ConsultaLotes, TheEarlierChoiceComesBackAlsoForALotSoldOut)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6, "|L1~|L9~|", "|2|4|");
    EXPECT_EQ(columna(w, 0), (QStringList{"L1", "L2", "L9", ""}));
    EXPECT_EQ(columna(w, 2), (QStringList{"5", "3", "0", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"2", "0", "4", "0"}));
}

// A line below 0 (an invoice made of a delivery note's return line) holds
// counts of its units, which the posting takes with the line's sign: the
// window proposes and compares its units as counts, and an adjusted sum keeps
// the line's sign.
TEST_F(ConsultaLotes, ALineBelowZeroCountsItsUnits)
{
    struct Caso {
        const char *nombre, *lotes, *series;
        double cantidad;
        QStringList cantidades;
        const char *lotesAceptados, *seriesAceptadas;
        double cantidadAceptada;
        int preguntas;   // the sum above the line's units is asked, and Yes adjusts
    };
    const QList<Caso> casos = {
        {"its earlier counts", "|L1~|L2~|", "|2|1|", -3, {"2", "1", "0"}, "|L1~|L2~|~|", "|2|1|0|", -3, 0},
        {"the proposal", "", "", -6, {"5", "1", "0"}, "|L1~|L2~|~|", "|5|1|0|", -6, 0},
        {"counts above its units, adjusted", "|L1~|", "|4|", -3, {"4", "0", "0"}, "|L1~|L2~|~|", "|4|0|0|", -4, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, c.cantidad, QString::fromUtf8(c.lotes), QString::fromUtf8(c.series));
        EXPECT_EQ(columna(w, 3), c.cantidades);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        if (c.preguntas)
            scripted.pushMsgBoxAnswer(ui::vbYes);
        pulsar(Qt::Key_F2);
        EXPECT_EQ(boxes().size(), c.preguntas) << textosDeCajas().join('\n').toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Lotes, y(QString::fromUtf8(c.lotesAceptados)));
        EXPECT_EQ(w.Series, QString::fromUtf8(c.seriesAceptadas));
        EXPECT_EQ(w.Cantidad, c.cantidadAceptada);
    }
}

// The line's earlier choice comes back as the posting reads the line, and F2
// hands back what the posting stores: a lot named twice shows the units of
// both its items, a lot written without its pair's separator (as the loader
// puts a stored lot back) is its stock row, bars after the last item add
// nothing, and a blank item names no lot (its units are not shown, so the
// short sum is asked, never handed back). Where the deposit holds none of the
// article any more, the choice comes back whole: its lots on rows of their
// own, its units without lot or serial on the closing row, the one row that
// names none.
TEST_F(ConsultaLotes, TheEarlierChoiceIsReadAsThePostingReadsIt)
{
    struct Caso {
        const char *nombre, *lotes, *series;
        double cantidad;
        QStringList lotesFila, cantidades;
        const char *lotesAceptados, *seriesAceptadas;   // "": the short sum is asked
        const char *articulo = "ART1";                  // ART9: none of it in stock
    };
    const QList<Caso> casos = {
        {"a lot named twice", "|L1~|L1~|", "|1|2|", 3, {"L1", "L2", ""}, {"3", "0", "0"}, "|L1~|L2~|~|", "|3|0|0|"},
        {"a lot without its separator", "|L1|", "|2|", 2, {"L1", "L2", ""}, {"2", "0", "0"}, "|L1~|L2~|~|",
         "|2|0|0|"},
        {"bars after the last item", "|L1~|L2~|||", "|1|2|||", 3, {"L1", "L2", ""}, {"1", "2", "0"}, "|L1~|L2~|~|",
         "|1|2|0|"},
        {"a blank item between", "|L1~||L2~|", "|1|1|1|", 3, {"L1", "L2", ""}, {"1", "1", "0"}, "", ""},
        {"lots, none in stock", "|L1~|L9~|", "|2|4|", 6, {"L1", "L9"}, {"2", "4"}, "|L1~|L9~|", "|2|4|", "ART9"},
        {"a lot and units without lot, none in stock", "|L1~|~|", "|2|1|", 3, {"L1", ""}, {"2", "1"}, "|L1~|~|",
         "|2|1|", "ART9"},
        {"units without lot only, none in stock", "|~|", "|3|", 3, {""}, {"3"}, "|~|", "|3|", "ART9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        articulo_ = QString::fromLatin1(c.articulo);
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, c.cantidad, QString::fromUtf8(c.lotes), QString::fromUtf8(c.series));
        EXPECT_EQ(columna(w, 0), c.lotesFila);
        EXPECT_EQ(columna(w, 3), c.cantidades);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        if (QString::fromUtf8(c.lotesAceptados).isEmpty()) {
            scripted.pushMsgBoxAnswer(ui::vbNo);
            pulsar(Qt::Key_F2);
            ASSERT_EQ(boxes().size(), 2) << textosDeCajas().join('\n').toStdString();
            EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("La suma de las cantidades Informadas, Es Menor")));
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.Lotes, y(QString::fromUtf8(c.lotes)));
            EXPECT_EQ(w.Series, QString::fromUtf8(c.series));
            continue;
        }
        pulsar(Qt::Key_F2);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Lotes, y(QString::fromUtf8(c.lotesAceptados)));
        EXPECT_EQ(w.Series, QString::fromUtf8(c.seriesAceptadas));
    }
}

// Earlier lots without quantities (typed per unit, one lot for the line, a
// bare lot, chosen lots without their quantities), the line among the
// voucher's lines as the count of the grid's lots gives it: each lot shows the
// units the posting takes from it and its stock with the line's own units
// back in it, and F2 unchanged hands them back with no box.
TEST_F(ConsultaLotes, EarlierLotsWithoutQuantitiesShowTheUnitsThePostingTakes)
{
    struct Caso {
        const char *nombre, *lotes, *series;
        double cantidad;
        const char *existentes, *cantExistentes;   // the line as the grid's lots count it
        QStringList stock, cantidades;
        const char *lotesAceptados, *seriesAceptadas;
    };
    const QList<Caso> casos = {
        {"lots typed per unit", "|L1|L1|L2|", "", 3, "|L1~|L1~|L2~|", "|1|1|1|", {"5", "3", ""}, {"2", "1", "0"},
         "|L1~|L2~|~|", "|2|1|0|"},
        {"one lot typed for the line", "|L1|", "", 3, "|L1~|", "|3|", {"5", "3", ""}, {"3", "0", "0"},
         "|L1~|L2~|~|", "|3|0|0|"},
        {"a bare lot", "L1", "", 3, "|L1~|", "|3|", {"5", "3", ""}, {"3", "0", "0"}, "|L1~|L2~|~|", "|3|0|0|"},
        {"lots chosen without their quantities", "|L1~|L2~|", "", 2, "|L1~|L2~|", "|1|1|", {"5", "3", ""},
         {"1", "1", "0"}, "|L1~|L2~|~|", "|1|1|0|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, c.cantidad, QString::fromUtf8(c.lotes), QString::fromUtf8(c.series), QString::fromUtf8(c.existentes),
              QString::fromUtf8(c.cantExistentes));
        EXPECT_EQ(columna(w, 0), (QStringList{"L1", "L2", ""}));
        EXPECT_EQ(columna(w, 2), c.stock);
        EXPECT_EQ(columna(w, 3), c.cantidades);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        pulsar(Qt::Key_F2);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Lotes, y(QString::fromUtf8(c.lotesAceptados)));
        EXPECT_EQ(w.Series, QString::fromUtf8(c.seriesAceptadas));
        EXPECT_EQ(w.Cantidad, c.cantidad);
    }
}

// The accept compares the sum with the quantity asked as the posting compares
// a line's items with the line: 2 typed for a line of 2.00004 is short, and
// asked, where four decimals would hand back a list the posting refuses.
TEST_F(ConsultaLotes, TheSumIsComparedAsThePostingComparesIt)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 2.00004);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 3, QStringLiteral("2"));
    EXPECT_EQ(columna(w, 3), (QStringList{"2", "0", "0"}));
    scripted.pushMsgBoxAnswer(ui::vbNo);
    pulsar(Qt::Key_F2);
    ASSERT_EQ(boxes().size(), 2) << textosDeCajas().join('\n').toStdString();
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("La suma de las cantidades Informadas, Es Menor")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Lotes, QString());
}

TEST_F(ConsultaLotes, QuantitiesAreReadInTheFormatTheyWereWrittenIn)
{
    // Written with a decimal comma by an earlier opening: 2,5 is not 2.
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6, "|L1~|L2~|", "|2,5|3,5|", "|L1~|L2~|L1~|", "|2,5|3,5|1,5|");
    EXPECT_EQ(columna(w, 2), (QStringList{"3,5", "3", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"2,5", "3,5", "0"}));
    EXPECT_EQ(w.SumaFilas(-1), 6);
    w.CmdAceptar_Click();
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    EXPECT_EQ(w.Series, QStringLiteral("|2,5|3,5|0|"));
}

TEST_F(ConsultaLotes, TheLinesOwnEarlierChoiceStaysInItsStock)
{
    // The line took all 5 of L1 and is among the grid's lines.
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 5, "|L1~|", "|5|", "|L1~|", "|5|");
    EXPECT_EQ(columna(w, 2), (QStringList{"5", "3", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"5", "0", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 3, QStringLiteral("5"));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("5"));
    // Another line's 2 of L1 on top of this one's 5 leaves 3.
    lotdialogs::FrmCargaLotesySeries otra;
    abrir(otra, 5, "|L1~|", "|5|", "|L1~|L1~|", "|5|2|");
    EXPECT_EQ(columna(otra, 2), (QStringList{"3", "3", ""}));
}

// A serial is one unit: a stored serial row that holds more, taken for more
// than one, is refused in the words the posting would refuse it with, and the
// window stays open.
TEST_F(ConsultaLotes, ASerialIsTakenForOneUnitOnly)
{
    stock(QStringLiteral("SER1"), QString(), QStringLiteral("S1"), 3);
    lotdialogs::FrmCargaLotesySeries w;
    w.Cantidad = 3;
    w.Articulo = QStringLiteral("SER1");
    w.EsConsultaDeSerieLote = true;
    w.EsSerie = true;
    w.Deposito = QStringLiteral("   1");
    w.MostrarForm = true;
    w.CargaDatos();
    ASSERT_EQ(columna(w, 3), (QStringList{"3", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    pulsar(Qt::Key_F2);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("3 unidades en el Número de Serie S1"))) << boxes()[0].text.toStdString();
    EXPECT_EQ(w.Lotes, QString());
}

TEST_F(ConsultaLotes, AnotherLinesSerialIsTakenOffItsOwnRow)
{
    stock(QStringLiteral("SER1"), QString(), QStringLiteral("S1"), 1);
    stock(QStringLiteral("SER1"), QString(), QStringLiteral("S2"), 1);
    lotdialogs::FrmCargaLotesySeries w;
    w.Cantidad = 1;
    w.Articulo = QStringLiteral("SER1");
    w.EsConsultaDeSerieLote = true;
    w.EsSerie = true;
    w.Deposito = QStringLiteral("   1");
    w.LotesExistentes = y("|~S1|");
    w.SeriesExistentes = QStringLiteral("|1|");
    w.CargaDatos();
    EXPECT_EQ(columna(w, 1), (QStringList{"S1", "S2", ""}));
    EXPECT_EQ(columna(w, 2), (QStringList{"0", "1", ""}));
    EXPECT_EQ(columna(w, 3), (QStringList{"0", "1", "0"}));
}

TEST_F(ConsultaLotes, ASumAboveTheQuantityIsAdjustedOnYesAndKeptOpenOnNo)
{
    for (const int respuesta : {ui::vbYes, ui::vbNo}) {
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, 5);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        escribir(w, 2, 3, QStringLiteral("2"));
        ASSERT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        scripted.pushMsgBoxAnswer(respuesta);
        QTest::keyClick(w.CmdAceptar, Qt::Key_Space);
        ASSERT_GE(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.startsWith(
            QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada")));
        if (respuesta == ui::vbYes) {
            EXPECT_EQ(w.Cantidad, 7);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.Series, QStringLiteral("|5|2|0|"));
        } else {
            ASSERT_EQ(boxes().size(), 2);
            EXPECT_EQ(boxes()[1].text, QStringLiteral("Debe Ajustar la suma de las cantidades a :5"));
            EXPECT_EQ(boxes()[1].style, ui::vbCritical);
            EXPECT_EQ(boxes()[1].title, QStringLiteral("Aviso al Operador"));
            EXPECT_EQ(w.Cantidad, 5);
            EXPECT_TRUE(w.isVisible());
        }
    }
}

TEST_F(ConsultaLotes, NotShownAShortStockGivesBackTheListsPassedIn)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 9, "|L1~|", "|3|");
    w.MostrarForm = false;
    w.CmdAceptar_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(boxes()[0].style, ui::vbInformation);
    EXPECT_EQ(w.Lotes, y("|L1~|"));
    EXPECT_EQ(w.Series, QStringLiteral("|3|"));
    EXPECT_EQ(w.Cantidad, 9);
}

TEST_F(ConsultaLotes, TheSumIsComparedAtFourDecimals)
{
    sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 0.1);
    stock(QStringLiteral("ART1"), QStringLiteral("L2"), QString(), 0.2);
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 0.3);
    EXPECT_EQ(columna(w, 3), (QStringList{"0,1", "0,2", "0"}));
    EXPECT_TRUE(w.ValidaCantidadCantidadPedida());
    w.CmdAceptar_Click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(w.Series, QStringLiteral("|0,1|0,2|0|"));
}

// The check of a quantity typed into column 3 of L1's row (stock "5").
struct CasoCelda {
    const char *nombre;
    const char *tecleado;
    bool serie;
    const char *mensaje;   // "" when it passes
};

class CeldaConsulta : public ConsultaLotes, public ::testing::WithParamInterface<CasoCelda> {};

TEST_P(CeldaConsulta, ChecksTheTypedQuantity)
{
    const CasoCelda c = GetParam();
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 1);
    if (c.serie) {
        // The same stock row, seen for a serial article.
        w.EsSerie = true;
        w.EsLote = false;
    }
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 3, QString::fromUtf8(c.tecleado));
    if (QString::fromUtf8(c.mensaje).isEmpty()) {
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QString::fromUtf8(c.tecleado));
        EXPECT_FALSE(w.TxtEdit->isVisible());
    } else {
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(boxes()[0].style, ui::vbCritical);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
        // The editor stays open with the refused text; the cell keeps its own.
        EXPECT_TRUE(w.TxtEdit->isVisible());
        EXPECT_EQ(foco(), w.TxtEdit);
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CeldaConsulta,
    ::testing::Values(CasoCelda{"AboveStock", "6", false, "La Cantidad supera a la cantidad disponible en Stock"},
                      CasoCelda{"Negative", "-1", false, "La Cantidad no puede ser Menor a Cero"},
                      CasoCelda{"Fraction", "2,5", false, "No Puede Informase Cantidades que no Sean Enteras"},
                      CasoCelda{"AllTheStock", "5", false, ""}, CasoCelda{"Zero", "0", false, ""},
                      CasoCelda{"SerialAboveStock", "6", true, ""}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ConsultaLotes, ARefusedQuantityIsDroppedWhenAnotherCellIsClicked)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 1);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 3, QStringLiteral("9"));
    ASSERT_EQ(boxes().size(), 1);
    const QRect otra = w.MSFlexGrid1->cellRectPixels(2, 3);
    QTest::mouseClick(w.MSFlexGrid1->view()->viewport(), Qt::LeftButton, {},
                      w.MSFlexGrid1->view()->viewport()->mapFrom(w.MSFlexGrid1, otra.center()));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 2);
    EXPECT_FALSE(w.TxtEdit->isVisible());
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("1"));
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(ConsultaLotes, EnterMovesDownTheQuantitiesAndKeepsTheLastCell)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 1);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 3, QStringLiteral("1"));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 2);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 3);
    escribir(w, 3, 3, QStringLiteral("0"));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 3);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 3);
    // Column 2, the stock, opens no editor.
    w.MSFlexGrid1->setCol(2);
    teclear(QStringLiteral("7"));
    EXPECT_FALSE(w.TxtEdit->isVisible());
}

TEST_F(ConsultaLotes, EscDropsTheEditAndThenCancelsTheWindow)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6, "|L1~|", "|2|");
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(3);
    teclear(QStringLiteral("4"));
    ASSERT_TRUE(w.TxtEdit->isVisible());
    pulsar(Qt::Key_Escape);
    EXPECT_FALSE(w.TxtEdit->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("2"));
    pulsar(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Lotes, y("|L1~|"));
    EXPECT_EQ(w.Series, QStringLiteral("|2|"));
}

TEST_F(ConsultaLotes, F2AcceptsWithoutTheOpenEdit)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, 6);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.MSFlexGrid1->setRow(2);
    w.MSFlexGrid1->setCol(3);
    teclear(QStringLiteral("3"));
    ASSERT_EQ(foco(), w.TxtEdit);
    pulsar(Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Series, QStringLiteral("|5|1|0|"));
}

TEST_F(ConsultaLotes, HostileAndNumericCodesEnterTheStatementAsLiterals)
{
    stock(QString(21, QLatin1Char(' ')) + QStringLiteral("1234"), QStringLiteral("L'1;--"), QString(), 2);
    stock(QStringLiteral("X' OR '1'='1"), QStringLiteral("Z"), QString(), 7);
    lotdialogs::FrmCargaLotesySeries w;
    w.Cantidad = 1;
    w.Articulo = QStringLiteral("1234");
    w.EsConsultaDeSerieLote = true;
    w.EsLote = true;
    w.Deposito = QStringLiteral("   1");
    w.CargaDatos();
    EXPECT_EQ(columna(w, 0), (QStringList{"L'1;--", ""}));
    lotdialogs::FrmCargaLotesySeries hostil;
    hostil.Cantidad = 1;
    hostil.Articulo = QStringLiteral("X' OR '1'='1");
    hostil.EsConsultaDeSerieLote = true;
    hostil.EsLote = true;
    hostil.Deposito = QStringLiteral("   1' OR 'a'='a");
    hostil.CargaDatos();
    EXPECT_EQ(hostil.MSFlexGrid1->Rows(), 1);
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
}

} // namespace
