// The login window: its controls, hints and answers.
#include "dorvzel2/clsutil.h"
#include "session/cadena_sesion.h"
#include "session/frm_acceso.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>

#include <map>
#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QFontInfo>
#include <QTest>
#include "session/apariencia.h"
#include "session/session_settings.h"
#include "support/text_fit.h"

using session::FrmAcceso;
namespace {
session::SessionState &ss() { return session::session(); }
} // namespace

// All set-up, including the scripted user interface, comes unchanged from SessionTest.
class FrmAccesoTest : public SessionTest {};

// The window is checked as built with no BASES.TXT and no maker's web address configured, so the
// list is empty and Label8 is hidden.
TEST_F(FrmAccesoTest, ControlsAndCaptions)
{
    FrmAcceso w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmAcceso"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Control de Acceso"));
    EXPECT_EQ(w.size(), QSize(579, 313));
    EXPECT_EQ(w.bcAceptar->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(w.bcCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("AUTENTICACION"));
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("Conexiones registradas"));
    EXPECT_EQ(w.Label7->text(), QStringLiteral("DORV ZEL"));
    EXPECT_EQ(w.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.TxtPuerto->text(), QStringLiteral("1433"));
    EXPECT_EQ(w.TxtUserId->toolTip(), QStringLiteral("Ingrese el nombre de usuario"));
    // ASSERT rather than EXPECT, so the three itemText reads below never index past the end of the
    // list.
    ASSERT_EQ(w.CboPlataformaDB->count(), 3);
    EXPECT_EQ(w.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    EXPECT_EQ(w.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
    EXPECT_EQ(w.CboPlataformaDB->itemText(2), QStringLiteral("Base de datos local"));
    EXPECT_FALSE(w.CmdRegistrar->isHidden());
    EXPECT_FALSE(w.CmdLineaComando->isHidden());
    EXPECT_EQ(w.CmdRegistrar->text(), QStringLiteral("Registrar"));
    EXPECT_EQ(w.CmdLineaComando->text(), QStringLiteral("Crear Acceso Directo"));
    EXPECT_EQ(w.lstBases->count(), 0);   // no registry file
    EXPECT_TRUE(w.Label8->isHidden());   // no maker's address configured
}

// Text equal to a box's hint counts as empty. This holds both when it is set in code and when
// Conectar copies the boxes into the session.
TEST_F(FrmAccesoTest, HintsAreNeverValues)
{
    FrmAcceso w;
    EXPECT_EQ(w.TxtUserId->text(), QString());
    EXPECT_EQ(w.TxtUserId->placeholderText(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(w.TxtDbName->placeholderText(), QStringLiteral("ingrese el nombre de la base de datos"));
    // Setting the server box's own hint as its text leaves the box empty. The window does not keep
    // hint text as a value.
    w.TxtServidor->setText(QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(w.TxtServidor->text(), QString());
    w.TxtUserId->setText(QStringLiteral("Ingrese el usuario"));
    // A prior value is planted so the check below shows that Conectar overwrites the logged user
    // with the empty value rather than leaving it alone.
    ss().gUsuarioLogeado = QStringLiteral("antes");
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QString());
}

TEST_F(FrmAccesoTest, ConectarAndCancelar)
{
    FrmAcceso w;
    // The arguments are database, server, user and password. A server other than the local engine
    // leaves the platform combo on index 0, SQL Server.
    w.cargar(QStringLiteral("VENTAS"), QStringLiteral("SRV"), QStringLiteral(" Ana "), QStringLiteral("pw"));
    EXPECT_EQ(w.CboPlataformaDB->currentIndex(), 0);
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral(" Ana "));   // not trimmed
    EXPECT_EQ(ss().gPassword, QStringLiteral("pw"));
    EXPECT_EQ(w.servidorElegido(), QStringLiteral("SRV"));

    // The user box is edited before Escape so the check below shows that a cancel copies nothing
    // into the session.
    w.TxtUserId->setText(QStringLiteral("otro"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral(" Ana "));

    // The server "SQLite" matches the local platform whatever its letter case, and servidorElegido
    // then reports it in lower case.
    w.cargar(QStringLiteral("/datos/demo.db"), QStringLiteral("SQLite"), QString(), QString());
    EXPECT_EQ(w.CboPlataformaDB->currentIndex(), int(FrmAcceso::PlataformaLocal));
    EXPECT_EQ(w.servidorElegido(), QStringLiteral("sqlite"));
}

// mostrarVentanaAcceso builds the window from a LoginWindowRequest and runs it modally. The script
// registered under the object name "frmAcceso" acts as the user and returns an answer to the
// caller.
TEST_F(FrmAccesoTest, HookAnswersTheDataLayer)
{
    scripted.setModalScript(QStringLiteral("frmAcceso"), [](QWidget *win) {
        // The cast holds because the script is keyed by the object name that FrmAcceso gives
        // itself.
        auto *f = static_cast<FrmAcceso *>(win);
        EXPECT_EQ(f->TxtDbName->text(), QStringLiteral("VENTAS"));
        // The answer's plataforma is the combo index: Oracle, the second entry, comes back as 1.
        f->CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaOracle);
        f->TxtUserId->setText(QStringLiteral("JUAN"));
        f->bcAceptar->click();
    });
    data::LoginWindowRequest request;
    request.dbName = QStringLiteral("VENTAS");
    request.servidor = QStringLiteral("SRV");
    const data::LoginWindowAnswer a = session::mostrarVentanaAcceso(request);
    EXPECT_TRUE(a.aceptar);
    EXPECT_EQ(a.dbName, QStringLiteral("VENTAS"));
    EXPECT_EQ(a.servidor, QStringLiteral("SRV"));
    EXPECT_EQ(a.plataforma, 1);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("JUAN"));
}

// ---- connection registry ---------------------------------------------------------

class FrmAccesoRegistroTest : public SessionTest {
protected:
    // The connection registry is read from the test folder whenever a FrmAcceso is constructed.
    QString bases() const { return folder.file(QStringLiteral("BASES.TXT")); }
    // The bytes are raw so that the checks compare exact CRLF line endings and quoting.
    QByteArray contenido() const { return testsupport::readBytes(bases()); }
};

TEST_F(FrmAccesoRegistroTest, ListsGoodRecordsAndReportsMalformedLines)
{
    const QByteArray fixture = "VENTAS / SRV01,Ventas,,,SRV01:1500\r\n"
                               "ROTA / SRV02,Rota,solo cuatro\r\n"
                               "\r\n"
                               "\"COMA, S.A. / SRV03\",\"Coma, S.A.\",u,p,srv03\r\n"
                               ",SinNombre,,,SRV04\r\n"
                               "\"ABIERTA / X,Abierta,,,X\r\n";
    testsupport::writeBytes(bases(), fixture);
    FrmAcceso w;
    // Only the two whole records with a name are listed, in file order.
    ASSERT_EQ(w.lstBases->count(), 2);
    EXPECT_EQ(w.lstBases->item(0)->text(), QStringLiteral("VENTAS / SRV01"));
    EXPECT_EQ(w.lstBases->item(1)->text(), QStringLiteral("COMA, S.A. / SRV03"));
    const auto b = boxes();
    // All malformed lines share one box. The box names the file, and each bad line appears as
    // "linea N ".
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].text.contains(bases()));
    // The trailing space keeps "linea 2" from also matching a longer number such as "linea 20".
    EXPECT_TRUE(b[0].text.contains(QStringLiteral("linea 2 ")));
    EXPECT_TRUE(b[0].text.contains(QStringLiteral("linea 6 ")));
    EXPECT_FALSE(b[0].text.contains(QStringLiteral("linea 4 ")));
    // The first entry is picked: server and port apart, user and password empty.
    EXPECT_EQ(w.TxtDbName->text(), QStringLiteral("Ventas"));
    EXPECT_EQ(w.TxtServidor->text(), QStringLiteral("SRV01"));
    EXPECT_EQ(w.TxtPuerto->text(), QStringLiteral("1500"));
    // valor reads the box's value, not its hint, so an empty user field shows as an empty string.
    EXPECT_EQ(FrmAcceso::valor(w.TxtUserId), QString());
    EXPECT_EQ(w.TxtUserPassword->text(), QString());
    // Changing the current row loads that record into the boxes. The quoted database name keeps
    // its inner comma.
    w.lstBases->setCurrentRow(1);
    EXPECT_EQ(w.TxtDbName->text(), QStringLiteral("Coma, S.A."));
    EXPECT_EQ(w.TxtServidor->text(), QStringLiteral("srv03"));
    EXPECT_EQ(contenido(), fixture);   // reading changes nothing
}

