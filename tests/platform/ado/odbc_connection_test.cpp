// A Connection on the ODBC path beside one on the embedded engine: the SQLite ODBC
// driver stands in for the server and loads the SQL Server functions and the SQLSRV
// collation as an extension. The behaviours both paths share are in backends_test.cpp.
#include "platform/ado/ado.h"
#include "support/procesos_base.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char *kSchema = "CREATE TABLE T_ITEMS (ID int PRIMARY KEY, NAME varchar(10), NOTE varchar(20) NULL)";

QString odbcString(const QString &file) { return QStringLiteral("Driver=SQLite3;Database=%1;").arg(file); }
QString embeddedString(const QString &file) { return QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file); }

// An empty database file (neither path creates a missing one); its path.
QString emptyDatabase(const QString &file)
{
    testsupport::writeBytes(file, QByteArray());
    return file;
}

// Opens a connection on a new database file and makes the schema through it.
ado::ConnectionPtr openWithSchema(const QString &connectionString)
{
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(connectionString);
    cn->Execute(QString::fromLatin1(kSchema));
    return cn;
}

// The value of a one-row, one-column query, as text ("<null>" for Null, the error
// description when it fails).
QString firstValue(ado::Connection &cn, const QString &sql)
{
    try {
        ado::RecordsetPtr rs = cn.Execute(sql);
        if (rs->EOF())
            return QStringLiteral("<no rows>");
        const vb::Variant v = rs->fields().Item(0).Value();
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    } catch (const vb::VbError &e) {
        return QStringLiteral("<error> ") + e.description();
    }
}

