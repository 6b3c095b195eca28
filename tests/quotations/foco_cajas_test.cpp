// The requests window's real boxes, each answered with Enter as a clerk does:
// when a box closes the window is active again, the field the message was about
// has the keyboard (a header field with its focus colours, or the article lines
// on a row), and the next key lands there, with or without a window manager.
#include "quotations/quotations_fixture.h"

#include "platform/ui/colores_caja.h"
#include "state/session_state.h"
#include "support/como_persona.h"

#include <functional>

namespace {

// A provider code of the longest length the field takes, holding a separator of
// the purchase program's parameter.
const QString kProveedorConBarra = QStringLiteral("PROV|0000000001");

struct CasoFoco {
    const char *nombre;
    std::function<void()> hastaLaCaja;        // from the window opened to the box
    QString texto;                            // the box shown
    std::function<QWidget *()> campo;         // the field it is about
    std::function<void(QWidget *)> siguiente; // the next key, and where it landed
};

} // namespace

class FocoCajasSolicitudes : public QuotationsTest {
protected:
    void SetUp() override
    {
        QuotationsTest::SetUp();
        libro(20);
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
        linea(QStringLiteral("000100000001X"), QStringLiteral("33"), QStringLiteral("Clavo"), 2);
        sql(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES (%1, 'Proveedor Barra', 'PR')")
                .arg(lit(kProveedorConBarra)));
        cotizacion(QStringLiteral("000100000007X"), kProveedorConBarra, {{"A1", "Tornillo", 2}});
    }

    // Every requisition ticked: its lines come into the request, none ticked yet;
    // the request's tab shown.
    void tildarTodo()
    {
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            tildar(w().LvwCab(), i);
        w().SSTab1()->setCurrentIndex(1);
    }
    // A header field clicked, its text typed and a key pressed, at a person's pace.
    static void enCampo(QLineEdit *campo, const QString &texto, Qt::Key tecla)
    {
        testsupport::clicPausado(campo, 20, campo->rect().center());
        ASSERT_EQ(foco(), campo);
        testsupport::teclearPausado(texto, 10);
        testsupport::teclaPausada(tecla, 20);
    }
    // The next key typed replaces the field's text: it came back selected.
    static std::function<void(QWidget *)> reemplaza()
    {
        return [](QWidget *w) {
            auto *campo = qobject_cast<QLineEdit *>(w);
            ASSERT_NE(campo, nullptr);
            // Its background in the focus colour, at least a line of it.
            EXPECT_GE(testsupport::pixelesDeColor(campo, ui::colorVb(session::session().gColorFondo)), campo->width());
            EXPECT_EQ(campo->selectedText(), campo->text());
            testsupport::teclearPausado(QStringLiteral("P"), 10);
            EXPECT_EQ(campo->text(), QStringLiteral("P"));
        };
    }
};

