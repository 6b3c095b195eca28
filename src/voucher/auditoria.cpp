#include "voucher/auditoria.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "session/ayudas.h"
#include "session/sentencias.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"

namespace voucher {

namespace {

FuentesBuchon fuentesPropias()
{
    return {[] { return dorvzel2::ClsSistema().NombrePC(); },
            [] { return dorvzel2::ClsSistema().NombreArchivoPrograma(); },
            [] { return vb::Now(); }};
}

// The sources in use: each one given, else the workstation's own.
FuentesBuchon fuentesEnUso()
{
    FuentesBuchon f = fuentesPropias();
    const FuentesBuchon &dadas = fuentesBuchon();
    for (auto miembro : {&FuentesBuchon::nombrePC, &FuentesBuchon::programa})
        if (dadas.*miembro)
            f.*miembro = dadas.*miembro;
    if (dadas.ahora)
        f.ahora = dadas.ahora;
    return f;
}

} // namespace

FuentesBuchon &fuentesBuchon()
{
    static FuentesBuchon f;
    return f;
}

QString SentenciaBuchon(const FilaBuchon &f)
{
    const auto l = [](const QString &t) { return data::LiteralSQL(t); };
    session::ListaCampos lista{
        {QStringLiteral("TC"), l(f.TC)},
        {QStringLiteral("IdComprobante"), l(f.IdComprobante)},
        {QStringLiteral("IdComplemento"), QString::number(f.IdComplemento)},
        {QStringLiteral("Tipo_accion"), l(f.TipoAccion)},
        {QStringLiteral("FECHAHORA"), f.FechaHora ? dorvzel2::ClsUtil().FechaHoraSQL(*f.FechaHora) : QStringLiteral("NULL")},
        {QStringLiteral("Usuario"), l(f.Usuario)},
        {QStringLiteral("PC"), l(f.PC)},
        {QStringLiteral("SYSTEMUSER"), l(f.SystemUser)},
        {QStringLiteral("Proceso"), l(f.Proceso)},
        {QStringLiteral("ProcesoLote"), l(f.ProcesoLote)},
        {QStringLiteral("Cuenta"), l(f.Cuenta)},
    };
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    session::ArmarValores(sql, lista, true);
    return sql;
}

void ClsCmnCptes::ActualizaBuchon(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString *SentenciaSQL,
                                  const QString &NroAsiento, const QString &Cuenta, const QString &ProcesoLote)
{
    Q_UNUSED(NroAsiento)   // the audit table has no column for an entry number
    // The shared list is the builders' work area: whatever a caller had in it is dropped.
    session::gListaCampos().clear();
    const dorvzel2::ClsUtil u;
    const FuentesBuchon fuentes = fuentesEnUso();
    const session::SessionState &s = session::session();
    // A value that cannot be had stays empty: the statement is always one whole INSERT.
    FilaBuchon f;
    vb::resumeNext([&] { f.TC = u.FormatoCodigo(vb::Trim(TC), 4); });
    f.IdComprobante = SucNroLetra;
    vb::resumeNext([&] { f.IdComplemento = qint64(vb::Fix(vb::Val(IdComplemento))); });
    f.TipoAccion = lEsAlta ? QStringLiteral("A") : lEsModificacion ? QStringLiteral("M") : QStringLiteral("B");
    vb::resumeNext([&] {
        const vb::DateParts t = vb::splitDate(fuentes.ahora());
        f.FechaHora = vb::makeDate(t.year, t.month, t.day, t.hour, t.minute);
    });
    f.Usuario = s.gUsuarioLogeado;
    vb::resumeNext([&] { f.PC = fuentes.nombrePC(); });
    vb::resumeNext([&] { f.SystemUser = fuentes.programa(); });
    vb::resumeNext([&] {
        f.Proceso = u.AjustarLargo(vb::Trim(fuentes.programa()) + QLatin1Char(' ') + s.gParametroAdicional, 255);
    });
    vb::resumeNext([&] { f.ProcesoLote = vb::Trim(u.AjustarLargo(vb::Trim(ProcesoLote), 25)); });
    vb::resumeNext([&] { f.Cuenta = vb::Trim(u.AjustarLargo(vb::Trim(Cuenta), 15)); });
    const QString sql = SentenciaBuchon(f);
    if (GeneraSentencia) {
        if (SentenciaSQL)
            *SentenciaSQL = sql;
        return;
    }
    // The audit row is passed over when it cannot be written (a denied
    // permission, an older audit table): the action it records goes on without
    // it, with no box and no failure counted against the write under way, and the
    // statement's error is not left for the caller to read as its own.
    data::DB_Dll &db = data::gDB();
    const data::FallaTolerada sinFilaDeAuditoria(db);
    vb::resumeNext([&] {
        db.EjecutaConsultaSQL(sql);
        db.cnn()->errors().Clear();
    });
}

} // namespace voucher