TEST_F(FrmAccesoRegistroTest, RegistrarTestsOnItsOwnConnection)
{
    // openDemo opens the shared connection on the demo database and returns its path. The checks
    // below compare against that connection.
    const QString db = openDemo();
    data::DB_Dll &g = data::gDB();
    // Distinctive login values are put on the shared connection so the checks after Registrar can
    // show they were not replaced.
    g.gUsuario = QStringLiteral("login");
    g.gUserPassWord = QStringLiteral("secreto");
    const QByteArray previo = "VENTAS / SRV01,Ventas,,,SRV01:1500";   // last line without its line break
    testsupport::writeBytes(bases(), previo);
    FrmAcceso w;
    scripted.clearRecords();
    w.CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaLocal);
    // The name is trimmed before use. The record's listed name is the upper-cased database plus "
    // / SQLITE", and its server is "sqlite".
    w.TxtDbName->setText(QStringLiteral(" demo.db "));
    w.CmdRegistrar->click();
    // A CRLF is first added to close the unterminated last line, then the new record is appended
    // with its own CRLF.
    EXPECT_EQ(contenido(), previo + "\r\nDEMO.DB / SQLITE,demo.db,,,sqlite\r\n");
    EXPECT_TRUE(boxes().isEmpty());   // the helper program is absent: nothing to say
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess).isEmpty());
    // The list is reloaded from the file after a successful registration.
    EXPECT_EQ(w.lstBases->count(), 2);
    // The shared connection is left as it was.
    EXPECT_TRUE(g.gOpenFlag);
    EXPECT_EQ(g.gCnn->State(), ado::adStateOpen);
    EXPECT_EQ(g.gDBName, db);
    EXPECT_EQ(g.gUsuario, QStringLiteral("login"));
    EXPECT_EQ(g.gUserPassWord, QStringLiteral("secreto"));

    // The same name again.
    scripted.clearRecords();
    // "demo.db" gives the same listed name, "DEMO.DB / SQLITE", as the trimmed " demo.db "
    // registered above, so it counts as a duplicate.
    w.TxtDbName->setText(QStringLiteral("demo.db"));
    w.CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaLocal);
    w.CmdRegistrar->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(boxes()[0].style, ui::vbInformation);

    // A database that cannot be opened is not registered.
    scripted.clearRecords();
    const QByteArray antes = contenido();
    w.CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaLocal);
    // The relative name is resolved inside the test folder, as the path in the expected message
    // shows.
    w.TxtDbName->setText(QStringLiteral("no_existe.db"));
    w.CmdRegistrar->click();
    ASSERT_EQ(boxes().size(), 1);
    // A database file has no user nor password to check: the box names the file.
    EXPECT_EQ(boxes()[0].text, QStringLiteral("NO SE PUDO ABRIR LA BASE DE DATOS: No existe la base de datos \"%1\".")
                                   .arg(folder.file(QStringLiteral("no_existe.db"))));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("AVISO AL OPERADOR"));
    // A failed open writes nothing to the registry.
    EXPECT_EQ(contenido(), antes);

    // With the helper program present it is started with server and database.
    testsupport::writeBytes(folder.file(QStringLiteral("ODBC.exe")), "#!/bin/sh\n");
    rows(db, QStringLiteral("SELECT 1"));
    QFile::copy(db, folder.file(QStringLiteral("otra.db")));
    scripted.clearRecords();
    // A scripted outcome is queued for the process start, so no real process runs.
    scripted.pushProcess(0, 0);
    w.CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaLocal);
    w.TxtDbName->setText(QStringLiteral("otra.db"));
    w.CmdRegistrar->click();
    EXPECT_TRUE(boxes().isEmpty());
    const auto started = scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].text.endsWith(QStringLiteral("ODBC.exe")));
    // value(0) yields an empty string instead of failing when no argument was passed. The one
    // argument carries the server and the database name as given.
    EXPECT_EQ(started[0].args.value(0), QStringLiteral("Server=sqlite;DB=otra.db;"));
}

