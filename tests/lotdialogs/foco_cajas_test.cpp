// The lot windows' real boxes, each answered from the keyboard as a clerk does:
// when a box closes the window is active again and the field the message was
// about has the keyboard (the cell's editor after a refused cell, the text
// refused selected; the grid, on the cell of the refused row or on the quantity
// column, after a refused accept), and the next key typed lands there, replacing
// what was refused, with or without a window manager.
#include "lot_fixture.h"

#include "support/como_persona.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <functional>

namespace {

// Codes of the longest length the family allows: lots and serials of 25
// characters, positions of 15.
const QString kLote1 = QStringLiteral("L0001-2024-ABCDEFGHIJKLMN");
const QString kLote2 = QStringLiteral("L0002-2025-OPQRSTUVWXYZAB");
const QString kSerie1 = QStringLiteral("S-000000000001-ABCDEFGHIJ");
const QString kSerie2 = QStringLiteral("S-000000000002-ABCDEFGHIJ");
const QString kPos1 = QStringLiteral("DEP01-A01-N01-1");
const QString kPos2 = QStringLiteral("DEP01-B02-N03-2");

const QString kAjustarMenor = QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                             "Formulario de Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada "
                                             "en el Formulario?");
const QString kAjustarMayor = QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el "
                                             "Formulario de Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada "
                                             "en el Formulario?");

bool dentroDe(const QWidget *w, const QWidget *contenedor)
{
    return w && (w == contenedor || contenedor->isAncestorOf(w));
}

// One box (or a question and its box) and the field it is about.
template <typename Ventana> struct CasoFoco {
    const char *nombre;
    std::function<void()> datos;                // the stock and settings the window reads
    std::function<void(Ventana &)> abrir;       // its variables and CargaDatos
    std::function<void(Ventana &)> hastaLaCaja; // the clerk's keys and clicks, the window shown
    QStringList textos;                         // the boxes shown, in their order
    QList<Qt::Key> respuestas;                  // the keys that answer them (Enter when none)
    bool editor;                                // the cell's editor has the keyboard; else the grid
    int fila, col;                              // the cell it is about
    QString tecla;                              // the next key typed
};

} // namespace

class FocoCajasLotes : public LotTest {
protected:
    void SetUp() override
    {
        LotTest::SetUp();
        reales.emplace(cajas);
    }
    void TearDown() override
    {
        reales.reset();
        LotTest::TearDown();
    }

    // A click on a button as a person gives it: the button takes the focus.
    static void clic(QPushButton *b) { testsupport::clicPausado(b, 20, b->rect().center()); }

