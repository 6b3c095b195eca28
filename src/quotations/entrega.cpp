// The hand-off of a loaded request to the purchase-voucher program: its ticked
// articles go as the additional parameter of the session string, which the
// program receives through its environment, and the window waits for it.
#include "quotations/frm_solicitud_admin.h"

#include "actionbar/utilzel.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ui/list_view.h"
#include "platform/ui/ui_services.h"
#include "quotations/sentencias.h"
#include "session/ajustes_programa.h"
#include "session/cadena_sesion.h"
#include "session/menu_exes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace quotations {

// While the purchase-voucher program runs the window shows that it waits, and
// takes no command.
void FrmSolicitudAdmin::esperarPrograma(qint64 handle)
{
    const ui::BusyCommands ocupada({utilZel1_, cmdGuardar_, cmdOC_, cmdAnular_, cmdImprimir_});
    esperando_ = true;
    const auto alFinal = qScopeGuard([this] { esperando_ = false; });
    session::EsperarPrograma(handle);
}

void FrmSolicitudAdmin::cmdOC_Click()
{
    // One hand-off at a time: the wait runs no second one.
    if (esperando_)
        return;
    const QString aviso = QStringLiteral("Aviso al Usuario");
    if (!HayArticulosMarcados()) {
        ui::MsgBox(QStringLiteral("No se encontraron Artículos seleccionados para la Orden de Compra"),
                   ui::vbInformation, aviso);
        return;
    }
    if (!Datosvalidos())
        return;
    const QString cuenta = Campo(QStringLiteral("CUENTA"))->text();
    QList<ArticuloParametro> articulos;
    QList<int> filas;
    for (int i = 0; i < lvwArt_->count(); ++i) {
        if (lvwArt_->isChecked(i)) {
            articulos << ArticuloParametro{lvwArt_->text(i, 1), lvwArt_->text(i, 2), lvwArt_->text(i, 5)};
            filas << i;
        }
    }
    // A separator inside a value would shift every field after it.
    bool enCuenta = false;
    const int mala = ArticuloConSeparador(cuenta, articulos, &enCuenta);
    if (enCuenta || mala >= 0) {
        const QString donde = enCuenta ? QStringLiteral("El proveedor")
                                       : QStringLiteral("La línea %1 (artículo %2)")
                                             .arg(filas[mala] + 1)
                                             .arg(articulos[mala].codigo.trimmed());
        ui::MsgBox(donde + QStringLiteral(" contiene \"|\", \";\" o un salto de línea, que el programa de compras no "
                                          "puede recibir. Corríjalo antes de generar la orden de compra."),
                   ui::vbExclamation, aviso);
        // The provider is corrected in its field; a loaded request's lines cannot take the keyboard.
        if (enCuenta)
            IrACampo(Campo(QStringLiteral("CUENTA")));
        return;
    }
    const QString parametro = ParametroSCOT(idCotizacion(), cuenta, articulos);
    const QString cadena = session::CadenaSesionComprobante(parametro);
    const QString carpeta = dorvzel2::gSistema().CarpetaPrograma();
    const QString nombre = dorvzel2::gUtil().AgregarBarra(carpeta)
                           + session::AjustePrograma(QStringLiteral("Programa"), QStringLiteral("ProgramaComprobantes"),
                                                     QStringLiteral("compras"));
    const QString programa = session::BuscarPrograma(carpeta, nombre);
    const ui::ProcessStart inicio = programa.isEmpty() ? ui::ProcessStart{0, QStringLiteral("el archivo no existe")}
                                                       : session::IniciarConSesion(programa, cadena.trimmed());
    if (!inicio.ok()) {
        // The request stays loaded, to be handed over again.
        ui::MsgBox(session::MensajeNoSeInicio(programa.isEmpty() ? nombre : programa, inicio.error), ui::vbExclamation,
                   aviso);
        return;
    }
    esperarPrograma(inicio.handle);
    CargaPendientes();
    QuitaArticulosMarcados();
    LimpiaCabecera();
}

} // namespace quotations
