// Opening the shared connection: the embedded database, the connection strings
// of the other back ends, the retry dialog, the login window and the database
// logins file.
#include "data_fixture.h"

#include <QElapsedTimer>
#include <QFile>

using data::DB_Dll;
using data::gDB;

namespace {

// The expected error text mixes separators: each field line ends in a bare carriage return, while
// the advice lines and the blank gaps use CR LF.
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TEST_F(DataTest, OpensEmbeddedDatabaseAndReadsAdministratorFlag)
{
    struct Case {
        const char *user;
        bool admin;
    };
    // i gives each pass its own file, demo1.db to demo3.db, so no case opens a database left by
    // the one before.
    int i = 0;
    // O'BRIEN carries an apostrophe; its open must still succeed and read a non-administrator.
    for (const Case &c : {Case{"DEMO", true}, Case{"COMPRAS1", false}, Case{"O'BRIEN", false}}) {
        // Releasing the globals on each pass makes the open below a first open rather than the
        // close-and-reopen path tested further down.
        data::releaseGlobals();
        const QString name = QStringLiteral("demo%1.db").arg(++i);
        const QString path = makeDemo(name);
        session::session().gUsuarioLogeado = QString::fromUtf8(c.user);
        gDB().gServidor = QStringLiteral("SQLite");
        gDB().gDBName = name;   // relative: the program folder
        // gEsAdmin is preset to the opposite of the expected value, so the check below passes only
        // if the open itself reads the flag for the logged user.
        gDB().gEsAdmin = !c.admin;
        gDB().OpenServerADODB();
        EXPECT_TRUE(gDB().gOpenFlag) << c.user;
        // The relative name resolves against the program folder: the string carries the full path
        // makeDemo returned.
        EXPECT_EQ(gDB().gConnString, QStringLiteral("Provider=SQLite;Data Source=") + path + QStringLiteral(";"));
        EXPECT_EQ(gDB().gCnn->State(), ado::adStateOpen);
        EXPECT_EQ(gDB().gEsAdmin, c.admin) << c.user;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, StatisticsDatabaseLiesBesideTheSharedOne)
{
    makeDemo();
    QString error;
    ASSERT_TRUE(demodb::createStatistics(folder.file(QStringLiteral("VM_ESTADISTICAS.db")), false, &error));
    // Lower-case sqlite still yields the provider spelled SQLite in the connection string checked
    // below.
    gDB().gServidor = QStringLiteral("sqlite");
    gDB().gDBName = folder.file(QStringLiteral("demo.db"));
    gDB().OpenServerADODB();
    DB_Dll &st = data::gDBEstadisticas();
    st.gServidor = gDB().gServidor;
    // A bare name with no folder or extension: the expected string shows it resolved to
    // VM_ESTADISTICAS.db beside demo.db.
    st.gDBName = QStringLiteral("VM_ESTADISTICAS");
    // The second argument is the time-out in seconds; the first, false, opens without going
    // through the login window.
    st.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(st.gOpenFlag);
    EXPECT_EQ(st.gConnString,
              QStringLiteral("Provider=SQLite;Data Source=") + folder.file(QStringLiteral("VM_ESTADISTICAS.db")) + ";");
    // Reading the TimeOut key of TA_CONFIGURACION through this connection gives 45 from the
    // statistics file created above.
    EXPECT_EQ(st.DatosTabla(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("TimeOut"), QStringLiteral("Valor"),
                            QStringLiteral("Clave"))
                  .toString(),
              QStringLiteral("45"));
}

TEST_F(DataTest, BuildsTheConnectionStringsOfEachBackEnd)
{
    struct Case {
        QString servidor, extended, expected;
    };
    // A server text without '#' gives the SQLOLEDB form, passing an instance or a comma-separated
    // port through and appending gExtended; any '#' picks the Oracle form, whose Data Source is
    // the database name and which drops gExtended.
    const std::vector<Case> cases = {
        {"SRV\\INST", "",
         "PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =VENTAS;UId=sa;Pwd=p;w;Connect Timeout=5;"},
        {"SRV,1433", "App=X;", "PROVIDER=SQLOLEDB;Server=SRV,1433;Database =VENTAS;UId=sa;Pwd=p;w;Connect Timeout=5;App=X;"},
        {"ora#1", "App=X;", "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=p;w;"},
        {"#", "", "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=p;w;"},
    };
    for (const Case &c : cases) {
        DB_Dll db;
        db.gServidor = c.servidor;
        db.gDBName = QStringLiteral("VENTAS");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("p;w");
        db.gExtended = c.extended;
        // build only composes gConnString; nothing is opened, so these cases need no server.
        data::DbDllTestAccess::build(db);
        EXPECT_EQ(db.gConnString, c.expected);
    }
}

TEST_F(DataTest, FailedOpenShowsTheConnectionErrorBoxAndNoLeavesItClosed)
{
    gDB().gServidor = QStringLiteral("sqlite");
    gDB().gDBName = folder.file(QStringLiteral("missing.db"));
    // The user name is set so it appears in the third hint of the box.
    gDB().gUsuario = QStringLiteral("lector");
    // The queued No answers the retry question, so the open returns after one failed attempt.
    scripted.pushMsgBoxAnswer(ui::vbNo);
    gDB().OpenServerADODB();
    EXPECT_FALSE(gDB().gOpenFlag);
    ASSERT_EQ(boxes().size(), 1);
    const ui::ScriptedUi::Record box = boxes().first();
    EXPECT_EQ(box.title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(box.style, ui::vbYesNo + ui::vbCritical);
    // The text runs: SQL state, error number, a description naming the missing file, native code
    // and process name, then three numbered hints that quote the server text and gUsuario, and
    // finally the retry question.
    const QString expected =
        QStringLiteral(" Estado de Sql: 08001") + kCr + QStringLiteral("Numero de Error: -2147467259") + kCr
        + QStringLiteral("Descripcion: No existe la base de datos \"") + folder.file(QStringLiteral("missing.db"))
        + QStringLiteral("\".") + kCr + QStringLiteral("Codigo Nativo: 14") + kCr + kCrLf
        + QStringLiteral("Nombre de Proceso: ORBELIAOC") + kCr + kCrLf + kCrLf
        + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf
        + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
                         "por ejemplo : sqlite\\DORVZEL")
        + kCrLf + QStringLiteral("3. Verifique si el inicio de sesion para el usuario lector existe") + kCrLf + kCrLf
        + kCrLf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    EXPECT_EQ(box.text, expected);
}

TEST_F(DataTest, YesOnTheConnectionErrorBoxAsksAgainAndOpens)
{
    const QString good = makeDemo();
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    session::session().gPassword = QStringLiteral("demo");
    // asked records every request; the hook stands in for the window and answers OK with the demo
    // file, server sqlite and choice 0.
    QList<data::LoginWindowRequest> asked;
    DB_Dll::setLoginWindowHook([&](const data::LoginWindowRequest &r) {
        asked << r;
        return data::LoginWindowAnswer{true, good, QStringLiteral("sqlite"), 0};
    });
    gDB().gServidor = QStringLiteral("sqlite");
    gDB().gDBName = folder.file(QStringLiteral("missing.db"));
    // Yes on the error box leads to the login window instead of ending the open.
    scripted.pushMsgBoxAnswer(ui::vbYes);
    gDB().OpenServerADODB();
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->State(), ado::adStateOpen);
    EXPECT_EQ(gDB().gDBName, good);
    // Choice 0 records the provider as SQLOLEDB even though the reopened database is the embedded
    // demo file.
    EXPECT_EQ(gDB().gProveedor, QStringLiteral("SQLOLEDB"));
    ASSERT_EQ(asked.size(), 1);
    // The request carries the database that failed and the session's logged user and password.
    EXPECT_EQ(asked.first().dbName, folder.file(QStringLiteral("missing.db")));
    EXPECT_EQ(asked.first().usuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_EQ(asked.first().password, QStringLiteral("demo"));
    EXPECT_TRUE(gDB().gEsAdmin);
}

TEST_F(DataTest, AskingWithoutLoginWindowCancelsAndKeepsTheGivenString)
{
    // With the first argument true and no login window to answer, the open is cancelled: nothing
    // opens, yet gConnString keeps the string passed in.
    gDB().OpenServerADODB(true, 3, QStringLiteral("Provider=SQLite;Data Source=x.db;"));
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gConnString, QStringLiteral("Provider=SQLite;Data Source=x.db;"));
    EXPECT_EQ(gDB().gCnn->State(), ado::adStateClosed);
}

TEST_F(DataTest, OracleChoiceMarksTheServer)
{
    // Choice 1 selects Oracle: the server gets a leading '#', the provider becomes OraOLEDB, and
    // the string is built from the chosen database and the user and password already set.
    DB_Dll::setLoginWindowHook([](const data::LoginWindowRequest &) {
        return data::LoginWindowAnswer{true, QStringLiteral("ORA"), QStringLiteral("srv"), 1};
    });
    DB_Dll db;
    db.gUsuario = QStringLiteral("u");
    db.gUserPassWord = QStringLiteral("p");
    scripted.pushMsgBoxAnswer(ui::vbNo);
    db.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(db.gServidor, QStringLiteral("#srv"));
    EXPECT_EQ(db.gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
    EXPECT_EQ(db.gConnString, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORA;User Id=u;Password=p;"));
    EXPECT_FALSE(db.gOpenFlag);   // no Oracle driver here: the open fails silently
}

TEST_F(DataTest, FailureWithoutProviderErrorsEndsClosed)
{
    DB_Dll db;
    // gOpenFlag starts true to show that the failure path clears it.
    db.gOpenFlag = true;
    int mark = 1;
    // A VbError with no provider errors behind it yields only its description in an OK-only box,
    // not the yes/no connection error text.
    const int answer = data::DbDllTestAccess::openFailure(db, vb::VbError(91, QStringLiteral("Objeto no establecido")),
                                                          mark, true);
    EXPECT_NE(answer, 4);
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, QStringLiteral("Objeto no establecido"));
    EXPECT_EQ(boxes().first().style, ui::vbOKOnly);
}

TEST_F(DataTest, SecondOpenOfAnOpenConnectionClosesAndReopens)
{
    // openDemo leaves the connection open; opening again must close and reopen without any box.
    openDemo();
    gDB().OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->State(), ado::adStateOpen);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, ValidaAdminFalseAlwaysGivesAdministrator)
{
    const QString path = makeDemo();
    session::session().gUsuarioLogeado = QStringLiteral("COMPRAS1");
    gDB().gServidor = QStringLiteral("sqlite");
    gDB().gDBName = path;
    // The fourth argument false skips the administrator check, so even COMPRAS1, a
    // non-administrator in the first test, ends with gEsAdmin true.
    gDB().OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_TRUE(gDB().gEsAdmin);
}

TEST_F(DataTest, LocalAccessFileReportsTheProvider)
{
    DB_Dll db;
    // The Jet provider on a file the test never creates: the failure shows a critical box whose
    // text starts with the error number and two blanks, and the connection stays closed.
    db.gProveedor = db.pJETOLEDB40();
    db.gDBName = folder.file(QStringLiteral("datos.mdb"));
    db.OpenLocalADODB();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().style, ui::vbCritical);
    EXPECT_TRUE(boxes().first().text.startsWith(QStringLiteral("-2147217805  "))) << boxes().first().text.toStdString();
    EXPECT_EQ(db.gCnn->State(), ado::adStateClosed);
}

