// The shared popup-menu form: each menu popped up, each item chosen with the
// keyboard, and the reply the host reads.
#include "actionbar/frmmenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

using actionbar::FrmMenus;

namespace {

// Sends a press and then a release of the same key with no modifiers. QApplication::sendEvent
// delivers each one straight to `target` and handles it before returning, so the popup reacts
// without holding the keyboard focus.
void keyClick(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Pops `menu` up and, once it shows, chooses element `index` of `item` with the
// keyboard (opening its sub-menu first when it stands in one); an empty item
// dismisses the menu with Esc. Returns what the popup member returned.
QString choose(FrmMenus &form, const QString &menu, const QString &item, int index = 0)
{
    QObject scope;  // a choice still pending when the call returns is dropped
    // A zero-delay single shot can only fire while an event loop runs, so the choice is made only
    // if PopupMenu spins one while its menu is up. The lambda captures the arguments by reference;
    // this works only because `scope` owns the timer and is destroyed before the arguments go out
    // of scope.
    QTimer::singleShot(0, &scope, [&] {
        // The open menu is whatever popup Qt reports as active. With none (for example, an unknown
        // menu name), nothing is pressed and PopupMenu returns without a choice.
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        // An empty item name means "dismiss". Esc closes the menu without triggering any action,
        // which the tests expect to answer an empty reply.
        if (item.isEmpty()) {
            keyClick(popup, Qt::Key_Escape);
            return;
        }
        // The action's QObject parent is taken as the QMenu that shows it. An item that is not
        // found, or whose parent is not a menu, makes the helper give up rather than press a wrong
        // key.
        QAction *action = form.Item(item, index);
        auto *owner = action ? qobject_cast<QMenu *>(action->parent()) : nullptr;
        if (!owner)
            return;
        // Only one level of nesting is handled. The sub-menu's own menu action must sit directly
        // in the open popup, so that activating it and pressing Right opens the sub-menu.
        if (owner != popup) {
            popup->setActiveAction(owner->menuAction());
            keyClick(popup, Qt::Key_Right);
        }
        // Return triggers whichever action is active in the menu that holds it. That is why the
        // item is made active first.
        owner->setActiveAction(action);
        keyClick(owner, Qt::Key_Return);
    });
    // Whatever happens, no menu stays open.
    QTimer guard;
    // The guard only fires if a choice never happens. It runs on the same event loop as the
    // choice, so it also needs PopupMenu to be running one.
    guard.setSingleShot(true);
    // activePopupWidget gives the topmost popup, so the loop closes an opened sub-menu first and
    // then its parent, until none is left.
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget *w = QApplication::activePopupWidget())
            w->close();
    });
    // Three seconds is only a ceiling against a hung test. Normally the choice closes the menu
    // long before then, and the stack-allocated timer dies with the call.
    guard.start(3000);
    // The point is the screen position where the menu pops up. The reply returned is compared with
    // the form's PRespuesta by the tests.
    return form.PopupMenu(menu, QPoint(200, 200));
}

// One row of the table. It holds the menu name passed to PopupMenu, the item name passed to Item,
// and the reply expected afterwards. An empty reply means that choosing the item leaves no answer.
struct Choice {
    const char *menu;
    const char *item;
    const char *reply;
};

