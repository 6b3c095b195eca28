// The start-up: session string, shared and statistics connections, session
// globals, the login window when connection data are missing, the access row.
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "lookup/mascaras.h"
#include "session/cadena_sesion.h"
#include "session/cargar_configuracion.h"
#include "session/frm_acceso.h"
#include "session/iniciar_sistema.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QPushButton>

namespace {
session::SessionState &ss() { return session::session(); }
} // namespace

class IniciarSistemaTest : public SessionTest {
protected:
    // Runs the start-up with `commandLine`; false when the process ended.
    bool start(const QString &commandLine, bool usarIni = false)
    {
        session::setCommandLine(commandLine);
        return startsUp(usarIni);
    }
    // standard builds the session string for the local engine from the given database, user and
    // password, with extra parameter "OC1" and caja "2". The user is passed twice.
    QString standard(const QString &db, const QString &user = QStringLiteral("DEMO"),
                     const QString &password = QStringLiteral("demo"))
    {
        return session::CadenaSesionEstandar(QStringLiteral("sqlite"), db, user, password, QStringLiteral("OC1"), user,
                                             QStringLiteral("2"));
    }
    // The typed script is wrapped in the modal hook for the object name "frmAcceso", so it runs in
    // place of the user.
    void scriptLoginWindow(const std::function<void(session::FrmAcceso *)> &script)
    {
        scripted.setModalScript(QStringLiteral("frmAcceso"),
                                [script](QWidget *w) { script(static_cast<session::FrmAcceso *>(w)); });
    }
};

TEST_F(IniciarSistemaTest, StandardSessionStringOpensTheRun)
{
    // makeDemo only builds the demo database, leaving the start-up to open it. makeStatistics
    // writes a statistics database whose TimeOut is 30.
    const QString db = makeDemo();
    makeStatistics(QStringLiteral("30"));
    // The clock is fixed so the entry stamp of the access row is known in advance.
    vb::ClockGuard clock(QDateTime(QDate(2025, 5, 6), QTime(8, 30, 0)));
    ASSERT_TRUE(start(standard(db)));

    data::DB_Dll &g = data::gDB();
    EXPECT_TRUE(g.gOpenFlag);
    EXPECT_EQ(g.gServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(g.gDBName, db);
    EXPECT_EQ(g.gUsuario, QStringLiteral("DEMO"));       // no database login configured: the session's
    EXPECT_TRUE(g.gEsAdmin);
    EXPECT_EQ(ss().gTimeOut, 30);
    // The statistics TimeOut becomes both the session time-out and the shared connection's command
    // timeout.
    EXPECT_EQ(g.gCnn->CommandTimeout(), 30);
    EXPECT_EQ(g.gCnn->IsolationLevel(), ado::adXactReadUncommitted);

    const session::SessionState &s = ss();
    EXPECT_EQ(s.gUsuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_EQ(s.gPassword, QStringLiteral("demo"));
    EXPECT_EQ(s.gParametroAdicional, QStringLiteral("OC1"));
    EXPECT_EQ(s.gCaja, QStringLiteral("2"));
    EXPECT_EQ(s.gMenu, QString());
    EXPECT_EQ(s.gFlatToolbars, 1);
    // The INI section name is capped at 50 characters and contains a "|".
    EXPECT_LE(s.gSeccionIni.size(), 50);
    EXPECT_TRUE(s.gSeccionIni.contains(QLatin1Char('|')));
    EXPECT_EQ(s.gCadenaDSN, QStringLiteral("DSN=") + db + QStringLiteral("; UID=DEMO; PWD=demo"));
    EXPECT_EQ(s.gUNegocio, QStringLiteral("   1"));
    EXPECT_EQ(s.gColorFondo, session::rgb(230, 243, 255));
    EXPECT_EQ(s.gTopDefault, QStringLiteral("1000"));
    // The query-definition file is created in the program folder, which here is the test folder.
    // Its path is built with AgregarBarra.
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("consultas.vml"))).isFile());
    EXPECT_EQ(lookup::gConsulta().gRutaMascaraConsultas, dorvzel2::gUtil().AgregarBarra(folder.path())
                                                             + QStringLiteral("consultas.vml"));
    EXPECT_FALSE(dorvzel2::gSplash().Visible());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).isEmpty());

    // The access row of the run.
    const QString ingreso = QStringLiteral("06/05/25 08:30");   // the family's form of the stamp
    const QStringList r = rows(db, QStringLiteral("SELECT id, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, "
                                                  "EGRESO FROM Control_Acceso"));
    ASSERT_EQ(r.size(), 1);
    // The row holds the id kept in gIdAcceso, the user, the form and task names, the stamp and the
    // user's name. EGRESO is still null, shown as "<null>".
    EXPECT_EQ(r[0], QString::number(s.gIdAcceso) + QStringLiteral("|DEMO|ORBELIAOC|PLANILLA CONTROL DE ORDENES DE COMPRA|")
                        + ingreso + QStringLiteral("|DEMO|<null>"));
    // The settings loader wrote the missing focus colours.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION WHERE Clave IN ('CFONDO','CLETRA') "
                                      "ORDER BY Clave")),
              (QStringList{QStringLiteral("CFONDO|") + QString::number(session::rgb(230, 243, 255)),
                           QStringLiteral("CLETRA|0")}));

    // A second start-up keeps the connection and writes a second row.
    const long first = s.gIdAcceso;
    // The new server and database are ignored because the shared connection is already open. Each
    // start-up still adds an access row with a higher id.
    ASSERT_TRUE(start(QStringLiteral("@server=otro; @dbname=otra;")));
    EXPECT_EQ(g.gDBName, db);
    EXPECT_GT(s.gIdAcceso, first);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), QStringList{QStringLiteral("2")});
}

