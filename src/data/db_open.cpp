// Opening the connection: the server connection (SQL Server, Oracle or the
// embedded database) with the login window and the retry dialog, and the local
// Access file.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "state/session_state.h"

#include <QDir>
#include <QFileInfo>

namespace data {

using namespace detail;

namespace {

// Compared without regard to case, so "vm_estadisticas" also selects the statistics file; the same
// text gives its file name plus ".db".
const QString kStatisticsName = QStringLiteral("VM_ESTADISTICAS");

// The exit status of a run that met a file it refuses beside its database.
constexpr int kArchivoRechazado = 1;

// The file of an embedded database: relative paths lie in the program folder;
// the statistics database is the file VM_ESTADISTICAS.db beside the shared
// database's file.
QString embeddedFile(const QString &dbName, const DB_Dll &self)
{
    // The statistics name is matched after trimming, so a name with spaces around it still counts
    // as the statistics database.
    const QString name = dbName.trimmed();
    if (name.compare(kStatisticsName, Qt::CaseInsensitive) == 0) {
        QString folder = dorvzel2::programFolder();
        // The statistics file moves beside the shared database's file only when this object is not
        // the shared one and the shared one has a name of its own that is not the statistics name.
        // The recursive call runs with the shared object as self and a non-statistics name, so it
        // takes the plain-path branch and ends. Example: shared name "data/main.db" puts the file
        // at programFolder/data/VM_ESTADISTICAS.db.
        if (&self != &gDB() && !gDB().gDBName.trimmed().isEmpty()
            && name.compare(gDB().gDBName.trimmed(), Qt::CaseInsensitive) != 0)
            folder = QFileInfo(embeddedFile(gDB().gDBName, gDB())).absolutePath();
        return QDir(folder).filePath(kStatisticsName + QStringLiteral(".db"));
    }
    QString path = name;
    // Backslashes become slashes before the relative test, so a name like "sub\x.db" is joined to
    // the program folder as sub/x.db.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path))
        path = QDir(dorvzel2::programFolder()).filePath(path);
    // cleanPath folds "." and ".." segments and doubled slashes into one normal path.
    return QDir::cleanPath(path);
}

QString programName() { return dorvzel2::ClsSistema().NombreArchivoPrograma(); }

} // namespace

// The form is chosen in order: an embedded server gives the SQLite form, a '#' anywhere in the
// server name gives the Oracle form, and anything else gives the SQL Server form. Only the SQL
// Server form appends gExtended.
void DB_Dll::buildConnectionString()
{
    if (isEmbeddedServer(gServidor)) {
        gConnString = QStringLiteral("Provider=SQLite;Data Source=") + embeddedFile(gDBName, *this) + QLatin1Char(';');
        return;
    }
    if (gServidor.contains(QLatin1Char('#'))) {
        gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName + QStringLiteral(";User Id=")
                      + gUsuario + QStringLiteral(";Password=") + gUserPassWord + QStringLiteral(";");
        return;
    }
    QString s = QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";") + QStringLiteral("Server=") + gServidor
                + QStringLiteral(";") + QStringLiteral("Database =") + gDBName + QStringLiteral(";")
                + QStringLiteral("UId=") + gUsuario + QStringLiteral(";") + QStringLiteral("Pwd=") + gUserPassWord
                + QStringLiteral(";");
    // The case-insensitive search looks only at the text built so far, before gExtended is
    // appended; without a match a 5-second timeout is added.
    if (!has(s, QStringLiteral("Connect Timeout=")))
        s += QStringLiteral("Connect Timeout=5;");
    gConnString = s + gExtended;
}

// The asking step: the login and connection window. False when cancelled.
bool DB_Dll::askConnectionData()
{
    // The window is seeded with the current database, server and the session's logged-in user and
    // password.
    LoginWindowRequest request;
    request.dbName = gDBName;
    request.servidor = gServidor;
    request.usuarioLogeado = session::session().gUsuarioLogeado;
    request.password = session::session().gPassword;
    request.plataforma = 0;
    LoginWindowAnswer answer;
    // With no hook installed, the answer keeps its default-constructed values.
    if (const LoginWindowHook hook = loginWindowHook())
        answer = hook(request);
    // A cancelled window leaves gOpenFlag false, which OpenServerADODB's early return relies on.
    if (!answer.aceptar) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = answer.dbName;
    gServidor = answer.servidor;
    // A stored login for the chosen database replaces the user and password; without one, the
    // previous credentials stay.
    if (const std::optional<DatabaseLogin> login = databaseLogin(gDBName)) {
        gUsuario = login->usuario;
        gUserPassWord = login->password;
    }
    // A positive platform marks Oracle: the '#' prefix is what buildConnectionString checks to
    // pick the Oracle form, and it is added only once.
    if (answer.plataforma > 0) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains(QLatin1Char('#')))
            gServidor.prepend(QLatin1Char('#'));
    } else {
        gProveedor = gDB().pSQLOLEDB();
    }
    return true;
}