TEST_F(FrmAccesoRegistroTest, RecordCarriesTheLoginUserAndNeverItsPassword)
{
    const QString db = openDemo();
    const dorvzel2::ClsUtil util;
    // A "[*]" section supplies the database login: the user in plain text and the password encoded
    // by CodificarClave.
    testsupport::writeBytes(folder.file(QStringLiteral("dblogins.ini")),
                            QByteArray("[*]\r\nUsuario=sa_demo\r\nPassword=")
                                + util.CodificarClave(QStringLiteral("s3creto")).toLatin1() + "\r\n");
    // The login file is restricted to its owner before the window reads it.
    QFile::setPermissions(folder.file(QStringLiteral("dblogins.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FrmAcceso w;
    scripted.clearRecords();
    w.CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaLocal);
    w.TxtDbName->setText(QStringLiteral("demo.db"));
    w.CmdRegistrar->click();
    // The user field takes the configured login user, while the password field stays empty.
    EXPECT_EQ(contenido(), QByteArray("DEMO.DB / SQLITE,demo.db,sa_demo,,sqlite\r\n"));
    EXPECT_FALSE(contenido().contains("s3creto"));
    // Neither the plain password nor its encoded form reaches the registry.
    EXPECT_FALSE(contenido().contains(util.CodificarClave(QStringLiteral("s3creto")).toLatin1()));
    EXPECT_TRUE(boxes().isEmpty());
    (void)db;
}

TEST_F(FrmAccesoRegistroTest, FirstConectarRegistersTheConnection)
{
    const QString db = openDemo();
    // With no helper program configured, registering starts no process.
    session::sessionSettings().registryHelperProgram.clear();
    {
        // The inner scope destroys the window before the registry file is read.
        FrmAcceso w;
        w.cargar(db, QStringLiteral("sqlite"), QStringLiteral("DEMO"), QStringLiteral("demo"));
        w.bcAceptar->click();
        EXPECT_TRUE(w.Aceptar);
    }
    // The listed name is the whole database path upper-cased, followed by " / SQLITE".
    const QString nombre = db.toUpper() + QStringLiteral(" / SQLITE");
    EXPECT_EQ(QString::fromUtf8(contenido()), nombre + QLatin1Char(',') + db + QStringLiteral(",,,sqlite\r\n"));
    EXPECT_FALSE(contenido().contains("demo,"));   // no password in the registry
    EXPECT_TRUE(boxes().isEmpty());
    // The file exists now: a further "Conectar" registers nothing.
    FrmAcceso w;
    w.cargar(QStringLiteral("otra"), QStringLiteral("SRV"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    w.bcAceptar->click();
    // The registry keeps its single entry: "otra" on "SRV" is not added on this Conectar.
    EXPECT_EQ(w.lstBases->count(), 1);
    EXPECT_TRUE(boxes().isEmpty());
}

// ---- desktop shortcut --------------------------------------------------------------

namespace {
// The arguments of a desktop entry's Exec value, unescaped as launchers do.
QStringList execArguments(const QString &value)
{
    // First pass: the backslash escapes of a desktop-entry string are undone, with \n and \t
    // becoming control characters and any other escaped character kept as itself. A final lone
    // backslash stays, because there is no following character.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar c = value[++i];
            unescaped += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('t') ? QChar('\t') : c;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString current;
    // quoted tracks an open double quote. any records that a quote was seen, so an empty quoted
    // argument "" still counts as an argument.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // Inside quotes a backslash takes the next character literally, so \" adds a quote without
        // closing the argument.
        if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else if (c == QLatin1Char('%') && i + 1 < unescaped.size() && unescaped[i + 1] == QLatin1Char('%')) {
            current += c;
            ++i;
        } else {
            current += c;
        }
    }
    // The last argument has no space after it, so it is pushed here.
    if (any || !current.isEmpty())
        args << current;
    return args;
}
} // namespace

// A link planted in the shortcut's place, dangling or onto a file of the user's,
// is not written through: one error box names the file and the target is untouched.
TEST_F(FrmAccesoRegistroTest, ShortcutIsNeverWrittenThroughALink)
{
    const QString desktop = folder.file(QStringLiteral("Escritorio"));
    QDir().mkpath(desktop);
    // The desktop folder is pointed into the test folder, so no real desktop is touched.
    session::sessionSettings().desktopFolder = desktop;
    // With a title of only spaces, the shortcut is written as ORBELIAOC.desktop, the path both
    // link tests check.
    ui::setAppTitle(QStringLiteral("   "));
    const QString file = desktop + QStringLiteral("/ORBELIAOC.desktop");
    const QString ajeno = folder.file(QStringLiteral("perfil"));
    testsupport::writeBytes(ajeno, "del usuario\n");
    // There are two targets: one that does not exist, which makes a dangling link, and an existing
    // file with known content.
    for (const QString &destino : {folder.file(QStringLiteral("autostart.desktop")), ajeno}) {
        SCOPED_TRACE(destino.toStdString());
        // The link is planted at the exact path where the shortcut would be written.
        ASSERT_TRUE(QFile::link(destino, file));
        FrmAcceso w;
        w.TxtServidor->setText(QStringLiteral("SRV"));
        scripted.clearRecords();
        EXPECT_FALSE(w.CrearAccesoDirecto());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(file)) << boxes()[0].text.toStdString();
        // The link itself is left in place, neither replaced nor followed.
        EXPECT_TRUE(QFileInfo(file).isSymLink());
        QFile::remove(file);
    }
    // The dangling target was never created, and the user's file keeps its content.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("autostart.desktop"))));
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("del usuario\n"));
    ui::setAppTitle(QString());
}

TEST_F(FrmAccesoRegistroTest, ShortcutCarriesTheSessionStringAsOneArgument)
{
    // The "nuevo" folder does not exist yet, so CrearAccesoDirecto must create it.
    const QString desktop = folder.file(QStringLiteral("Escritorio/nuevo"));
    session::sessionSettings().desktopFolder = desktop;
    ui::setAppTitle(QStringLiteral("   "));
    FrmAcceso w;
    // Quotes, "$", backquotes and "%" are text a shell or launcher would otherwise act on. All of
    // them must reach the program unchanged inside a single argument.
    w.TxtServidor->setText(QStringLiteral("SRV \"1\" $HOME `x` 100%"));
    // The backslash tests both unescaping passes of execArguments.
    w.TxtDbName->setText(QStringLiteral("Ventas\\Norte"));
    w.TxtUserId->setText(QStringLiteral("Ingrese el usuario"));   // a hint is no value
    scripted.clearRecords();
    EXPECT_TRUE(w.CrearAccesoDirecto());
    const QString file = desktop + QStringLiteral("/ORBELIAOC.desktop");
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Acceso Directo"));

    const QStringList lines = QString::fromUtf8(testsupport::readBytes(file)).split(QLatin1Char('\n'));
    ASSERT_TRUE(lines.contains(QStringLiteral("[Desktop Entry]")));
    QString exec;
    // If there were several Exec lines, the last one would be kept.
    for (const QString &l : lines)
        if (l.startsWith(QStringLiteral("Exec=")))
            exec = l.mid(5);
    const QStringList args = execArguments(exec);
    ASSERT_EQ(args.size(), 2);
    // The executable that runs, wherever the program folder is.
    EXPECT_EQ(args[0], QCoreApplication::applicationFilePath());
    // The session string is built with an empty user, because the user box holds only its hint.
    EXPECT_EQ(args[1], session::CadenaSesionAccesoDirecto(QStringLiteral("SRV \"1\" $HOME `x` 100%"),
                                                          QStringLiteral("Ventas\\Norte"), QString()));

    // An existing shortcut is not replaced.
    const QByteArray before = testsupport::readBytes(file);
    scripted.clearRecords();
    w.TxtServidor->setText(QStringLiteral("OTRO"));
    // The button runs the same shortcut path. The new server text does not lead to a rewrite of
    // the existing file.
    w.CmdLineaComando->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("El acceso directo ya existe."));
    EXPECT_EQ(testsupport::readBytes(file), before);
    ui::setAppTitle(QString());
}

