// What a clerk types into the cells of the lot and position windows, a key at a
// time: a separator of the packed lists never reaches a lot, serial or size
// cell (refused as it is typed, or with a message naming it when it is pasted),
// a quantity cell takes numbers only, read as the regional settings write them
// (a decimal comma here: "1.234" is 1234, "2,5" two and a half, and "0.5" no
// number at all), and the position window never proposes a quantity below 0.
#include "lot_fixture.h"

#include "listapipe/lista_pipe.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kNoEsNumero = QStringLiteral("La Cantidad no es un Número");
const QChar kChr255(0xFF);

class TextoTipeado : public LotTest {
protected:
    // Pastes `texto` over whatever the open editor holds.
    static void pegar(const QString &texto)
    {
        QGuiApplication::clipboard()->setText(texto);
        pulsar(Qt::Key_A, Qt::ControlModifier);
        pulsar(Qt::Key_V, Qt::ControlModifier);
    }
    // Types on the current cell and presses Enter.
    static void tipearCelda(lotdialogs::DialogoLotes &w, int fila, int col, const QString &texto)
    {
        w.MSFlexGrid1->setFocus();
        QApplication::processEvents();
        w.MSFlexGrid1->setRow(fila);
        w.MSFlexGrid1->setCol(col);
        teclear(texto);
        pulsar(Qt::Key_Return);
    }
    // Types a quantity into a cell and presses Enter: with a `mensaje` it is
    // refused with that one box (and the edit dropped with Esc), without one it
    // is taken with none; the cell then holds `celda`.
    void tipearCantidad(lotdialogs::DialogoLotes &w, int fila, int col, const char *tipeado, const QString &mensaje,
                        const char *celda)
    {
        SCOPED_TRACE(tipeado);
        scripted.clearRecords();
        tipearCelda(w, fila, col, QString::fromLatin1(tipeado));
        if (mensaje.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        } else {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text, mensaje);
            pulsar(Qt::Key_Escape);
        }
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(fila, col), QString::fromLatin1(celda));
    }
};

// Entry mode: "|" and Chr(255) typed in a serial, lot or size cell are refused
// as they are typed, the first key of an edit too: each unit stays one item of
// the list and the window hands back exactly one item per unit.
TEST_F(TextoTipeado, ASeparatorTypedInALotSerialOrSizeCellIsRefusedAsItIsTyped)
{
    struct Caso {
        const char *nombre;
        bool serie, lote, talle;
    };
    for (const Caso &c : {Caso{"serials", true, false, false}, Caso{"lots", false, true, false},
                          Caso{"sizes", false, false, true}}) {
        SCOPED_TRACE(c.nombre);
        lotdialogs::FrmCargaLotesySeries w;
        w.Cantidad = 3;
        w.Articulo = QStringLiteral("ART1");
        w.EsSerie = c.serie;
        w.EsLote = c.lote;
        w.EsTalle = c.talle;
        w.CargaDatos();
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        tipearCelda(w, 1, 1, QStringLiteral("S1|S1"));
        tipearCelda(w, 2, 1, QStringLiteral("S2") + kChr255 + QStringLiteral("X"));
        // A separator as the first key opens no editor; the next key does.
        w.MSFlexGrid1->setRow(3);
        teclear(QStringLiteral("|"));
        EXPECT_FALSE(w.TxtEdit->isVisible());
        teclear(kChr255 + QStringLiteral("S3|"));
        pulsar(Qt::Key_Return);
        EXPECT_EQ(columna(w, 1), (QStringList{"S1S1", "S2X", "S3"}));
        pulsar(Qt::Key_F2);
        EXPECT_FALSE(w.isVisible());
        const QString lista = c.lote ? w.Lotes : w.Series;
        EXPECT_EQ(lista, QStringLiteral("|S1S1|S2X|S3|"));
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    }
}

