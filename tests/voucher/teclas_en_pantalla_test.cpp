// Keys typed at once on a real display's keyboard (tests/support/en_pantalla.sh
// runs this program on an X server of its own, without a window manager and with
// one) into the windows the voucher opens on a key: the serials, lots and
// positions windows and the voucher picker. Under the offscreen platform these
// tests are skipped; tests/voucher/pide_serie_lote_test.cpp covers the windows
// there.
#include "lotdialogs/lot_fixture.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/teclado_sistema.h"
#include "support/teclado_x.h"
#include "voucher/cls_cmn_cptes.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <functional>

namespace {

using testsupport::TecladoX;

// The voucher's window: F6 opens the window of the case; every other key is its own.
class Comprobante : public QWidget {
public:
    std::function<void()> alF6;
    QStringList propias;   // the keys that reached this window, as typed
protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_F6 && alF6)
            alF6();
        else
            propias << e->text();
    }
};

// The windows as the program shows them; a window the keys left open is closed
// a moment later, and the test says so. Every box is only recorded.
class VentanasReales : public ui::ScriptedUi {
public:
    void ShowModal(QWidget *w) override
    {
        QTimer::singleShot(6000, w, [w] {
            ADD_FAILURE() << "the window did not close: " << w->windowTitle().toStdString();
            w->hide();
        });
        ui::QtUiServices().ShowModal(w);
    }
};

class TeclasEnVentanas : public LotTest {
protected:
    void SetUp() override
    {
        LotTest::SetUp();
        if (const QString falta = testsupport::sinTecladoX(); !falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
    }
    voucher::ClsCmnCptes cptes;
};

} // namespace

// F6, what the window takes, the key that closes it and two letters, typed at
// once at 0, 5 and 30 ms between keys: the window takes its part (the serials,
// the lots' quantities) and the letters reach the voucher, in order. The letters
// were read with the closing key and went to the closing window; the lots window
// handled the "2" in the middle of the Enter before it and left its question
// open.
TEST_F(TeclasEnVentanas, KeysAfterTheKeyThatClosesTheWindowReachTheVoucher)
{
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    stock(QStringLiteral("ART1"), QStringLiteral("L2"), QString(), 3);
    ui::MemoryGrid grilla;
    grilla.setCols(26);
    grilla.setRows(1);
    VentanasReales reales;
    const ui::ScopedServices conReales(reales);

    Comprobante comprobante;
    comprobante.setFocusPolicy(Qt::StrongFocus);
    comprobante.resize(300, 200);
    comprobante.show();

    QString respuesta;
    struct Caso {
        const char *ventana;
        std::function<void()> abrir;
        QStringList teclas;   // what the window takes, up to the key that closes it
        QString esperada;
    };
    const QList<Caso> casos = {
        {"serials",
         [&] {
             QString lote;
             cptes.PideSerieLote(QStringLiteral("ART1"), 2, {}, {}, respuesta, lote, true);
         },
         {"S", "1", "Return", "S", "2", "Return", "F2"},
         QStringLiteral("|S1|S2|")},
        {"outgoing lots",
         [&] {
             double cantidad = 3;
             QString cantidades, deposito;
             cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("TORNILLO"), cantidad, {}, {},
                                         respuesta, cantidades, true, false, false, deposito);
             respuesta += cantidades;
         },
         {"1", "Return", "2", "Return", "F2"},
         QStringLiteral("|L1~|L2~|~||1|2|0|")},
        {"positions",
         [&] {
             double cantidad = 2;
             QString lote;
             cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), {},
                                    {}, respuesta, lote);
             respuesta += QLatin1Char('=') + QString::number(cantidad);
         },
         {"alt+a"},
         QStringLiteral("|A1*2|=2")},
        {"voucher picker",
         [&] { cptes.ConsultaComprobante(QStringLiteral("OC"), respuesta); },
         {"Escape"},
         QString()},
    };
    for (const int pausa : {0, 5, 30})
        for (const Caso &c : casos) {
            SCOPED_TRACE(QStringLiteral("%1, %2 ms apart").arg(QLatin1String(c.ventana)).arg(pausa).toStdString());
            reales.clearRecords();
            respuesta.clear();
            comprobante.propias.clear();
            comprobante.alF6 = c.abrir;
            comprobante.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&comprobante, 10000));
            comprobante.setFocus();
            TecladoX teclado;
            teclado.teclear(QStringList{QStringLiteral("F6")} + c.teclas + QStringList{"x", "y"}, pausa);
            const bool cerrada = QTest::qWaitFor(
                [&] { return teclado.terminado() && comprobante.propias.size() >= 2 && !QApplication::activeModalWidget(); },
                8000);
            EXPECT_TRUE(cerrada);
            QTest::qWait(200);
            if (QWidget *abierta = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "left open: " << abierta->windowTitle().toStdString();
                abierta->hide();
                QTest::qWait(100);
            }
            EXPECT_EQ(respuesta, c.esperada.contains(u'~') ? QString(c.esperada).replace(u'~', QChar(0xff)) : c.esperada);
            EXPECT_EQ(comprobante.propias, (QStringList{"x", "y"}));
            EXPECT_TRUE(reales.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
            EXPECT_FALSE(ui::sistema::retenido()) << "the keyboard was not given back to the desktop";
        }
}