    // Runs each case on a window of its own (a case that fails does not stop
    // the next one).
    template <typename Ventana> void correr(const QList<CasoFoco<Ventana>> &casos)
    {
        for (const CasoFoco<Ventana> &c : casos) {
            SCOPED_TRACE(c.nombre);
            probar(c);
        }
    }
    // The boxes shown are the case's, the window is active again, the keyboard
    // is in the field the message was about, and the next key lands there.
    template <typename Ventana> void probar(const CasoFoco<Ventana> &c)
    {
        for (const char *t : {"STK_SERIES_Y_LOTES", "AC_SALDOSLAYOUT", "MA_POSICIONES"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        setting(QStringLiteral("ART_FormatoSerieAsterisco"), std::nullopt);
        if (c.datos)
            c.datos();
        Ventana w;
        c.abrir(w);
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        cajas.textos.clear();
        cajas.teclas = c.respuestas;
        c.hastaLaCaja(w);
        QTest::qWait(30);
        EXPECT_EQ(cajas.textos, c.textos);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_EQ(w.MSFlexGrid1->Row(), c.fila);
        EXPECT_EQ(w.MSFlexGrid1->Col(), c.col);
        if (c.editor) {
            ASSERT_EQ(foco(), w.TxtEdit);
            // The text refused comes back selected: the next key replaces it.
            EXPECT_FALSE(w.TxtEdit->text().isEmpty());
            EXPECT_EQ(w.TxtEdit->selectedText(), w.TxtEdit->text());
            teclear(c.tecla);
            EXPECT_EQ(w.TxtEdit->text(), c.tecla);
        } else {
            ASSERT_TRUE(dentroDe(foco(), w.MSFlexGrid1)) << (foco() ? foco()->objectName().toStdString() : "none");
            EXPECT_FALSE(w.TxtEdit->isVisible());
            teclear(c.tecla);
            // The key opens the editor on that cell with itself.
            EXPECT_EQ(foco(), w.TxtEdit);
            EXPECT_TRUE(w.TxtEdit->isVisible());
            EXPECT_EQ(w.TxtEdit->text(), c.tecla);
            EXPECT_EQ(w.MSFlexGrid1->Row(), c.fila);
            EXPECT_EQ(w.MSFlexGrid1->Col(), c.col);
        }
        pulsar(Qt::Key_Escape);
    }

    testsupport::CajasConTeclas cajas;
    std::optional<ui::ScopedServices> reales;
};

// The window of lots and serials: typed serials in entry mode (the repeat and
// the serial-form setting are refused at the accept, F2, the clerk on another
// row), and the quantities it takes from the stock in consultation mode.
TEST_F(FocoCajasLotes, TheLotWindowPutsTheClerkOnTheFieldOfEachBox)
{
    using W = lotdialogs::FrmCargaLotesySeries;
    enum class Clase { Lote, Serie, LoteYSerie };
    const auto entrada = [](Clase clase, double cantidad) {
        return [clase, cantidad](W &w) {
            w.Cantidad = cantidad;
            w.Articulo = QStringLiteral("ART1");
            w.EsLote = clase != Clase::Serie;
            w.EsSerie = clase != Clase::Lote;
            w.CargaDatos();
        };
    };
    const auto consulta = [](double cantidad, bool mostrarForm) {
        return [cantidad, mostrarForm](W &w) {
            w.Cantidad = cantidad;
            w.Articulo = QStringLiteral("ART1");
            w.EsConsultaDeSerieLote = true;
            w.EsLote = true;
            w.Deposito = QStringLiteral("   1");
            w.MostrarForm = mostrarForm;
            w.CargaDatos();
        };
    };
    const auto dosLotes = [this] {
        stock(QStringLiteral("ART1"), kLote1, QString(), 5);
        stock(QStringLiteral("ART1"), kLote2, QString(), 3);
    };
    const auto celda = [](int fila, const QString &texto) {
        return [fila, texto](W &w) { escribir(w, fila, 3, texto); };
    };
    const QString repetida = kSerie1.toLower();
    const QList<CasoFoco<W>> casos = {
        {"a serial typed twice, F2 on the next row", {}, entrada(Clase::Serie, 3),
         [&](W &w) {
             escribir(w, 1, 1, kSerie1);
             escribir(w, 2, 1, repetida);
             escribir(w, 3, 1, kSerie2);
             pulsar(Qt::Key_F2);
         },
         {QStringLiteral("La línea de ART1 lleva dos veces el Número de Serie %1: el Número de Serie %1 está repetido.")
              .arg(repetida)}, {}, false, 2, 1, QStringLiteral("Z")},
        {"a serial typed twice beside its lot", {}, entrada(Clase::LoteYSerie, 2),
         [&](W &w) {
             escribir(w, 1, 2, kLote1);
             teclear(kSerie1);
             pulsar(Qt::Key_Return);
             escribir(w, 2, 3, repetida);
             pulsar(Qt::Key_F2);
         },
         {QStringLiteral("La línea de ART1 lleva dos veces el Número de Serie %1: el Número de Serie %1 está repetido.")
              .arg(repetida)}, {}, false, 2, 3, QStringLiteral("Z")},
        {"a serial without its quantity where the setting asks for it",
         [this] { setting(QStringLiteral("ART_FormatoSerieAsterisco"), QStringLiteral("SI")); },
         entrada(Clase::Serie, 2),
         [](W &w) {
             escribir(w, 1, 1, kSerie1);
             escribir(w, 2, 1, QStringLiteral("S-000000000002-ABCDEF*1"));
             pulsar(Qt::Key_F2);
         },
         {QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\nVerifique la "
                         "configuracion del sistema - Stock / Otros")},
         {}, false, 1, 1, QStringLiteral("Z")},
        {"a list separator pasted into a lot", {}, entrada(Clase::Lote, 2),
         [](W &w) {
             w.MSFlexGrid1->setRow(2);
             w.MSFlexGrid1->setCol(1);
             teclear(QStringLiteral("L"));
             QGuiApplication::clipboard()->setText(QStringLiteral("0001|2024"));
             pulsar(Qt::Key_V, Qt::ControlModifier);
             pulsar(Qt::Key_Return);
         },
         {QStringLiteral("El carácter \"|\" no puede formar parte de un lote, una serie o un talle")}, {}, true, 2, 1,
         QStringLiteral("Z")},
        {"a quantity above the lot's stock", dosLotes, consulta(2, true), celda(1, QStringLiteral("6")),
         {QStringLiteral("La Cantidad supera a la cantidad disponible en Stock")}, {}, true, 1, 3, QStringLiteral("7")},
        {"a quantity below zero", dosLotes, consulta(2, true), celda(2, QStringLiteral("-1")),
         {QStringLiteral("La Cantidad no puede ser Menor a Cero")}, {}, true, 2, 3, QStringLiteral("7")},
        {"a quantity that is no number", dosLotes, consulta(2, true), celda(1, QStringLiteral("--")),
         {QStringLiteral("La Cantidad no es un Número")}, {}, true, 1, 3, QStringLiteral("7")},
        {"a sum below the request, not adjusted", dosLotes, consulta(4, true),
         [](W &w) {
             escribir(w, 1, 3, QStringLiteral("1"));
             clic(w.CmdAceptar);
         },
         {kAjustarMenor, QStringLiteral("Debe Ajustar la suma de las cantidades a :4")}, {Qt::Key_Escape}, false, 2, 3,
         QStringLiteral("3")},
        {"a stored lot holding a list separator",
         [this] {
             stock(QStringLiteral("ART1"), QStringLiteral("L0001|2024-ABCDEFGHIJKLMN"), QString(), 5);
             stock(QStringLiteral("ART1"), kLote2, QString(), 3);
         },
         consulta(2, true),
         [](W &w) {
             // Nothing is proposed from it: the clerk types a quantity there.
             EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("0"));
             escribir(w, 1, 3, QStringLiteral("1"));
             clic(w.CmdAceptar);
         },
         {QStringLiteral("El lote o serie \"L0001|2024-ABCDEFGHIJKLMN\" tiene el carácter \"|\", que separa los lotes "
                         "y series de una lista: no se puede tomar de él")},
         {}, false, 1, 3, QStringLiteral("0")},
    };
    correr(casos);
}