// Every item of every menu with the reply it gives on a freshly loaded form.
const Choice kChoices[] = {
        {"mnu_Emergente", "MNU_Emergente_Eliminar", "Eliminar"},
        {"mnu_Emergente", "MNU_Emergente_Ejecutar", "Ejecutar"},
        {"mnu_Emergente", "MNU_Emergente_Cancelar", ""},
        {"MNU_EmergenteII", "MNU_EmergenteII_Consultar", "Consultar"},
        {"MNU_EmergenteII", "MNU_EmergenteII_Reimprimir", "Reimprimir"},
        {"MNU_EmergenteII", "MNU_EmergenteII_Cancelar", ""},
        {"MNU_EmergenteIII", "MNU_EmergenteIII_Tecnicos", "(Tecnico)"},
        {"MNU_EmergenteIII", "MNU_EmergenteIII_Cancelar", ""},
        {"MNU_EmergenteIV", "MNU_EmergenteIV_Editar", "EditarSolicitud"},
        {"MNU_EmergenteIV", "MNU_EmergenteIV_Cancelar", ""},
        {"MNU_EmergenteV", "Mnu_EmergenteV_Citar", "Citar"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_SeleccionarTodo", "seleccionar_todas"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_QuitarTodo", "deseleccionar_todas"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_EditarPostulante", "Editar_Postulante"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_EliminarBusqueda", "EliminarResultadoBusqueda"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_Cancelar", ""},
        {"MNU_EmergenteVI", "MNU_EmergenteVIAprobar", "Aprobar"},
        {"MNU_EmergenteVI", "MNU_CitarEvaluar", "CitarEvaluar"},
        {"MNU_EmergenteVI", "MNU_EmergenteVIAnulBActual", "AnularActual"},
        {"MNU_EmergenteVI", "MNU_EmergenteVIAnulTodaslasB", "AnularTodas"},
        {"MNU_EmergenteVI", "MNU_EmergenteVIEditaPostulante", "EditaFichaPostulante"},
        {"MNU_EmergenteVI", "MNU_EmergenteVICAncelar", ""},
        {"MNU_EmergenteVII", "MNU_EmergenteVII_Presentar", "PresentarAlCliente"},
        {"MNU_EmergenteVII", "MNU_EmergenteVII_Contratar", "Contratar"},
        {"MNU_EmergenteVII", "MNU_EmergenteVIIDescartarEsta", "AnularActual"},
        {"MNU_EmergenteVII", "MNU_EmergenteVIIDescartarTodas", "AnularTodas"},
        {"MNU_EmergenteVII", "MNU_EmergenteVIIVerEntrevistas", "VerEntrevistas"},
        {"MNU_EmergenteVII", "MNU_EmergenteVIIVerEvaluaciones", "VerEvaluaciones"},
        {"MNU_EmergenteVII", "MNU_VerEntrevistasEvaluaciones", "VerEntrevistasEvaluaciones"},
        {"MNU_EmergenteVII", "MNU_EmergenteVCancelar", ""},
        {"MNU_EmergenteVIII", "MNU_EmergenteVIIIBuscar", "Buscar"},
        {"MNU_EmergenteVIII", "MNU_EmergenteVIIIAbrirArchivo", "Abrir"},
        {"MNU_EmergenteVIII", "MNU_EmergenteVIIICancelar", ""},
        {"MNU_EmergenteIX", "MNU_EmergenteIX_EliminarEntrevista", "EliminarEntrevista"},
        {"MNU_EmergenteIX", "MNU_EmergenteIX_EliminarEvaluacion", "EliminarEvaluacion"},
        {"MNU_EmergenteIX", "MNU_EmergenteIX_Cancelar", ""},
        {"mnu_EmergenteX", "MNU_EmergenteX_Eliminar", "Eliminar"},
        {"mnu_EmergenteX", "MNU_EmergenteX_Cancelar", ""},
        {"MNU_EmergenteXI", "MNU_EmergenteXIMenu", ""},
        {"MNU_EmergenteXI", "MNU_EmergenteXI_EliminarTodos", "EliminarTodos"},
        {"MNU_EmergenteXI", "MNU_EmergenteXICancelar", ""},
        {"MNU_EmergenteXII", "EmergenteXII_EditarOrden", "EditarOrden"},
        {"MNU_EmergenteXII", "EmergenteXII_FinalizarOrden", "FinalizarOrden"},
        {"MNU_EmergenteXII", "EmergenteXII_NuevaOrden", "NuevaOrden"},
        {"MNU_EmergenteXII", "EmergenteXII_CargarTareaDiaria", "CargarTareasDiarias"},
        {"MNU_EmergenteXII", "EmergenteXII_CambiarFechas", "CambiarFechas"},
        {"MNU_EmergenteXII", "EmergenteXII_CambiarCronograma", "CambiarCronograma"},
        {"MNU_EmergenteXII", "EmergenteXII_CambiarOrigen", "CambiarOrigen"},
        {"MNU_EmergenteXII", "EmergenteXII_CambiarEstado", "CambiarEstado"},
        {"MNU_EmergenteXII", "EmergenteXII_HistorialEstados", "HistorialEstados"},
        {"MNU_EmergenteXII", "EmergenteXII_Eliminar", "EliminarOrdenes"},
        {"MNU_EmergenteXII", "EmergenteXII_SeleccionarTodas", "SeleccionarTodas"},
        {"MNU_EmergenteXII", "EmergenteXII_Cancelar", ""},
        {"MNU_EmergenteXIII", "Mnu_Campo", ""},
        {"MNU_EmergenteXIII", "MNU_Operador", ""},
        {"MNU_EmergenteXIII", "MNU_OperadorLogico", ""},
        {"MNU_EmergenteXIII", "MNU_EmergenteXIII_Cancelar", ""},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_Agenda", "Agenda"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_Sistema", "Sistema"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_Red", "Red"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_ValmoraUpdate", "ValmoraUpdate"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_Apagar", "Apagar"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_Cancelar", ""},
        {"MNU_EmergenteXV", "MNU_View_Icono", "Iconos"},
        {"MNU_EmergenteXV", "MNU_View_Icono_Pequeno", "IconosPequeños"},
        {"MNU_EmergenteXV", "MNU_View_Lista", "Lista"},
        {"MNU_EmergenteXV", "MNU_View_Reporte", "Reporte"},
        {"MNU_Emergente_XVI", "MNU_InsertaVentanaPersonalizada", "Insertar"},
        {"MNU_Emergente_XVI", "MNU_VentanaPersonalizada", ""},
        {"MNU_Emergente_XVI", "MNU_EmergenteXVI_Cancelar", ""},
        {"MNU_Emergente_XV", "MNU_Emergente_XV_VerDetalle", "VerDetalle"},
        {"MNU_Emergente_XV", "MNU_Emergente_XV_VerAsiento", "VerAsiento"},
        {"MNU_Emergente_XV", "MNU_Emergente_XV_Cancelar", ""},
        {"MNU_EmergenteXViIIi", "MNU_EmergenteXViII_LetraDefault", "EstablecerDefault"},
        {"MNU_EmergenteXViIIi", "EmergenteXVIiI_Cancelar", ""},
        {"MNU_EmergenteXXV", "MNU_EmergenteXXV_Depositar", "Depositar"},
        {"MNU_EmergenteXXV", "MNU_EmergenteXXV_Cancelar", ""},
        {"MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Editar", "Editar"},
        {"MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Cancelar", "Cancelar"},
        {"MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICambiaImporte", "CambiarImporte"},
        {"MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICancelar", ""},
        {"MNU_EmergenteXXIX", "MNU_EmergenteXXIXReimprimir", "Reimprimir"},
        {"MNU_EmergenteXXIX", "MNU_EmergenteXXIXEditarParte", "EditarParte"},
        {"MNU_EmergenteXXIX", "MNU_EmergenteXXIXCancelar", ""},
        {"mnu_EmergenteXXXI", "MNU_EmergenteXXXIAsiento", "VerAsiento"},
        {"mnu_EmergenteXXXI", "MNU_EmergenteXXXIRechazar", "Rechazar"},
        {"mnu_EmergenteXXXI", "MNU_EmergenteXXXICancelar", ""},
        {"mnu_EmergenteXXX", "MNU_EmergenteXXX_NoInformado", "cambiar"},
        {"mnu_EmergenteXXX", "MNU_EmergenteXXX_Cancelar", ""},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_Finalizar", "NP_Finalizar"},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_Nueva", "NP_Nueva"},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_Cancelar", "NP_Cancelar"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Finalizar", "FinalizarTarea"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Insertar", "Insertar"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Editar", "Editar"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Usuario", "CambiaTecnico"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Imprimir", "Imprimir"},
        {"mnu_emergenteXXXIII", "Mnu_emergenteXXXIII_Cargar", "CargarTareasDiarias"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_CambiarEstado", "CambiarEstado"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_VerHistorial", "HistorialEstados"},
        {"mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Cancelar", ""},
        {"mnu_EmergenteXXXIV", "mnu_EmergenteXXXIV_ArtSustituto", "ArtSustituto"},
        {"mnu_EmergenteXXXIV", "mnu_EmergenteXXXIV_Cancelar", ""},
        {"mnu_EmergenteXXXIIV", "mnu_EmergenteXXXIIV_Nuevo", "Nuevo"},
        {"mnu_EmergenteXXXIIV", "mnu_EmergenteXXXIIV_Edit", "Edit"},
        {"mnu_EmergenteXXXIIV", "mnu_EmergenteXXXIIV_ConvertirTarea", "ConvertirTarea"},
        {"mnu_EmergenteXXXIIV", "mnu_EmergenteXXXIIV_Cancelar", ""},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_MarcarSel", "MarCarSel"},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_QuitarSel", "QuitarSel"},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_VerAsiento", "VerComprobante"},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_Cancelar", "Cancelar"},
        {"mnuPalvexI", "mnu_PalvexCopiarA", "CopiarA"},
        {"mnuPalvexI", "mnu_PalvexICancelar", "Cancelar"},
        {"mnuEmergenteConcBancarias", "mnuConcCargarAsiento", "Cargar"},
        {"mnuEmergenteConcBancarias", "mnuConcVerAsiento", "VerAsiento"},
        {"mnuEmergenteConcBancarias", "mnuConcExportar", "Exportar"},
        {"mnuEmergenteConcBancarias", "mnuConcEliminar", "Eliminar"},
        {"mnuEmergenteConcBancarias", "mnu_ConcCancelar", ""},
        {"mnuTruvane", "mnu_ImprimirComanda", "ImprimirComanda"},
        {"mnuTruvane", "mnuCerrarMesa", "Cerrar"},
        {"mnuTruvane", "mnu_CobrarMesa", "Cobrar"},
        {"mnuTruvane", "mnu_Reservar", "Reservar"},
        {"mnuTruvane", "mnu_CancelarReservar", "CancelarReserva"},
        {"mnuTruvane", "mnu_UnificarMesa", "Unificar"},
        {"mnuTruvane", "mnu_CambiarMesa", "CambiarMesa"},
        {"mnuTruvane", "mnuCancelar", ""},
        {"mnu_Reparto", "mnu_RepartoModificarNP", "Modificar"},
        {"mnu_Reparto", "mnu_RepartoAnularNP", "Anular"},
        {"mnu_Reparto", "mnu_RepartoGenerarRM", "GenerarRM"},
        {"mnu_Reparto", "mnu_RepartoCancelar", ""},
        {"MNU_CRM", "MNU_CRM_Reimpresion", "Reimpresion"},
        {"MNU_CRM", "MNU_CRM_Cancelar_Click", ""},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "ACCESO_A_COMPROBANTES"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_CTACTE", "MENU_EMERGENTE_CONSULTA_CTACTE"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_CTACTERES", "MENU_EMERGENTE_CONSULTA_CTACTERES"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_CH_CARTERA", "ACCESO_A_CHEQUES_EN_CARTERA"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "ACCESO_A_PAGOS_COBRANZAS"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "ACCESO_A_CUENTA"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "ACCESO_A_CRM"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", ""},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "INCREMENTAR_CUOTAS"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "CobGlobales_Anular"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES", "CobGlobales_AplicaAnteriores"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP", "CobGlobales_AplicaAnterioresCBFP"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "CobGlobales_ConsultaCliente"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_ConsultaPlanDePagos", "CONSULTA_PLAN_DE_PAGOS"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_CobranzasGlobalesConsultaCancelacionCuotas", "CONSULTA_CANCELACION"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", ""},
        {"MNU_EMERGENTE_COMANDA_RESERVAS", "Mnu_Confirmada", "Confirmada"},
        {"MNU_EMERGENTE_COMANDA_RESERVAS", "Mnu_Cancelada", "Cancelada"},
        {"MNU_EMERGENTE_COMANDA_RESERVAS", "Mnu_AsignarMesa", "AsignarMesa"},

};

} // namespace