// A separator that arrives past the key filter (pasted) is refused with a
// message naming it: the editor stays open with the text, and the text never
// reaches the cell, neither by Enter nor by leaving the cell.
TEST_F(TextoTipeado, APastedSeparatorIsRefusedByName)
{
    lotdialogs::FrmCargaLotesySeries w;
    w.Cantidad = 2;
    w.Articulo = QStringLiteral("ART1");
    w.EsLote = true;
    w.CargaDatos();
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    for (const QString &pegado : {QStringLiteral("L1|L9"), QStringLiteral("L1") + kChr255 + QStringLiteral("S1")}) {
        SCOPED_TRACE(pegado.toStdString());
        scripted.clearRecords();
        w.MSFlexGrid1->setFocus();
        w.MSFlexGrid1->setRow(1);
        w.MSFlexGrid1->setCol(1);
        teclear(QStringLiteral("A"));
        ASSERT_EQ(foco(), w.TxtEdit);
        pegar(pegado);
        EXPECT_EQ(w.TxtEdit->text(), pegado);
        pulsar(Qt::Key_Return);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("El carácter \"%1\" no puede formar parte de un lote, una serie o un "
                                                  "talle")
                                       .arg(listapipe::SeparadorEn(pegado)));
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
        EXPECT_TRUE(w.TxtEdit->isVisible());
        // Leaving the cell writes nothing of it.
        QTest::mouseClick(w.MSFlexGrid1->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.MSFlexGrid1->cellRectPixels(2, 1).center());
        QApplication::processEvents();
        EXPECT_FALSE(w.TxtEdit->isVisible());
        EXPECT_EQ(columna(w, 1), (QStringList{"", ""}));
    }
    pulsar(Qt::Key_F2);
    EXPECT_EQ(w.Lotes, QStringLiteral("|-|-|"));
}

// Consultation mode: letters never reach a quantity cell, as in the position
// window; a pasted text that is no number, or "0.5", is refused with the
// window's not-a-number message; "1.234" is 1234 and "2,5" is two and a half
// (whole units only here).
TEST_F(TextoTipeado, TheLotWindowsQuantitiesAreNumbersAsTheRegionalSettingsWriteThem)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 2000);
    stock(QStringLiteral("ART1"), QStringLiteral("L2"), QString(), 5);
    lotdialogs::FrmCargaLotesySeries w;
    w.Cantidad = 3;
    w.Articulo = QStringLiteral("ART1");
    w.EsConsultaDeSerieLote = true;
    w.EsLote = true;
    w.Deposito = QStringLiteral("   1");
    w.MostrarForm = true;
    w.CargaDatos();
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    EXPECT_EQ(columna(w, 3), (QStringList{"3", "0", "0"}));

    // Letters and separators are refused as they are typed: "a|" and Chr(255)
    // open nothing, "1a|2" plus Chr(255) is 12.
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(3);
    teclear(QStringLiteral("a|") + kChr255);
    EXPECT_FALSE(w.TxtEdit->isVisible());
    tipearCelda(w, 1, 3, QStringLiteral("1a|") + kChr255 + QStringLiteral("2"));
    EXPECT_EQ(columna(w, 3), (QStringList{"12", "0", "0"}));
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();

    struct Caso {
        const char *tipeado;
        QString mensaje;    // empty: taken
        const char *celda;  // the cell afterwards
    };
    const Caso casos[] = {
        {"0.5", kNoEsNumero, "12"},
        {"12.5", kNoEsNumero, "12"},
        {"1.23", kNoEsNumero, "12"},
        {"2,5", QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"), "12"},
        {"1.234", QString(), "1.234"},
        {"-1", QStringLiteral("La Cantidad no puede ser Menor a Cero"), "1.234"},
    };
    for (const Caso &c : casos)
        ASSERT_NO_FATAL_FAILURE(tipearCantidad(w, 1, 3, c.tipeado, c.mensaje, c.celda));
    // A text that is no number, pasted past the key filter.
    scripted.clearRecords();
    w.MSFlexGrid1->setFocus();
    w.MSFlexGrid1->setRow(2);
    w.MSFlexGrid1->setCol(3);
    teclear(QStringLiteral("1"));
    pegar(QStringLiteral("abc"));
    pulsar(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, kNoEsNumero);
    pulsar(Qt::Key_Escape);
    EXPECT_EQ(columna(w, 3), (QStringList{"1.234", "0", "0"}));
    EXPECT_DOUBLE_EQ(w.SumaFilas(-1), 1234);
}