// ----------------------------------------------------------------------------- database logins

namespace {

// Writes a logins file with one section per database and a [*] section for any other, each
// password stored through CodificarClave; permissions are set after the write, so the caller
// decides whether others may read it.
void writeLogins(const QString &path, QFileDevice::Permissions permissions)
{
    const dorvzel2::ClsUtil util;
    testsupport::writeBytes(path, QStringLiteral("[ventas]\r\nUsuario=sa_ventas\r\nPassword=%1\r\n"
                                                 "[*]\r\nUsuario=lector\r\nPassword=%2\r\n")
                                      .arg(util.CodificarClave(QStringLiteral("s3cr3t")),
                                           util.CodificarClave(QStringLiteral("otra")))
                                      .toUtf8());
    QFile::setPermissions(path, permissions);
}

} // namespace

TEST_F(DataTest, DatabaseLoginsComeFromThePrivateFile)
{
    const QString path = folder.file(QStringLiteral("dblogins.ini"));
    writeLogins(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The lookup ignores case: VENTAS finds the [ventas] section, and the password comes back
    // decoded.
    auto own = data::databaseLogin(QStringLiteral("VENTAS"));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->usuario, QStringLiteral("sa_ventas"));
    EXPECT_EQ(own->password, QStringLiteral("s3cr3t"));
    // COMPRAS has no section, so the [*] entry answers.
    auto other = data::databaseLogin(QStringLiteral("COMPRAS"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->usuario, QStringLiteral("lector"));
    EXPECT_EQ(other->password, QStringLiteral("otra"));
    EXPECT_TRUE(boxes().isEmpty());

    // The login window's database takes its login from the file.
    DB_Dll::setLoginWindowHook([](const data::LoginWindowRequest &) {
        return data::LoginWindowAnswer{true, QStringLiteral("ventas"), QStringLiteral("nohost"), 1};
    });
    DB_Dll db;
    // Choosing database ventas in the login window fills gUsuario and gUserPassWord from that
    // section of the file.
    db.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(db.gUsuario, QStringLiteral("sa_ventas"));
    EXPECT_EQ(db.gUserPassWord, QStringLiteral("s3cr3t"));
}

TEST_F(DataTest, DatabaseLoginsReadableByOthersAreRefusedOnce)
{
    const QString path = folder.file(QStringLiteral("dblogins.ini"));
    writeLogins(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A file readable by group or others is refused on every call, yet its warning box appears
    // only once across both.
    EXPECT_FALSE(data::databaseLogin(QStringLiteral("VENTAS")).has_value());
    EXPECT_FALSE(data::databaseLogin(QStringLiteral("VENTAS")).has_value());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains(path));
    EXPECT_FALSE(boxes().first().text.contains(QStringLiteral("s3cr3t")));

    // Without a login the session's login stays.
    DB_Dll::setLoginWindowHook([](const data::LoginWindowRequest &) {
        return data::LoginWindowAnswer{true, QStringLiteral("ventas"), QStringLiteral("srv"), 1};
    });
    DB_Dll db;
    db.gUsuario = QStringLiteral("de_sesion");
    db.gUserPassWord = QStringLiteral("clave_sesion");
    // The refused file leaves the user and password already set on the connection.
    db.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(db.gUsuario, QStringLiteral("de_sesion"));
    EXPECT_EQ(db.gUserPassWord, QStringLiteral("clave_sesion"));
}

TEST_F(DataTest, SilentServerEndsTheOpenWithinItsTimeOutOnTheConnectionErrorPath)
{
    if (!testsupport::odbcDriverInstalled(QStringLiteral("FreeTDS")))
        GTEST_SKIP() << "FreeTDS ODBC driver not installed";
    testsupport::SilentListener server;
    ASSERT_GT(server.port(), 0);
    data::DB_Dll &g = data::gDB();
    // The host,port form passes the listener's port in the server text.
    g.gServidor = QStringLiteral("127.0.0.1,%1").arg(server.port());
    g.gDBName = QStringLiteral("EMPRESA");
    g.gUsuario = QStringLiteral("sa");
    g.gUserPassWord = QStringLiteral("clave");
    // No to the retry question, so the failed open ends after its single time-out.
    scripted.pushMsgBoxAnswer(ui::vbNo);
    QElapsedTimer clock;
    clock.start();
    g.OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_LT(clock.elapsed(), 20000);   // the open waits 3 seconds, not without end
    EXPECT_FALSE(g.gOpenFlag);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    // The box carries the driver's SQL state and must not show the password.
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Estado de Sql: HYT00"))) << boxes()[0].text.toStdString();
    EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("clave")));
}

