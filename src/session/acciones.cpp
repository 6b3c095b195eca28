/*
 * Writes one audit row into V_MV_CPTEACCIONES. RegistrarAccion refills the shared field list with
 * eleven fields, building each value as a SQL literal under resume-next so that one failing value
 * does not stop the others. ArmarValores then turns the list into the INSERT, which runs with
 * failures tolerated.
 */
#include "session/acciones.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "session/sentencias.h"
#include "session/session_internal.h"
#include "state/session_state.h"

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
    using data::LiteralSQL;
    if (IdComplemento.isEmpty())
        IdComplemento = QStringLiteral("0");
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    dorvzel2::ClsSistema &sistema = dorvzel2::gSistema();
    ListaCampos &l = gListaCampos();
    // This replaces whatever the shared list held, and the indexes 0 to 10 below must match its
    // eleven slots.
    l = ListaCampos(11);
    auto poner = [&](int i, const char *campo, const std::function<QString()> &valor) {
        l[i].Campo = QString::fromLatin1(campo);
        // The field name is always set; a value that throws leaves that field's Valor as it was
        // when the list was rebuilt.
        vb::resumeNext([&] { l[i].Valor = valor(); });
    };
    poner(0, "TC", [&] { return LiteralSQL(util.FormatoCodigo(vb::Trim(TC), 4)); });
    poner(1, "IdComprobante", [&] { return LiteralSQL(IdComprobante); });
    // This value is written as a number, not a quoted literal, and the "0" set above keeps an
    // empty value numeric.
    poner(2, "IdComplemento", [&] { return QString::number(long(vb::Val(IdComplemento))); });
    poner(3, "Tipo_accion", [&] { return LiteralSQL(tipoAccion(EsAlta, EsModificacion, EsError)); });
    // The date literal every engine reads alike, whatever the session's date order.
    poner(4, "FECHAHORA", [&] { return util.FechaHoraSQL(FechaServidor()); });
    poner(5, "Usuario", [&] { return LiteralSQL(session().gUsuarioLogeado); });
    poner(6, "PC", [&] { return LiteralSQL(sistema.NombrePC()); });
    poner(7, "SYSTEMUSER", [&] { return LiteralSQL(recortado(UsuarioSistema, 255)); });
    // The program file name, a space and the additional parameter are cut to 255 characters as a
    // whole.
    poner(8, "Proceso", [&] {
        return LiteralSQL(util.AjustarLargo(vb::Trim(sistema.NombreArchivoPrograma()) + QLatin1Char(' ')
                                            + session().gParametroAdicional,
                                        255));
    });
    poner(9, "ProcesoLote", [&] { return LiteralSQL(QString()); });
    poner(10, "Cuenta", [&] { return LiteralSQL(recortado(vb::Trim(Cuenta), 15)); });
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    // ArmarValores appends the field and value lists to the INSERT text; if it fails, the
    // statement still runs as built so far.
    vb::resumeNext([&] { ArmarValores(sql, l, true); });
    // A row that cannot be written is passed over without a message: no failure
    // is counted against a write under way.
    const data::FallaTolerada sinFila(data::gDB());
    vb::resumeNext([&] { data::gDB().EjecutaConsultaSQL(sql); });
}

} // namespace session