// Timeout and cursor location are set before Open; user and password go empty because they are
// already inside gConnString.
void DB_Dll::openConnection(long lCursor)
{
    ado::ConnectionPtr &c = cnn();
    c->setConnectionTimeout(dataSettings().openTimeout);
    c->setCursorLocation(int(lCursor));
    c->Open(gConnString, QString(), QString(), -1);
}

// An empty database name, or a database without TA_USUARIOS, returns without touching gEsAdmin.
// When MuestraError is false, the user counts as administrator without any lookup.
void DB_Dll::checkAdministrator(bool MuestraError)
{
    if (gDBName.trimmed().isEmpty())
        return;
    cnn()->setDefaultDatabase(gDBName);
    if (!gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    const vb::Variant v = DatosTabla(QStringLiteral("ta_usuarios"), session::session().gUsuarioLogeado,
                                     QStringLiteral("Administrador"), QStringLiteral("nombre"), 8, QString(), true,
                                     false);
    // A bit column comes back as a Boolean, whose text is "True": that is 1 too.
    const QString text = v.isNull() ? QString() : vb::Trim(v.toString());
    // Any text other than a number equal to 1, "True" or "Verdadero", including empty, gives
    // false.
    gEsAdmin = vb::Val(text) == 1 || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
               || text.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0;
}

// The retry question after a failed open, from the first entry of the error list.
int DB_Dll::connectionErrorBox()
{
    // Item(0) needs a non-empty error list; openFailure calls this only after checking that.
    const ado::Error &e = cnn()->errors().Item(0);
    const QChar cr(13);
    // Lines are split by a bare CR, with CR LF added where a blank gap is wanted.
    const QString texto = QStringLiteral(" Estado de Sql: ") + e.SQLState + cr + QStringLiteral("Numero de Error: ")
                          + QString::number(e.Number) + cr + QStringLiteral("Descripcion: ") + e.Description + cr
                          + QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + cr + kCrLf
                          + QStringLiteral("Nombre de Proceso: ") + programName() + cr + kCrLf + kCrLf
                          + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf
                          + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre "
                                           "de la instancia, por ejemplo : ")
                          + gDB().gServidor + QStringLiteral("\\DORVZEL") + kCrLf
                          + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gDB().gUsuario
                          + QStringLiteral(" existe") + kCrLf + kCrLf + kCrLf
                          + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    // Yes means try again; openFailure treats any other answer as leaving.
    return ui::MsgBox(texto, ui::vbYesNo + ui::vbCritical, QStringLiteral(" Error de Conexion a Base de Datos"));
}

// What a failed step of OpenServerADODB leads to: retry the step (4) or leave.
int DB_Dll::openFailure(const vb::VbError &err, int &retryMark, bool MuestraError)
{
    // An open on a connection that is already open: close it and open once more.
    if (err.number() == ado::adErrObjectOpen && retryMark == 0) {
        // retryMark makes the close-and-reopen happen once per OpenServerADODB call; a second
        // object-open error falls through to the general handling.
        retryMark = 1;
        attempt([&] { cnn()->Close(); });
        return vb::AnswerRetry;
    }
    // gOpenFlag is cleared first, so every way out except the retry at the end leaves the
    // connection marked as not open.
    gOpenFlag = false;
    // A pipe, a folder or a link planted where the database or its engine's side
    // files go: trying again would meet it again, and the run cannot go on without
    // the connection (the statistics one included). One message names the file.
    if (!cnn()->errors().isEmpty() && cnn()->errors().Item(0).NativeError == ado::nativeRefusedFile) {
        // EndProcess ends the run with status 1 right after the message.
        ui::MsgBox(cnn()->errors().Item(0).Description, ui::vbCritical);
        ui::services().EndProcess(kArchivoRechazado);
    }
    // Without MuestraError, failures abort silently with gOpenFlag false.
    if (!MuestraError)
        return vb::AnswerAbort;
    if (cnn()->errors().isEmpty()) {
        ui::MsgBox(err.description(), ui::vbOKOnly);
        return vb::AnswerAbort;
    }
    if (connectionErrorBox() != ui::vbYes)
        return vb::AnswerAbort;
    // The list is cleared so the next failure's box reads only its own errors.
    cnn()->errors().Clear();
    if (!askConnectionData())
        return vb::AnswerAbort;
    // The new answers are turned into a new connection string before the step is retried.
    buildConnectionString();
    gOpenFlag = true;
    return vb::AnswerRetry;
}