TEST_F(DataTest, ALockedDatabaseShowsTheWaitWithinASecondAndTheUserMayGiveUp)
{
    openDemo();
    // A 45-second command time-out is the bound the wait must beat by far.
    data::gDB().gCnn->setCommandTimeout(45);
    // A second connection to the same file holds an uncommitted UPDATE, so the table stays locked
    // for the shared connection.
    ado::ConnectionPtr other = ado::Connection::create();
    other->Open(QStringLiteral("Provider=SQLite;Data Source=") + data::gDB().gDBName + QLatin1Char(';'));
    other->BeginTrans();
    other->Execute(QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'otra'"));
    // busyAnswer receives the milliseconds waited so far; it keeps waiting below 1300 ms and then
    // answers as the cancel button.
    scripted.busyAnswer = [](qint64 esperado) { return esperado < 1300; };   // "Cancelar" after a moment
    QElapsedTimer clock;
    clock.start();
    data::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'mia'"));
    EXPECT_LT(clock.elapsed(), 20000);   // not the 45 seconds of the time-out
    // The rollback releases the lock only after the measured statement has given up.
    other->RollbackTrans();
    const auto esperas = scripted.recordsOf(ui::ScriptedUi::Kind::BusyWait);
    ASSERT_FALSE(esperas.isEmpty());
    // The first wait record's style holds the milliseconds at which the wait was shown: between
    // 1000 and 1300, so it appeared about a second in.
    EXPECT_GE(esperas.first().style, 1000);
    EXPECT_LT(esperas.first().style, 1300);
    EXPECT_EQ(esperas.last().answer, 0);
    const ado::Errors &errs = data::gDB().gCnn->errors();
    ASSERT_FALSE(errs.isEmpty());
    // Giving up leaves an error on the shared connection whose description says the table is
    // locked.
    EXPECT_TRUE(errs.Item(0).Description.contains(QStringLiteral("bloqueada"))) << errs.Item(0).Description.toStdString();
}
