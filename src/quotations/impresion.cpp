// Printing: a requisition by the number the prompt asks for, and the loaded
// request for quotation after saving it.
#include "quotations/frm_solicitud_admin.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "quotations/frm_nro_solicitud_cpra.h"
#include "quotations/sentencias.h"
#include "session/configuracion.h"

#include <QLineEdit>
#include <QRadioButton>

namespace quotations {

// Ignored while esperando_ is set.
void FrmSolicitudAdmin::cmdImprimir_Click()
{
    if (esperando_)
        return;
    QString numero;
    // Each step runs inside vb::resumeNext, so a failure in one step does not stop the ones after
    // it. For example, if reading the selection fails, the prompt still opens with an empty
    // number.
    vb::resumeNext([&] {
        // The number is taken from column 6 of the selected row, and only in the requester view.
        if (optUsuarios_->isChecked() && lvwCab_->selectedRow() >= 0)
            numero = lvwCab_->text(lvwCab_->selectedRow(), 6);
    });
    vb::resumeNext([&] {
        FrmNroSolicitudCpra prompt(this);
        prompt.NroSolCpra = numero;
        prompt.Form_Load();
        ui::services().ShowModal(&prompt);
        // Reads back whatever the user left in the prompt, which may differ from the proposed
        // number.
        numero = prompt.NroSolCpra;
    });
    vb::resumeNext([&] { ImprimeSolicitudCompra(numero); });
}

void FrmSolicitudAdmin::ImprimeSolicitudCompra(const QString &numero)
{
    dorvzel2::gReporte().Imprimir(QStringLiteral("SolicitudCpra"), QStringList(1, QString()),
                                  FormulaIgual(QStringLiteral("SolicitudCpra.NroSolicitud"), numero));
}

void FrmSolicitudAdmin::ImprimeCotizacion()
{
    // Read first: a save that succeeds shows the next number.
    const QString id = idCotizacion();
    cmdGuardar_Click();
    // The company name goes into the report as a text formula between single quotes.
    const QString empresa = QStringLiteral("NombreEmpresa = '") + session::Cfg(QStringLiteral("NOMBRE")) + QLatin1Char('\'');
    dorvzel2::ClsReporte &r = dorvzel2::gReporte();
    r.OpcionImpresion2(true);
    r.OpcionImpresion3(true);
    r.OpcionImpresion1(false);
    // Selects the request by voucher type SCOT and by the id that was read before the save.
    r.Imprimir(QStringLiteral("SCOT-X"), QStringList(2, QString()),
               FormulaIgual(QStringLiteral("C_MV_CPTE.TC"), QStringLiteral("SCOT"), true) + QStringLiteral(" AND ")
                   + FormulaIgual(QStringLiteral("C_MV_CPTE.IDCOMPROBANTE"), id, true),
               {empresa});
}

} // namespace quotations
