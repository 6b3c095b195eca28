#include "session/sentencias.h"

#include "data/db_dll.h"
#include "data/filas_oracle.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "platform/ado/tsql_text.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/configuracion.h"
#include "session/session_internal.h"
#include "state/session_state.h"
#include "session/tratar_error.h"

namespace session {

ListaCampos &gListaCampos()
{
    static ListaCampos lista;
    return lista;
}

void AgregarCampo(const QString &Campo, QString &Valor, const QString &Tipo, bool Nuevo)
{
    ListaCampos &l = gListaCampos();
    if (Nuevo)
        l.clear();
    // A text literal doubles its apostrophes and a number has none; a value
    // placed as it stands (any other marker) keeps none, so that it cannot end
    // a literal of the statement.
    if (Tipo != QLatin1String("'") && Tipo != QLatin1String("@"))
        Valor.remove(QLatin1Char('\''));
    CampoValor c;
    c.Campo = Campo;
    c.Valor = detail::sameText(Valor, QStringLiteral("NULL")) ? QStringLiteral("Null")
                                                              : data::gDB().SQLValue(Valor, Tipo).toString();
    l.append(c);
}

namespace {

QString unir(const ListaCampos &l, bool columnas)
{
    QStringList partes;
    for (const CampoValor &c : l)
        partes << (columnas ? c.Campo : c.Valor);
    return partes.join(QLatin1Char(','));
}

} // namespace

void ArmarSentencia(ListaCampos &Lista, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    QString &Condicion, bool ConservarLista)
{
    QString texto;
    if (EsUpdate) {
        QStringList asignaciones;
        for (const CampoValor &c : Lista)
            asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        // The condition's own WHERE is the word at its own level: one inside a value
        // or a sub-query leaves the condition without it.
        if (ado::tsql::topLevelWord(Condicion, "WHERE") < 0)
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        texto = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(','))
                + QLatin1Char(' ') + Condicion;
    } else {
        texto = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + unir(Lista, true)
                + QStringLiteral(") VALUES (") + unir(Lista, false) + QLatin1Char(')');
    }
    Sentencias << texto << QString();
    if (!ConservarLista)
        Lista = ListaCampos{CampoValor{}};
}

void ArmarValores(QString &Texto, ListaCampos &Lista, bool Limpiar)
{
    Texto += QLatin1Char('(') + unir(Lista, true) + QStringLiteral(") VALUES (") + unir(Lista, false)
             + QLatin1Char(')');
    if (Limpiar)
        Lista.clear();
}

namespace {

// The errors of the connection's error list, warnings left out.
QList<ado::Error> erroresDe(const ado::Errors &lista)
{
    QList<ado::Error> errores;
    for (int i = 0; i < lista.Count(); ++i)
        if (!EsAviso(lista.Item(i)))
            errores << lista.Item(i);
    return errores;
}

// The message of the errors: one line per entry but the last (the only one
// when there is one); the server's closing "statement terminated" line is the
// last one.
QString mensajeErrores(const QList<ado::Error> &errores)
{
    const qsizetype n = errores.size() == 1 ? 1 : errores.size() - 1;
    QString m;
    for (qsizetype i = 0; i < n; ++i) {
        const ado::Error &e = errores[i];
        m += QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
    }
    return m;
}

} // namespace