TEST_F(FocoCajasSolicitudes, AfterEachBoxTheFieldItWasAboutTakesTheNextKeys)
{
    session::SessionState &s = session::session();
    s.gColorFondo = 0x80FFFF;   // a pale yellow
    s.gColorLetra = 0x800000;
    testsupport::CajasConTeclas cajas;
    const ui::ScopedServices reales{cajas};
    const auto cuenta = [this] { return static_cast<QWidget *>(w().Campo(QStringLiteral("cuenta"))); };
    const QString sinProveedor = QStringLiteral("Debe informar el proveedor");
    const QList<CasoFoco> casos = {
        {"Enter in the empty provider field",
         [&] {
             tildarTodo();
             enCampo(w().Campo(QStringLiteral("cuenta")), QString(), Qt::Key_Return);
         },
         sinProveedor, cuenta, reemplaza()},
        {"Tab out of the empty provider field",
         [&] {
             tildarTodo();
             enCampo(w().Campo(QStringLiteral("cuenta")), QString(), Qt::Key_Tab);
         },
         sinProveedor, cuenta, reemplaza()},
        {"a provider that does not exist",
         [&] {
             tildarTodo();
             enCampo(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV00000000099"), Qt::Key_Return);
         },
         QStringLiteral("El Proveedor Informado no Existe!!!"), cuenta, reemplaza()},
        {"a provider that does not exist, then a click on Guardar",
         [&] {
             tildarTodo();
             for (int i = 0; i < w().LvwArt()->count(); ++i)
                 tildar(w().LvwArt(), i);
             QLineEdit *campo = w().Campo(QStringLiteral("cuenta"));
             testsupport::clicPausado(campo, 20, campo->rect().center());
             ASSERT_EQ(foco(), campo);
             testsupport::teclaPausada(Qt::Key_A, 10, Qt::ControlModifier);
             testsupport::teclearPausado(QStringLiteral("999"), 10);
             testsupport::clicPausado(w().cmdGuardar(), 20, w().cmdGuardar()->rect().center());
         },
         QStringLiteral("El Proveedor Informado no Existe!!!"), cuenta, reemplaza()},
        {"a cost centre that does not exist",
         [&] {
             tildarTodo();
             enCampo(w().Campo(QStringLiteral("CCOSTO")), QStringLiteral("ZZZZ"), Qt::Key_Return);
         },
         QStringLiteral("El Centro de costo Informado no Existe!!!"),
         [this] { return static_cast<QWidget *>(w().Campo(QStringLiteral("CCOSTO"))); }, reemplaza()},
        {"Guardar without a provider",
         [&] {
             tildarTodo();
             for (int i = 0; i < w().LvwArt()->count(); ++i)
                 tildar(w().LvwArt(), i);
             testsupport::clicPausado(w().cmdGuardar(), 20, w().cmdGuardar()->rect().center());
         },
         sinProveedor, cuenta, reemplaza()},
        {"Guardar without an article ticked",
         [&] {
             tildarTodo();
             ASSERT_EQ(w().LvwArt()->count(), 2);
             w().cmdGuardar()->setFocus();
             testsupport::teclaPausada(Qt::Key_Return, 20);
         },
         QStringLiteral("Acción cancelada!!!\r\nNo se encontraron artículos seleccionados para la solicitud de "
                        "cotización."),
         [this] { return static_cast<QWidget *>(w().LvwArt()); },
         [](QWidget *w) {
             auto *lineas = static_cast<ui::ListView *>(w);
             const int fila = lineas->indexOfTopLevelItem(lineas->currentItem());
             ASSERT_GE(fila, 0);
             EXPECT_FALSE(lineas->isChecked(fila));
             testsupport::teclaPausada(Qt::Key_Space, 20);
             EXPECT_TRUE(lineas->isChecked(fila));
         }},
        {"Generar OC for a provider holding a separator",
         [&] {
             w().SSTab1()->setCurrentIndex(1);
             tildar(w().LvwPen(), 0);   // Enter: yes, load it
             ASSERT_TRUE(w().cmdOC()->isEnabled());
             ASSERT_EQ(w().Campo(QStringLiteral("cuenta"))->text(), kProveedorConBarra);
             cajas.textos.clear();
             testsupport::clicPausado(w().cmdOC(), 20, w().cmdOC()->rect().center());
         },
         QStringLiteral("El proveedor contiene \"|\", \";\" o un salto de línea, que el programa de compras no puede "
                        "recibir. Corríjalo antes de generar la orden de compra."),
         cuenta, reemplaza()},
    };
    // A case that fails does not stop the next one.
    const auto probar = [&](const CasoFoco &c) {
        ASSERT_NO_FATAL_FAILURE(abrir());
        cajas.textos.clear();
        c.hastaLaCaja();
        QTest::qWait(30);
        EXPECT_EQ(cajas.textos, QStringList{c.texto});
        EXPECT_EQ(QApplication::activeWindow(), &w());
        QWidget *campo = c.campo();
        ASSERT_EQ(foco(), campo) << (foco() ? foco()->objectName().toStdString() : "none");
        c.siguiente(campo);
    };
    for (const CasoFoco &c : casos) {
        SCOPED_TRACE(c.nombre);
        probar(c);
        ventana.reset();
    }
}