// The position window: "0.5" is no number under a decimal comma (it used to be
// read as 5 while the cell showed 0.5), "2,5" and "1.234" keep their meaning,
// letters never reach the cell, and what the cell shows is what the sum, the
// answer and the posting read.
TEST_F(TextoTipeado, ThePositionWindowsQuantitiesAreNumbersAsTheRegionalSettingsWriteThem)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 2000);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 10);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 1, false);
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    EXPECT_EQ(columna(w, 4), (QStringList{"1", ""}));

    w.MSFlexGrid1->setRow(2);
    w.MSFlexGrid1->setCol(4);
    teclear(QStringLiteral("x'|") + kChr255 + QStringLiteral(";--"));   // only the minus signs get through
    EXPECT_EQ(w.TxtEdit->text(), QStringLiteral("--"));
    pulsar(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, kNoEsNumero);
    pulsar(Qt::Key_Escape);
    // Pasted past the key filter: a separator or "0.5" is no number either.
    for (const QString &pegado : {QStringLiteral("1|2"), QStringLiteral("1") + kChr255, QStringLiteral("0.5")}) {
        SCOPED_TRACE(pegado.toStdString());
        scripted.clearRecords();
        w.MSFlexGrid1->setFocus();
        w.MSFlexGrid1->setRow(2);
        teclear(QStringLiteral("1"));
        pegar(pegado);
        pulsar(Qt::Key_Return);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, kNoEsNumero);
        pulsar(Qt::Key_Escape);
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(2, 4), QString());
    }

    struct Caso {
        int fila;
        const char *tipeado;
        QString mensaje;    // empty: taken
        const char *celda;
    };
    const Caso casos[] = {
        {1, "0.5", kNoEsNumero, "1"},
        {1, "1.23", kNoEsNumero, "1"},
        {1, "2,5", QString(), "2,5"},
        {2, "12", QStringLiteral("No hay disponible para esa posicion"), ""},
        {2, "1.234", QStringLiteral("No hay disponible para esa posicion"), ""},
        {1, "1.234", QString(), "1.234"},
    };
    for (const Caso &c : casos)
        ASSERT_NO_FATAL_FAILURE(tipearCantidad(w, c.fila, 4, c.tipeado, c.mensaje, c.celda));
    EXPECT_DOUBLE_EQ(w.SumaFilas(-1), 1234);
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(w.Posiciones, QStringLiteral("|A1*1.234|"));
    EXPECT_EQ(w.Cantidad1, 1234);
}

// A deposit whose balance without position is below 0 has nothing to give:
// the proposal writes 0 there, as the lot window does, and the clerk passing
// through the cell meets no refusal of the window's own proposal.
TEST_F(TextoTipeado, ThePositionWindowNeverProposesAQuantityBelowZero)
{
    posicion(QStringLiteral("A1"), 1);
    posicion(QStringLiteral("A2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 5);
    saldo(QStringLiteral("ART1"), QStringLiteral("A2"), QString(), 10);
    saldo(QStringLiteral("ART1"), QString(), QString(), -3);
    lotdialogs::FrmLoteyPosicion w;
    abrir(w, 20, false);
    EXPECT_EQ(columna(w, 3), (QStringList{"5", "10", "-3"}));
    EXPECT_EQ(columna(w, 4), (QStringList{"5", "10", "0"}));
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    // Through every quantity with Enter: the editor opens on the cell's text and
    // its check passes.
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(4);
    for (int i = 0; i < 3; ++i) {
        pulsar(Qt::Key_Return);
        pulsar(Qt::Key_Return);
    }
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    EXPECT_EQ(foco(), w.CmdAceptar) << (foco() ? foco()->objectName().toStdString() : "none");
    // The toolbar's proposal does the same.
    w.BotonBarra(3)->trigger();
    EXPECT_EQ(columna(w, 4), (QStringList{"5", "10", "0"}));
}

} // namespace