TEST_F(FrmAccesoRegistroTest, ShortcutFailureIsNotReportedAsSuccess)
{
    testsupport::writeBytes(folder.file(QStringLiteral("archivo")), "x");
    // The desktop folder lies under a regular file, so it can never be created.
    session::sessionSettings().desktopFolder = folder.file(QStringLiteral("archivo/escritorio"));
    FrmAcceso w;
    scripted.clearRecords();
    EXPECT_FALSE(w.CrearAccesoDirecto());
    ASSERT_EQ(boxes().size(), 1);
    // The failure box carries the error after this fixed prefix, and CrearAccesoDirecto returns
    // false.
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Se ha producido un error: ")));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Error"));
}

// The keyboard path through the window: Enter moves from box to box and ends
// on "Conectar" without pressing it; one more Enter connects.
TEST_F(FrmAccesoTest, EnterChainEndsOnConectarAndTheNextEnterConnects)
{
    FrmAcceso w;
    w.cargar(QStringLiteral("VENTAS"), QStringLiteral("SRV"), QString(), QString());
    w.show();
    // The window is activated so that setFocus takes effect. The ASSERT keeps the key clicks below
    // from landing on another widget.
    w.activateWindow();
    w.TxtUserId->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.TxtUserId);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ana"));
    const QList<QWidget *> cadena = {w.TxtUserPassword, w.TxtDbName, w.TxtServidor, w.bcAceptar};
    for (QWidget *siguiente : cadena) {
        // The password is typed while the password box has the focus, just before the Enter that
        // moves on to the database box.
        if (siguiente == w.TxtDbName)
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
        EXPECT_FALSE(w.Aceptar);
        EXPECT_TRUE(w.isVisible());
    }
    // This Enter goes to the focused bcAceptar, which accepts the dialog and closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.Aceptar);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("ana"));
    EXPECT_EQ(ss().gPassword, QStringLiteral("pw"));
}

