// The deletion window's real boxes, each answered with Enter as a clerk does:
// when a box closes the window is active again, the field the message was about
// has the keyboard and its focus colours, its text selected where the clerk types
// it again, and the next key lands there, with or without a window manager.
#include "eliminacion_fixture.h"

#include "platform/ui/colores_caja.h"
#include "state/session_state.h"

#include <functional>

namespace {

struct CasoFoco {
    const char *nombre;
    std::function<void()> hastaLaCaja;   // from a window of its own to the box
    QString texto;                       // the box shown
    std::function<QLineEdit *()> campo;  // the field it is about
    bool seleccionado;                   // its text selected: the next key types it again
};

} // namespace

class FocoCajasEliminacion : public EliminacionTest {
protected:
    // The program's own start: the window shown and given the keyboard, then
    // its load, which may show the opening notice.
    void abrirComoElPrograma()
    {
        ventana = std::make_unique<voucherpicker::Form1>();
        ventana->show();
        ventana->activateWindow();
        ventana->Form_Load();
    }
    // The password typed, then the voucher's fields with Enter after each, and
    // Enter on Aceptar. Texts of the longest length each field takes.
    void pedir(const QStringList &campos)
    {
        ASSERT_NO_FATAL_FAILURE(abrir());
        ASSERT_NO_FATAL_FAILURE(clave(kClave));
        ASSERT_NO_FATAL_FAILURE(eliminar(campos));
    }
};

TEST_F(FocoCajasEliminacion, AfterEachBoxTheFieldItWasAboutTakesTheNextKeys)
{
    testsupport::CajasConTeclas cajas;
    const ui::ScopedServices reales{cajas};
    session::SessionState &s = session::session();
    s.gColorFondo = 0x80FFFF;   // a pale yellow
    s.gColorLetra = 0x800000;
    const auto tipo = [this] { return ventana->txtTC(); };
    const QList<CasoFoco> casos = {
        {"the opening notice when no password is set",
         [this] {
             setting(QString::fromLatin1(voucherpicker::kClaveEliminacion), std::nullopt);
             abrirComoElPrograma();
         },
         QStringLiteral("No hay una clave de eliminación configurada: un administrador debe fijarla antes de eliminar "
                        "comprobantes."),
         [this] { return ventana->txtPassWord(); }, false},
        {"a user without the right",
         [this] {
             data::gDB().gEsAdmin = false;
             ASSERT_NO_FATAL_FAILURE(abrir());
             clave(kClave);
         },
         QStringLiteral("El usuario no tiene permiso para eliminar comprobantes"),
         [this] { return ventana->txtPassWord(); }, false},
        {"a type longer than its field",
         [this] { pedir({"AJPXY", "0001", "00000002", "A", "00"}); },
         voucherpicker::MensajeCampoRechazado(QStringLiteral("TC")), tipo, true},
        {"a number longer than its field",
         [this] { pedir({"AJP", "0001", "100000002", "A", "00"}); },
         voucherpicker::MensajeCampoRechazado(QStringLiteral("NRO")), [this] { return ventana->txtNRO(); }, true},
        {"a complement longer than its field",
         [this] { pedir({"AJP", "0001", "00000002", "A", "000"}); },
         voucherpicker::MensajeCampoRechazado(QStringLiteral("COMPLEMENTO")),
         [this] { return ventana->txtComplemento(); }, true},
        {"a voucher that does not exist",
         [this] { pedir({"ZZZZ", "9999", "99999999", "Z", "99"}); },
         QStringLiteral("No existe el comprobante ZZZZ 999999999999Z, complemento 99"), tipo, true},
        {"a sales voucher not annulled",
         [this] {
             factura(QStringLiteral("000100000124A"), false);
             pedir({"FC", "0001", "00000124", "A", "00"});
         },
         QStringLiteral("Para eliminar fisicamente este comprobante, primero debe darlo de baja desde Ventas, "
                        "Anulaciones"),
         tipo, true},
        {"a purchase voucher",
         [this] { pedir({"OC", "0001", "00000124", "A", "00"}); },
         QStringLiteral("Este comprobante y todos los de compras deben ser anulados desde el menu compras, "
                        "anulaciones\r\nFPC,NCCP, FCC, NCC,NDC, OC,RMC"),
         tipo, true},
    };
    // A case that fails does not stop the next one.
    const auto probar = [&](const CasoFoco &c) {
        setting(QString::fromLatin1(voucherpicker::kClaveEliminacion), voucherpicker::HashClaveEliminacion(kClave));
        data::gDB().gEsAdmin = true;
        sql(QStringLiteral("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124A'"));
        cajas.textos.clear();
        c.hastaLaCaja();
        QTest::qWait(30);
        EXPECT_EQ(cajas.textos, QStringList{c.texto});
        EXPECT_EQ(QApplication::activeWindow(), ventana.get());
        QLineEdit *campo = c.campo();
        ASSERT_EQ(foco(), campo) << (foco() ? foco()->objectName().toStdString() : "none");
        EXPECT_GE(testsupport::pixelesDeColor(campo, ui::colorVb(s.gColorFondo)), campo->width());
        const QString antes = campo->text();
        EXPECT_EQ(campo->selectedText(), c.seleccionado ? antes : QString());
        teclear(QStringLiteral("F"));
        EXPECT_EQ(campo->text(), c.seleccionado ? QStringLiteral("F") : antes + QStringLiteral("F"));
    };
    for (const CasoFoco &c : casos) {
        SCOPED_TRACE(c.nombre);
        probar(c);
        ventana.reset();
    }
}