// The position window: quantities typed against what each position has, and the
// accept (Enter on Aceptar after Enter on the last row, or a click on it).
TEST_F(FocoCajasLotes, ThePositionWindowPutsTheClerkOnTheFieldOfEachBox)
{
    using W = lotdialogs::FrmLoteyPosicion;
    const auto abrirCon = [](double cantidad, bool lote, bool mostrarForm, const QString &anteriores = {},
                             const QString &lotesAnteriores = {}) {
        return [=](W &w) {
            w.MostrarForm = mostrarForm;
            abrir(w, cantidad, lote, anteriores, lotesAnteriores);
        };
    };
    const auto dosPosiciones = [this] {
        posicion(kPos1, 1);
        posicion(kPos2, 2);
        saldo(QStringLiteral("ART1"), kPos1, QString(), 3);
        saldo(QStringLiteral("ART1"), kPos2, QString(), 3);
    };
    const auto celda = [](int fila, const QString &texto) {
        return [fila, texto](W &w) { escribir(w, fila, 4, texto); };
    };
    // Nothing from the last row, whose Enter takes the clerk to Aceptar; Enter there accepts.
    const auto aceptarConEnter = [](W &w) {
        escribir(w, w.MSFlexGrid1->Rows() - 1, 4, QStringLiteral("0"));
        ASSERT_EQ(foco(), w.CmdAceptar);
        pulsar(Qt::Key_Return);
    };
    const QList<CasoFoco<W>> casos = {
        {"more than the position has", dosPosiciones, abrirCon(1, false, false), celda(1, QStringLiteral("4")),
         {QStringLiteral("No hay disponible para esa posicion")}, {}, true, 1, 4, QStringLiteral("2")},
        {"a quantity below zero", dosPosiciones, abrirCon(1, false, false), celda(2, QStringLiteral("-1")),
         {QStringLiteral("La Cantidad no puede ser Menor a Cero")}, {}, true, 2, 4, QStringLiteral("2")},
        {"a quantity that is no number", dosPosiciones, abrirCon(1, false, false), celda(1, QStringLiteral("--")),
         {QStringLiteral("La Cantidad no es un Número")}, {}, true, 1, 4, QStringLiteral("2")},
        {"an earlier choice above what its position has, Aceptar clicked",
         [this] {
             posicion(kPos1, 1);
             posicion(kPos2, 2);
             saldo(QStringLiteral("ART1"), kPos1, kLote1, 5);
             saldo(QStringLiteral("ART1"), kPos2, kLote2, 30);
         },
         abrirCon(20, true, false, QStringLiteral("|%1*20|").arg(kPos1), QStringLiteral("|%1|").arg(kLote1)),
         [](W &w) { clic(w.CmdAceptar); },
         {QStringLiteral("No hay disponible para esa posicion")}, {}, false, 1, 4, QStringLiteral("5")},
        {"a sum below the request", dosPosiciones, abrirCon(8, false, false), aceptarConEnter,
         {QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")}, {}, false, 2, 4,
         QStringLiteral("2")},
        {"a sum above the request, not adjusted", dosPosiciones, abrirCon(1, false, true),
         [&](W &w) {
             escribir(w, 1, 4, QStringLiteral("3"));
             aceptarConEnter(w);
         },
         {kAjustarMayor, QStringLiteral("Debe Ajustar la suma de las cantidades a :1")}, {Qt::Key_Escape}, false, 2, 4,
         QStringLiteral("0")},
        {"a stored position holding a list separator",
         [this] {
             posicion(QStringLiteral("DEP01-A01-N0*-1"), 1);
             posicion(kPos2, 2);
             saldo(QStringLiteral("ART1"), QStringLiteral("DEP01-A01-N0*-1"), QString(), 3);
             saldo(QStringLiteral("ART1"), kPos2, QString(), 3);
         },
         abrirCon(2, false, true),
         [&](W &w) {
             // Nothing is proposed from it: the clerk types a quantity there.
             EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 4), QString());
             escribir(w, 1, 4, QStringLiteral("1"));
             aceptarConEnter(w);
         },
         {QStringLiteral("La posición \"DEP01-A01-N0*-1\" o su lote \"\" tiene el carácter \"*\", que separa las "
                         "posiciones y lotes de una lista: no se puede tomar de ella")},
         {}, false, 1, 4, QStringLiteral("0")},
    };
    correr(casos);
}
