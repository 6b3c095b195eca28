// The sheet's filter boxes: focus colours, key filter, the account check on the
// accept key, and the lookups of the lookup command.
#include "sheet/frm_orbeliaoc.h"
#include "platform/ui/teclas_adelantadas.h"

#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/modlookup.h"
#include "platform/runtime/text.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/selector_fecha.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "session/configuracion.h"
#include "state/session_state.h"

namespace sheet {

namespace {

// The colours a filter box takes back when it loses focus, background first and text second, as
// TxtFields_LostFocus passes them to setColores.
constexpr long kBlanco = 0xFFFFFF;
constexpr long kNegro = 0;

// A null, empty or object variant gives an empty string without going through CStr; any other
// value is converted by CStr.
QString textoDe(const vb::Variant &v)
{
    if (v.isNull() || v.isEmpty() || v.isObject())
        return QString();
    return vb::CStr(v);
}

// The date boxes by the name the clerk knows them by.
struct CajaFecha { const char *dataField, *nombre; };
// cajaFecha matches the first name against a box's trimmed DataField, ignoring case; the second
// name is used in the invalid-date message and as the picker's caption.
constexpr CajaFecha kCajasFecha[] = {{"FechaDesde", "Fecha desde"}, {"FechaHasta", "Fecha hasta"}};

// Returns a pointer into the static table, so it stays valid after the call; a box that is not a
// date box gives nullptr.
const CajaFecha *cajaFecha(const CajaTexto *caja)
{
    for (const CajaFecha &c : kCajasFecha)
        if (caja->DataField().trimmed().compare(QLatin1String(c.dataField), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// Returns true for a box that is not a date box, for an empty box, or for text FechaDeTexto
// accepts; otherwise it warns, sends the clerk back to the box and returns false.
bool Frm_Orbeliaoc::ValidarFecha(CajaTexto *caja)
{
    const CajaFecha *fecha = cajaFecha(caja);
    const QString texto = vb::Trim(caja->text());
    // Read as the statement will read it: what passes here is what FechaSQL takes.
    if (!fecha || texto.isEmpty() || dorvzel2::gUtil().FechaDeTexto(texto))
        return true;
    ui::MsgBox(ui::fechaNoValida(QLatin1String(fecha->nombre), texto), ui::vbExclamation,
               QStringLiteral("Aviso al Operador..."));
    ui::volverAlCampo(caja);
    return false;
}

// Checks "FechaDesde" and then "FechaHasta", stopping at the first bad one, so only one message is
// shown and focus lands on that box.
bool Frm_Orbeliaoc::ValidarFechas()
{
    for (const CajaFecha &c : kCajasFecha)
        if (!ValidarFecha(Campo(QLatin1String(c.dataField))))
            return false;
    return true;
}

// Selects the trimmed length of the text from its start, so typing replaces the value; the lookup
// command is enabled only when the box's Tag names a lookup.
void Frm_Orbeliaoc::TxtFields_GotFocus(int index)
{
    CajaTexto *caja = TxtFields[size_t(index)];
    CampoActivo = caja;
    caja->setSelStart(0);
    UtilZel1->setConsultaEnabled(!vb::Trim(caja->Tag()).isEmpty());
    caja->setSelLength(int(vb::Trim(caja->text()).size()));
    const session::SessionState &s = session::session();
    caja->setColores(s.gColorFondo, s.gColorLetra);
}

void Frm_Orbeliaoc::TxtFields_LostFocus(int index)
{
    TxtFields[size_t(index)]->setColores(kBlanco, kNegro);
}

// A box whose DataField starts with "OBS", ignoring case, skips the key filter and takes any key.
void Frm_Orbeliaoc::TxtFields_KeyPress(int index, int &keyAscii)
{
    CajaTexto *caja = TxtFields[size_t(index)];
    if (vb::Left(vb::Trim(caja->DataField()), 3).compare(QStringLiteral("OBS"), Qt::CaseInsensitive) != 0)
        dorvzel2::gTeclado().FiltrarTecla(caja, keyAscii);
}

// The account check runs first because it sets CuentaInvalida; focus passes on only when the date
// is also valid and CuentaInvalida is clear.
void Frm_Orbeliaoc::TxtFields_KeyDown(int index, int keyCode, int shift)
{
    CajaTexto *caja = TxtFields[size_t(index)];
    if (!dorvzel2::gTeclado().EsTeclaAceptar(keyCode))
        return;
    ValidarCuenta(caja, index);
    if (!ValidarFecha(caja))
        return;
    if (!CuentaInvalida)
        dorvzel2::gTeclado().PasarFoco(keyCode, shift, caja);
}

// The clicked box becomes CampoActivo first, so a right click (button 2) runs the lookup named by
// that box's Tag.
void Frm_Orbeliaoc::TxtFields_MouseDown(int index, int button, int shift)
{
    (void)shift;
    CampoActivo = TxtFields[size_t(index)];
    if (button == 2)
        cmdConsultar();
}

// Only "cuentadesde" and "cuentahasta" boxes with text are looked up. A found account replaces the
// typed text with the record's Codigo. CuentaInvalida is written only in those cases and otherwise
// keeps its value.
void Frm_Orbeliaoc::ValidarCuenta(CajaTexto *caja, int indice)
{
    (void)indice;
    QString texto = vb::Trim(caja->text());
    QString mensaje;
    bool sinRespuesta = false;
    const QString campo = caja->DataField().trimmed();
    const bool esCuenta = campo.compare(QStringLiteral("cuentadesde"), Qt::CaseInsensitive) == 0
                          || campo.compare(QStringLiteral("cuentahasta"), Qt::CaseInsensitive) == 0;
    if (esCuenta && !texto.isEmpty()) {
        ado::RecordsetPtr rs;
        int porCodigoOpcional = 0;
        if (!lookup::ExisteCuenta(texto, &rs, true, &porCodigoOpcional)) {
            CuentaInvalida = true;
            // A look-up that failed (its box already shown) says nothing of the account.
            sinRespuesta = !rs || rs->State() == ado::adStateClosed;
            if (!sinRespuesta)
                mensaje = QStringLiteral("La cuenta ingresada es inexistente");
        } else {
            caja->setText(textoDe(rs->fields().Item(QStringLiteral("Codigo")).Value()));
            CuentaInvalida = false;
        }
    }
    // A look-up that answered "not found" shows a message. Either way the clerk goes back to the
    // box; a failed look-up has already shown its own box.
    if (!CuentaInvalida)
        return;
    if (!mensaje.isEmpty())
        ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Operador..."));
    if (!mensaje.isEmpty() || sinRespuesta)
        caja->setFocus();
}

// The upper-cased Tag chooses the lookup: the date picker, clients (by LIKE when the
// UsaConsultaLike setting is "SI"), vendors, or business units. The chosen value is written to the
// box.
void Frm_Orbeliaoc::cmdConsultar()
{
    // Held for the whole lookup, including the replayed accept key at the end.
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    auto *control = qobject_cast<CajaTexto *>(CampoActivo.data());
    if (!control)
        return;
    const QString tag = control->Tag();
    if (vb::Trim(tag).isEmpty())
        return;
    const QString clave = tag.trimmed().toUpper();
    QString v;
    lookup::Lib_ClsCons3 &consulta = lookup::gConsulta();
    if (clave == QLatin1String("FECHA")) {
        // The picker opens on the box's date; a cancelled pick still empties the box.
        v = control->text();
        const CajaFecha *fecha = cajaFecha(control);
        if (!dorvzel2::gUtil().ElegirFecha(v, fecha ? QLatin1String(fecha->nombre) : QString()))
            v.clear();
    } else if (clave == QLatin1String("VT_CLIENTES")) {
        if (vb::Trim(session::Cfg(QStringLiteral("UsaConsultaLike"))).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0) {
            lookup::SubConsultaLike(QStringLiteral("VT_CLIENTES"), control->text(), v, 0, false, QString());
        } else {
            consulta.CampoDevuelto = QStringLiteral("CODIGO");
            consulta.ConsultaSearch(QStringLiteral("VT_CLIENTES"), &consulta.CmpsDevueltos);
            v = textoDe(consulta.ValorDevuelto);
        }
    } else if (clave == QLatin1String("V_TA_VENDEDORES")) {
        consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
        consulta.ConsultaSearch(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"));
        v = textoDe(consulta.ValorDevuelto);
    } else if (clave == QLatin1String("V_TA_UNIDADNEGOCIO")) {
        consulta.CampoDevuelto = QStringLiteral("CODIGO");
        consulta.ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"));
        v = textoDe(consulta.ValorDevuelto);
    }

    // "COMPROBANTES" returns here, so the box keeps its text.
    if (clave == QLatin1String("COMPROBANTES"))
        return;
    // A picked date is written as it came back; other values are trimmed.
    control->setText(clave == QLatin1String("FECHA") ? v : vb::Trim(v));

    // The accept key is replayed so that a looked-up value goes through the same checks, or the
    // same write-back, as a typed one. The grid editor is shown and focused first so the
    // write-back runs from it.
    const QString nombre = control->objectName();
    if (nombre.compare(QStringLiteral("txtfields"), Qt::CaseInsensitive) == 0) {
        TxtFields_KeyDown(control->property("Index").toInt(), ui::vbKeyReturn, 0);
    } else if (nombre.compare(QStringLiteral("txtedit"), Qt::CaseInsensitive) == 0) {
        TxtEdit->show();
        TxtEdit->setFocus();
        TxtEdit_KeyDown(ui::vbKeyReturn, 0);
    }
}

} // namespace sheet