// Walks every row of kChoices on one form. A reply must therefore come only from the current
// choice and never from an earlier row.
TEST(FrmMenus, EveryItemOfEveryMenuAnswersItsReply)
{
    FrmMenus form;
    EXPECT_EQ(form.PRespuesta, QString());  // empty right after loading
    // The menus are collected in order of first appearance in the table. This makes the table's
    // grouping and menu order a rule that MenuNames must match exactly.
    QStringList menus;
    for (const Choice &c : kChoices) {
        if (!menus.contains(QString::fromLatin1(c.menu)))
            menus << QString::fromLatin1(c.menu);
    }
    // Comparing the lists checks two things at once: every menu has at least one row, and no menu
    // of the form is missing from the table.
    EXPECT_EQ(menus, FrmMenus::MenuNames());
    EXPECT_EQ(menus.size(), 37);
    form.Item("MNU_Emergente_XV_VerAsiento")->setVisible(true);  // a host shows it before choosing it
    for (const Choice &c : kChoices) {
        SCOPED_TRACE(std::string(c.menu) + " / " + c.item);
        // ASSERT stops at a missing item. Otherwise `choose` would find nothing to press and each
        // such row would wait for the three-second guard.
        ASSERT_NE(form.Item(QString::fromUtf8(c.item)), nullptr);
        // Seeding a non-empty reply catches an item that fails to overwrite PRespuesta. This
        // matters most for the rows whose reply is empty.
        form.PRespuesta = QStringLiteral("previous");
        const QString answer = choose(form, QString::fromUtf8(c.menu), QString::fromUtf8(c.item));
        EXPECT_EQ(form.PRespuesta, QString::fromUtf8(c.reply));
        // PopupMenu's return value must be the same text that it leaves in PRespuesta.
        EXPECT_EQ(answer, form.PRespuesta);
    }
}

