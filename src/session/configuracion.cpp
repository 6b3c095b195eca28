#include "session/configuracion.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "session/session_internal.h"
#include "session/state/session_state.h"
#include "session/tratar_error.h"

namespace session {

using detail::quoted;
using detail::sameText;

namespace {

const QString kTabla = QStringLiteral("TA_CONFIGURACION");

// The key's condition; the group's too when `porGrupo`.
QString condicionClave(const QString &clave, const QString &grupo, const QString &igualGrupo, bool porGrupo)
{
    QString sql = QStringLiteral(" with(nolock)  WHERE CLAVE = ") + quoted(clave);
    if (porGrupo)
        sql += QStringLiteral(" AND GRUPO ") + igualGrupo + quoted(grupo);
    return sql;
}

// Readers select a "DATOS" setting by key alone.
bool leePorGrupo(const QString &grupo) { return !sameText(grupo, kGrupoDatos); }

QString textoCampo(const ado::RecordsetPtr &rs, const QString &campo)
{
    return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(campo).Value()).toString();
}

struct Lectura {
    data::DB_Dll &db;
    QString sql;
    QString rutina;
    bool reintenta;
};

// The reader shared by Cfg and CfgVm.
QString leer(const Lectura &l, const QString &Clave, QString *ValorAux)
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    QString resultado;
    QString sql = l.sql;
    const QString clave = vb::Trim(Clave);
    if (sameText(clave, QStringLiteral("[FECHA DESDE]")) || sameText(clave, QStringLiteral("[FECHA HASTA]")))
        sql = sql.toUpper();
    const std::vector<vb::Step> steps = {
        [&] { l.db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
        [&] {
            if (rs->EOF()) {
                resultado = QStringLiteral(" ");
                if (ValorAux)
                    ValorAux->clear();
            } else {
                resultado = textoCampo(rs, QStringLiteral("Valor"));
                if (ValorAux)
                    *ValorAux = textoCampo(rs, QStringLiteral("ValorAux"));
            }
        },
        [&] { l.db.CierraRecordset(rs); },
        [&] {
            if (sameText(Clave, QStringLiteral("THEME")) && resultado.trimmed().isEmpty())
                resultado = QStringLiteral("1");
        },
    };
    const int answer = vb::runSteps(steps, [&](const vb::VbError &e) {
        const int a = TratarError(e.err(), {}, l.rutina);
        return a == vb::AnswerRetry && !l.reintenta ? int(vb::AnswerAbort) : a;   // Cfg does not retry
    });
    if (answer != 0) {
        detail::passOver([&] { l.db.CierraRecordset(rs); });
        return QString();
    }
    return resultado;
}

struct Escritura {
    data::DB_Dll &db;
    QString sql;
    QString grupo;
    bool borrar;
    bool aux_siempre_recortado;
};

void escribir(const Escritura &w, const QString &Clave, const vb::Variant &Valor, const QString &ValorAux,
              bool PoliticaNegocio, bool Recortar)
{
    using detail::passOver;
    ado::RecordsetPtr rs = ado::Recordset::create();
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    bool borrado = false;
    passOver([&] {
        w.db.AbrirRecordset(w.sql, rs, w.db.cnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    passOver([&] {
        if (rs->EOF()) {
            rs->AddNew();
        } else if (w.borrar) {
            rs->Delete();
            borrado = true;
        }
    });
    if (!borrado) {
        passOver([&] { rs->fields().Item(QStringLiteral("Grupo")).setValue(util.ValorSinNulo(w.grupo)); });
        passOver([&] {
            rs->fields().Item(QStringLiteral("Clave")).setValue(util.ValorSinNulo(vb::UCase(vb::Trim(Clave))));
        });
        passOver([&] {
            const vb::Variant v = Recortar ? vb::Variant(vb::Trim(vb::CStr(Valor))) : Valor;
            rs->fields().Item(QStringLiteral("Valor")).setValue(util.ValorSinNulo(v));
        });
        passOver([&] {
            rs->fields().Item(QStringLiteral("PoliticaNegocio")).setValue(util.ValorSinNulo(PoliticaNegocio));
        });
        if (!ValorAux.isEmpty()) {
            passOver([&] {
                const QString aux = Recortar || w.aux_siempre_recortado ? vb::Trim(ValorAux) : ValorAux;
                rs->fields().Item(QStringLiteral("ValorAux")).setValue(util.ValorSinNulo(aux));
            });
        }
        passOver([&] { rs->Update(); });
    }
    passOver([&] { w.db.CierraRecordset(rs); });
}

QString &tablaConfiguracion() { return session().gTablaConfiguracion; }

} // namespace

QString Cfg(const QString &Clave, QString *ValorAux, const QString &Grupo)
{
    if (!data::gDB().gOpenFlag)
        return QString();
    if (tablaConfiguracion().trimmed().isEmpty())
        tablaConfiguracion() = kTabla;
    const QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tablaConfiguracion()
                        + condicionClave(vb::Trim(Clave), Grupo, QStringLiteral("="), leePorGrupo(Grupo));
    return leer({data::gDB(), sql, QStringLiteral("Cfg"), false}, Clave, ValorAux);
}

QString CfgVm(const QString &Clave, QString *ValorAux)
{
    const QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + kTabla
                        + condicionClave(vb::Trim(Clave), kGrupoDatos, {}, false);
    return leer({data::gDBEstadisticas(), sql, QStringLiteral("CfgVm"), true}, Clave, ValorAux);
}

void GrabaDfg(const QString &Clave, const vb::Variant &Valor, const QString &ValorAux, bool PoliticaNegocio,
              const QString &Grupo, bool Recortar, bool Borrar)
{
    if (tablaConfiguracion().trimmed().isEmpty())
        tablaConfiguracion() = kTabla;
    // The writer selects as the reader does: a "DATOS" setting by key alone (the
    // row found takes the group "DATOS"), so Cfg sees what was written.
    const QString sql = QStringLiteral("SELECT * FROM ") + tablaConfiguracion()
                        + condicionClave(Clave, Grupo, QStringLiteral("= "), leePorGrupo(Grupo));
    escribir({data::gDB(), sql, Grupo, Borrar, false}, Clave, Valor, ValorAux, PoliticaNegocio, Recortar);
}

void GrabaCfgVm(const QString &Clave, const vb::Variant &Valor, const QString &ValorAux, bool PoliticaNegocio,
                const QString &Grupo, bool Recortar)
{
    const QString sql = QStringLiteral("SELECT * FROM ") + kTabla + condicionClave(Clave, kGrupoDatos, {}, false);
    escribir({data::gDBEstadisticas(), sql, Grupo, false, true}, Clave, Valor, ValorAux, PoliticaNegocio, Recortar);
}

} // namespace session
