#include "session/configuracion.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "session/session_internal.h"
#include "state/session_state.h"
#include "session/tratar_error.h"

namespace session {

using data::LiteralSQL;
using detail::sameText;

namespace {

const QString kTabla = QStringLiteral("TA_CONFIGURACION");

// The key's condition; the group's too when `porGrupo`.
QString condicionClave(const QString &clave, const QString &grupo, const QString &igualGrupo, bool porGrupo)
{
    QString sql = QStringLiteral(" with(nolock)  WHERE CLAVE = ") + LiteralSQL(clave);
    if (porGrupo)
        sql += QStringLiteral(" AND GRUPO ") + igualGrupo + LiteralSQL(grupo);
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

std::uint64_t &fallidas()
{
    static std::uint64_t n = 0;
    return n;
}

// A settings read that failed for good; not one its caller passes over on purpose.
void contarFallida(const Lectura &l)
{
    if (!l.db.FallasToleradas())
        ++fallidas();
}

// The reader shared by Cfg and CfgVm. A read that the data layer could not open
// has been shown (and answered) there already: it leaves without a second word,
// and counts as failed like any other read whose value was not read.
QString leer(const Lectura &l, const QString &Clave, QString *ValorAux)
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    QString resultado;
    QString sql = l.sql;
    const QString clave = vb::Trim(Clave);
    if (sameText(clave, QStringLiteral("[FECHA DESDE]")) || sameText(clave, QStringLiteral("[FECHA HASTA]")))
        sql = sql.toUpper();
    // A failure the clerk answered with a retry stands no longer once the read is run
    // again: only an answer that leaves the value unread makes the read a failed one.
    bool fallo = false;
    const auto manejar = [&](const vb::VbError &e) {
        const int a = TratarError(e.err(), {}, l.rutina);
        const int respuesta = a == vb::AnswerRetry && !l.reintenta ? int(vb::AnswerAbort) : a;   // Cfg does not retry
        if (respuesta != vb::AnswerRetry)
            fallo = true;
        return respuesta;
    };
    int answer = vb::runSteps(
        {[&] { l.db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); }},
        manejar);
    if (answer == 0 && rs->State() != ado::adStateOpen) {
        contarFallida(l);
        return QString();
    }
    if (answer == 0) {
        const std::vector<vb::Step> steps = {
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
        answer = vb::runSteps(steps, manejar);
    }
    if (fallo)
        contarFallida(l);
    if (answer != 0) {
        vb::resumeNext([&] { l.db.CierraRecordset(rs); });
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
    ado::RecordsetPtr rs = ado::Recordset::create();
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    bool borrado = false;
    vb::resumeNext([&] {
        w.db.AbrirRecordset(w.sql, rs, w.db.cnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    vb::resumeNext([&] {
        if (rs->EOF()) {
            rs->AddNew();
        } else if (w.borrar) {
            rs->Delete();
            borrado = true;
        }
    });
    if (!borrado) {
        vb::resumeNext([&] { rs->fields().Item(QStringLiteral("Grupo")).setValue(util.ValorSinNulo(w.grupo)); });
        vb::resumeNext([&] {
            rs->fields().Item(QStringLiteral("Clave")).setValue(util.ValorSinNulo(vb::UCase(vb::Trim(Clave))));
        });
        vb::resumeNext([&] {
            const vb::Variant v = Recortar ? vb::Variant(vb::Trim(vb::CStr(Valor))) : Valor;
            rs->fields().Item(QStringLiteral("Valor")).setValue(util.ValorSinNulo(v));
        });
        vb::resumeNext([&] {
            rs->fields().Item(QStringLiteral("PoliticaNegocio")).setValue(util.ValorSinNulo(PoliticaNegocio));
        });
        if (!ValorAux.isEmpty()) {
            vb::resumeNext([&] {
                const QString aux = Recortar || w.aux_siempre_recortado ? vb::Trim(ValorAux) : ValorAux;
                rs->fields().Item(QStringLiteral("ValorAux")).setValue(util.ValorSinNulo(aux));
            });
        }
        vb::resumeNext([&] { rs->Update(); });
    }
    vb::resumeNext([&] { w.db.CierraRecordset(rs); });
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

std::uint64_t LecturasCfgFallidas() { return fallidas(); }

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
