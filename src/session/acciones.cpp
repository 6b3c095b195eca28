#include "session/acciones.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "session/sentencias.h"
#include "session/session_internal.h"
#include "session/state/session_state.h"

namespace session {

namespace {

// Cut to n characters and trimmed.
QString recortado(const QString &t, int n) { return vb::Trim(dorvzel2::gUtil().AjustarLargo(t, n)); }

QString tipoAccion(bool EsAlta, bool EsModificacion, bool EsError)
{
    if (EsError)
        return QStringLiteral("ER");
    if (EsAlta)
        return QStringLiteral("A");
    return EsModificacion ? QStringLiteral("M") : QStringLiteral("B");
}

} // namespace

void RegistrarAccion(const QString &TC, const QString &IdComprobante, QString &IdComplemento, bool EsAlta,
                     bool EsModificacion, const QString &UsuarioSistema, const QString &Cuenta, bool EsError)
{
    using detail::passOver;
    using detail::quoted;
    if (IdComplemento.isEmpty())
        IdComplemento = QStringLiteral("0");
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    dorvzel2::ClsSistema &sistema = dorvzel2::gSistema();
    ListaCampos &l = gListaCampos();
    l = ListaCampos(11);
    auto poner = [&](int i, const char *campo, const std::function<QString()> &valor) {
        l[i].Campo = QString::fromLatin1(campo);
        passOver([&] { l[i].Valor = valor(); });
    };
    poner(0, "TC", [&] { return quoted(util.FormatoCodigo(vb::Trim(TC), 4)); });
    poner(1, "IdComprobante", [&] { return quoted(IdComprobante); });
    poner(2, "IdComplemento", [&] { return QString::number(long(vb::Val(IdComplemento))); });
    poner(3, "Tipo_accion", [&] { return quoted(tipoAccion(EsAlta, EsModificacion, EsError)); });
    poner(4, "FECHAHORA", [&] { return quoted(vb::Variant(FechaServidor()).toString()); });
    poner(5, "Usuario", [&] { return quoted(session().gUsuarioLogeado); });
    poner(6, "PC", [&] { return quoted(sistema.NombrePC()); });
    poner(7, "SYSTEMUSER", [&] { return quoted(recortado(UsuarioSistema, 255)); });
    poner(8, "Proceso", [&] {
        return quoted(util.AjustarLargo(vb::Trim(sistema.NombreArchivoPrograma()) + QLatin1Char(' ')
                                            + session().gParametroAdicional,
                                        255));
    });
    poner(9, "ProcesoLote", [&] { return quoted(QString()); });
    poner(10, "Cuenta", [&] { return quoted(recortado(vb::Trim(Cuenta), 15)); });
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    passOver([&] { ArmarValores(sql, l, true); });
    passOver([&] { data::gDB().EjecutaConsultaSQL(sql); });
}

} // namespace session
