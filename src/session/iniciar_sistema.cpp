/*
 * Starts a session: it picks the session string (explicit argument, environment, command line,
 * then the ini file), fills the session globals from it, opens the shared connection and then the
 * statistics connection, checks that the database holds the program's tables, and prepares the
 * services that need the database. It then runs the login step. While that step answers with
 * another database and server, it reconnects with them and repeats the checks. Every step runs
 * through pasos, so an invalid-argument failure moves on to the next step, and any other failure
 * shows one message and ends the process with kInicioFallido. TomarLineaDeComandos or
 * setCommandLine must run before IniciarSistema for commandLine() to hold the arguments.
 */
#include "session/iniciar_sistema.h"

#include "actionbar/modutilzelbar.h"
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lookup_hooks.h"
#include "lookup/mascaras.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/acceso.h"
#include "session/cadena_sesion.h"
#include "session/cargar_configuracion.h"
#include "session/configuracion.h"
#include "session/frm_acceso.h"
#include "session/menu_exes.h"
#include "session/tratar_error.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "state/session_state.h"
#include "session/validar_usuario.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <cstring>

namespace session {

namespace {

// A function-local static holds the command line. setCommandLine and TomarLineaDeComandos write
// it; commandLine() reads it.
QString &lineaDeComandos()
{
    static QString text;
    return text;
}

// Serves both as the statistics database's name and as the key its login is looked up by in
// ConectarEstadisticas.
const QString kEstadisticas = QStringLiteral("VM_ESTADISTICAS");

// The values of the session string that stay inside the start-up.
struct Conexion {
    QString servidor;
    QString dbName;
    QString usuario;
    QString password;
};

// The exit status of a start-up that could not complete.
constexpr int kInicioFallido = 1;

// A table a start-up reads, with the columns of it that its statements name.
struct TablaRequerida {
    QString tabla;
    QStringList columnas;
};

// The tables every start-up reads or writes: without them the session is of no use.
const QList<TablaRequerida> kTablasDelPrograma = {{QStringLiteral("TA_CONFIGURACION"), {}},
                                                  {QStringLiteral("TA_USUARIOS"), {}},
                                                  {QStringLiteral("Control_Acceso"), {}}};

// The start-up cannot go on: the progress window closes, one message says
// what failed, and the process ends with a failure status.
[[noreturn]] void abandonarInicio(const QString &mensaje)
{
    // Both calls run under resumeNext, so a failure closing the splash or showing the message
    // still reaches EndProcess.
    vb::resumeNext([] { dorvzel2::gSplash().Cerrar(); });
    vb::resumeNext([&] {
        ui::services().MsgBox(QStringLiteral("No se pudo iniciar el programa: ") + mensaje, ui::vbCritical);
    });
    ui::services().EndProcess(kInicioFallido);
    std::terminate();   // not reached: EndProcess does not return
}

// Handler of the start-up's failures: an invalid argument goes on with the
// next step; anything else ends the start-up, saying what failed.
int falloDeInicio(const vb::VbError &e)
{
    // The splash is closed and AnswerIgnore returned, so runSteps goes on with the following step
    // instead of ending the start-up.
    if (e.number() == vb::ErrInvalidArgument) {
        vb::resumeNext([] { dorvzel2::gSplash().Cerrar(); });
        return vb::AnswerIgnore;
    }
    // A failure with a blank description is named by the standard text for its error number.
    abandonarInicio(vb::Trim(e.description()).isEmpty() ? vb::errorDescription(e.number()) : e.description());
}

// The columns of a table as the database lists them, in upper case; none for a
// table the database does not have.
QSet<QString> columnasDe(const QString &tabla)
{
    data::DB_Dll &db = data::gDB();
    QSet<QString> out;
    // The schema restrictions are catalog gDBName, any schema, the given table and any column, so
    // the rowset has one row per column of that table.
    ado::RecordsetPtr rs = db.cnn()->OpenSchema(ado::adSchemaColumns, {db.gDBName, vb::Variant(), tabla, vb::Variant()});
    // A null or closed rowset leaves the set empty, the same result as a table that does not
    // exist.
    for (; rs && rs->State() != ado::adStateClosed && !rs->EOF(); rs->MoveNext())
        out.insert(vb::Trim(rs->fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString()).toUpper());
    return out;
}

// A database without the program's tables (an empty file, another program's
// database) ends the start-up at once with one message naming what is
// missing, before every later step reports its own failure.
void verificarTablas(const QList<TablaRequerida> &tablas)
{
    data::DB_Dll &db = data::gDB();
    QStringList faltan;
    bool faltaTabla = false, faltaColumna = false;
    try {
        for (const TablaRequerida &t : tablas) {
            const QSet<QString> columnas = columnasDe(t.tabla);
            // An empty column set counts as a missing table, and that table's listed columns are
            // not checked.
            if (columnas.isEmpty()) {
                faltan << t.tabla;
                faltaTabla = true;
                continue;
            }
            // Both sides are upper-cased, so column names match regardless of case. The entries of
            // kTablasDelPrograma list no columns, so only each table's presence is checked.
            for (const QString &c : t.columnas)
                if (!columnas.contains(c.toUpper())) {
                    faltan << t.tabla + QLatin1Char('.') + c;
                    faltaColumna = true;
                }
        }
    } catch (const vb::VbError &e) {
        // A failure while reading the schema also ends the start-up, naming the database and the
        // engine's description.
        abandonarInicio(QStringLiteral("no se pudieron leer las tablas de la base de datos \"%1\": %2")
                            .arg(db.gDBName, vb::Trim(e.description())));
    }
    if (faltan.isEmpty())
        return;
    // For example, only TA_USUARIOS missing gives "las tablas", while a missing table plus a
    // missing column gives "las tablas y columnas".
    const QString que = faltaTabla && faltaColumna ? QStringLiteral("las tablas y columnas")
                        : faltaTabla               ? QStringLiteral("las tablas")
                                                   : QStringLiteral("las columnas");
    abandonarInicio(QStringLiteral("a la base de datos \"%1\" le faltan %2 del programa (%3).")
                        .arg(db.gDBName, que, faltan.join(QStringLiteral(", "))));
}

void pasos(const std::vector<vb::Step> &steps) { vb::runSteps(steps, falloDeInicio); }

QString cadenaDesdeIni()
{
    dorvzel2::ClsIni &ini = dorvzel2::gIni();
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    dorvzel2::ClsSistema &sistema = dorvzel2::gSistema();
    const SessionSettings &cfg = sessionSettings();
    // With computer PC1 and user USR the section is "PC1|USRBaseDeDatos".
    const QString seccion = vb::UCase(sistema.NombrePC()) + QLatin1Char('|') + vb::UCase(sistema.NombreUsuario())
                            + QStringLiteral("BaseDeDatos");
    auto leer = [&](const char *clave, const QString &defecto) {
        return ini.LeerIni(cfg.iniFile, seccion, QString::fromLatin1(clave), defecto);
    };
    const QString servidor = leer("Servidor", {});
    const QString base = leer("DbName", {});
    // The default is encoded before being passed, so the decoding applies to it in the same way as
    // to a stored value.
    const QString usuario = util.DecodificarClave(leer("Usuario", util.CodificarClave(cfg.defaultIniUser)));
    const QString clave = util.DecodificarClave(leer("UserPassWord", util.CodificarClave(cfg.defaultIniPassword)));
    // Any '|' is removed from each value before the session string is built.
    auto limpio = [](QString t) { return t.remove(QLatin1Char('|')); };
    return CadenaSesionIni(limpio(servidor), limpio(base), limpio(usuario), limpio(clave));
}

// Passed to LeerCadenaSesion to look up a database's login password; gives nullopt when the
// installation names no login for it.
std::optional<QString> claveLoginDe(const QString &dbName)
{
    if (const auto login = data::databaseLogin(dbName))
        return login->password;
    return std::nullopt;
}

// Step 9: the session string into the session globals and the start-up's values.
void leerSesion(const QString &texto, Conexion &c)
{
    SessionState &s = session();
    LecturaSesion io;
    // The globals are copied into io and back out after the read, so the session takes whatever
    // LeerCadenaSesion leaves in them.
    io.gParametroAdicional = s.gParametroAdicional;
    io.gMenu = s.gMenu;
    io.gUsuarioLogeado = s.gUsuarioLogeado;
    io.gPassword = s.gPassword;
    io.gCaja = s.gCaja;
    const int fallos = LeerCadenaSesion(texto, io, &claveLoginDe);
    s.gParametroAdicional = io.gParametroAdicional;
    s.gMenu = io.gMenu;
    s.gUsuarioLogeado = io.gUsuarioLogeado;
    s.gPassword = io.gPassword;
    s.gCaja = io.gCaja;
    c = Conexion{io.servidor, io.dbName, io.usuario, io.password};
    // Failures in the session string only close the splash; the start-up goes on.
    if (fallos > 0)
        vb::resumeNext([] { dorvzel2::gSplash().Cerrar(); });
}

// Step 11: the shared object takes the session, with the database login of
// the database (the session's own login when the installation names none).
void tomarSesion(const Conexion &c)
{
    data::DB_Dll &db = data::gDB();
    const std::optional<data::DatabaseLogin> login = data::databaseLogin(c.dbName);
    // An installation login for the database replaces the session's user and password.
    db.gUsuario = login ? login->usuario : c.usuario;
    db.gDBName = c.dbName;
    db.gUserPassWord = login ? login->password : c.password;
    // The server is stored through LimpiarServidor, so a "name / server:port" form keeps only the
    // server part.
    db.gServidor = LimpiarServidor(c.servidor);
}

// Steps 11 to 13: the shared connection and the statistics connection.
void conectar(const Conexion &c, QString &ConnString, long lCursor)
{
    data::DB_Dll &db = data::gDB();
    pasos({
        [&] { tomarSesion(c); },
        [&] {
            // pedir, true when the server or the user is blank, is passed as the first argument of
            // OpenServerADODB.
            const bool pedir = vb::Trim(c.servidor).isEmpty() || vb::Trim(c.usuario).isEmpty();
            db.OpenServerADODB(pedir, lCursor, ConnString, true, true);
            // A shared connection that did not open ends the process.
            if (!db.gOpenFlag)
                detail::terminarProceso();
        },
        [&] { ConectarEstadisticas(); },
        [&] { db.cnn()->setCommandTimeout(session().gTimeOut); },
        [&] { db.cnn()->setIsolationLevel(ado::adXactReadUncommitted); },
    });
}

// The lookups read the configuration table, report through the central
// handler and start the master-data editors through MenuExes.
void conectarConsultas()
{
    // The statistics step comes after the open because it copies gDB().gServidor. The timeout is
    // applied after it because ConectarEstadisticas sets gTimeOut.
    lookup::setConfigReader([](const QString &key) { return Cfg(key); });
    lookup::setErrorHandler([](const vb::VbError &e, const QString &rutina) { return int(TratarError(e, std::nullopt, rutina)); });
    lookup::setProgramLauncher([](const QString &programa, const QString &parametro) {
        // Copies are made because MenuExes takes its arguments by non-const reference; the id it
        // may fill is discarded.
        QString p = programa, a = parametro;
        qint32 id = 0;
        MenuExes(p, a, id);
    });
}

// The settings the lookups take from the settings loader.
void ajustesConsultas()
{
    const SessionState &s = session();
    lookup::LookupSettings &l = lookup::lookupSettings();
    l.gTituloClientes = s.gTituloClientes;
    l.gTituloProveedores = s.gTituloProveedores;
    l.gExigeClaveConsultaLikeArticulos = s.gExigeClaveConsultaLikeArticulos;
    l.gMostrarStockenConsultas = s.gMostrarStockenConsultas;
}

// Step 14: the services that depend on the database.
void prepararServicios(const QString &carpeta)
{
    data::DB_Dll &db = data::gDB();
    // Without a database name none of the database services are prepared.
    if (db.gDBName.isEmpty())
        return;
    // Found as the other files of the program folder are: "CONSULTAS.VML" serves.
    const QString mascaras = dorvzel2::resolveProgramFile(QStringLiteral("consultas.vml"));
    pasos({
        [&] {
            session().gCadenaDSN = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") + db.gUsuario
                                   + QStringLiteral("; PWD=") + db.gUserPassWord;
        },
        [&] { dorvzel2::gReporte().Carpeta(carpeta); },
        [&] { db.cnn()->setDefaultDatabase(db.gDBName); },
        [&] { conectarConsultas(); },
        [&] {
            lookup::Lib_ClsCons3 &consulta = lookup::gConsulta();
            consulta.gConnString = db.gConnString;
            consulta.gUsarMascarasConsultas = true;
            consulta.gRutaMascaraConsultas = mascaras;
        },
        [&] {
            // A warning from the mask preparation is shown, and the start-up continues.
            const QString aviso = lookup::PrepararMascaraConsultas(mascaras);
            if (!aviso.isEmpty())
                ui::services().MsgBox(aviso, ui::vbExclamation);
        },
        [&] { db.cnn()->setDefaultDatabase(db.gDBName); },
        [&] { CargarConfiguracion(carpeta); },
        [&] { ajustesConsultas(); },
    });
}

} // namespace

void setCommandLine(const QString &commandLine) { lineaDeComandos() = commandLine; }
QString commandLine() { return lineaDeComandos(); }

// Arguments after the program name are joined with single spaces, so the quoting of an argument
// that holds spaces is lost. The joined text is given to both the session and the action bar.
void TomarLineaDeComandos(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const QString linea = argumentos.join(QLatin1Char(' '));
    setCommandLine(linea);
    actionbar::setCommandLine(linea);
    // Each argument string is overwritten in place with zero bytes after it has been copied, so
    // the argument memory no longer holds its text.
    for (int i = 1; i < argc; ++i)
        std::memset(argv[i], 0, std::strlen(argv[i]));
}

void VerificarSentenciasPrograma(const QStringList &sentencias)
{
    data::DB_Dll &db = data::gDB();
    QStringList faltas;
    for (const QString &sentencia : sentencias) {
        // Statements whose reading form is empty are not tried.
        const QString lectura = ado::tsql::readingOf(sentencia);
        if (lectura.isEmpty())
            continue;
        try {
            // The statement runs through SS_TSinonimos before execution. Only the engine's
            // acceptance matters; any result is dropped.
            db.cnn()->Execute(db.SS_TSinonimos(lectura));
        } catch (const vb::VbError &e) {
            // The engine names what it misses ("no such table: VT_PROVEEDORES", "Invalid
            // column name"): each failure once, however many statements meet it.
            const QString falta = vb::Trim(e.description());
            // Duplicates are detected without regard to case.
            if (!faltas.contains(falta, Qt::CaseInsensitive))
                faltas << falta;
        }
    }
    if (faltas.isEmpty())
        return;
    // Every distinct failure is named in a single message before the process ends.
    abandonarInicio(QStringLiteral("a la base de datos \"%1\" le falta lo que leen las sentencias del programa: %2.")
                        .arg(db.gDBName, faltas.join(QStringLiteral("; "))));
}

// vb::InStr is 1-based and 0 when not found. Tracing "DB / SRV1:1433": after the "/" this leaves "
// SRV1:1433", and ":" at position 6 keeps Left 5, " SRV1", with the leading blank kept.
// "SRV1:1433" gives "SRV1".
QString LimpiarServidor(const QString &Servidor)
{
    QString s = Servidor;
    if (const qsizetype p = vb::InStr(s, QStringLiteral("/")))
        s = vb::Mid(s, p + 1);
    if (const qsizetype p = vb::InStr(s, QStringLiteral(":")))
        s = vb::Left(s, p - 1);
    return s;
}

void ConectarEstadisticas()
{
    SessionState &s = session();
    data::DB_Dll &est = data::gDBEstadisticas();
    // 45 seconds holds until the configuration gives a nonzero timeout.
    s.gTimeOut = 45;
    vb::resumeNext([&] {
        // An open statistics connection is closed first, so each call reopens it with the current
        // server.
        if (est.gOpenFlag && est.gCnn && est.gCnn->State() == ado::adStateOpen)
            est.gCnn->Close();
    });
    vb::resumeNext([&] {
        est.gProveedor = est.pSQLOLEDB();
        est.gServidor = data::gDB().gServidor;
        est.gDBName = kEstadisticas;
        const std::optional<data::DatabaseLogin> login = data::databaseLogin(kEstadisticas);
        est.gUsuario = login ? login->usuario : QString();
        est.gUserPassWord = login ? login->password : QString();
    });
    // A failed open only leaves gOpenFlag false; the session goes on without statistics.
    vb::resumeNext([&] { est.OpenServerADODB(false, 3, QString(), true, false); });
    if (est.gOpenFlag) {
        vb::resumeNext([&] { est.cnn()->setDefaultDatabase(kEstadisticas); });
        // A missing or non-numeric TimeOut reads as 0. A TimeOut entry of 0 is then written, and
        // the session uses 45.
        vb::resumeNext([&] { s.gTimeOut = int(std::nearbyint(vb::Val(CfgVm(QStringLiteral("TimeOut"))))); });
        if (s.gTimeOut == 0)
            vb::resumeNext([&] { GrabaCfgVm(QStringLiteral("TimeOut"), vb::Variant(0), QString(), false,
                                      QStringLiteral("BaseDeDatos"), true); });
    }
    if (s.gTimeOut == 0)
        s.gTimeOut = 45;
}

void IniciarSistema(bool UsarIni, const QString &LineaComando, QString &ConnString, long lCursor)
{
    SessionState &s = session();
    data::DB_Dll &db = data::gDB();
    dorvzel2::ClsSistema &sistema = dorvzel2::gSistema();
    // The login-window hook is installed before any step that opens a connection.
    instalarVentanaAcceso();
    QString texto;
    QString carpeta;
    pasos({
        [&] { dorvzel2::gSplash().Mostrar(QStringLiteral("Conectando Base de Datos"), 0); },
        [&] {
            dorvzel2::gSplash().Actualizar(0, QStringLiteral("Iniciando Aplicacion"), sistema.NombreArchivoPrograma(),
                                           QStringLiteral("Espere por favor"));
        },
        [&] {
            carpeta = dorvzel2::gUtil().AgregarBarra(sistema.CarpetaPrograma());
            s.gCarpetaPrograma = carpeta;
            s.gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/dorvzelplus.chm");
        },
        [&] {
            s.gColorLetra = 0x000000;
            s.gColorFondo = 0xFFFFFF;
        },
        [&] {
            // A launcher hands the session string through the environment (it
            // carries a password); arguments serve a program started by hand.
            const std::optional<QString> delEntorno = TomarCadenaSesionDelEntorno();
            // Precedence: the caller's argument first, then the environment, then the stored
            // command line.
            texto = !LineaComando.isEmpty() ? LineaComando : delEntorno ? *delEntorno : commandLine();
        },
        [&] {
            // The ini file is read only when no string was found and the caller asked for it.
            if (vb::Trim(texto).isEmpty() && UsarIni)
                texto = cadenaDesdeIni();
        },
        [&] {
            const QString seccion = vb::UCase(sistema.NombrePC()) + QLatin1Char('|') + vb::UCase(sistema.NombreUsuario());
            // The section is cut to 50 characters when its trimmed length exceeds 50.
            s.gSeccionIni = vb::Len(vb::Trim(seccion)) > 50 ? vb::Left(seccion, 50) : seccion;
        },
        [&] {
            // FlatToolbars defaults to "1" when the ini has no entry for it.
            s.gFlatToolbars = vb::Val(dorvzel2::gIni().LeerIni(sessionSettings().iniFile, s.gSeccionIni,
                                                               QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        },
    });

    Conexion c;
    // A shared connection that is already open skips reading the session and the first connect.
    bool conectado = db.gOpenFlag;
    if (!conectado) {
        pasos({
            [&] { leerSesion(texto, c); },
            [&] {
                // A server starting with '#' loses that sign. When the caller gave no connection
                // string, an Oracle OLE DB one is built from the database, user and password.
                if (!vb::Trim(c.servidor).isEmpty() && c.servidor.startsWith(QLatin1Char('#'))) {
                    c.servidor = c.servidor.mid(1);
                    if (ConnString.isEmpty())
                        ConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + c.dbName
                                     + QStringLiteral(";User Id=") + c.usuario + QStringLiteral(";Password=")
                                     + c.password + QStringLiteral(";");
                }
            },
        });
    }
    for (;;) {
        if (!conectado)
            conectar(c, ConnString, lCursor);
        // The tables and services are checked and prepared again on every pass, including after a
        // reconnect.
        verificarTablas(kTablasDelPrograma);
        prepararServicios(carpeta);
        QString otraBase, otroServidor;
        ResultadoIngreso r = ResultadoIngreso::Aceptado;
        // r starts as Aceptado, so a failing login step that the handler ignores ends the loop as
        // accepted.
        pasos({[&] { r = PasoDeIngreso(otraBase, otroServidor); }});
        if (r == ResultadoIngreso::Aceptado)
            break;
        // Only the database and server change; the user and password of the previous pass are
        // kept.
        c.dbName = otraBase;
        c.servidor = otroServidor;
        conectado = false;
    }
    // The access is recorded only after the login has been accepted.
    pasos({
        [&] { RegistrarAcceso(QString()); },
        [&] { dorvzel2::gSplash().Cerrar(); },
    });
}

} // namespace session
