/*
 * Checks who may use the program at start-up. ResolverMarcadorClave first swaps the password
 * marker for the stored password. ValidarUsuario then accepts either the database's own login or a
 * TA_USUARIOS row of an accepted product line. PasoDeIngreso runs both steps; after a refusal it
 * offers the login window up to three times. A cancel, or a third failure, ends the process. Each
 * check reads the session state and the shared connection, and the accepted name and admin flag
 * are written back to them.
 */
#include "session/validar_usuario.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/acciones.h"
#include "session/cadena_sesion.h"
#include "session/frm_acceso.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "state/session_state.h"

namespace session {

using data::LiteralSQL;
using detail::sameText;

namespace {

// The payroll program, matched by file name in any letter case, takes its own product-line codes;
// every other program takes the family's.
QStringList codigosDeSistema()
{
    const SessionSettings &s = sessionSettings();
    if (sameText(dorvzel2::gSistema().NombreArchivoPrograma(), s.payrollProgram))
        return s.payrollSystemCodes;
    return s.systemCodes;
}

// Each code becomes a SQL literal and the literals are joined by commas, for the IN list; an empty
// list gives an empty text.
QString listaSql(const QStringList &valores)
{
    QStringList q;
    for (const QString &v : valores)
        q << LiteralSQL(v);
    return q.join(QLatin1Char(','));
}

// Reads a named column of the current row through gUtil().ValorSinNulo.
vb::Variant campo(const ado::RecordsetPtr &rs, const char *nombre)
{
    return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QString::fromLatin1(nombre)).Value());
}

void aviso(const QString &texto, int estilo, const QString &titulo) { ui::services().MsgBox(texto, estilo, titulo); }

} // namespace

void ResolverMarcadorClave()
{
    SessionState &s = session();
    // Only the marker, compared without regard to letter case, is replaced; any typed password is
    // left as it is.
    if (!sameText(s.gPassword, kMarcadorClave))
        return;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(QStringLiteral("SELECT TOP 1 PassWord FROM TA_USUARIOS with(nolock) WHERE Nombre = ")
                          + LiteralSQL(s.gUsuarioLogeado),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // Only the first row is read, and its stored text is decoded before it takes the marker's
    // place.
    if (!rs->EOF())
        s.gPassword = dorvzel2::gUtil().DecodificarClave(campo(rs, "PassWord").toString());
    db.CierraRecordset(rs);
}

bool ValidarUsuario(const QString &Usuario, const QString &Clave)
{
    SessionState &s = session();
    data::DB_Dll &db = data::gDB();
    // The database login: a non-blank user equal to the database name, with the database login
    // password, is accepted without the user table, and gEsAdmin is left as it was.
    if (!vb::Trim(Usuario).isEmpty() && sameText(Usuario, db.gDBName) && sameText(Clave, db.gUserPassWord)) {
        s.gUsuarioLogeado = Usuario;
        return true;
    }
    ado::RecordsetPtr rs = ado::Recordset::create();
    // The typed name is trimmed for the look-up; only rows whose SISTEMA is one of this program's
    // product-line codes can match.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock) WHERE NOMBRE = ") + LiteralSQL(vb::Trim(Usuario))
                          + QStringLiteral(" AND SISTEMA IN (") + listaSql(codigosDeSistema()) + QLatin1Char(')'),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    bool aceptado = false;
    bool esAdmin = false;
    // The program user is the name as the user table keeps it: the audit columns
    // and every later look-up get the stored spelling, not the typed one (blanks
    // around it, other letter case).
    QString guardado;
    // Only the row the forward-only cursor stands on is read; with no row the user is refused.
    if (!rs->EOF()) {
        guardado = campo(rs, "Nombre").toString();
        const QString guardada = dorvzel2::gUtil().DecodificarClave(campo(rs, "PassWord").toString());
        const vb::Variant admin = rs->fields().Item(QStringLiteral("Administrador")).Value();
        // A Null administrator column counts as not an administrator.
        esAdmin = !admin.isNull() && admin.toBool();
        // The decoded stored password and the typed one are compared without regard to letter
        // case.
        aceptado = sameText(Clave, guardada);
    }
    db.CierraRecordset(rs);
    if (aceptado)
        s.gUsuarioLogeado = guardado;
    // Set on every pass through the table, so a refused user always leaves the flag false.
    db.gEsAdmin = aceptado && esAdmin;
    return aceptado;
}

ResultadoIngreso PasoDeIngreso(QString &dbName, QString &servidor)
{
    SessionState &s = session();
    data::DB_Dll &db = data::gDB();
    // The marker has to be resolved first, or the check would compare against the marker itself.
    ResolverMarcadorClave();
    if (ValidarUsuario(s.gUsuarioLogeado, s.gPassword))
        return ResultadoIngreso::Aceptado;
    // The clerk reads the messages and types in the login window again: the
    // progress window steps aside, as for the first login.
    const dorvzel2::ClsEspera::Aparte aparte(dorvzel2::gSplash());
    // Shown only after the first check fails, and before the window opens.
    aviso(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"), ui::vbCritical,
          QStringLiteral("Atencion!"));
    FrmAcceso ventana;
    // Each attempt loads the window with the current database, server, user and password, so a
    // retry starts from the last values.
    for (int intento = 1; intento <= 3; ++intento) {
        ventana.cargar(db.gDBName, db.gServidor, s.gUsuarioLogeado, s.gPassword);
        ui::services().ShowModal(&ventana);
        // Cancelling the window ends the process; terminarProceso never returns.
        if (!ventana.Aceptar)
            detail::terminarProceso();
        if (ValidarUsuario(s.gUsuarioLogeado, s.gPassword)) {
            const QString nuevaBase = FrmAcceso::valor(ventana.TxtDbName);
            const QString nuevoServidor = ventana.servidorElegido();
            // A server or database name that differs only in letter case counts as the same
            // connection.
            if (sameText(nuevaBase, db.gDBName) && sameText(nuevoServidor, db.gServidor))
                return ResultadoIngreso::Aceptado;
            dbName = nuevaBase;
            servidor = nuevoServidor;
            return ResultadoIngreso::OtraBase;
        }
        aviso(QStringLiteral("Usuario o Clave incorrecta"), ui::vbInformation, QStringLiteral("Atencion"));
        // RegistrarAccion takes this complement by reference, so it has to be a variable.
        QString complemento = QStringLiteral("0");
        RegistrarAccion(QString(), QString(), complemento, true, false,
                        QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    }
    aviso(QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"),
          ui::vbCritical, QStringLiteral("Atencion!"));
    // Reached only after three refusals in a row.
    detail::terminarProceso();
}

} // namespace session