// A non-blank ConnString is used as given, but asking for parameters rebuilds the string and
// replaces it. A cancelled window returns before any opening is tried.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString &ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    int retryMark = 0;
    gOpenFlag = true;
    // An empty provider defaults to SQLOLEDB before the string is built.
    if (gProveedor.isEmpty())
        gProveedor = QStringLiteral("SQLOLEDB");
    if (ConnString.trimmed().isEmpty())
        buildConnectionString();
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        if (!askConnectionData())
            return;
        buildConnectionString();
    }

    // The handler's answer either retries the failed step or abandons the steps.
    auto handler = [&](const vb::VbError &err) { return openFailure(err, retryMark, MuestraError); };
    // The administrator check is the second step, after the opening.
    vb::runSteps({[&] { openConnection(lCursor); },
              [&] {
                  // Skipping validation makes every user an administrator.
                  if (!ValidaAdmin)
                      gEsAdmin = true;
                  else
                      checkAdministrator(MuestraError);
              }},
             handler);
}

// ----------------------------------------------------------------------------- local Access file

namespace {

// True when a file was chosen.
bool browseForFile(DB_Dll &self)
{
    // The filter shows only .MDB files.
    self.CmdDlg.Titulo = QStringLiteral("Buscar Base de Datos");
    self.CmdDlg.FiltroArchivos = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
    self.CmdDlg.MostrarAbrir();
    // gDBName takes the dialog's file name even when the dialog was cancelled.
    self.gDBName = self.CmdDlg.NombreArchivo;
    return !self.CmdDlg.Cancelado;
}

} // namespace

// Each of at most 100 rounds builds the string, unless ConnString is given, and appends every
// password suffix gathered so far.
void DB_Dll::OpenLocalADODB(const QString &ConnString, const QString &CadenaID, const QString &CadenaPWD)
{
    QString passwordSuffix;
    int prompts = 0;
    for (int round = 0; round < 100; ++round) {
        // An empty name opens the file dialog; cancelling it ends the opening.
        if (gDBName.trimmed().isEmpty() && !browseForFile(*this))
            return;
        QString s = ConnString;
        if (s.isEmpty())
            s = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") + QStringLiteral("Data Source =") + gDBName
                + QStringLiteral(";") + CadenaID + QStringLiteral("=") + gUsuario + QStringLiteral(";") + CadenaPWD
                + QStringLiteral("=") + gUserPassWord + QStringLiteral(";") + gExtended;
        s += passwordSuffix;
        const std::optional<vb::VbError> failure = attempt([&] {
            cnn()->Open(s, QString(), QString(), -1);
            // gConnString is stored only after Open succeeds.
            gConnString = s;
        });
        if (!failure)
            return;
        const ado::Errors &errs = cnn()->errors();
        const QString state = errs.isEmpty() ? QString() : errs.Item(0).SQLState;
        // These three states send the user to the dialog to choose another file, then the loop
        // tries again.
        if (state == QLatin1String("3024") || state == QLatin1String("3051") || state == QLatin1String("3044")) {
            if (!browseForFile(*this))
                return;
            continue;
        }
        // The password state prompts at most maxLocalPasswordPrompts times; after that it falls
        // through to the general message.
        if (state == QLatin1String("3031") && prompts < dataSettings().maxLocalPasswordPrompts) {
            ++prompts;
            QString pwd;
            bool typed = false;
            // The user is asked when gIgnoraPassWord is empty, cannot be read as a Boolean, or
            // reads false; otherwise the stored gUserPassWord is used.
            if (gIgnoraPassWord.isEmpty() || !vb::resumeNext([&] { typed = !gIgnoraPassWord.toBool(); }) || typed) {
                pwd = ui::services().InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"));
                if (pwd.isEmpty())
                    return;   // a cancelled prompt stops the opening
                typed = true;
            } else {
                pwd = gUserPassWord;
            }
            // A typed password's part starts with a space; a stored one is appended directly.
            passwordSuffix += (typed ? QStringLiteral(" ") : QString()) + QStringLiteral("Jet OLEDB:Database Password=")
                              + pwd + QStringLiteral(";");
            continue;
        }
        // Any other failure shows its number and description and ends the opening.
        ui::MsgBox(QString::number(failure->number()) + QStringLiteral("  ") + failure->description(), ui::vbCritical);
        return;
    }
}

} // namespace data
