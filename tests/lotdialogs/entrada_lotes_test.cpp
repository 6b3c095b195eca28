// The lot window in entry mode: one row per unit, typed lots, serials or size
// texts, the fill from row 1 (never for serials), the serial-form setting, the
// refusal of a serial typed twice and the earlier entry written back.
#include "lot_fixture.h"

#include "listapipe/lista_pipe.h"

#include <QAction>
#include <QPushButton>

namespace {

enum class Clase { Lote, Serie, Talle, LoteYSerie };

class EntradaLotes : public LotTest {
protected:
    void abrir(lotdialogs::FrmCargaLotesySeries &w, Clase clase, double cantidad = 3, const QString &series = {},
               const QString &lotes = {})
    {
        w.Cantidad = cantidad;
        w.Articulo = QStringLiteral("ART1");
        w.EsLote = clase == Clase::Lote || clase == Clase::LoteYSerie;
        w.EsSerie = clase == Clase::Serie || clase == Clase::LoteYSerie;
        w.EsTalle = clase == Clase::Talle;
        w.SeriesAnteriores = series;
        w.LotesAnteriores = lotes;
        w.CargaDatos();
    }
};

TEST_F(EntradaLotes, ALotArticleFillsItsBlankUnitsFromTheFirstRow)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Lote);
    EXPECT_EQ(w.MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 1), QStringLiteral("Número de Lote"));
    EXPECT_EQ(w.MSFlexGrid1->ColWidth(0), 0);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.MSFlexGrid1->setRow(2);
    teclear(QStringLiteral("L2"));
    pulsar(Qt::Key_Return);
    w.MSFlexGrid1->setRow(1);
    teclear(QStringLiteral("L1"));
    pulsar(Qt::Key_Return);
    // Row 1's text goes at once into the blank rows below; Enter moved down.
    EXPECT_EQ(columna(w, 1), (QStringList{"L1", "L2", "L1"}));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 2);
    pulsar(Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Lotes, QStringLiteral("|L1|L2|L1|"));
    EXPECT_EQ(w.Series, QString());
}

TEST_F(EntradaLotes, ASerialIsNeverCopiedToOtherUnits)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Serie);
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 1), QStringLiteral("Número de Serie"));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 1, QStringLiteral("S1"));
    EXPECT_EQ(columna(w, 1), (QStringList{"S1", "", ""}));
    pulsar(Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Series, QStringLiteral("|S1|-|-|"));
    EXPECT_EQ(w.Lotes, QString());
}

TEST_F(EntradaLotes, ASerialTypedTwiceIsRefusedByName)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Serie);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 1, 1, QStringLiteral("S1"));
    escribir(w, 2, 1, QStringLiteral("S2"));
    escribir(w, 3, 1, QStringLiteral("s1"));
    pulsar(Qt::Key_F2);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("el Número de Serie s1 está repetido")))
        << boxes()[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Series, QString());
}

TEST_F(EntradaLotes, TheSerialFormSettingAsksForSerialTimesQuantity)
{
    for (const char *valor : {"si", "NO"}) {
        scripted.clearRecords();
        setting(QStringLiteral("ART_FormatoSerieAsterisco"), QString::fromLatin1(valor));
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, Clase::Serie, 2);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        escribir(w, 1, 1, QStringLiteral("A1*2"));
        escribir(w, 2, 1, QStringLiteral("B1"));
        pulsar(Qt::Key_F2);
        if (QString::fromLatin1(valor) == QStringLiteral("si")) {
            EXPECT_TRUE(w.FormatoSerieAsterisco());
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text, QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * "
                                                      "CANTIDAD \r\nVerifique la configuracion del sistema - Stock / "
                                                      "Otros"));
            EXPECT_EQ(boxes()[0].style, ui::vbOKOnly);
            EXPECT_TRUE(w.isVisible());
            w.MSFlexGrid1->setTextMatrix(2, 1, QStringLiteral("B1*1"));
            pulsar(Qt::Key_F2);
        }
        EXPECT_FALSE(w.isVisible()) << valor;
        EXPECT_TRUE(w.Series.startsWith(QStringLiteral("|A1*2|B1"))) << valor;
    }
}