void GActualizarDatoScript(const QStringList &Sentencias, ResultadoScript &r, bool OmitirAvisoDuplicado,
                           bool OmitirAvisoReferencia, bool MostrarError)
{
    data::DB_Dll &db = data::gDB();
    const QChar cr(13);
    r.HuboError = false;
    QString cuerpo;
    for (const QString &s : Sentencias)
        if (!s.trimmed().isEmpty())
            cuerpo += cr + s;
    if (cuerpo.isEmpty())
        return;
    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + cr + cr + cuerpo + cr;
    r.SentenciaSQL = lote;
    long nativo = 0;
    QString mensaje;
    // Rolled back at the end of the scope when a failure of its own comes between
    // the batch and its COMMIT or ROLLBACK: the shared connection is never left
    // inside the batch's transaction.
    data::LoteTransaccion transaccion(db);
    const std::vector<vb::Step> steps = {
        [&] { db.cnn()->errors().Clear(); },
        [&] { vb::resumeNext([&] { transaccion.enviar(lote); }); },
        [&] {
            ado::Errors &lista = db.cnn()->errors();
            const QList<ado::Error> errores = erroresDe(lista);
            lista.Clear();
            if (errores.isEmpty())
                return;
            const ado::Error primero = errores.first();
            nativo = primero.NativeError;
            r.HuboError = true;
            mensaje = mensajeErrores(errores);
            r.MensajeError = mensaje;
            if ((OmitirAvisoDuplicado && nativo == ado::nativeDuplicateKey)
                || (OmitirAvisoReferencia && nativo == ado::nativeConstraint)) {
                r.MensajeError = primero.Description;
                mensaje.clear();
            }
        },
        [&] {
            // Refused (rolled back) when a statement failed while it was open; a COMMIT
            // the engine refuses (a deferred constraint) leaves it open. Either is the
            // batch's failure, logged and told as a failed statement is.
            if (!r.HuboError && !transaccion.confirmar()) {
                ado::Errors &lista = db.cnn()->errors();
                const QList<ado::Error> errores = erroresDe(lista);
                lista.Clear();
                r.HuboError = true;
                if (!errores.isEmpty()) {
                    nativo = errores.first().NativeError;
                    mensaje = mensajeErrores(errores);
                    r.MensajeError = mensaje;
                }
            }
            if (!r.HuboError)
                return;
            transaccion.deshacer();
            RegistrarErrorBD(lote, nativo, mensaje);
            if (!mensaje.trimmed().isEmpty() && MostrarError)
                ui::services().MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        },
        [&] { r.NativeError = nativo; },
    };
    vb::runSteps(steps, [](const vb::VbError &e) {
        return TratarError(e.err(), std::nullopt, QStringLiteral("GActualizarDatoScript"));
    });
    // A failure of its own between the batch and its end: the guard rolls the
    // transaction back as the scope ends, and the batch did not go through.
    if (transaccion.abierta())
        r.HuboError = true;
}

bool EsAviso(const ado::Error &e) { return e.SQLState.startsWith(QLatin1String("01")); }

QString CondicionNula(const QString &Campo, const QString &Operador, const QStringList &ListaValores,
                      const QString &Conector, const QString &Delimitador, const vb::Variant &IncluirNulos,
                      bool OmitirVacios)
{
    const bool comillas = Delimitador == QLatin1String("'");
    const auto comparacion = [&](const QString &valor) {
        return Campo + Operador + Delimitador + (comillas ? data::ApostrofesDoblados(valor) : valor) + Delimitador;
    };
    if (ListaValores.isEmpty())
        return QStringLiteral("1=1");
    QString resultado = comparacion(ListaValores.first());
    for (qsizetype i = 1; i < ListaValores.size(); ++i) {
        if (OmitirVacios && vb::Trim(ListaValores[i]).isEmpty())
            continue;
        resultado += Conector + comparacion(ListaValores[i]);
    }
    bool nulos = false;
    if (!IncluirNulos.isNull() && !IncluirNulos.isEmpty()) {
        if (const auto e = detail::attempt([&] { nulos = vb::CBool(IncluirNulos); }))
            return QStringLiteral("1=1");
    }
    if (nulos)
        resultado += Conector + Campo + QStringLiteral(" is null ");
    return resultado;
}

QString AdaptarSQL(const QString &SQL)
{
    if (!data::gDB().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
        return SQL;
    if (dorvzel2::gUtil().CantidadPalabras(SQL) < 2)
        return vb::UCase(SQL) == QLatin1String("LEN") ? QStringLiteral("LENGTH") : SQL;
    if (!ado::tsql::hasWord(SQL, "TOP"))
        return SQL;
    const qsizetype top = SQL.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    if (SQL.indexOf(QLatin1Char('*'), top) < 0)
        throw vb::VbError(vb::ErrInvalidProcedureCall, QStringLiteral("La consulta TOP no selecciona *"),
                          QStringLiteral("AdaptarSQL"));
    // The limit joins the statement's own WHERE as a condition, before its ORDER BY.
    return data::FilasComoRownum(SQL);
}

vb::DateValue FechaServidor()
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::DateValue fecha = vb::Now();
    bool conFila = false;
    // Every step's failure is passed over: the date falls back to the
    // configured one or the workstation's when the server's cannot be read, and
    // no failure on the way shows a box or counts against a write under way.
    const data::FallaTolerada conFallback(db);
    vb::resumeNext([&] {
        db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly, -1, true);
    });
    vb::resumeNext([&] {
        if (!rs->EOF()) {
            const vb::DateParts p = vb::splitDate(vb::CDate(rs->fields().Item(QStringLiteral("fecha")).Value()));
            fecha = vb::makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second);
            conFila = true;
        }
    });
    if (!conFila && session().gUtilizarFechaDia) {
        vb::resumeNext([&] {
            const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA"));
            if (vb::IsDate(hasta))
                fecha = vb::CDate(hasta);
        });
    }
    vb::resumeNext([&] { db.CierraRecordset(rs); });
    return fecha;
}

} // namespace session