// Consecutive choices on one form: each one answers only itself, whether it is an item with a
// reply, a cancel item or a dismissal.
TEST(FrmMenus, NoPreviousChoiceIsAnsweredAgain)
{
    FrmMenus form;
    EXPECT_EQ(choose(form, "MNU_EmergenteII", "MNU_EmergenteII_Reimprimir"), "Reimprimir");
    // A cancel item right after a real choice must clear the earlier "Reimprimir".
    EXPECT_EQ(choose(form, "MNU_EmergenteII", "MNU_EmergenteII_Cancelar"), "");
    EXPECT_EQ(choose(form, "mnu_EmergenteX", "MNU_EmergenteX_Eliminar"), "Eliminar");
    EXPECT_EQ(choose(form, "mnu_EmergenteX", ""), "");  // dismissed
    // Dismissing with Esc clears the stored reply as well, not just the returned one.
    EXPECT_EQ(form.PRespuesta, "");
    // This menu's cancel item answers its own text, unlike most other cancel items in the table.
    EXPECT_EQ(choose(form, "MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Cancelar"), "Cancelar");
    // An unknown menu opens no popup, and the call still returns an empty reply.
    EXPECT_EQ(choose(form, "no such menu", "x"), "");
}

// Control arrays: items that can hold extra elements addressed by index.
TEST(FrmMenus, ArraysAnswerTheChosenElement)
{
    FrmMenus form;
    // A freshly loaded form holds only element 0 of the technicians item.
    ASSERT_EQ(form.ElementCount("MNU_EmergenteIII_Tecnicos"), 1);
    form.Item("MNU_EmergenteIII_Tecnicos")->setText("Ana");
    // The array is found with the name in lower case, so array names are matched without regard to
    // case. The new element comes back as its action.
    QAction *juan = form.LoadElement("mnu_emergenteiii_tecnicos", 1);
    ASSERT_NE(juan, nullptr);
    juan->setText("  Juan  ");
    // For the technicians item the reply is the element's caption with the surrounding spaces
    // trimmed: "  Juan  " answers "Juan".
    EXPECT_EQ(choose(form, "MNU_EmergenteIII", "MNU_EmergenteIII_Tecnicos", 1), "Juan");
    EXPECT_EQ(choose(form, "MNU_EmergenteIII", "MNU_EmergenteIII_Tecnicos", 0), "Ana");

    // Fields, operators and windows answer the element's Tag; an empty Tag answers nothing.
    form.Item("Mnu_Campo")->setText("Codigo");
    // The element's data plays the role of its Tag. For fields, operators and windows, that Tag is
    // what is answered.
    form.Item("Mnu_Campo")->setData(QStringLiteral("CODIGO"));
    // Element 2 is loaded while index 1 stays empty. The count that follows is 3, that is, the
    // highest index plus one, not the number of loaded elements.
    QAction *nombre = form.LoadElement("Mnu_Campo", 2);
    nombre->setText("Nombre");
    nombre->setData(QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(form.ElementCount("Mnu_Campo"), 3);
    EXPECT_EQ(form.Item("Mnu_Campo", 1), nullptr);  // not loaded
    EXPECT_EQ(choose(form, "MNU_EmergenteXIII", "Mnu_Campo", 2), "DESCRIPCION");
    EXPECT_EQ(choose(form, "MNU_EmergenteXIII", "Mnu_Campo", 0), "CODIGO");
    // This operator element has a caption but no Tag, so choosing it answers nothing even though
    // its text is "=".
    QAction *vacio = form.LoadElement("MNU_Operador", 1);
    vacio->setText("=");
    EXPECT_EQ(choose(form, "MNU_EmergenteXIII", "MNU_Operador", 1), "");
    // The elements stand in order, after element 0, in their sub-menu.
    const QList<QAction *> campos = form.Menu("Mnu_Campos")->actions();
    EXPECT_EQ(campos, (QList<QAction *>{form.Item("Mnu_Campo"), nombre}));
    // Unloading the top element drops the count back to 1 and removes its action from the
    // sub-menu.
    form.UnloadElement("Mnu_Campo", 2);
    EXPECT_EQ(form.ElementCount("Mnu_Campo"), 1);
    EXPECT_EQ(form.Menu("Mnu_Campos")->actions().size(), 1);
    // An item that is not an array cannot get new elements, and LoadElement returns null.
    EXPECT_EQ(form.LoadElement("MNU_EmergenteII_Consultar", 1), nullptr);  // no array
}

TEST(FrmMenus, ChecksHiddenItemsAndTheFormItself)
{
    FrmMenus form;
    QAction *aprobar = form.Item("MNU_EmergenteVIAprobar");
    // Two items start out checked on a fresh form, while their neighbour does not.
    EXPECT_TRUE(aprobar->isChecked());
    EXPECT_TRUE(form.Item("MNU_EmergenteVII_Contratar")->isChecked());
    EXPECT_FALSE(form.Item("MNU_EmergenteVII_Presentar")->isChecked());
    EXPECT_EQ(choose(form, "MNU_EmergenteVI", "MNU_EmergenteVIAprobar"), "Aprobar");
    EXPECT_TRUE(aprobar->isChecked());  // stays checked
    aprobar->setChecked(false);         // a host cleared it
    // Choosing the item after a host unchecked it makes it checked again. Choosing sets the check
    // rather than toggling it.
    EXPECT_EQ(choose(form, "MNU_EmergenteVI", "MNU_EmergenteVIAprobar"), "Aprobar");
    EXPECT_TRUE(aprobar->isChecked());

    // This item starts hidden. That is why the table test shows it before choosing it.
    EXPECT_FALSE(form.Item("MNU_Emergente_XV_VerAsiento")->isVisible());
    const QList<QAction *> xv = form.Menu("MNU_Emergente_XV")->actions();
    // The menu holds five actions, counting separators.
    ASSERT_EQ(xv.size(), 5);
    // The second action is a separator that starts hidden.
    EXPECT_TRUE(xv[1]->isSeparator());
    EXPECT_FALSE(xv[1]->isVisible());
    EXPECT_TRUE(xv[3]->isVisible());
    // Captions keep their & mnemonic marker.
    EXPECT_EQ(form.Item("MNU_EmergenteIV_Editar")->text(), "&Editar Solicitud");

    // The items of the first three menus hide the form; the others leave it.
    form.show();
    // MNU_EmergenteIV is not among the first three menus, so the shown form stays visible.
    choose(form, "MNU_EmergenteIV", "MNU_EmergenteIV_Editar");
    EXPECT_TRUE(form.isVisible());
    // mnu_Emergente is the first menu, and choosing one of its items hides the form.
    choose(form, "mnu_Emergente", "MNU_Emergente_Ejecutar");
    EXPECT_FALSE(form.isVisible());

    // Loading the form again restores its starting states.
    actionbar::frmMenus().Item("MNU_EmergenteVIAprobar")->setChecked(false);
    actionbar::frmMenus().PRespuesta = "x";
    actionbar::unloadFrmMenus();
    EXPECT_TRUE(actionbar::frmMenus().Item("MNU_EmergenteVIAprobar")->isChecked());
    EXPECT_EQ(actionbar::frmMenus().PRespuesta, "");
    // The shared form is unloaded once more, so no later test starts with the state this test left
    // behind.
    actionbar::unloadFrmMenus();
}