// The earlier entry is read with the one reader stock posting uses: the unit of
// row k shows item k of the list as the posting reads it (an unterminated last
// item is an item, an empty item an empty cell), and the accept, with F2, hands
// back only what the clerk saw, each item where the posting reads it.
TEST_F(EntradaLotes, TheEarlierEntryIsWrittenBack)
{
    struct Caso {
        Clase clase;
        const char *anteriores;
        QStringList filas;
        const char *devuelta;
    };
    const Caso casos[] = {
        {Clase::Serie, "|S1|S2|", {"S1", "S2", ""}, "|S1|S2|-|"},
        {Clase::Serie, "|S1|S2|S3|S4|", {"S1", "S2", "S3"}, "|S1|S2|S3|"},
        {Clase::Serie, "|S1|S2", {"S1", "S2", ""}, "|S1|S2|-|"},
        {Clase::Serie, "||S1|S2|", {"", "S1", "S2"}, "|-|S1|S2|"},
        {Clase::Serie, "|||", {"", "", ""}, "|-|-|-|"},
        {Clase::Serie, "S1", {"S1", "", ""}, "|S1|-|-|"},
        {Clase::Lote, "|L1|L2", {"L1", "L2", ""}, "|L1|L2|L1|"},
        {Clase::Lote, "||L1|", {"", "L1", ""}, "|-|L1|-|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.anteriores);
        lotdialogs::FrmCargaLotesySeries w;
        if (c.clase == Clase::Serie)
            abrir(w, c.clase, 3, QString::fromLatin1(c.anteriores));
        else
            abrir(w, c.clase, 3, QString(), QString::fromLatin1(c.anteriores));
        EXPECT_EQ(columna(w, 1), c.filas);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        pulsar(Qt::Key_F2);
        EXPECT_FALSE(w.isVisible());
        const QString devuelta = c.clase == Clase::Serie ? w.Series : w.Lotes;
        EXPECT_EQ(devuelta, QString::fromLatin1(c.devuelta));
        // Every item the clerk saw stands where the posting read it before.
        const QStringList antes = listapipe::ItemsSerieLote(QString::fromLatin1(c.anteriores));
        const QStringList despues = listapipe::ItemsSerieLote(devuelta);
        for (int k = 0; k < std::min<qsizetype>(antes.size(), 3); ++k)
            if (!antes[k].isEmpty()) {
                EXPECT_EQ(despues[k], antes[k]) << k;
            }
    }
}

// Each column shows the earlier list of its own kind, as the accept writes it
// back: a lot article's units show the lots, never column 25's items before
// them (there they are the lots' quantities: lots chosen from stock, for 5
// units, whose first 3 the line now keeps), and a serial article's units the
// serials, never the lots beside them.
TEST_F(EntradaLotes, EachColumnShowsTheEarlierListOfItsKind)
{
    struct Caso {
        const char *nombre;
        Clase clase;
        QString series, lotes;
        QStringList filas;
        const char *devuelta;
        double cantidad = 3;
    };
    const Caso casos[] = {
        {"a lot article", Clase::Lote, "|2|3|", "|L1|L2|", {"L1", "L1", "L2"}, "|L1|L1|L2|"},
        {"a serial article", Clase::Serie, "|S1|", y("|L1~|L2~|"), {"S1", "", ""}, "|S1|-|-|"},
        // Chosen from stock with their quantities (a credit note the earlier
        // loader made of an invoice): a unit a row, each on its own lot and
        // serial, never a quantity read as a serial nor a lot filled into
        // units that had another.
        {"lots chosen", Clase::Lote, "|1|2|0|", y("|L1~|L2~|~|"), {"L1", "L2", "L2"}, "|L1|L2|L2|"},
        {"serials chosen", Clase::Serie, "|1|1|1|", y("|~S1|~S2|~S3|"), {"S1", "S2", "S3"}, "|S1|S2|S3|"},
        {"lots and serials chosen", Clase::LoteYSerie, "|1|1|1|0|", y("|L1~S1|L1~S2|L2~S3|~|"), {"1", "2", "3"},
         "|L1|L1|L2|"},
        // One lot chosen for units that are not whole reads whole typed too:
        // its cells show the lot, never Chr(255) as part of it.
        {"one lot chosen for units that are not whole", Clase::Lote, "|2,25|", y("|L1~|"), {"L1", ""}, "|L1|L1|",
         2.25},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, c.clase, c.cantidad, c.series, c.lotes);
        EXPECT_EQ(columna(w, 1), c.filas);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        pulsar(Qt::Key_F2);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(c.clase == Clase::Serie ? w.Series : w.Lotes, QString::fromUtf8(c.devuelta));
        if (c.clase == Clase::LoteYSerie)
            EXPECT_EQ(w.Series, QStringLiteral("|S1|S2|S3|"));
    }
}