TEST_F(IniciarSistemaTest, StatisticsTimeOut)
{
    struct Case {
        const char *name;
        bool database;
        QString timeOut;
        int expected;
        QString stored;   // the TimeOut row afterwards
    };
    // A TimeOut of 0, a missing key and a missing database all give the default of 45. A missing
    // key is then written as 0.
    const std::vector<Case> cases = {
        {"missing statistics database", false, {}, 45, {}},
        {"TimeOut 0", true, QStringLiteral("0"), 45, QStringLiteral("0")},
        {"no TimeOut key", true, QString(), 45, QStringLiteral("0")},
        {"TimeOut 30", true, QStringLiteral("30"), 30, QStringLiteral("30")},
    };
    openDemo();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so each case starts from either no statistics database or a
        // freshly made one.
        QFile::remove(folder.file(QStringLiteral("VM_ESTADISTICAS.db")));
        if (c.database)
            makeStatistics(c.timeOut);
        // A planted 7 shows that ConectarEstadisticas always overwrites the time-out.
        ss().gTimeOut = 7;
        session::ConectarEstadisticas();
        EXPECT_EQ(ss().gTimeOut, c.expected);
        if (c.database) {
            EXPECT_EQ(rows(folder.file(QStringLiteral("VM_ESTADISTICAS.db")),
                           QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TimeOut'")),
                      QStringList{c.stored});
        }
        // The statistics connection is closed so the next case opens its own file afresh.
        if (data::gDBEstadisticas().gCnn->State() == ado::adStateOpen)
            data::gDBEstadisticas().gCnn->Close();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(IniciarSistemaTest, MissingServerAsksAndCancelEndsTheProcess)
{
    makeDemo();
    bool shown = false;
    scriptLoginWindow([&](session::FrmAcceso *w) {
        shown = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Control de Acceso"));
        // The button is found by its object name, since the script only needs to press it.
        w->findChild<QPushButton *>(QStringLiteral("bcCancelar"))->click();
    });
    // The command line has no "@server" key, so the login window is shown, and its cancel ends the
    // process.
    EXPECT_FALSE(start(QStringLiteral(" ; @dbname=demo.db; @usuario=DEMO; @Password=demo;")));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(data::gDB().gOpenFlag);
    const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends[0].style, 1);   // a start-up that did not complete
}

TEST_F(IniciarSistemaTest, LoginWindowSuppliesTheConnection)
{
    const QString db = makeDemo();
    bool esperaVisible = true;
    scriptLoginWindow([&](session::FrmAcceso *w) {
        // The progress window steps aside while the clerk types here.
        esperaVisible = dorvzel2::gSplash().Visible();
        w->TxtDbName->setText(db);
        w->CboPlataformaDB->setCurrentIndex(session::FrmAcceso::PlataformaLocal);
        w->TxtUserId->setText(QStringLiteral("COMPRAS1"));
        w->TxtUserPassword->setText(QStringLiteral("COMPRAS1"));   // letter case ignored
        w->bcAceptar->click();
    });
    // An empty command line gives no connection data, so the login window supplies them all.
    ASSERT_TRUE(start(QString()));
    EXPECT_EQ(data::gDB().gServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("COMPRAS1"));
    // The clerk COMPRAS1 is not an administrator, and the caja falls back to "1" without a session
    // string.
    EXPECT_FALSE(data::gDB().gEsAdmin);
    EXPECT_EQ(ss().gCaja, QStringLiteral("1"));
    EXPECT_EQ(ss().gTimeOut, 45);   // no statistics database
    EXPECT_FALSE(esperaVisible);
}

// A wrong password or an unknown user brings the login window back: the
// progress window steps aside for it as for the first login, and stays up
// only until the start-up ends.
class SegundoIngresoTest : public IniciarSistemaTest,
                           public ::testing::WithParamInterface<std::pair<const char *, const char *>> {};

TEST_P(SegundoIngresoTest, TheProgressWindowStepsAsideForTheLoginWindow)
{
    const QString db = makeDemo();
    const auto [usuario, clave] = GetParam();
    QList<bool> esperaVisible;
    scriptLoginWindow([&](session::FrmAcceso *w) {
        esperaVisible << dorvzel2::gSplash().Visible();
        w->TxtUserId->setText(QStringLiteral("DEMO"));
        w->TxtUserPassword->setText(QStringLiteral("demo"));
        w->bcAceptar->click();
    });
    // The start-up succeeds once the login window supplies DEMO and demo.
    ASSERT_TRUE(start(standard(db, QLatin1String(usuario), QLatin1String(clave))));
    // The window is shown exactly once, with the progress window hidden the whole time.
    EXPECT_EQ(esperaVisible, QList<bool>{false});
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_FALSE(dorvzel2::gSplash().Visible());
}

INSTANTIATE_TEST_SUITE_P(ClaveOUsuario, SegundoIngresoTest,
                         ::testing::Values(std::pair<const char *, const char *>{"DEMO", "mal"},
                                           std::pair<const char *, const char *>{"NADIE", "demo"}));

// The progress window is the program's own: it never stays above other programs.
TEST_F(IniciarSistemaTest, ProgressWindowIsNotAboveOtherPrograms)
{
    dorvzel2::ClsEspera espera;
    espera.Mostrar(QStringLiteral("Conectando Base de Datos"));
    ASSERT_NE(espera.window(), nullptr);
    EXPECT_FALSE(espera.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    {
        // For its lifetime, Aparte hides the progress window; on destruction it shows the window
        // again.
        const dorvzel2::ClsEspera::Aparte aparte(espera);
        EXPECT_FALSE(espera.Visible());
    }
    EXPECT_TRUE(espera.Visible());
}

TEST_F(IniciarSistemaTest, KeyWithoutSemicolonIsPassedOver)
{
    const QString db = makeDemo();
    // The planted caja shows whether the last key was read or ignored.
    ss().gCaja = QStringLiteral("4");
    // "@Caja=9" has no closing semicolon, so it is ignored, while the keys before it still open
    // the run.
    ASSERT_TRUE(start(QStringLiteral(" ; @server=sqlite; @dbname=") + db
                      + QStringLiteral("; @usuario=DEMO; @Password=demo; @Caja=9")));
    EXPECT_TRUE(data::gDB().gOpenFlag);
    EXPECT_EQ(ss().gCaja, QStringLiteral("4"));
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).isEmpty());
}

