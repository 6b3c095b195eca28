// Keys typed ahead on a real display (tests/support/en_pantalla.sh runs this
// program on an X server of its own, without a window manager and with one):
// the X server's own keyboard, driven by xdotool, types faster than the windows
// come up, as a clerk who knows the program does. Under the offscreen platform
// these tests are skipped; tests/sheet/teclas_test.cpp covers the same there.
#include "platform/runtime/text.h"
#include "platform/ui/teclado_sistema.h"
#include "sheet_fixture.h"
#include "support/marco_ventana.h"
#include "support/teclado_x.h"

#include "lookup/lib_clscons3.h"

#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

// The picker itself, as the program shows it; every other window stays scripted.
class SelectorReal : public SheetScriptedUi {
public:
    bool PickDate(QDate &date, const QString &title) override { return ui::QtUiServices().PickDate(date, title); }
};

using testsupport::TecladoX;

// The real lookups and boxes, as the program shows them; the clerk answers a box
// with a key of the X server's keyboard. The boxes shown are kept, and whether
// each was still up once every key typed ahead of it had been typed.
class LookupsYCajasReales : public SelectorReal {
public:
    void ShowModal(QWidget *window) override { ui::QtUiServices().ShowModal(window); }
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        textos << prompt;
        // The clerk reads the box after typing, then answers it.
        TecladoX respuesta;
        QTimer esperar;
        bool respondida = false;
        QObject::connect(&esperar, &QTimer::timeout, [&] {
            if (respondida || (tecleado && !tecleado->terminado()))
                return;
            respondida = true;
            QTimer::singleShot(300, &esperar, [&] {
                QWidget *caja = QApplication::activeModalWidget();
                seguiaArriba << (caja && caja->isVisible());
                respuesta.teclear({QStringLiteral("Escape")});
            });
        });
        esperar.start(20);
        return ui::QtUiServices().MsgBox(prompt, buttons, title);
    }
    const TecladoX *tecleado = nullptr;   // the keys typed ahead
    QStringList textos;
    QList<bool> seguiaArriba;
};

} // namespace

class TeclasEnPantallaTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        if (const QString falta = testsupport::sinTecladoX(); !falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
    }
};

// F5 and the digits of a date typed at once on the picker's first opening, then
// Enter once it shows: the date typed, not today's.
TEST_F(TeclasEnPantallaTest, F5AndDigitsTypedAtOnceGiveTheDateTyped)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    SelectorReal real;
    const ui::ScopedServices conSelector(real);
    ASSERT_TRUE(testsupport::esperarMarco(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 10000));
    sheet::CajaTexto *caja = w.Campo(QStringLiteral("FechaDesde"));
    caja->clear();
    caja->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == caja; }, 3000));

    TecladoX teclado;
    teclado.teclear({QStringLiteral("F5"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"),
                     QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3"),
                     QStringLiteral("0")});
    // Enter once the picker shows and the keys have all been typed (the picker
    // runs its own loop meanwhile: the Enter comes from a timer of it).
    TecladoX enter;
    bool enterTecleado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (enterTecleado || !teclado.terminado() || !QApplication::activeModalWidget())
            return;
        enterTecleado = true;
        QTimer::singleShot(300, [&] { enter.teclear({QStringLiteral("Return")}); });
        // A picker that refused what reached it keeps the clerk in it: the test
        // closes it, and says so, instead of waiting for ever.
        QPointer<QWidget> selector = QApplication::activeModalWidget();
        QTimer::singleShot(5000, selector, [selector] {
            ADD_FAILURE() << "the picker did not take the Enter";
            selector->hide();
        });
    });
    vigia.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return enterTecleado && enter.terminado() && !QApplication::activeModalWidget(); },
                                15000));
    vigia.stop();
    EXPECT_EQ(caja->text(), QStringLiteral("05/03/2030"));
    EXPECT_TRUE(real.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
}

namespace {

// The sheet active, every filter box empty, the keyboard in box `campo`.
void enLaCaja(sheet::Frm_Orbeliaoc &w, const char *campo)
{
    for (sheet::CajaTexto *c : w.filtros())
        c->clear();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 10000));
    sheet::CajaTexto *caja = w.Campo(QLatin1String(campo));
    caja->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == caja; }, 3000));
}

// What each filter box holds, by its data field: the ones not empty.
QStringList textosDeCajas(sheet::Frm_Orbeliaoc &w)
{
    QStringList r;
    for (sheet::CajaTexto *c : w.filtros())
        if (!c->text().trimmed().isEmpty())
            r << c->DataField().trimmed() + QLatin1Char('=') + c->text().trimmed();
    return r;
}

