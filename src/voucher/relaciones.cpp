// Voucher relations, an account's applied charges, the charges window and the
// voucher picker.
#include "data/db_dll.h"
#include "platform/ui/teclas_adelantadas.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/ui_services.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/relaciones.h"
#include "voucher/voucher_internal.h"
#include "voucherpicker/frm_cons_comprobantes.h"

#include <QWidget>
#include <memory>

namespace voucher {

namespace {

using detail::manejador;

// The type is trimmed and formatted to width 4 before it becomes a literal, so the queries here
// compare it in that one form.
QString tipo4(const QString &TC) { return dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(TC), 4); }

} // namespace

QString SentenciaRelacionados(const QString &TC, const QString &SucNroLetra, const QString *Complemento,
                              bool TenerEnCuentaAnulados)
{
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ") + data::LiteralSQL(tipo4(TC))
                  + QStringLiteral(" AND COMPROBANTEORIGEN = ") + data::LiteralSQL(vb::Trim(SucNroLetra));
    // A null pointer drops the complement filter altogether, while an empty string still filters
    // on an empty complement.
    if (Complemento)
        sql += QStringLiteral(" AND COMPLEMENTOORIGEN = ") + data::LiteralSQL(*Complemento) + QLatin1Char(' ');
    if (!TenerEnCuentaAnulados)
        sql += QStringLiteral(" AND ANULADA = 0");
    return sql;
}

QString SentenciaCargosReales(const QString &Cuenta)
{
    return QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = ")
           + data::LiteralSQL(vb::Trim(Cuenta));
}

// A Filtro without a value gives the picker an empty filter. NroComprobante is cleared before the
// window shows, so Respuesta holds only what the window set. IdComplemento and Proveedor are
// written only when the caller passes them.
void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta, const std::optional<QString> &Filtro,
                                      QString *IdComplemento, QString *Proveedor)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    // A fresh window each time: the next call starts without the last choice.
    std::unique_ptr<voucherpicker::FrmConsComprobantes> picker;
    vb::StepRunner(manejador(QStringLiteral("ConsultaComprobante")))
        .step([&] { picker = std::make_unique<voucherpicker::FrmConsComprobantes>(); })
        .step([&] { picker->TC = TC; })
        .step([&] { picker->Filtro = Filtro.value_or(QString()); })
        .step([&] { picker->NroComprobante.clear(); })
        .step([&] { ui::services().ShowModal(picker.get()); })
        .step([&] { Respuesta = picker->NroComprobante; })
        .step([&] {
            if (IdComplemento)
                *IdComplemento = picker->IdComplemento;
        })
        .step([&] {
            if (Proveedor)
                *Proveedor = picker->Proveedor;
        })
        .run();
}

vb::Currency ClsCmnCptes::ImporteCargosReales(const QString &Cuenta)
{
    // Returned as initialised when the statement gives no row.
    vb::Currency importe;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::StepRunner(manejador(QStringLiteral("ImporteCargosReales@")))
        .step([&] { db.AbrirRecordset(SentenciaCargosReales(Cuenta), rs); })
        .step([&] {
            // The sum goes through ValorSinNulo before ValorMoneda, since a SQL SUM over no
            // matching rows returns one row holding NULL.
            if (!rs->EOF())
                importe = dorvzel2::ClsUtil().ValorMoneda(
                    dorvzel2::ClsUtil().ValorSinNulo(rs->fields().Item(QStringLiteral("Importe")).Value()).toString());
        })
        .run();
    // Closed after the runner returns, outside its steps.
    db.CierraRecordset(rs);
    return importe;
}

// Cliente and Matricula are set as dynamic properties before the window is shown, so it has them
// when it opens.
void ClsCmnCptes::ControlDeCargosReales(QWidget *FrmCtrlCargosReales, const QString &Cliente, const QString &Matricula)
{
    detail::objeto(FrmCtrlCargosReales).setProperty("Cliente", Cliente);
    FrmCtrlCargosReales->setProperty("Matricula", Matricula);
    ui::services().ShowModal(FrmCtrlCargosReales);
}

// The complement is always passed, so its filter always applies; the result is true as soon as the
// query returns one row.
bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
                                                  const QString &Complemento, bool TenerEnCuentaAnulados)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(SentenciaRelacionados(TC, SucNroLetra, &Complemento, TenerEnCuentaAnulados), rs);
    const bool hay = !rs->EOF();
    db.CierraRecordset(rs);
    return hay;
}

// There is no complement filter, and annulled vouchers are left out. The Importe of each related
// voucher is added row by row: rows of 100 and 25.5 give 125.5.
vb::Currency ClsCmnCptes::ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(SentenciaRelacionados(TC, SucNroLetra, nullptr, false), rs);
    vb::Currency total;
    const dorvzel2::ClsUtil u;
    while (!rs->EOF()) {
        total = total + u.ValorMoneda(u.ValorSinNulo(rs->fields().Item(QStringLiteral("Importe")).Value()).toString());
        rs->MoveNext();
    }
    db.CierraRecordset(rs);
    return total;
}

} // namespace voucher