TEST_F(IniciarSistemaTest, IniCaseUsesTheDefaultUser)
{
    makeDemo();
    QString seen;
    scriptLoginWindow([&](session::FrmAcceso *w) {
        seen = session::FrmAcceso::valor(w->TxtUserId);
        w->bcCancelar->click();
    });
    // With the INI path on and no command line, the login window opens on its default user. The
    // cancel then ends the start-up.
    EXPECT_FALSE(start(QString(), true));
    EXPECT_EQ(seen, QStringLiteral("Valmora"));
}

TEST(LimpiarServidor, TakesTheServerName)
{
    // Text before the first "/" and from the ":" on are dropped, while a "\\" instance stays.
    // "a/b/c:1" shows that only the first slash counts.
    const std::vector<std::pair<QString, QString>> cases = {
        {"SRV", "SRV"},
        {"alias/SRV:1433", "SRV"},
        {"SRV\\INST", "SRV\\INST"},
        {":1433", ""},
        {"a/b/c:1", "b/c"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(session::LimpiarServidor(in), out) << in.toStdString();
}

TEST_F(IniciarSistemaTest, UnwritableQueryFileEndsWithOneMessageAndAFailureStatus)
{
    const QString db = makeDemo();
    // A folder where the query-definition file should be: it cannot be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("consultas.vml")));
    EXPECT_FALSE(start(standard(db)));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(folder.file(QStringLiteral("consultas.vml")))) << boxes()[0].text.toStdString();
    const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
    ASSERT_EQ(ends.size(), 1);
    // Any nonzero status counts here: the run ended as a failure.
    EXPECT_NE(ends[0].style, 0);
}

// A pipe or a device planted where the query file goes: the start-up neither
// waits on it nor writes through it; one message names it and the run ends with
// a failure status. A pipe where the INI file goes is named once and read as
// absent: the run goes on with the defaults.
TEST_F(IniciarSistemaTest, APipeOrADeviceInTheProgramFolderNeverHangsTheStartUp)
{
    const QString db = makeDemo();
    const QString consultas = folder.file(QStringLiteral("consultas.vml"));
    // Both a named pipe and a character device are tried at the query file's path.
    for (const mode_t tipo : {mode_t(S_IFIFO), mode_t(S_IFCHR)}) {
        scripted.clearRecords();
        if (::mknod(QFile::encodeName(consultas).constData(), tipo | 0600, tipo == S_IFCHR ? makedev(1, 3) : 0) != 0) {
            EXPECT_EQ(tipo, mode_t(S_IFCHR)) << "a pipe could not be made";   // only a device may be out of this user's reach
            continue;
        }
        alarm(30);   // a wait on the pipe ends the test here
        EXPECT_FALSE(start(standard(db)));
        alarm(0);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(consultas)) << boxes()[0].text.toStdString();
        const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
        ASSERT_EQ(ends.size(), 1);
        EXPECT_NE(ends[0].style, 0);
        QFileInfo plantado(consultas);
        EXPECT_FALSE(plantado.isFile());   // left as it was
        ASSERT_TRUE(QFile::remove(consultas));
        // The shared state is reset so the second kind starts from a fresh run.
        testsupport::resetSharedState();
    }
    const QString ini = folder.file(QStringLiteral("vq318kt.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    scripted.clearRecords();
    alarm(30);
    // A pipe at the INI path is treated as an absent file. The start-up succeeds, and its single
    // box names the pipe.
    EXPECT_TRUE(start(standard(db)));
    alarm(0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(ini)) << boxes()[0].text.toStdString();
}

TEST_F(IniciarSistemaTest, DatabaseWithoutTheProgramsTablesEndsWithOneMessage)
{
    const QString vacia = folder.file(QStringLiteral("vacia.db"));
    // A zero-length file opens as an empty SQLite database, one without any of the program's
    // tables.
    testsupport::writeBytes(vacia, QByteArray());
    EXPECT_FALSE(start(standard(vacia)));
    ASSERT_EQ(boxes().size(), 1);
    for (const char *tabla : {"TA_CONFIGURACION", "TA_USUARIOS", "Control_Acceso"})
        EXPECT_TRUE(boxes()[0].text.contains(QLatin1String(tabla))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(vacia));
    const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_NE(ends[0].style, 0);
}

TEST_F(IniciarSistemaTest, QueryFileIsFoundWhateverItsLetterCase)
{
    const QString db = makeDemo();
    const QString mayusculas = folder.file(QStringLiteral("CONSULTAS.VML"));
    // The path is set in upper case and the file is created under that name. The start-up must
    // find that file, not write a lower-case second one.
    lookup::gConsulta().gRutaMascaraConsultas = mayusculas;
    lookup::CrearMascaraConsultas();
    const QByteArray antes = testsupport::readBytes(mayusculas);
    ASSERT_TRUE(start(standard(db)));
    EXPECT_EQ(lookup::gConsulta().gRutaMascaraConsultas, mayusculas);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("consultas.vml"))));   // no second file
    EXPECT_EQ(testsupport::readBytes(mayusculas), antes);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(IniciarSistemaTest, ShortQueryFileIsReportedKeptBesideAndRebuilt)
{
    const QString db = makeDemo();
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    lookup::gConsulta().gRutaMascaraConsultas = ruta;
    lookup::CrearMascaraConsultas();
    const QByteArray completo = testsupport::readBytes(ruta);
    // A first write cut part way, and a file cut to nothing: no whole record in either,
    // as a lookup reads them.
    for (const qsizetype largo : {qsizetype(517), qsizetype(0)}) {
        SCOPED_TRACE(largo);
        const QByteArray cortado = completo.left(largo);
        testsupport::writeBytes(ruta, cortado);
        // An earlier ".danado" is removed, so each case checks its own copy.
        QFile::remove(ruta + QStringLiteral(".danado"));
        testsupport::resetSharedState();
        scripted.clearRecords();
        ASSERT_TRUE(start(standard(db)));
        EXPECT_EQ(testsupport::readBytes(ruta), completo);
        EXPECT_TRUE(QFileInfo::exists(ruta + QStringLiteral(".danado")));
        EXPECT_EQ(testsupport::readBytes(ruta + QStringLiteral(".danado")), cortado);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(ruta));
        EXPECT_TRUE(boxes()[0].text.contains(ruta + QStringLiteral(".danado")));
        EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).isEmpty());
    }
}

