#include "session/sentencias.h"

#include "data/db_dll.h"
#include "platform/datetime.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "session/configuracion.h"
#include "session/session_internal.h"
#include "session/state/session_state.h"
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
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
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

// The message of the connection's error list: one line per entry but the last
// (the only one when there is one).
QString mensajeErrores(const ado::Errors &errores)
{
    const int n = errores.Count() == 1 ? 1 : errores.Count() - 1;
    QString m;
    for (int i = 0; i < n; ++i) {
        const ado::Error &e = errores.Item(i);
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
    const std::vector<vb::Step> steps = {
        [&] { detail::passOver([&] { db.EjecutaConsultaSQL(lote); }); },
        [&] {
            ado::Errors &errores = db.cnn()->errors();
            if (errores.isEmpty())
                return;
            const ado::Error primero = errores.Item(0);
            nativo = primero.NativeError;
            r.HuboError = true;
            mensaje = mensajeErrores(errores);
            r.MensajeError = mensaje;
            if ((OmitirAvisoDuplicado && nativo == ado::nativeDuplicateKey)
                || (OmitirAvisoReferencia && nativo == ado::nativeConstraint)) {
                r.MensajeError = primero.Description;
                mensaje.clear();
            }
            errores.Clear();
        },
        [&] {
            if (!r.HuboError) {
                db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
                return;
            }
            detail::passOver([&] { db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION")); });
            RegistrarErrorBD(lote, nativo, mensaje);
            if (!mensaje.trimmed().isEmpty() && MostrarError)
                ui::services().MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        },
        [&] { r.NativeError = nativo; },
    };
    detail::runSteps(steps, [](const vb::VbError &e) {
        return TratarError(e.err(), std::nullopt, QStringLiteral("GActualizarDatoScript"));
    });
}

vb::DateValue FechaServidor()
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::DateValue fecha = vb::Now();
    bool conFila = false;
    detail::passOver([&] {
        db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly, -1, true);
    });
    detail::passOver([&] {
        if (!rs->EOF()) {
            const vb::DateParts p = vb::splitDate(vb::CDate(rs->fields().Item(QStringLiteral("fecha")).Value()));
            fecha = vb::makeDate(p.year, p.month, p.day, p.hour, p.minute, p.second);
            conFila = true;
        }
    });
    if (!conFila && session().gUtilizarFechaDia) {
        detail::passOver([&] {
            const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA"));
            if (vb::IsDate(hasta))
                fecha = vb::CDate(hasta);
        });
    }
    detail::passOver([&] { db.CierraRecordset(rs); });
    return fecha;
}

} // namespace session