TEST(OdbcAndEmbedded, SqlServerComparisonsAndFunctionsGiveTheSameResults)
{
    testsupport::TempFolder folder;
    testsupport::writeBytes(folder.file(QStringLiteral("e.db")), QByteArray());   // the embedded path opens existing files
    const ado::ConnectionPtr embedded = openWithSchema(embeddedString(folder.file(QStringLiteral("e.db"))));
    const ado::ConnectionPtr odbc = openWithSchema(odbcString(emptyDatabase(folder.file(QStringLiteral("o.db")))));
    const QString rows = QString::fromUtf8("INSERT INTO T_ITEMS (ID, NAME, NOTE) VALUES (1, 'OC  ', NULL);\n"
                                           "INSERT INTO T_ITEMS (ID, NAME, NOTE) VALUES (2, 'Pérez', 'x');\n"
                                           "INSERT INTO T_ITEMS (ID, NAME, NOTE) VALUES (3, 'ñandú', NULL);\n"
                                           "INSERT INTO T_ITEMS (ID, NAME, NOTE) VALUES (4, 'nube', NULL);");
    embedded->Execute(rows);
    odbc->Execute(rows);

    struct Case {
        const char *sql;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME = 'OC'", "1"},               // trailing blanks ignored
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME = 'oc'", "1"},               // letter case ignored
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME = ' OC'", "0"},              // leading blanks count
        {"SELECT ID FROM T_ITEMS WHERE NAME = 'PÉREZ'", "2"},                  // letter case ignored, accents kept
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME = 'PEREZ'", "0"},            // an accent makes another text
        {"SELECT COUNT(*) FROM T_ITEMS WHERE LTRIM(RTRIM(NAME)) = 'oc'", "1"}, // literal compared with a function
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME LIKE 'pé%'", "1"},
        {"SELECT COUNT(*) FROM T_ITEMS WHERE NAME LIKE 'pe%'", "0"},
        {"SELECT ISNULL(NOTE, 'none') FROM T_ITEMS WHERE ID = 1", "none"},
        {"SELECT ISNULL(NOTE, 'none') FROM T_ITEMS WHERE ID = 2", "x"},
        {"SELECT LEN(NAME) FROM T_ITEMS WHERE ID = 1", "2"},
        {"SELECT LEN(NAME) FROM T_ITEMS WHERE ID = 3", "5"},
        {"SELECT CHARINDEX('C', NAME) FROM T_ITEMS WHERE ID = 1", "2"},
        {"SELECT LEFT(NAME, 2) + '|' + RIGHT(NAME, 2) FROM T_ITEMS WHERE ID = 2", "Pé|ez"},
        {"SELECT TOP 1 NAME FROM T_ITEMS WHERE ID > 2 ORDER BY NAME DESC", "ñandú"},   // ñ sorts after n
        {"SELECT MAX(NAME) FROM T_ITEMS", "Pérez"},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString viaEmbedded = firstValue(*embedded, sql);
        EXPECT_EQ(viaEmbedded, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(firstValue(*odbc, sql), viaEmbedded) << c.sql;
    }
}

// A data source whose definition names the SQLite driver: the driver is known only
// once connected, and the connection is made again with the extension.
TEST(OdbcDataSource, SqliteDataSourceGetsTheExtensionToo)
{
    testsupport::TempFolder folder;
    const QString ini = folder.file(QStringLiteral("odbc.ini"));
    testsupport::writeBytes(ini, QStringLiteral("[OrbSqliteTest]\nDriver=SQLite3\nDatabase=%1\n")
                                     .arg(folder.file(QStringLiteral("d.db"))).toUtf8());
    const QByteArray savedIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toUtf8());
    ado::ConnectionPtr cn;
    EXPECT_NO_THROW(cn = openWithSchema(QStringLiteral("DSN=OrbSqliteTest;")));
    if (savedIni.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", savedIni);
    ASSERT_TRUE(cn);
    cn->Execute(QStringLiteral("INSERT INTO T_ITEMS (ID, NAME) VALUES (1, 'OC  ')"));
    EXPECT_EQ(firstValue(*cn, QStringLiteral("SELECT LEN(NAME) FROM T_ITEMS WHERE NAME = 'oc'")), QStringLiteral("2"));
}

// Without the extension the connection still serves: no collation clause is written,
// and a statement that needs a missing function says why it failed.
TEST(OdbcWithoutExtension, OpensWarnsAndNamesTheMissingFunctions)
{
    const ado::ConnectionSettings saved = ado::connectionSettings();
    ado::connectionSettings().sqliteExtensionPath = QStringLiteral("/nonexistent/liborbsqlext.so");
    testsupport::TempFolder folder;
    ado::ConnectionPtr cn;
    ASSERT_NO_THROW(cn = openWithSchema(odbcString(emptyDatabase(folder.file(QStringLiteral("x.db"))))));
    ado::connectionSettings() = saved;

    cn->Execute(QStringLiteral("INSERT INTO T_ITEMS (ID, NAME) VALUES (1, 'OC')"));
    EXPECT_EQ(firstValue(*cn, QStringLiteral("SELECT ISNULL(NOTE, 'none') FROM T_ITEMS WHERE NAME = 'OC'")),
              QStringLiteral("none"));
    const QString failed = firstValue(*cn, QStringLiteral("SELECT LEN(NAME) FROM T_ITEMS"));
    EXPECT_TRUE(failed.contains(QLatin1String("no such function"))) << failed.toStdString();
    EXPECT_TRUE(failed.contains(QLatin1String("/nonexistent/liborbsqlext.so"))) << failed.toStdString();

    // The open itself leaves a warning in the list, and succeeds.
    ado::ConnectionPtr second = ado::Connection::create();
    ado::connectionSettings().sqliteExtensionPath = QStringLiteral("/bad;path/liborbsqlext.so");
    second->Open(odbcString(folder.file(QStringLiteral("x.db"))));
    ado::connectionSettings() = saved;
    ASSERT_EQ(second->errors().Count(), 1);
    EXPECT_EQ(second->errors()[0].SQLState, QStringLiteral("01000"));
    EXPECT_TRUE(second->errors()[0].Description.contains(QLatin1String("SQLSRV")));
    EXPECT_EQ(firstValue(*second, QStringLiteral("SELECT COUNT(*) FROM T_ITEMS WHERE NAME = 'OC'")), QStringLiteral("1"));
}

// The SQLite driver would make a new, empty database for a mistyped name: the
// open is refused and no file appears, as on the embedded path.
TEST(OdbcSqliteFile, MissingFileIsRefusedAndNotCreated)
{
    testsupport::TempFolder folder;
    for (const QString &name : {QStringLiteral("falta.db"), QStringLiteral("carpeta")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = folder.file(name);
        if (name == QLatin1String("carpeta"))
            QDir(folder.path()).mkdir(name);
        for (const QString &cs : {odbcString(file), embeddedString(file)}) {
            ado::ConnectionPtr cn = ado::Connection::create();
            EXPECT_THROW(cn->Open(cs), vb::VbError) << cs.toStdString();
            ASSERT_FALSE(cn->errors().isEmpty());
            EXPECT_EQ(cn->errors()[0].SQLState, QStringLiteral("08001"));
            EXPECT_TRUE(cn->errors()[0].Description.contains(file)) << cn->errors()[0].Description.toStdString();
            EXPECT_EQ(cn->State(), ado::adStateClosed);
        }
        if (name == QLatin1String("falta.db")) {
            EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
}

// A server that takes the connection and never answers: the open ends after the
// connection's time-out (plus the driver's grace) with a time-out in the error
// list, instead of waiting without end inside the driver.
TEST(OdbcSilentServer, OpenEndsWithinTheTimeOutAndSaysSo)
{
    if (!testsupport::odbcDriverInstalled(QStringLiteral("FreeTDS")))
        GTEST_SKIP() << "FreeTDS ODBC driver not installed";
    testsupport::SilentListener server;
    ASSERT_GT(server.port(), 0);
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->setConnectionTimeout(2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(cn->Open(QStringLiteral("Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=X;UID=u;PWD=p;")
                              .arg(server.port())),
                 vb::VbError);
    EXPECT_LT(clock.elapsed(), 20000);   // without the bound it never returns
    ASSERT_FALSE(cn->errors().isEmpty());
    EXPECT_EQ(cn->errors()[0].SQLState, QStringLiteral("HYT00"));
    EXPECT_EQ(cn->errors()[0].Number, long(ado::adErrTimeout));
    EXPECT_EQ(cn->State(), ado::adStateClosed);
}

// A "Timeout=" of the string (the driver's milliseconds) is the statement's wait for a
// lock, waited once by the program's own wait: the busy-wait window is shown, and the
// clerk who gives up ends the wait.
TEST(OdbcLockWait, ATimeoutOfTheStringIsWaitedOnceAndShowsTheBusyWindow)
{
    testsupport::TempFolder folder;
    const QString file = emptyDatabase(folder.file(QStringLiteral("x.db")));
    openWithSchema(embeddedString(file))->Close();
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO T_ITEMS (ID, NAME) VALUES (9, 'x');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->setCommandTimeout(60);
    cn->Open(odbcString(file) + QStringLiteral("Timeout=4000;"));
    QList<qint64> calls;
    ado::setBusyWaitHook([&](qint64 waited) {
        calls << waited;
        return false;   // the clerk gives up at once
    });
    const QString failed = firstValue(*cn, QStringLiteral("INSERT INTO T_ITEMS (ID, NAME) VALUES (1, 'a')"));
    ado::setBusyWaitHook({});
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(failed.contains(QLatin1String("bloqueada"))) << failed.toStdString();
    EXPECT_EQ(calls.size(), 1);
    ASSERT_FALSE(cn->errors().isEmpty());
    EXPECT_EQ(cn->errors()[0].Number, long(ado::adErrTimeout));
    EXPECT_NO_THROW(cn->Execute(QStringLiteral("INSERT INTO T_ITEMS (ID, NAME) VALUES (1, 'a')")));
}

// The open's warning without the extension names the one the string asked for.
TEST(OdbcWithoutExtension, TheWarningNamesTheExtensionTheStringGave)
{
    testsupport::TempFolder folder;
    const QString file = emptyDatabase(folder.file(QStringLiteral("x.db")));
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(odbcString(file) + QStringLiteral("LoadExt=/otra/carpeta/libpropia.so;"));
    ASSERT_EQ(cn->errors().Count(), 1);
    EXPECT_EQ(cn->errors()[0].SQLState, QStringLiteral("01000"));
    EXPECT_TRUE(cn->errors()[0].Description.contains(QLatin1String("/otra/carpeta/libpropia.so")))
        << cn->errors()[0].Description.toStdString();
}

// A WAL file in a folder the clerk cannot write (its wal-index cannot be made) is
// refused at the open through the driver as on the embedded engine, naming the file,
// instead of opening and failing every statement.
TEST(OdbcSqliteFile, AWalFileInAFolderTheClerkCannotWriteIsRefusedAtTheOpenAlike)
{
    testsupport::TempFolder folder;
    const QString file = emptyDatabase(folder.file(QStringLiteral("wal.db")));
    ado::ConnectionPtr cn = openWithSchema(embeddedString(file));
    cn->Execute(QStringLiteral("INSERT INTO T_ITEMS (ID, NAME) VALUES (1, 'a')"));
    cn->Close();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
    QStringList dichos;
    for (const QString &cadena : {embeddedString(file), odbcString(file)}) {
        SCOPED_TRACE(cadena.toStdString());
        bool abrio = true;
        const QStringList leido =
            testsupport::conexionSoloLectura(file, cadena, {QStringLiteral("SELECT COUNT(*) FROM T_ITEMS")}, &abrio);
        EXPECT_FALSE(abrio) << leido.join(u'\n').toStdString();
        ASSERT_EQ(leido.size(), 1) << leido.join(u'\n').toStdString();
        EXPECT_TRUE(leido[0].contains(file)) << leido[0].toStdString();
        dichos << leido[0];
    }
    EXPECT_EQ(dichos[0], dichos[1]);
}

} // namespace
