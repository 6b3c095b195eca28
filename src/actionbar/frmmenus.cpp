// The shared popup-menu form: one table of the 37 menus drives the menus.
#include "actionbar/frmmenus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace actionbar {

namespace {

// Each row's kind is stored on its action as an int and cast back in choose, so reordering or
// inserting enumerators changes what actions already built would answer only if both sides used
// different orders; keep the table's kinds and this enum in step.
enum class Kind {
    Menu,          // a top-level menu: name and caption
    SubMenu,       // a sub-menu head; the items that name it as `in` follow in it
    Separator,
    Reply,         // answers `reply`
    NoReply,       // has no reply of its own
    TagArray,      // answers the chosen element's Tag
    CaptionArray,  // answers the chosen element's caption, trimmed
};

// Bits are combined in a row's flags; kStartsChecked and kHidesForm are also copied onto the
// action as properties, while kStartsHidden only sets the action's first visibility.
enum Flags : unsigned {
    kHidesForm = 1,       // the choice also hides the form
    // Triggering a checkable action toggles it off, so choose sets it checked again and the item
    // stays checked after every choice.
    kStartsChecked = 2,   // checked from the start; the choice checks it again
    kStartsHidden = 4,
};

// One entry of the menu table: a Menu row opens a new menu, and every row after it up to the next
// Menu row belongs to that menu.
struct Row {
    Kind kind;
    const char *name;
    const char *caption;
    const char *reply;
    unsigned flags;
    // Resolved only against sub-menu heads declared earlier in the same menu; an unknown name
    // falls back to the menu itself.
    const char *in;  // the sub-menu head the item stands in; nullptr: the menu itself
};

// The helpers below fill the unused fields with nullptr or 0, so only reply, tagArray and
// captionArray rows can name a sub-menu head in `in`.
constexpr Row menu(const char *name, const char *caption)
{
    return {Kind::Menu, name, caption, nullptr, 0, nullptr};
}
constexpr Row subMenu(const char *name, const char *caption)
{
    return {Kind::SubMenu, name, caption, nullptr, 0, nullptr};
}
// The "-" caption is not shown, since build adds separators with addSeparator; kStartsHidden is
// the only flag that matters here.
constexpr Row separator(unsigned flags = 0)
{
    return {Kind::Separator, nullptr, "-", nullptr, flags, nullptr};
}
// An empty answer ("") makes choosing the item answer an empty string, the same as choosing
// nothing.
constexpr Row reply(const char *name, const char *caption, const char *answer, unsigned flags = 0,
                    const char *in = nullptr)
{
    return {Kind::Reply, name, caption, answer, flags, in};
}
// Choosing it leaves the answer that PopupMenu cleared, so PopupMenu returns an empty string; only
// kHidesForm has an effect.
constexpr Row noReply(const char *name, const char *caption, unsigned flags = 0)
{
    return {Kind::NoReply, name, caption, nullptr, flags, nullptr};
}
// The row becomes element 0 of an array; further elements are added with LoadElement and answer
// their action's data() when chosen.
constexpr Row tagArray(const char *name, const char *caption, unsigned flags, const char *in = nullptr)
{
    return {Kind::TagArray, name, caption, nullptr, flags, in};
}
// Like tagArray, but the answer is the element's caption with surrounding spaces removed, e.g. "
// Pérez " answers "Pérez".
constexpr Row captionArray(const char *name, const char *caption, unsigned flags, const char *in = nullptr)
{
    return {Kind::CaptionArray, name, caption, nullptr, flags, in};
}

// Every menu with its items in display order.
const Row kMenus[] = {
    menu("mnu_Emergente", "Emergente"),
    reply("MNU_Emergente_Eliminar", "Eliminar", "Eliminar", kHidesForm),
    separator(),
    reply("MNU_Emergente_Ejecutar", "Ejecutar", "Ejecutar", kHidesForm),
    separator(),
    reply("MNU_Emergente_Cancelar", "Cancelar", "", kHidesForm),
    menu("MNU_EmergenteII", "EmergenteII"),
    reply("MNU_EmergenteII_Consultar", "Consultar - Visualizar", "Consultar", kHidesForm),
    separator(),
    reply("MNU_EmergenteII_Reimprimir", "Reimprimir", "Reimprimir", kHidesForm),
    separator(),
    noReply("MNU_EmergenteII_Cancelar", "Cancelar", kHidesForm),
    menu("MNU_EmergenteIII", "EmergenteIII"),
    captionArray("MNU_EmergenteIII_Tecnicos", "(Tecnico)", kHidesForm),
    separator(),
    reply("MNU_EmergenteIII_Cancelar", "Cancelar", "", kHidesForm),
    menu("MNU_EmergenteIV", "EmergenteIV"),
    reply("MNU_EmergenteIV_Editar", "&Editar Solicitud", "EditarSolicitud"),
    separator(),
    noReply("MNU_EmergenteIV_Cancelar", "&Cancelar"),
    menu("MNU_EmergenteV", "EmergenteV"),
    reply("Mnu_EmergenteV_Citar", "&Citar", "Citar"),
    separator(),
    reply("Mnu_EmergenteV_SeleccionarTodo", "&Seleccionar Todo", "seleccionar_todas"),
    reply("Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", "deseleccionar_todas"),
    separator(),
    reply("Mnu_EmergenteV_EditarPostulante", "&Editar Ficha del Postulante", "Editar_Postulante"),
    separator(),
    reply("Mnu_EmergenteV_EliminarBusqueda", "Eliminar Resultado Busqueda", "EliminarResultadoBusqueda"),
    separator(),
    reply("Mnu_EmergenteV_Cancelar", "&Cancelar", ""),
    menu("MNU_EmergenteVI", "EmergenteVI"),
    reply("MNU_EmergenteVIAprobar", "Aprobar", "Aprobar", kStartsChecked),
    reply("MNU_CitarEvaluar", "Citar para &Evaluación", "CitarEvaluar"),
    separator(),
    reply("MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", "AnularActual"),
    reply("MNU_EmergenteVIAnulTodaslasB", "Anular para Todas las Búsquedas", "AnularTodas"),
    separator(),
    reply("MNU_EmergenteVIEditaPostulante", "Editar la Ficha del Postulante", "EditaFichaPostulante"),
    separator(),
    noReply("MNU_EmergenteVICAncelar", "Cancelar"),
    menu("MNU_EmergenteVII", "EmergenteVII"),
    reply("MNU_EmergenteVII_Presentar", "Presentar al Cliente", "PresentarAlCliente"),
    reply("MNU_EmergenteVII_Contratar", "Contratar", "Contratar", kStartsChecked),
    separator(),
    reply("MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", "AnularActual"),
    reply("MNU_EmergenteVIIDescartarTodas", "Descartar para Todas las Búsquedas", "AnularTodas"),
    separator(),
    reply("MNU_EmergenteVIIVerEntrevistas", "Ver Entrevistas", "VerEntrevistas"),
    reply("MNU_EmergenteVIIVerEvaluaciones", "Ver Evaluaciones", "VerEvaluaciones"),
    reply("MNU_VerEntrevistasEvaluaciones", "Ver Entrevistas y Evaluaciones", "VerEntrevistasEvaluaciones"),
    separator(),
    noReply("MNU_EmergenteVCancelar", "Cancelar"),
    menu("MNU_EmergenteVIII", "EmergenteVIII"),
    reply("MNU_EmergenteVIIIBuscar", "Buscar el Archivo", "Buscar"),
    separator(),
    reply("MNU_EmergenteVIIIAbrirArchivo", "Abrir el Archivo", "Abrir"),
    separator(),
    reply("MNU_EmergenteVIIICancelar", "Cancelar", ""),
    menu("MNU_EmergenteIX", "EmergenteIX"),
    reply("MNU_EmergenteIX_EliminarEntrevista", "Eliminar Entrevista", "EliminarEntrevista"),
    reply("MNU_EmergenteIX_EliminarEvaluacion", "Eliminar Evaluación", "EliminarEvaluacion"),
    separator(),
    reply("MNU_EmergenteIX_Cancelar", "Cancelar", ""),
    menu("mnu_EmergenteX", "EmergenteX"),
    reply("MNU_EmergenteX_Eliminar", "Eliminar", "Eliminar"),
    separator(),
    noReply("MNU_EmergenteX_Cancelar", "Cancelar"),
    menu("MNU_EmergenteXI", "EmergenteXI"),
    subMenu("MNU_EmergenteXIEliminarMenu", "Eliminar Menu"),
    tagArray("MNU_EmergenteXIMenu", "(Menu)", 0, "MNU_EmergenteXIEliminarMenu"),
    separator(),
    reply("MNU_EmergenteXI_EliminarTodos", "Eliminar todos los menús", "EliminarTodos"),
    separator(),
    reply("MNU_EmergenteXICancelar", "Cancelar", ""),
    menu("MNU_EmergenteXII", "EmergenteXII"),
    reply("EmergenteXII_EditarOrden", "Editar Orden", "EditarOrden"),
    reply("EmergenteXII_FinalizarOrden", "Finalizar Orden", "FinalizarOrden"),
    separator(),
    reply("EmergenteXII_NuevaOrden", "Nueva Orden", "NuevaOrden"),
    reply("EmergenteXII_CargarTareaDiaria", "Cargar Tarea", "CargarTareasDiarias"),
    separator(),
    reply("EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma", "CambiarFechas"),
    reply("EmergenteXII_CambiarCronograma", "Cambiar Cronograma ", "CambiarCronograma"),
    reply("EmergenteXII_CambiarOrigen", "Cambiar Comprobante Origen", "CambiarOrigen"),
    separator(),
    reply("EmergenteXII_CambiarEstado", "Cambiar Estado", "CambiarEstado"),
    reply("EmergenteXII_HistorialEstados", "Ver Historial Estados", "HistorialEstados"),
    separator(),
    reply("EmergenteXII_Eliminar", "Eliminar Ordenes Seleccionadas ", "EliminarOrdenes"),
    separator(),
    reply("EmergenteXII_SeleccionarTodas", "Seleccionar Todas", "SeleccionarTodas"),
    separator(),
    reply("EmergenteXII_Cancelar", "Cancelar", ""),
    menu("MNU_EmergenteXIII", "EmergenteXIII"),
    subMenu("Mnu_Campos", "Campos"),
    tagArray("Mnu_Campo", "...", 0, "Mnu_Campos"),
    subMenu("MNU_Operadores", "Operadores"),
    tagArray("MNU_Operador", "...", 0, "MNU_Operadores"),
    subMenu("MNU_OperadoresLogicos", "Operadores Lógicos"),
    tagArray("MNU_OperadorLogico", "...", 0, "MNU_OperadoresLogicos"),
    separator(),
    reply("MNU_EmergenteXIII_Cancelar", "Cancelar", ""),
    menu("MNU_EmergenteXIV", "EmergenteXIV"),
    reply("MNU_EmergenteXIV_Agenda", "Abrir Agenda", "Agenda"),
    reply("MNU_EmergenteXIV_Sistema", "Información del Sistema", "Sistema"),
    reply("MNU_EmergenteXIV_Red", "Nuevo PDV", "Red"),
    reply("MNU_EmergenteXIV_ValmoraUpdate", "Valmora Update", "ValmoraUpdate"),
    reply("MNU_EmergenteXIV_Apagar", "Apagar el Monitor", "Apagar"),
    separator(),
    noReply("MNU_EmergenteXIV_Cancelar", "Cancelar"),
    menu("MNU_EmergenteXV", "EmergenteXV"),
    subMenu("Vistas", "Vistas"),
    reply("MNU_View_Icono", "Icono", "Iconos", 0, "Vistas"),
    reply("MNU_View_Icono_Pequeno", "Iconos Pequeños", "IconosPequeños", 0, "Vistas"),
    reply("MNU_View_Lista", "Lista", "Lista", 0, "Vistas"),
    reply("MNU_View_Reporte", "Reporte", "Reporte", 0, "Vistas"),
    menu("MNU_Emergente_XVI", "Emergente_XVI"),
    reply("MNU_InsertaVentanaPersonalizada", "Insertar Nueva Ventana Personalizada", "Insertar"),
    separator(),
    subMenu("MNU_EliminaVentanaPersonalizada", "Eliminar Ventana Personalizada"),
    tagArray("MNU_VentanaPersonalizada", "(Vacio...)", 0, "MNU_EliminaVentanaPersonalizada"),
    reply("MNU_EmergenteXVI_Cancelar", "Cancelar", ""),
    menu("MNU_Emergente_XV", "Emergente_XV"),
    reply("MNU_Emergente_XV_VerDetalle", "Ver Detalle", "VerDetalle"),
    separator(kStartsHidden),
    reply("MNU_Emergente_XV_VerAsiento", "Ver Asiento", "VerAsiento", kStartsHidden),
    separator(),
    reply("MNU_Emergente_XV_Cancelar", "Cancelar", ""),
    menu("MNU_EmergenteXViIIi", "EmergenteXVIII"),
    reply("MNU_EmergenteXViII_LetraDefault", "Establecer como Predeterminada", "EstablecerDefault"),
    separator(),
    noReply("EmergenteXVIiI_Cancelar", "Cancelar"),
    menu("MNU_EmergenteXXV", "EmergenteXXV"),
    reply("MNU_EmergenteXXV_Depositar", "Depositar Cheques", "Depositar"),
    separator(),
    reply("MNU_EmergenteXXV_Cancelar", "Cancelar", ""),
    menu("MNU_EmergenteXXVI", "EmergenteXXVI"),
    reply("MNU_EmergenteXXVI_Editar", "Editar", "Editar"),
    separator(),
    reply("MNU_EmergenteXXVI_Cancelar", "Cancelar", "Cancelar"),
    menu("MNU_EmergenteXXVIII", "EmergenteXXVIII"),
    reply("MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte"),
    separator(),
    reply("MNU_EmergenteXXVIICancelar", "Cancelar", ""),
    menu("MNU_EmergenteXXIX", "EmergenteXXIX"),
    reply("MNU_EmergenteXXIXReimprimir", "Reimprimir", "Reimprimir"),
    reply("MNU_EmergenteXXIXEditarParte", "Ver Parte de Consumo", "EditarParte"),
    separator(),
    reply("MNU_EmergenteXXIXCancelar", "Cancelar", ""),
    menu("mnu_EmergenteXXXI", "EmergenteXXXI"),
    reply("MNU_EmergenteXXXIAsiento", "&Ver Asiento", "VerAsiento"),
    reply("MNU_EmergenteXXXIRechazar", "&Rechazar", "Rechazar"),
    separator(),
    noReply("MNU_EmergenteXXXICancelar", "&Cancelar"),
    menu("mnu_EmergenteXXX", "EmergenteXXX"),
    reply("MNU_EmergenteXXX_NoInformado", "Cambiar Importe", "cambiar"),
    separator(),
    noReply("MNU_EmergenteXXX_Cancelar", "Cancelar"),
    menu("mnu_emergenteXXXII", "EmergenteXXXII"),
    reply("mnu_emergenteXXXII_Finalizar", "&Finalizar Nota de Pedido", "NP_Finalizar"),
    reply("mnu_emergenteXXXII_Nueva", "&Nueva Nota de Pedido", "NP_Nueva"),
    separator(),
    reply("mnu_emergenteXXXII_Cancelar", "&Cancelar", "NP_Cancelar"),
    menu("mnu_emergenteXXXIII", "EmergenteXXXIII"),
    reply("mnu_emergenteXXXIII_Finalizar", "&Finalizar Tarea (Completada)", "FinalizarTarea"),
    reply("mnu_emergenteXXXIII_Insertar", "&Insertar Tarea", "Insertar"),
    reply("mnu_emergenteXXXIII_Editar", "&Editar Tarea Original", "Editar"),
    reply("mnu_emergenteXXXIII_Usuario", "Cambiar &Técnico", "CambiaTecnico"),
    reply("mnu_emergenteXXXIII_Imprimir", "&Imprimir Tarea", "Imprimir"),
    separator(),
    reply("Mnu_emergenteXXXIII_Cargar", "Cargar &Tarea", "CargarTareasDiarias"),
    separator(),
    reply("mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado", "CambiarEstado"),
    reply("mnu_emergenteXXXIII_VerHistorial", "Ver Historial", "HistorialEstados"),
    separator(),
    noReply("mnu_emergenteXXXIII_Cancelar", "&Cancelar"),
    menu("mnu_EmergenteXXXIV", "EmergenteXXXIV"),
    reply("mnu_EmergenteXXXIV_ArtSustituto", "&Cargar Artículo Sustituto", "ArtSustituto"),
    separator(),
    reply("mnu_EmergenteXXXIV_Cancelar", "Cancelar", ""),
    menu("mnu_EmergenteXXXIIV", "EmergenteXXXIIV"),
    reply("mnu_EmergenteXXXIIV_Nuevo", "&Nueva Novedad", "Nuevo"),
    reply("mnu_EmergenteXXXIIV_Edit", "&Editar Novedad", "Edit"),
    separator(),
    reply("mnu_EmergenteXXXIIV_ConvertirTarea", "&Convertir en Tarea", "ConvertirTarea"),
    separator(),
    reply("mnu_EmergenteXXXIIV_Cancelar", "&Cancelar", ""),
    menu("mnu_EmergenteZ1", "EmergenteZ1"),
    reply("mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", "MarCarSel"),
    separator(),
    reply("mnu_EmergenteZ1_QuitarSel", "&Quitar de la conciliacion los registros seleccionados", "QuitarSel"),
    separator(),
    reply("mnu_EmergenteZ1_VerAsiento", "&Ver detalle del Comprobante", "VerComprobante"),
    separator(),
    reply("mnu_EmergenteZ1_Cancelar", "&Cancelar", "Cancelar"),
    menu("mnuPalvexI", "EmergentePalvexI"),
    reply("mnu_PalvexCopiarA", "Copiar Recibo a ...", "CopiarA"),
    reply("mnu_PalvexICancelar", "Cancelar", "Cancelar"),
    menu("mnuEmergenteConcBancarias", "EmergenteConcBancarias"),
    reply("mnuConcCargarAsiento", "&Cargar Asiento", "Cargar"),
    reply("mnuConcVerAsiento", "&Ver Asiento", "VerAsiento"),
    reply("mnuConcExportar", "&Exportar Grilla", "Exportar"),
    reply("mnuConcEliminar", "Eliminar de Conciliación", "Eliminar"),
    reply("mnu_ConcCancelar", "Cancelar", ""),
    menu("mnuTruvane", "EmergenteTruvane"),
    reply("mnu_ImprimirComanda", "Imprimir Comanda", "ImprimirComanda"),
    reply("mnuCerrarMesa", "Cerrar Mesa", "Cerrar"),
    reply("mnu_CobrarMesa", "Cobrar Mesa", "Cobrar"),
    reply("mnu_Reservar", "Reservar Mesa", "Reservar"),
    reply("mnu_CancelarReservar", "Cancelar Reserva", "CancelarReserva"),
    reply("mnu_UnificarMesa", "Unificar Mesa", "Unificar"),
    reply("mnu_CambiarMesa", "Cambiar Mesa", "CambiarMesa"),
    separator(),
    reply("mnuCancelar", "Cancelar", ""),
    menu("mnu_Reparto", "EmergenteReparto"),
    reply("mnu_RepartoModificarNP", "Modificar Pedido", "Modificar"),
    reply("mnu_RepartoAnularNP", "Anular Comprobante", "Anular"),
    reply("mnu_RepartoGenerarRM", "Generar Remito", "GenerarRM"),
    reply("mnu_RepartoCancelar", "Cancelar", ""),
    menu("MNU_CRM", "MNU_CRM"),
    reply("MNU_CRM_Reimpresion", "Reimprimir Comprobante por Pantalla", "Reimpresion"),
    reply("MNU_CRM_Cancelar_Click", "Cancelar", ""),
    menu("MENU_EMERGENTE_CONSULTA_SALDOS", "EMERGENTE_CONSULTA_SALDOS"),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "Detalle de Comprobantes Pendientes", "ACCESO_A_COMPROBANTES"),
    reply("MENU_EMERGENTE_CONSULTA_CTACTE", "Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE"),
    reply("MENU_EMERGENTE_CONSULTA_CTACTERES", "Reporte Cuenta Corriente Resumido", "MENU_EMERGENTE_CONSULTA_CTACTERES"),
    reply("MENU_EMERGENTE_CONSULTA_CH_CARTERA", "Consulta Cheques en Cartera", "ACCESO_A_CHEQUES_EN_CARTERA"),
    separator(),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "Ingresar Cobranzas", "ACCESO_A_PAGOS_COBRANZAS"),
    separator(),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "Ingreso a Cuenta", "ACCESO_A_CUENTA"),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "Ingreso a CRM del Cliente", "ACCESO_A_CRM"),
    separator(),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"),
    separator(),
    reply("MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", "Cancelar", ""),
    menu("MNU_EMERGENTE_COBRANZAS_GLOBALES", "EMERGENTE_COBRANZAS_GLOBALES"),
    reply("MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "Incrementar Cuotas", "INCREMENTAR_CUOTAS"),
    reply("MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "Anular Comprobante", "CobGlobales_Anular"),
    separator(),
    reply("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES", "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)", "CobGlobales_AplicaAnteriores"),
    reply("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP", "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)", "CobGlobales_AplicaAnterioresCBFP"),
    separator(),
    reply("MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "Consulta Cliente", "CobGlobales_ConsultaCliente"),
    separator(),
    reply("MNU_ConsultaPlanDePagos", "Consulta Plan De Pagos", "CONSULTA_PLAN_DE_PAGOS"),
    reply("MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación ", "CONSULTA_CANCELACION"),
    noReply("MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", "Cancelar"),
    menu("MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS"),
    reply("Mnu_Confirmada", "Confirmada", "Confirmada"),
    reply("Mnu_Cancelada", "Cancelada", "Cancelada"),
    reply("Mnu_AsignarMesa", "Asginar Mesa", "AsignarMesa"),

};

// What an item does when chosen, kept as properties of its action.
const char *const kKindProperty = "replyKind";
// Together with the kind property above, these four properties are everything choose reads, so an
// action without them is ignored when triggered.
const char *const kReplyProperty = "replyWord";
const char *const kHidesProperty = "hidesForm";
const char *const kChecksProperty = "checksItself";

// A null reply is stored as a null QString, which choose returns as an empty answer; only the
// kHidesForm and kStartsChecked bits are kept.
void setHandler(QAction *action, const Row &row)
{
    action->setProperty(kKindProperty, int(row.kind));
    action->setProperty(kReplyProperty, row.reply ? QString::fromUtf8(row.reply) : QString());
    action->setProperty(kHidesProperty, bool(row.flags & kHidesForm));
    action->setProperty(kChecksProperty, bool(row.flags & kStartsChecked));
}

// Gives a loaded array element the same answer rules as its first element; text and objectName are
// set by the caller, and data() is not copied, so a new TagArray element answers an empty string
// until its data is set.
void copyHandler(const QAction *from, QAction *to)
{
    for (const char *name : {kKindProperty, kReplyProperty, kHidesProperty, kChecksProperty})
        to->setProperty(name, from->property(name));
}

// Every lookup goes through this key, so names match without regard to case or surrounding spaces:
// " MNU_Emergente" and "mnu_emergente" find the same menu.
QString menuKey(const QString &name)
{
    return name.trimmed().toLower();
}

} // namespace

// The menus are built once here; clearing the answer afterwards means a form that was never used
// answers an empty string.
FrmMenus::FrmMenus(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMenus"));
    build();
    PRespuesta.clear();
}

FrmMenus::~FrmMenus() = default;

// Walks the same table as build, so the names come out in table order, one per Menu row, with
// their original case.
QStringList FrmMenus::MenuNames()
{
    QStringList names;
    for (const Row &row : kMenus) {
        if (row.kind == Kind::Menu)
            names << QString::fromUtf8(row.name);
    }
    return names;
}

// Builds all menus in one pass over the table, filling menus_ (menus and sub-menus), items_ (every
// named action and sub-menu head) and elements_ (arrays, starting with their first element). A
// later row with the same key replaces the earlier entry in these hashes.
void FrmMenus::build()
{
    QMenu *top = nullptr;
    // Cleared at each Menu row, so an item's `in` can only reach a head of its own menu.
    QHash<QString, QMenu *> heads;  // sub-menus of the current menu
    for (const Row &row : kMenus) {
        const QString name = row.name ? QString::fromUtf8(row.name) : QString();
        const QString caption = QString::fromUtf8(row.caption);
        if (row.kind == Kind::Menu) {
            // Parented to the form, so the menus and their actions are deleted with it.
            top = new QMenu(caption, this);
            top->setObjectName(name);
            menus_.insert(menuKey(name), top);
            heads.clear();
            continue;
        }
        // For rows without `in`, and for a name not yet seen as a head, the item goes straight
        // into the current menu.
        QMenu *owner = row.in ? heads.value(menuKey(QString::fromUtf8(row.in)), top) : top;
        if (row.kind == Kind::SubMenu) {
            QMenu *sub = owner->addMenu(caption);
            sub->setObjectName(name);
            // The head's action carries the name too, so Item(name) finds the action that opens
            // the sub-menu and Menu(name) the sub-menu itself.
            sub->menuAction()->setObjectName(name);
            heads.insert(menuKey(name), sub);
            menus_.insert(menuKey(name), sub);
            items_.insert(menuKey(name), sub->menuAction());
            continue;
        }
        // Separators are placed and given their visibility but are not named, registered or
        // connected, so they cannot be looked up or answer anything.
        QAction *action = row.kind == Kind::Separator ? owner->addSeparator() : owner->addAction(caption);
        action->setVisible(!(row.flags & kStartsHidden));
        if (row.kind == Kind::Separator)
            continue;
        action->setObjectName(name);
        if (row.flags & kStartsChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        setHandler(action, row);
        // Choosing the item runs choose synchronously, which is how PopupMenu's exec sees the
        // answer before it returns.
        connect(action, &QAction::triggered, this, [this, action] { choose(action); });
        items_.insert(menuKey(name), action);
        if (row.kind == Kind::TagArray || row.kind == Kind::CaptionArray)
            elements_.insert(menuKey(name), {action});
    }
}

// Sets PRespuesta from the action's kind: the stored word for Reply, the data for TagArray, the
// trimmed caption for CaptionArray, and nothing for NoReply; then hides the form when the item
// asks for it.
void FrmMenus::choose(QAction *action)
{
    const QVariant kind = action->property(kKindProperty);
    // Actions without the kind property, such as sub-menu heads, are ignored.
    if (!kind.isValid())
        return;
    switch (Kind(kind.toInt())) {
    case Kind::Reply:
        if (action->property(kChecksProperty).toBool())
            action->setChecked(true);
        // Overwrites any earlier answer, so with several triggers in one popup the last choice
        // wins.
        PRespuesta = action->property(kReplyProperty).toString();
        break;
    case Kind::TagArray:
        PRespuesta = action->data().toString();
        break;
    case Kind::CaptionArray:
        PRespuesta = action->text().trimmed();
        break;
    default:
        break;
    }
    // Hiding happens after the answer is set, so PopupMenu still returns the chosen word.
    if (action->property(kHidesProperty).toBool())
        Salir();
}

void FrmMenus::Salir()
{
    hide();
}

// Clears the answer, shows the named menu modally and returns what the choice set; an unknown
// name, a closed menu or a NoReply item all give an empty string.
QString FrmMenus::PopupMenu(const QString &menuName, const QPoint &globalPos)
{
    PRespuesta.clear();
    QMenu *m = menus_.value(menuKey(menuName));
    if (!m)
        return PRespuesta;
    // QPoint(0, 0) counts as null, so asking for the screen origin shows the menu at the cursor
    // instead.
    m->exec(globalPos.isNull() ? QCursor::pos() : globalPos);
    return PRespuesta;
}

// Returns nullptr for a name that is neither a menu nor a sub-menu head.
QMenu *FrmMenus::Menu(const QString &name) const
{
    return menus_.value(menuKey(name));
}

// For an array, index is its slot and an unloaded slot or out-of-range index gives nullptr; any
// other item exists only at index 0.
QAction *FrmMenus::Item(const QString &name, int index) const
{
    const auto it = elements_.find(menuKey(name));
    if (it != elements_.end())
        return index >= 0 && index < it->size() ? it->at(index) : nullptr;
    return index == 0 ? items_.value(menuKey(name)) : nullptr;
}

// Counts slots, holes included: with elements 0 and 3 loaded the count is 4. An unknown name or a
// non-array item gives 0.
int FrmMenus::ElementCount(const QString &arrayName) const
{
    return int(elements_.value(menuKey(arrayName)).size());
}

// Adds element `index` of an array as a copy of element 0, or returns the one already loaded
// there, so loading twice gives the same action. Index 0 and unknown arrays give nullptr.
QAction *FrmMenus::LoadElement(const QString &arrayName, int index)
{
    auto it = elements_.find(menuKey(arrayName));
    if (it == elements_.end() || index < 1)
        return nullptr;
    QVector<QAction *> &elements = *it;
    // Slots between the old end and the new index stay nullptr until loaded.
    if (index < elements.size() && elements.at(index))
        return elements.at(index);
    if (elements.size() <= index)
        elements.resize(index + 1, nullptr);
    QAction *first = elements.first();
    // Element 0 was created by its menu's addAction, so its parent is the menu (or sub-menu) the
    // new element must join.
    auto *owner = qobject_cast<QMenu *>(first->parent());
    auto *element = new QAction(first->text(), owner);
    element->setObjectName(first->objectName());
    copyHandler(first, element);
    connect(element, &QAction::triggered, this, [this, element] { choose(element); });
    // After the nearest loaded element below it, before the item that follows that one.
    QAction *previous = first;
    // Element 0 is never removed, so this always finds a previous action; e.g. with [A0, null,
    // A2], loading 1 takes A0 and inserts before A2, giving A0, A1, A2.
    for (int i = index - 1; i >= 0; --i) {
        if (elements.at(i)) {
            previous = elements.at(i);
            break;
        }
    }
    const QList<QAction *> actions = owner->actions();
    const qsizetype at = actions.indexOf(previous);
    // When the previous element is the menu's last action, a nullptr position appends.
    owner->insertAction(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, element);
    elements[index] = element;
    return element;
}

// Deletes a loaded element, which takes it out of its menu; index 0, unknown arrays and
// out-of-range indexes are ignored.
void FrmMenus::UnloadElement(const QString &arrayName, int index)
{
    auto it = elements_.find(menuKey(arrayName));
    if (it == elements_.end() || index < 1 || index >= it->size())
        return;
    delete it->at(index);
    (*it)[index] = nullptr;
    // Trailing empty slots are dropped so ElementCount shrinks: [A0, A1, null, A3] after unloading
    // 3 becomes [A0, A1], while holes in the middle stay.
    while (it->size() > 1 && !it->last())
        it->removeLast();
}

namespace {

// The loaded form; left to the end of the process when never unloaded (a window
// must not outlive the application object in a static's destructor).
QPointer<FrmMenus> &loadedForm()
{
    // The guarded pointer turns null when the form is deleted by any means, so frmMenus then
    // builds a new one.
    static QPointer<FrmMenus> form;
    return form;
}

} // namespace

// Creates the form on first use with no parent; it lives until unloadFrmMenus deletes it.
FrmMenus &frmMenus()
{
    // After unloadFrmMenus this builds a fresh form, so elements loaded into the old one are gone.
    if (!loadedForm())
        loadedForm() = new FrmMenus();
    return *loadedForm();
}

// Deleting a null pointer does nothing, so calling this when no form is loaded is harmless.
void unloadFrmMenus()
{
    delete loadedForm().data();
}

} // namespace actionbar