// Whole records and a stray tail: the user's own records keep serving, nothing is
// set aside, and the next append writes over the tail.
TEST_F(IniciarSistemaTest, AStrayTailKeepsTheUsersOwnDefinitions)
{
    const QString db = makeDemo();
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    lookup::gConsulta().gRutaMascaraConsultas = ruta;
    lookup::CrearMascaraConsultas();
    lookup::RegMascara mia;
    mia.Tabla = QStringLiteral("V_TA_MIA");
    mia.Titulo = QStringLiteral("MIA");
    mia.Campos = QStringLiteral("|Descripcion|Codigo|");
    lookup::agregarMascara(ruta, mia);
    const QByteArray enteros = testsupport::readBytes(ruta);
    // A one-byte tail and a 1201-byte tail are both left as they are, with no box and no ".danado"
    // copy.
    for (const QByteArray &cola : {QByteArray("x"), QByteArray(1201, 'z')}) {
        testsupport::writeBytes(ruta, enteros + cola);
        testsupport::resetSharedState();
        scripted.clearRecords();
        ASSERT_TRUE(start(standard(db)));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ruta + QStringLiteral(".danado")));
        const auto reg = lookup::buscarMascara(ruta, QStringLiteral("V_TA_MIA"));
        ASSERT_TRUE(reg.has_value());
        // limpiarCampoFijo turns the stored field back into the text that was saved.
        EXPECT_EQ(lookup::limpiarCampoFijo(reg->Campos), QStringLiteral("|Descripcion|Codigo|"));
    }
    lookup::RegMascara otra = mia;
    otra.Tabla = QStringLiteral("V_TA_OTRA");
    lookup::agregarMascara(ruta, otra);
    const QByteArray despues = testsupport::readBytes(ruta);
    // The file held the whole records plus a 1201-byte tail. The new record starts where the whole
    // records end and covers the tail, so the size grows by one record of 1202 bytes over the
    // whole records.
    EXPECT_EQ(despues.size(), enteros.size() + 1202);
    EXPECT_TRUE(despues.startsWith(enteros));
    EXPECT_TRUE(lookup::buscarMascara(ruta, QStringLiteral("V_TA_OTRA")).has_value());
}