// Every caption, label, button and hint of the window shows whole at the
// application font, and the focused button is framed.
TEST_F(FrmAccesoTest, EveryTextFitsAndTheFocusedButtonIsFramed)
{
    // A web address is configured so that Label8 is shown and its text is measured too.
    session::sessionSettings().makerWebAddress = QStringLiteral("www.ejemplo.com.ar");
    FrmAcceso w;
    // All values are empty, so every box shows its hint and the hints are measured.
    w.cargar(QString(), QString(), QString(), QString());
    w.show();
    QApplication::processEvents();
    // textosCortados lists each text that does not fit its widget. On failure, the list is
    // printed.
    const QStringList cortados = testsupport::textosCortados(&w);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFontInfo(w.TxtServidor->font()).family(), session::aparienciaSettings().fuenteAplicacion);

    w.activateWindow();
    w.bcAceptar->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.bcAceptar);
    const QImage img = w.bcAceptar->grab().toImage();
    // The pixel one in from the left edge, at mid height, must have the active Highlight colour of
    // the focus frame.
    EXPECT_EQ(img.pixelColor(1, img.height() / 2).rgb(), w.bcAceptar->palette().color(QPalette::Active, QPalette::Highlight).rgb());

    // Each control the Tab key reaches is drawn otherwise while it has the focus
    // (text boxes show their caret; the others their border).
    w.TxtUserId->setFocus();
    QApplication::processEvents();
    std::map<QWidget *, QImage> sinFoco;
    for (QWidget *control : std::initializer_list<QWidget *>{w.CboPlataformaDB, w.lstBases, w.CmdRegistrar, w.bcCancelar})
        sinFoco[control] = control->grab().toImage();
    int alcanzados = 0;
    // Up to twelve Tab presses walk the focus chain. Controls that were not grabbed are skipped.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *foco = QApplication::focusWidget();
        const auto antes = sinFoco.find(foco);
        if (antes == sinFoco.end())
            continue;
        ++alcanzados;
        EXPECT_NE(foco->grab().toImage(), antes->second) << foco->objectName().toStdString();
        // Each control is erased once compared, so a wrap of the chain cannot count it twice; four
        // hits means all four were reached.
        sinFoco.erase(antes);
    }
    EXPECT_EQ(alcanzados, 4);
}