constexpr int kPausas[] = {0, 5, 30};   // ms between two keys

} // namespace

// A whole line of work typed at once: the key that opens a window, what the
// window takes, the key that closes it and what comes after, at 0, 5 and 30 ms
// between keys. The window takes its part and the rest is in the box that has
// the focus once it has closed, in order. The keys after the closing key were
// read with it, addressed to the closing window, and were lost with it.
TEST_F(TeclasEnPantallaTest, KeysAfterTheKeyThatClosesAWindowReachTheBoxThatThenHasTheFocus)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    LookupsYCajasReales real;
    const ui::ScopedServices conReales(real);
    ASSERT_TRUE(testsupport::esperarMarco(&w));
    struct Caso {
        const char *nombre, *campo;
        QStringList teclas;
        QStringList cajas;   // the boxes not empty afterwards, data field=text
        int informes = 0;    // the reports F4 asks the desktop to open
    };
    const QString f5 = QStringLiteral("F5"), enter = QStringLiteral("Return"), esc = QStringLiteral("Escape");
    const QList<Caso> casos = {
        {"the date picker's Enter", "FechaDesde",
         QStringList{f5} + testsupport::teclasDe(QStringLiteral("05032030")) + QStringList{enter}
             + testsupport::teclasDe(QStringLiteral("12042031")),
         {QStringLiteral("FechaDesde=05/03/2030"), QStringLiteral("FechaHasta=12042031")}},
        {"the date picker's Esc", "FechaHasta",
         QStringList{f5, esc} + testsupport::teclasDe(QStringLiteral("77")),
         {QStringLiteral("Unegocio=77")}},
        {"a lookup's Enter", "Unegocio",
         QStringList{f5, QStringLiteral("s"), QStringLiteral("u"), enter} + testsupport::teclasDe(QStringLiteral("31")),
         {QStringLiteral("usuario=31"), QStringLiteral("Unegocio=2")}},
        {"the date picker's Enter and F4", "FechaDesde",
         QStringList{f5} + testsupport::teclasDe(QStringLiteral("05032030")) + QStringList{enter, QStringLiteral("F4")},
         {QStringLiteral("FechaDesde=05/03/2030")}, 1},
        {"an account's Enter", "CuentaDesde",
         testsupport::teclasDe(QStringLiteral("100050")) + QStringList{enter}
             + testsupport::teclasDe(QStringLiteral("100200")),
         {QStringLiteral("CuentaDesde=100050"), QStringLiteral("CuentaHasta=100200")}},
    };
    for (const int pausa : kPausas)
        for (const Caso &c : casos) {
            SCOPED_TRACE(QStringLiteral("%1, %2 ms apart").arg(QLatin1String(c.nombre)).arg(pausa).toStdString());
            enLaCaja(w, c.campo);
            const qsizetype informesAntes = real.recordsOf(ui::ScriptedUi::Kind::ShellOpen).size();
            TecladoX teclado;
            teclado.teclear(c.teclas, pausa);
            EXPECT_TRUE(QTest::qWaitFor([&] { return teclado.terminado() && !QApplication::activeModalWidget(); }, 15000));
            QTest::qWait(300);   // the keys still on their way
            if (QWidget *abierta = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window stayed open";
                abierta->hide();
            }
            EXPECT_EQ(textosDeCajas(w), c.cajas);
            EXPECT_EQ(real.recordsOf(ui::ScriptedUi::Kind::ShellOpen).size() - informesAntes, c.informes);
            EXPECT_FALSE(ui::sistema::retenido()) << "the keyboard was not given back to the desktop";
        }
    EXPECT_TRUE(real.textos.isEmpty()) << real.textos.join(QLatin1Char('\n')).toStdString();
}