TEST_F(IniciarSistemaTest, SessionStringFromTheEnvironmentIsTakenAndCleared)
{
    const QString db = makeDemo();
    // The session string is put in the environment variable, while the command line names another
    // database.
    qputenv(session::kVariableSesion, standard(db).toUtf8());
    // The arguments name another database: the launcher's environment wins.
    ASSERT_TRUE(start(QStringLiteral(" ; @server=otro; @dbname=otra.db; @usuario=X; @Password=x;")));
    EXPECT_EQ(data::gDB().gDBName, db);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("DEMO"));
    // Programs this one starts do not inherit it.
    EXPECT_FALSE(qEnvironmentVariableIsSet(session::kVariableSesion));
}

// Every start-up that ends before the program's window opens ends with a failure
// status, whatever the user answered on the way, so that a launcher or a script
// never takes it for a success.
TEST_F(IniciarSistemaTest, EveryFailedStartUpEndsWithStatusOne)
{
    const QString db = makeDemo();
    // silencioso listens on a port that the silent-server case uses as its server.
    testsupport::SilentListener silencioso;
    sqlite3 *bloqueo = nullptr;   // another process holding the whole database
    // That case is skipped when no FreeTDS ODBC driver is installed.
    const bool hayFreeTds = testsupport::odbcDriverInstalled(QStringLiteral("FreeTDS"));
    struct Case {
        const char *nombre;
        std::function<QString()> preparar;   // the command line
    };
    const Case cases[] = {
        {"missing database, then No", [&] {
             // The one question asked on the way is answered No.
             scripted.pushMsgBoxAnswer(ui::vbNo);
             return standard(folder.file(QStringLiteral("falta.db")));
         }},
        {"a file that is not a database", [&] {
             testsupport::writeBytes(folder.file(QStringLiteral("texto.db")), QByteArray("esto no es una base de datos\n"));
             scripted.pushMsgBoxAnswer(ui::vbNo);
             return standard(folder.file(QStringLiteral("texto.db")));
         }},
        {"a locked database, the wait cancelled", [&] {
             // An exclusive transaction on a second handle locks the demo database against the
             // start-up.
             bloqueo = demodb::openDatabase(db);
             sqlite3_exec(bloqueo, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             // The wait answer returns false, which cancels the wait for the lock.
             scripted.busyAnswer = [](qint64) { return false; };   // Cancelar in the wait window
             scripted.pushMsgBoxAnswer(ui::vbNo);
             return standard(db);
         }},
        {"a silent server, then No", [&] {
             scripted.pushMsgBoxAnswer(ui::vbNo);
             return session::CadenaSesionEstandar(QStringLiteral("127.0.0.1,%1").arg(silencioso.port()),
                                                  QStringLiteral("EMPRESA"), QStringLiteral("sa"), QStringLiteral("clave"),
                                                  QStringLiteral("OC1"), QStringLiteral("DEMO"), QStringLiteral("2"));
         }},
        {"the login window cancelled", [&] {
             scriptLoginWindow([](session::FrmAcceso *w) { w->findChild<QPushButton *>(QStringLiteral("bcCancelar"))->click(); });
             return QStringLiteral(" ; @dbname=") + db + QStringLiteral("; @usuario=DEMO; @Password=demo;");
         }},
        {"an unknown program user", [&] {
             // reject closes the window as cancelled, without going through a button.
             scriptLoginWindow([](session::FrmAcceso *w) { w->reject(); });
             return standard(db, QStringLiteral("NADIE"), QStringLiteral("nada"));
         }},
    };
    for (const Case &c : cases) {
        if (!hayFreeTds && QByteArray(c.nombre).startsWith("a silent server"))
            continue;   // no SQL Server driver to meet the silent server
        // Shared state, records and the wait answer are all reset, so one case's set-up cannot
        // leak into the next.
        testsupport::resetSharedState();
        scripted.clearRecords();
        scripted.busyAnswer = {};
        const QString linea = c.preparar();
        const bool inicio = start(linea);
        // The lock is released right after the start-up, so later cases can open the demo
        // database.
        if (bloqueo) {
            sqlite3_exec(bloqueo, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(bloqueo);
            bloqueo = nullptr;
        }
        EXPECT_FALSE(inicio) << c.nombre;
        const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
        ASSERT_EQ(ends.size(), 1) << c.nombre;
        // Status 1 is required in every case, not just any nonzero value.
        EXPECT_EQ(ends[0].style, 1) << c.nombre;
    }
}