TEST_F(EntradaLotes, ALotAndSerialArticleTakesBothPerUnit)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::LoteYSerie, 2, QStringLiteral("|S1|S2|"), QStringLiteral("|L1|-|"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Números de Lote y Serie (Deposito: )"));
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 1), QStringLiteral("ITEM"));
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 2), QStringLiteral("Número de Lote"));
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 3), QStringLiteral("Número de Serie"));
    EXPECT_EQ(columna(w, 1), (QStringList{"1", "2"}));
    EXPECT_EQ(w.MSFlexGrid1->effectiveAlignment(1, 1), ui::flexAlignCenterCenter);
    EXPECT_EQ(columna(w, 2), (QStringList{"L1", "-"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    // Enter on the lot goes to the serial, on the serial to the next unit's lot.
    escribir(w, 2, 2, QStringLiteral("L2"));
    EXPECT_EQ(w.MSFlexGrid1->Row(), 2);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 3);
    teclear(QStringLiteral("S9"));
    pulsar(Qt::Key_Return);
    pulsar(Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Lotes, QStringLiteral("|L1|L2|"));
    EXPECT_EQ(w.Series, QStringLiteral("|S1|S9|"));
}

// The accept refuses what the posting of the line would refuse, in the
// posting's words, and the window stays open: lots that cannot share units
// that are not whole (one lot a unit, or one lot for the whole line), serials
// more than the units. What the posting takes passes.
TEST_F(EntradaLotes, TheAcceptRefusesWhatThePostingWouldRefuse)
{
    struct Caso {
        const char *nombre;
        Clase clase;
        double cantidad;
        QStringList tipeado;   // row k's text
        const char *mensaje;   // "": accepted
        const char *lotes, *series;
    };
    const QList<Caso> casos = {
        {"two lots for units that are not whole", Clase::Lote, 2.5, {"L1", "L2", "L2"},
         "tiene 3 lotes distintos para 2,5 unidades y ninguna cantidad por cada uno: no se sabe cuántas lleva cada "
         "uno",
         "", ""},
        {"serials more than the units", Clase::Serie, 2.5, {"S1", "S2", "S3"},
         "reparte 3 unidades entre sus lotes o series y tiene 2,5: sus listas no corresponden a la línea", "", ""},
        {"one lot for units that are not whole", Clase::Lote, 2.5, {"L1", "", ""}, "", "|L1|L1|L1|", ""},
        {"a lot a unit", Clase::Lote, 3, {"L1", "L2", "L2"}, "", "|L1|L2|L2|", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        abrir(w, c.clase, c.cantidad);
        ASSERT_EQ(w.MSFlexGrid1->Rows() - 1, c.tipeado.size());
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        for (int r = c.tipeado.size(); r >= 1; --r)
            if (!c.tipeado[r - 1].isEmpty())
                escribir(w, r, 1, c.tipeado[r - 1]);
        pulsar(Qt::Key_F2);
        if (QString::fromUtf8(c.mensaje).isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.Lotes, QString::fromLatin1(c.lotes));
            EXPECT_EQ(w.Series, QString::fromLatin1(c.series));
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << textosDeCajas().join('\n').toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8(c.mensaje))) << boxes()[0].text.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Lotes, QString());
        EXPECT_EQ(w.Series, QString());
    }
}

// A line below 0 (a credit note made of a delivery note, its quantity
// turned by the load) has as many units as its quantity's size: a row for
// each, its earlier lots and serials back unit by unit, and F2 hands them
// back as they came.
TEST_F(EntradaLotes, ALineBelowZeroHasARowForEachOfItsUnits)
{
    struct Caso {
        Clase clase;
        double cantidad;
        const char *anteriores;
        QStringList filas;
        const char *devuelta;
    };
    const Caso casos[] = {
        {Clase::Lote, -5, "|L1|L1|L2|L2|L2|", {"L1", "L1", "L2", "L2", "L2"}, "|L1|L1|L2|L2|L2|"},
        {Clase::Serie, -2, "|S1|S2|", {"S1", "S2"}, "|S1|S2|"},
        {Clase::Lote, -2.5, "|L1|", {"L1", "", ""}, "|L1|L1|L1|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.anteriores);
        scripted.clearRecords();
        lotdialogs::FrmCargaLotesySeries w;
        const QString anteriores = QString::fromLatin1(c.anteriores);
        if (c.clase == Clase::Serie)
            abrir(w, c.clase, c.cantidad, anteriores);
        else
            abrir(w, c.clase, c.cantidad, QString(), anteriores);
        EXPECT_EQ(columna(w, 1), c.filas);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        pulsar(Qt::Key_F2);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(c.clase == Clase::Serie ? w.Series : w.Lotes, QString::fromLatin1(c.devuelta));
    }
}

TEST_F(EntradaLotes, ASizeArticleIsHeadedByItsKind)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Talle, 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Talles, Colores, Sexo (Deposito: )"));
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(0, 1), QStringLiteral("TALLE-COLOR-SEXO"));
    w.MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("40-AZUL-M"));
    w.CmdAceptar_Click();
    EXPECT_EQ(w.Series, QStringLiteral("|40-AZUL-M|40-AZUL-M|"));
}

TEST_F(EntradaLotes, TheToolbarFillsAndBlanksTheCellsBelow)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Lote, 4);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w, 2, 1, QStringLiteral("L5"));
    w.MSFlexGrid1->setRow(2);
    w.BotonBarra(1)->trigger();
    EXPECT_EQ(columna(w, 1), (QStringList{"", "L5", "L5", "L5"}));
    w.MSFlexGrid1->setRow(3);
    w.BotonBarra(2)->trigger();
    EXPECT_EQ(columna(w, 1), (QStringList{"", "L5", "L5", ""}));
    EXPECT_EQ(w.BotonBarra(1)->toolTip(), QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    EXPECT_EQ(w.BotonBarra(2)->toolTip(), QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    EXPECT_EQ(w.BotonBarra(3), nullptr);
}

TEST_F(EntradaLotes, EnterOnAFocusedButtonPressesIt)
{
    lotdialogs::FrmCargaLotesySeries w;
    abrir(w, Clase::Lote, 1);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    w.CmdCancelar->setFocus();
    pulsar(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Lotes, QString());
}

} // namespace