// A lookup that cannot open (its definitions file cannot be read, its table is
// gone), with the value and Enter typed at once after F5: the box that says why
// stays until the clerk, having read it, answers it, and no key typed ahead of it
// reaches another box. At 30 ms the typed Enter answered the box before it was
// seen; at 0 ms the value went to the next box once the box was answered.
TEST_F(TeclasEnPantallaTest, KeysTypedAheadOfABoxNeitherAnswerItNorReachAnotherBox)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    LookupsYCajasReales real;
    const ui::ScopedServices conReales(real);
    ASSERT_TRUE(testsupport::esperarMarco(&w));
    struct Caso {
        const char *nombre;
        std::function<void()> romper;
    };
    const QString definiciones = lookup::gConsulta().gRutaMascaraConsultas;
    const QList<Caso> casos = {
        {"definitions that cannot be read",
         [&] {
             QFile::remove(definiciones);
             ASSERT_TRUE(QDir().mkpath(definiciones));   // a folder where the file was
         }},
        {"its table gone",
         [&] {
             QDir(definiciones).removeRecursively();
             data::gDB().EjecutaConsultaSQL(QStringLiteral("DROP TABLE V_TA_UNIDADNEGOCIO"));
         }},
    };
    for (const Caso &c : casos) {
        c.romper();
        for (const int pausa : kPausas) {
            SCOPED_TRACE(QStringLiteral("%1, %2 ms apart").arg(QLatin1String(c.nombre)).arg(pausa).toStdString());
            enLaCaja(w, "Unegocio");
            real.textos.clear();
            real.seguiaArriba.clear();
            TecladoX teclado;
            real.tecleado = &teclado;
            teclado.teclear({QStringLiteral("F5"), QStringLiteral("2"), QStringLiteral("Return")}, pausa);
            EXPECT_TRUE(QTest::qWaitFor([&] { return teclado.terminado() && !real.seguiaArriba.isEmpty(); }, 15000));
            QTest::qWait(500);
            real.tecleado = nullptr;
            // The lookup that shows once the box is answered (it lists without its
            // definitions) is given up.
            if (QApplication::activeModalWidget()) {
                TecladoX esc;
                esc.teclear({QStringLiteral("Escape")});
                EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
            }
            QTest::qWait(300);
            ASSERT_FALSE(real.textos.isEmpty()) << "no box said why";
            EXPECT_FALSE(real.seguiaArriba.contains(false)) << real.textos.join(QLatin1Char('\n')).toStdString();
            // The keys typed ahead go back to the box they were typed in, or nowhere.
            const QStringList cajas = textosDeCajas(w);
            EXPECT_TRUE(cajas.isEmpty() || cajas == QStringList{QStringLiteral("Unegocio=2")}) << cajas.join(u' ').toStdString();
            EXPECT_FALSE(ui::sistema::retenido()) << "the keyboard was not given back to the desktop";
        }
    }
}

namespace {

// The real boxes, as the program shows them. The clerk reads each a moment,
// then types `respuesta`, `pausaMs` apart, with the X server's keyboard.
class CajasReales : public SelectorReal {
public:
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        textos << prompt;
        if (!respuesta.isEmpty())
            QTimer::singleShot(300, [this, teclas = respuesta] { teclado.teclear(teclas, pausaMs); });
        respuesta.clear();
        // A box the keys left open is closed a moment later, and the test says so.
        QTimer::singleShot(8000, [] {
            if (QWidget *caja = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the box stayed open";
                caja->hide();
            }
        });
        return ui::QtUiServices().MsgBox(prompt, buttons, title);
    }
    QStringList textos;
    QStringList respuesta;
    int pausaMs = 0;
    TecladoX teclado;
};

} // namespace

// A box the clerk has read, answered with Enter and the next keys typed at once:
// the box takes the Enter and the rest goes, in order, to the box that has the
// focus once it has closed, as when typed slowly. The keys typed between the box
// letting go of the keyboard and the window under it taking it back were lost.
TEST_F(TeclasEnPantallaTest, KeysAfterTheKeyThatAnswersABoxReachTheBoxThatThenHasTheFocus)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    const QString enter = QStringLiteral("Return");
    for (const int pausa : {150, 0, 5, 30}) {
        SCOPED_TRACE(QStringLiteral("%1 ms apart").arg(pausa).toStdString());
        CajasReales real;
        const ui::ScopedServices conReales(real);
        ASSERT_TRUE(testsupport::esperarMarco(&w));
        enLaCaja(w, "CuentaDesde");
        real.respuesta = QStringList{enter} + testsupport::teclasDe(QStringLiteral("100050")) + QStringList{enter}
                         + testsupport::teclasDe(QStringLiteral("100200"));
        real.pausaMs = pausa;
        TecladoX errada;
        errada.teclear(testsupport::teclasDe(QStringLiteral("999999")) + QStringList{enter});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return errada.terminado() && !real.textos.isEmpty() && real.teclado.terminado() && !QApplication::activeModalWidget(); },
            10000));
        QTest::qWait(300);   // the keys still on their way
        if (QWidget *abierta = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a box stayed open";
            abierta->hide();
        }
        EXPECT_EQ(real.textos, QStringList{QStringLiteral("La cuenta ingresada es inexistente")});
        EXPECT_EQ(textosDeCajas(w), (QStringList{QStringLiteral("CuentaDesde=100050"), QStringLiteral("CuentaHasta=100200")}));
        EXPECT_FALSE(ui::sistema::retenido()) << "the keyboard was not given back to the desktop";
    }
}
