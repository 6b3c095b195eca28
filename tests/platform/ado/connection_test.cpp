// Opening, statements and scripts, transactions, lost links, the statement trace
// and the schema queries of a connection on a SQLite file.
#include "platform/ado/ado_fixture.h"
#include "platform/runtime/datetime.h"
#include "support/fin_de_transaccion.h"
#include "support/procesos_base.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <optional>
#include <sqlite3.h>
#include <thread>

#include <QDir>
#include <QFile>

using namespace adotest;

namespace {

const char *kConfigSchema =
    "CREATE TABLE TA_CONFIGURACION (Clave varchar(50) NOT NULL, ValorAux varchar(255), Grupo varchar(50) NOT NULL,"
    " Valor varchar(255), PRIMARY KEY (Clave, Grupo));"
    "INSERT INTO TA_CONFIGURACION VALUES ('PIVA', NULL, 'DATOS', '21');"
    "INSERT INTO TA_CONFIGURACION VALUES ('MADERERA', 'x', 'DATOS', 'NO');"
    "CREATE TABLE MA_DEPOSITOS (Codigo char(4) PRIMARY KEY, Descripcion varchar(40));"
    "CREATE TABLE MV_STOCK (Id integer PRIMARY KEY, Deposito char(4) REFERENCES MA_DEPOSITOS(Codigo), Cantidad float);"
    "INSERT INTO MA_DEPOSITOS VALUES ('0001', 'Central');"
    "CREATE VIEW V_TA_CONFIGURACION AS SELECT Clave, Valor FROM TA_CONFIGURACION;";

class ConnectionTest : public AdoTest {
protected:
    void SetUp() override { openWith(kConfigSchema); }
    long count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLong(); }
};

// The behaviours every back end shows alike: one body, run on each.
class ConnectionOnBothTest : public ConnectionTest, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override { openWith(kConfigSchema, GetParam()); }
};

TEST_F(ConnectionTest, OpensWithDefaultsAndCloses)
{
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    EXPECT_EQ(cn->backendName(), QStringLiteral("SQLite"));
    EXPECT_EQ(cn->ConnectionTimeout(), 15);
    EXPECT_EQ(cn->CommandTimeout(), 30);
    EXPECT_TRUE(cn->errors().isEmpty());
    EXPECT_EQ(failure([&] { cn->Open(); }).Number, ado::adErrObjectOpen);
    cn->Close();
    EXPECT_EQ(cn->State(), ado::adStateClosed);
    EXPECT_EQ(failure([&] { cn->Close(); }).Number, ado::adErrObjectClosed);
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("SELECT 1")); }).Number, ado::adErrInvalidConnection);
    EXPECT_EQ(failure([&] { cn->OpenSchema(ado::adSchemaTables); }).Number, ado::adErrInvalidConnection);

    // A login given to Open is used for that open only.
    cn->Open(QString(), QStringLiteral("usuario"), QStringLiteral("cla;ve"));
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    EXPECT_FALSE(cn->ConnectionString().contains(QLatin1String("cla;ve")));
}

TEST_F(ConnectionTest, FailedOpensFillTheErrorList)
{
    struct Case {
        const char *what;
        QString connectionString;
        const char *inDescription;
    };
    testsupport::TempFolder other;
    const QString notADatabase = other.file(QStringLiteral("notes.txt"));
    testsupport::writeBytes(notADatabase, QByteArray("just some text, not a database file at all\n").repeated(50));
    const std::vector<Case> cases = {
        {"missing file", connectionStringFor(other.file(QStringLiteral("missing.db"))), "No existe la base de datos"},
        {"not a database", connectionStringFor(notADatabase), "notes.txt"},
        {"malformed string", QStringLiteral("Provider=SQLite;Data Source"), ""},
        {"empty string", QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ado::ConnectionPtr bad = ado::Connection::create();
        const vb::ErrObject e = failure([&] { bad->Open(c.connectionString); });
        EXPECT_NE(e.Number, 0);
        EXPECT_EQ(bad->State(), ado::adStateClosed);
        ASSERT_GE(bad->errors().Count(), 1);
        EXPECT_EQ(bad->errors()[0].Number, e.Number);
        EXPECT_FALSE(bad->errors()[0].Description.isEmpty());
        EXPECT_TRUE(bad->errors()[0].Description.contains(QLatin1String(c.inDescription)))
            << bad->errors()[0].Description.toStdString();
    }
    // Opening never creates the file.
    EXPECT_FALSE(QFile::exists(other.file(QStringLiteral("missing.db"))));
}

TEST_P(ConnectionOnBothTest, ScriptGoesOnPastAFailingStatement)
{
    long affected = 0;
    const vb::ErrObject e = failure([&] {
        cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')\n"
                                   "INSERT INTO MA_DEPOSITOS VALUES ('0001', 'Repetido')\n"
                                   "INSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')"),
                    &affected);
    });
    EXPECT_EQ(e.Number, ado::adErrIntegrityViolation);
    EXPECT_EQ(e.NativeError, ado::nativeDuplicateKey);
    ASSERT_EQ(cn->errors().Count(), 1);
    EXPECT_EQ(cn->errors()[0].NativeError, 2627);
    EXPECT_EQ(cn->errors()[0].SQLState, QStringLiteral("23000"));
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 3);
    // The next successful call starts with an empty list.
    cn->Execute(QStringLiteral("UPDATE MA_DEPOSITOS SET Descripcion = 'x' WHERE Codigo = '0002'"));
    EXPECT_EQ(cn->errors().Count(), 0);
}

TEST_F(ConnectionTest, ErrorNumbersOfTheEngine)
{
    struct Case {
        const char *sql;
        long number;
        long native;
    };
    const std::vector<Case> cases = {
        {"SELECT * FROM NO_EXISTE", ado::adErrNoSuchTable, 208},
        {"SELECT NoColumn FROM MA_DEPOSITOS", ado::adErrSyntax, 207},
        {"SELEC * FROM MA_DEPOSITOS", ado::adErrSyntax, 102},
        {"INSERT INTO MA_DEPOSITOS VALUES ('0001', 'dup')", ado::adErrIntegrityViolation, 2627},
        {"INSERT INTO MV_STOCK (Deposito, Cantidad) VALUES ('9999', 1)", ado::adErrIntegrityViolation, 547},
        {"INSERT INTO TA_CONFIGURACION (Clave, Grupo) VALUES (NULL, 'DATOS')", ado::adErrIntegrityViolation, 515},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const vb::ErrObject e = failure([&] { cn->Execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.Number, c.number);
        EXPECT_EQ(e.NativeError, c.native);
        ASSERT_EQ(cn->errors().Count(), 1);
        EXPECT_FALSE(cn->errors()[0].Description.isEmpty());
    }
    // A missing table or column is said in the program's language, the engine's text after it.
    for (const auto &[sql, texto] : {std::pair{"SELECT * FROM NO_EXISTE", "No existe la tabla o vista (no such table"},
                                     std::pair{"SELECT NoColumn FROM MA_DEPOSITOS", "No existe la columna (no such column"}}) {
        failure([&] { cn->Execute(QString::fromUtf8(sql)); });
        ASSERT_EQ(cn->errors().Count(), 1);
        EXPECT_TRUE(cn->errors()[0].Description.startsWith(QLatin1String(texto))) << cn->errors()[0].Description.toStdString();
    }
}

TEST_F(ConnectionTest, AffectedRowsAndReturnedRecordsets)
{
    struct Case {
        const char *sql;
        long affected;
        bool open;
    };
    const std::vector<Case> cases = {
        {"INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')", 1, false},
        {"UPDATE MA_DEPOSITOS SET Descripcion = 'X'", 2, false},
        {"UPDATE MA_DEPOSITOS SET Descripcion = 'X' WHERE Codigo = 'none'", 0, false},
        {"SELECT * FROM MA_DEPOSITOS", -1, true},
        {"CREATE TABLE T_NUEVA (A int)", -1, false},
        {"DELETE FROM MA_DEPOSITOS WHERE Codigo = '0002'\nSELECT Codigo FROM MA_DEPOSITOS", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        long affected = 99;
        ado::RecordsetPtr rs = cn->Execute(QString::fromUtf8(c.sql), &affected);
        EXPECT_EQ(affected, c.affected);
        EXPECT_EQ(rs->State(), c.open ? ado::adStateOpen : ado::adStateClosed);
    }
}

TEST_F(ConnectionTest, ConditionalScriptsAndServerFunctions)
{
    const QString upsert = QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM MA_DEPOSITOS WHERE Codigo = '%1') "
        "INSERT INTO MA_DEPOSITOS VALUES ('%1', 'Nuevo') "
        "ELSE UPDATE MA_DEPOSITOS SET Descripcion = 'Cambiado' WHERE Codigo = '%1'");
    long affected = 0;
    cn->Execute(upsert.arg(QStringLiteral("0005")), &affected);
    EXPECT_EQ(affected, 1);
    cn->Execute(upsert.arg(QStringLiteral("0001")));
    ado::RecordsetPtr rs = cn->Execute(QStringLiteral("SELECT Codigo, Descripcion FROM MA_DEPOSITOS ORDER BY Codigo"));
    QStringList rows;
    for (; !rs->EOF(); rs->MoveNext())
        rows << (*rs)[0].Value().toString() + QLatin1Char('=') + (*rs)[1].Value().toString();
    EXPECT_EQ(rows, (QStringList{"0001=Cambiado", "0005=Nuevo"}));

    rs = cn->Execute(QStringLiteral("SET NOCOUNT ON\nselect  getDate() as fecha"));
    EXPECT_EQ(rs->fields()[QStringLiteral("fecha")].Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs->fields()[QStringLiteral("fecha")].Value().type(), vb::VarType::Date);
}

TEST_F(ConnectionTest, TransactionsAsSeparateStatements)
{
    cn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);

    // A batch with its own BEGIN, committed by a later statement; nested levels commit once.
    cn->Execute(QStringLiteral("BEGIN TRANSACTION\nINSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')"));
    EXPECT_EQ(cn->BeginTrans(), 2);
    cn->CommitTrans();
    cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    ado::ConnectionPtr other = ado::Connection::create();
    other->Open(connectionStringFor(file));
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS"))->fields()[0].Value().toLong(), 2);

    // Ending a transaction that was never begun is an error, as on SQL Server.
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("ROLLBACK TRANSACTION")); }).NativeError, 3903);
    EXPECT_EQ(failure([&] { cn->CommitTrans(); }).NativeError, 3902);
}

TEST_P(ConnectionOnBothTest, FailedStatementInsideATransactionKeepsTheRest)
{
    EXPECT_THROW(cn->Execute(QStringLiteral("BEGIN TRANSACTION\n"
                                            "INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')\n"
                                            "INSERT INTO MA_DEPOSITOS VALUES ('0001', 'dup')")),
                 vb::VbError);
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
}

// The engine ends the transaction by itself at a failed statement (a trigger's
// ROLLBACK, an I/O error on a read or a write, a full file): the batch stops there,
// as SQL Server aborts its batch, so that nothing after it runs on its own and stays;
// the connection tells that no transaction stands, and its next transaction is one
// (through the SQLite ODBC driver too, whose own note of the transaction is put back
// in step).
TEST_P(ConnectionOnBothTest, ABatchStopsAtTheStatementThatEndedItsTransaction)
{
    for (const testsupport::FinDeTransaccion como : testsupport::kFinesDeTransaccion) {
        SCOPED_TRACE(testsupport::nombreDeFin(como));
        cn->Close();
        sqliteExec(file, "DROP TABLE IF EXISTS NOTAS; CREATE TABLE NOTAS (Texto text);"
                         "DELETE FROM MA_DEPOSITOS WHERE Codigo <> '0001';");
        const testsupport::FinEnSentencia fin(como, file, QStringLiteral("INSERT INTO NOTAS"),
                                              QStringLiteral("INSERT ON NOTAS"), [this] { return cn; });
        cn->Open(connectionStringFor(file, GetParam()));
        cn->BeginTrans();
        cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')"));
        EXPECT_THROW(cn->Execute(QStringLiteral("INSERT INTO NOTAS VALUES (REPLICATE('x', 20000))\n"
                                                "INSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')")),
                     vb::VbError);
        EXPECT_TRUE(fin.alcanzado());
        EXPECT_FALSE(cn->transactionStands());
        EXPECT_THROW(cn->RollbackTrans(), vb::VbError);   // nothing left to undo
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
        EXPECT_EQ(count(QStringLiteral("NOTAS")), 0);

        // The next transaction of the connection holds its statements.
        cn->BeginTrans();
        cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0004', 'Oeste')"));
        EXPECT_TRUE(cn->transactionStands());
        cn->RollbackTrans();
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
        cn->Execute(QStringLiteral("BEGIN TRANSACTION\nINSERT INTO MA_DEPOSITOS VALUES ('0005', 'Este')\n"
                                   "COMMIT TRANSACTION"));
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);
    }
}

// A batch with its own BEGIN and COMMIT, and no owner who would end its transaction,
// that the engine ends at a statement (each way it does, in a rollback-journal file
// and in a WAL file): the connection is left as the engine left it, in autocommit with
// no lock held. Its next write is stored at once, where another connection and another
// process see it and write beside it, the next transaction begins and ends, and nothing
// is lost when the connection closes. The batch itself is stored whole or not at all.
TEST_P(ConnectionOnBothTest, ABatchTheEngineEndedLeavesTheConnectionInAutocommit)
{
    for (const char *diario : {"DELETE", "WAL"}) {
        for (const testsupport::FinDeTransaccion como : testsupport::kFinesDeTransaccion) {
            SCOPED_TRACE(std::string(diario) + ", " + testsupport::nombreDeFin(como));
            cn->Close();
            sqliteExec(file, (QStringLiteral("PRAGMA journal_mode = %1;").arg(QLatin1String(diario))
                              + QStringLiteral("DROP TABLE IF EXISTS NOTAS; CREATE TABLE NOTAS (Texto text);"
                                               "DELETE FROM MA_DEPOSITOS WHERE Codigo <> '0001';"))
                                 .toUtf8()
                                 .constData());
            std::optional<testsupport::FinEnSentencia> fin;
            fin.emplace(como, file, QStringLiteral("INSERT INTO NOTAS"), QStringLiteral("INSERT ON NOTAS"),
                        [this] { return cn; });
            cn->Open(connectionStringFor(file, GetParam()));
            try {
                cn->Execute(QStringLiteral("BEGIN TRANSACTION\r"
                                           "INSERT INTO MA_DEPOSITOS VALUES ('0010', 'Lote')\r"
                                           "INSERT INTO NOTAS VALUES (REPLICATE('x', 20000))\r"
                                           "INSERT INTO MA_DEPOSITOS VALUES ('0012', 'Lote')\r"
                                           "COMMIT TRANSACTION"));
            } catch (const vb::VbError &) {
            }
            EXPECT_TRUE(fin->alcanzado());
            fin.reset();
            const long delLote = scalar(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS WHERE Descripcion = 'Lote'")).toLong();
            EXPECT_TRUE(delLote == 0 || delLote == 2) << delLote;

            // In autocommit: nothing stands, and the next write is stored at once.
            EXPECT_FALSE(cn->transactionStands());
            EXPECT_NO_THROW(cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0020', 'Siguiente')")));
            ado::ConnectionPtr otra = ado::Connection::create();
            otra->setCommandTimeout(1);
            otra->Open(connectionStringFor(file));
            EXPECT_EQ(otra->Execute(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS WHERE Codigo = '0020'"))
                          ->fields()[0].Value().toLong(),
                      1);
            // No lock held: another connection and another process write at once.
            EXPECT_NO_THROW(otra->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0021', 'Otra')")));
            otra->Close();
            QString mensaje;
            EXPECT_EQ(testsupport::escribirDesdeOtroProceso(
                          file,
                          QStringLiteral("INSERT INTO MA_DEPOSITOS SELECT '0022', 'Proceso' "
                                         "WHERE EXISTS (SELECT 1 FROM MA_DEPOSITOS WHERE Codigo = '0020')"),
                          &mensaje),
                      0)
                << mensaje.toStdString();
            EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS WHERE Codigo IN ('0021', '0022')")), 2);

            // The next transaction begins, holds its statement and ends.
            EXPECT_NO_THROW(cn->BeginTrans());
            EXPECT_NO_THROW(cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0023', 'Trans')")));
            EXPECT_TRUE(cn->transactionStands());
            EXPECT_NO_THROW(cn->CommitTrans());
            EXPECT_NO_THROW(cn->Execute(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO MA_DEPOSITOS VALUES ('0024', 'Lote2')\r"
                                                       "COMMIT TRANSACTION")));

            // Nothing is lost when the connection closes.
            cn->Close();
            cn->Open(connectionStringFor(file, GetParam()));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS WHERE Codigo BETWEEN '0020' AND '0024'"))
                          .toLong(),
                      5);
        }
    }
}

// A batch whose own BEGIN fails (interrupted, as one that gave up waiting for a lock)
// opened no transaction: it stops there, and none of its statements runs on its own and
// stays. The connection is left in autocommit.
TEST_P(ConnectionOnBothTest, ABatchWhoseBeginFailsRunsNothingOfIt)
{
    cn->Close();
    std::optional<testsupport::BeginInterrumpido> interrumpido;
    interrumpido.emplace(QStringLiteral("VALUES ('0040'"));
    cn->Open(connectionStringFor(file, GetParam()));
    EXPECT_THROW(cn->Execute(QStringLiteral("BEGIN TRANSACTION\r"
                                            "INSERT INTO MA_DEPOSITOS VALUES ('0040', 'Lote')\r"
                                            "INSERT INTO MA_DEPOSITOS VALUES ('0041', 'Lote')\r"
                                            "COMMIT TRANSACTION")),
                 vb::VbError);
    EXPECT_TRUE(interrumpido->alcanzado());
    interrumpido.reset();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS WHERE Descripcion = 'Lote'")), 0);
    EXPECT_FALSE(cn->transactionStands());
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0042', 'Suelto')"));
    ado::ConnectionPtr otra = ado::Connection::create();
    otra->setCommandTimeout(1);
    otra->Open(connectionStringFor(file));
    EXPECT_EQ(otra->Execute(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS WHERE Codigo = '0042'"))->fields()[0].Value().toLong(),
              1);
}

TEST_F(ConnectionTest, BusyDatabaseWaitsThenReportsATimeout)
{
    ado::ConnectionPtr other = ado::Connection::create();
    other->setCommandTimeout(1);
    other->Open(connectionStringFor(file));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')"));
    const vb::ErrObject e = failure([&] { other->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')")); });
    EXPECT_EQ(e.Number, ado::adErrTimeout);
    cn->CommitTrans();
    other->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 3);
}

TEST_P(ConnectionOnBothTest, LockedDatabaseCallsTheWaitHookAfterASecondAndTheUserMayGiveUp)
{
    ado::ConnectionPtr other = ado::Connection::create();
    other->setCommandTimeout(60);
    other->Open(connectionStringFor(file, GetParam()));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0002', 'Norte')"));
    QList<qint64> calls;
    ado::setBusyWaitHook([&](qint64 waited) {
        calls << waited;
        return waited < 1300;   // the user gives up after a little while
    });
    QElapsedTimer clock;
    clock.start();
    const vb::ErrObject e = failure([&] { other->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0003', 'Sur')")); });
    const qint64 took = clock.elapsed();
    ado::setBusyWaitHook({});
    cn->CommitTrans();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_GE(calls.first(), ado::kBusyWaitNoticeMs);   // quiet for the first second
    EXPECT_LT(calls.first(), 1300);                     // then shown at once
    EXPECT_LT(took, 30000);                             // given up long before the time-out
    EXPECT_EQ(e.Number, ado::adErrTimeout);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("bloqueada"))) << e.Description.toStdString();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);
}

TEST_F(ConnectionTest, OpeningALockedDatabaseIsReportedAsALock)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ado::ConnectionPtr other = ado::Connection::create();
    other->setCommandTimeout(1);
    const vb::ErrObject e = failure([&] { other->Open(connectionStringFor(file)); });
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(e.Number, ado::adErrTimeout);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("bloqueada"))) << e.Description.toStdString();
    EXPECT_FALSE(e.Description.contains(QStringLiteral("no es una base de datos")));
    other->Open(connectionStringFor(file));   // free again: it opens
    EXPECT_EQ(other->State(), ado::adStateOpen);
}

TEST_F(ConnectionTest, LostConnectionIsReportedUntilReopened)
{
    struct Case {
        const char *what;
        std::function<void(ConnectionTest &)> lose;
        std::function<void(ConnectionTest &)> restore;
    };
    const std::vector<Case> cases = {
        {"broken link", [](ConnectionTest &t) { testsupport::cutLink(*t.cn); }, [](ConnectionTest &) {}},
        {"file moved away",
         [](ConnectionTest &t) { ASSERT_TRUE(QFile::rename(t.file, t.file + QStringLiteral(".away"))); },
         [](ConnectionTest &t) { ASSERT_TRUE(QFile::rename(t.file + QStringLiteral(".away"), t.file)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.lose(*this);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const vb::ErrObject e = failure([&] { cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0009', 'x')")); });
            EXPECT_EQ(e.Number, ado::adErrUnspecified);
            EXPECT_EQ(e.NativeError, ado::nativeLostConnection);
            ASSERT_EQ(cn->errors().Count(), 1);
            EXPECT_EQ(cn->errors()[0].NativeError, 11);
            EXPECT_EQ(cn->errors()[0].SQLState, QStringLiteral("08S01"));
        }
        ado::RecordsetPtr rs = ado::Recordset::create();
        EXPECT_EQ(failure([&] { rs->Open(QStringLiteral("MA_DEPOSITOS"), cn); }).NativeError, 11);
        c.restore(*this);
        cn->Close();
        cn->Open();
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
    }
}

// The file moved away and back: the loss is reported while it is away, and
// the first statement after it is back runs, as a clerk's Reintentar expects.
// A transaction the loss cut short stays lost: its later statements never run
// on their own, until the connection is opened again.
TEST_F(ConnectionTest, FileBackOutsideATransactionWorksAgain)
{
    const QString away = file + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(file, away));
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("SELECT * FROM MA_DEPOSITOS")); }).NativeError, 11);
    ASSERT_TRUE(QFile::rename(away, file));
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0009', 'x')"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);

    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0010', 'y')"));
    ASSERT_TRUE(QFile::rename(file, away));
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0011', 'z')")); }).NativeError, 11);
    ASSERT_TRUE(QFile::rename(away, file));
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0012', 'w')")); }).NativeError, 11);
    cn->Close();
    cn->Open();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);
}

TEST_F(ConnectionTest, DeletedFileIsALostConnectionAndReopeningFails)
{
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("SELECT * FROM MA_DEPOSITOS")); }).NativeError, 11);
    cn->Close();
    const vb::ErrObject e = failure([&] { cn->Open(); });
    EXPECT_TRUE(e.Description.contains(QLatin1String("No existe la base de datos")));
    EXPECT_FALSE(QFile::exists(file));
}

// A read group keeps one read transaction between its reads: another
// connection's commit waits for it (the file keeps a rollback journal), and
// goes through at once when the group ends it: at a pause (the user's turn), at
// a write or a transaction of the group's own connection, and at its end. The
// group's own writes are committed as they run, as outside a group.
TEST_F(ConnectionTest, AReadGroupLetsOtherWritesThroughAtAPauseAWriteOrItsEnd)
{
    ado::ConnectionPtr other = ado::Connection::create();
    other->setCommandTimeout(1);
    other->Open(connectionStringFor(file));
    const auto otherWrites = [&](const char *code) {
        try {
            other->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('%1', 'otro')").arg(QLatin1String(code)));
            return true;
        } catch (const vb::VbError &) {
            return false;
        }
    };
    const auto read = [&](const char *code) {
        return cn->Execute(QStringLiteral("SELECT * FROM MA_DEPOSITOS WHERE Codigo = '%1'").arg(QLatin1String(code)))
            ->RecordCount();
    };
    cn->beginReadGroup();
    EXPECT_EQ(read("0001"), 1);
    EXPECT_FALSE(otherWrites("0002"));    // the group keeps its read: the commit times out
    {
        const ado::ReadGroupPause pause;
        EXPECT_TRUE(otherWrites("0003"));
        EXPECT_EQ(read("0003"), 1);       // a read in a pause keeps nothing
        EXPECT_TRUE(otherWrites("0004"));
    }
    EXPECT_EQ(read("0004"), 1);
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0005', 'propio')"));
    EXPECT_TRUE(otherWrites("0006"));
    EXPECT_EQ(read("0006"), 1);
    EXPECT_EQ(cn->BeginTrans(), 1);       // a transaction of its own, at its usual level
    cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0007', 'propio')"));
    cn->CommitTrans();
    EXPECT_TRUE(otherWrites("0008"));
    EXPECT_EQ(read("0008"), 1);
    cn->endReadGroup();
    EXPECT_TRUE(otherWrites("0009"));
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 8);
    ado::RecordsetPtr rs = other->Execute(QStringLiteral("SELECT COUNT(*) FROM MA_DEPOSITOS WHERE Descripcion = 'propio'"));
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), 2);   // the group's writes were committed
}

// A read group checks the file when its read transaction starts: a file deleted
// or moved away meanwhile is a lost connection at the first read a frame later,
// and at once for a write, a pause's read and a read after the group.
TEST_F(ConnectionTest, AReadGroupReportsAFileLostUnderIt)
{
    const QString away = file + QStringLiteral(".away");
    const QString select = QStringLiteral("SELECT * FROM MA_DEPOSITOS WHERE Codigo = '0001'");
    const struct {
        const char *what;
        std::function<void()> after;
    } cases[] = {
        {"a frame later", [] { QThread::msleep(ado::kReadGroupMs + 5); }},
        {"a write", [&] { EXPECT_EQ(failure([&] { cn->Execute(QStringLiteral("DELETE FROM MV_STOCK")); }).NativeError, 11); }},
        {"a pause", [] {}},
        {"after the group", [&] { cn->endReadGroup(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cn->beginReadGroup();
        cn->Execute(select);
        ASSERT_TRUE(QFile::rename(file, away));
        c.after();
        {
            std::optional<ado::ReadGroupPause> pause;
            if (QLatin1String(c.what) == QLatin1String("a pause"))
                pause.emplace();
            EXPECT_EQ(failure([&] { cn->Execute(select); }).NativeError, 11);
        }
        cn->endReadGroup();
        ASSERT_TRUE(QFile::rename(away, file));
        cn->Close();
        cn->Open();
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
    }
}

// A read group trusts the file's schema only once it looked at it under the group's
// own read lock: the look before the group's first read is made before that read's step
// takes the lock, and another connection may commit a schema change in between (the read
// waiting for the writer). The group's next read sees the change: a column made a date
// compares as a date.
TEST_F(ConnectionTest, AReadGroupSeesASchemaChangeCommittedBeforeItsFirstReadTookTheLock)
{
    cn->Execute(QStringLiteral("CREATE TABLE R (ID int, D varchar(30))"));
    cn->Execute(QStringLiteral("INSERT INTO R VALUES (1, '2024-03-06 00:00:00')"));
    const QString porFecha = QStringLiteral("SELECT ID FROM R WHERE D = '06/03/2024'");
    EXPECT_EQ(cn->Execute(porFecha)->RecordCount(), 0);   // a text column: the texts differ
    QSemaphore tomado;
    std::thread otro([&] {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE R2 (ID int, D datetime); INSERT INTO R2 SELECT ID, D FROM R; DROP TABLE R; "
                         "ALTER TABLE R2 RENAME TO R",
                     nullptr, nullptr, nullptr);
        tomado.release();
        QThread::msleep(50);   // the group's first read waits for the file meanwhile
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    tomado.acquire();
    cn->beginReadGroup();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
    const long filas = cn->Execute(porFecha)->RecordCount();
    cn->endReadGroup();
    otro.join();
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(cn->Execute(porFecha)->RecordCount(), 1);
}

TEST_P(ConnectionOnBothTest, TraceSeesTheTextAsGiven)
{
    QStringList seen;
    ado::setStatementTrace([&](const QString &s) { seen << s; });
    const QString query = QStringLiteral("SELECT TOP 1 Codigo FROM MA_DEPOSITOS with(nolock)");
    cn->Execute(query);
    ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Open(QStringLiteral("MA_DEPOSITOS"), cn);
    EXPECT_THROW(cn->Execute(QStringLiteral("SELECT broken FROM")), vb::VbError);
    ado::setStatementTrace({});
    cn->Execute(QStringLiteral("SELECT 1"));
    EXPECT_EQ(seen, (QStringList{query, QStringLiteral("MA_DEPOSITOS"), QStringLiteral("SELECT broken FROM")}));
}

TEST_F(ConnectionTest, SchemaOfTablesAndViews)
{
    ado::RecordsetPtr rs = cn->OpenSchema(ado::adSchemaTables);
    QStringList rows;
    for (; !rs->EOF(); rs->MoveNext())
        rows << (*rs)[QStringLiteral("TABLE_NAME")].Value().toString() + QLatin1Char('/') + (*rs)[QStringLiteral("table_type")].Value().toString();
    EXPECT_EQ(rows, (QStringList{"MA_DEPOSITOS/TABLE", "MV_STOCK/TABLE", "TA_CONFIGURACION/TABLE", "V_TA_CONFIGURACION/VIEW"}));

    rs = cn->OpenSchema(ado::adSchemaTables, {vb::Variant(), vb::Variant(), vb::Variant("ma_depositos"), vb::Variant()});
    EXPECT_EQ(rs->RecordCount(), 1);
    rs = cn->OpenSchema(ado::adSchemaTables, {vb::Variant(), vb::Variant(), vb::Variant(), vb::Variant("VIEW")});
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ((*rs)[QStringLiteral("TABLE_NAME")].Value().toString(), QStringLiteral("V_TA_CONFIGURACION"));
}

TEST_P(ConnectionOnBothTest, SchemaOfColumns)
{
    ado::RecordsetPtr rs = cn->OpenSchema(ado::adSchemaColumns,
                                          {vb::Variant("test"), vb::Variant(), vb::Variant("TA_CONFIGURACION"), vb::Variant()});
    QStringList names;
    for (; !rs->EOF(); rs->MoveNext())
        names << (*rs)[QStringLiteral("COLUMN_NAME")].Value().toString();
    EXPECT_EQ(names, (QStringList{"Clave", "ValorAux", "Grupo", "Valor"}));
    rs->MoveFirst();
    EXPECT_EQ((*rs)[QStringLiteral("DATA_TYPE")].Value().toLong(), ado::adVarChar);
    EXPECT_EQ((*rs)[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")].Value().toLong(), 50);
    EXPECT_EQ((*rs)[QStringLiteral("ORDINAL_POSITION")].Value().toLong(), 1);
    EXPECT_FALSE((*rs)[QStringLiteral("IS_NULLABLE")].Value().toBool());

    rs = cn->OpenSchema(ado::adSchemaColumns, {vb::Variant(), vb::Variant(), vb::Variant("V_TA_CONFIGURACION"), vb::Variant("valor")});
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ((*rs)[QStringLiteral("COLUMN_NAME")].Value().toString(), QStringLiteral("Valor"));
    rs = cn->OpenSchema(ado::adSchemaColumns, {vb::Variant(), vb::Variant(), vb::Variant("NO_EXISTE"), vb::Variant()});
    EXPECT_TRUE(rs->EOF() && rs->BOF());
}

TEST_F(ConnectionTest, ServerDateIsTheRuntimeClock)
{
    // The embedded engine serves the workstation's clock, so a pinned clock pins the server's.
    vb::ClockGuard reloj(QDateTime(QDate(2021, 6, 30), QTime(23, 59, 30)));
    ado::RecordsetPtr rs = cn->Execute(QStringLiteral("select  getDate() as fecha"));
    const vb::DateParts p = vb::splitDate(rs->fields()[QStringLiteral("fecha")].Value().toDate());
    EXPECT_EQ(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second),
              QStringLiteral("2021-06-30 23:59:30"));
}


namespace {

// A server as the connection sees one: it takes T-SQL as written (no adapter) and
// keeps every text it is sent; the file's engine answers behind it.
class ServidorAnotado : public testsupport::LostLinkBackend {
public:
    explicit ServidorAnotado(std::unique_ptr<ado::detail::Backend> real, QStringList &textos)
        : LostLinkBackend(std::move(real)), textos_(textos) {}
    bool needsTsqlAdapter() const override { return false; }
    bool run(const QString &sql, ado::detail::StatementResult &out, std::vector<ado::Error> &errs) override
    {
        textos_ << sql;
        return LostLinkBackend::run(sql, out, errs);
    }
    bool runBatch(const QString &sql, std::vector<ado::detail::StatementResult> &out, std::vector<ado::Error> &errs) override
    {
        textos_ << sql;
        return LostLinkBackend::runBatch(sql, out, errs);
    }
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params, ado::detail::StatementResult &out,
                     std::vector<ado::Error> &errs) override
    {
        textos_ << sql;
        return LostLinkBackend::runPrepared(sql, params, out, errs);
    }

private:
    QStringList &textos_;
};

} // namespace

// A server reads a text whole, but a driver on the way may end it at a NUL and run what
// came before alone ("DELETE FROM T" of "DELETE FROM T<NUL> WHERE ..."): a NUL outside a
// literal never leaves the connection, as a statement or as a command's text.
TEST_F(ConnectionTest, AServerIsNeverSentANulOutsideALiteral)
{
    QStringList textos;
    const ado::detail::BackendFactory antes = ado::detail::backendFactory();
    ado::detail::setBackendFactory([&](const ado::BackendTarget &target) -> std::unique_ptr<ado::detail::Backend> {
        return std::make_unique<ServidorAnotado>(ado::detail::makeBackend(target), textos);
    });
    const auto restaurar = qScopeGuard([&] { ado::detail::setBackendFactory(antes); });
    cn->Close();
    cn->Open();
    textos.clear();
    const QChar nul(0);
    EXPECT_THROW(cn->Execute(QStringLiteral("DELETE FROM MA_DEPOSITOS") + nul + QStringLiteral(" WHERE Codigo = '9999'")),
                 vb::VbError);
    ado::Command cmd;
    cmd.ActiveConnection = cn;
    cmd.CommandText = QStringLiteral("DELETE FROM MA_DEPOSITOS") + nul + QStringLiteral(" WHERE Codigo = @Codigo");
    cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@Codigo"), ado::adChar, ado::adParamInput, 4,
                                                           QStringLiteral("9999")));
    EXPECT_THROW(cmd.Execute(), vb::VbError);
    ASSERT_FALSE(cn->errors().isEmpty());
    // Nor in a comment: cut at its NUL, the line after the comment would be left out.
    EXPECT_THROW(cn->Execute(QStringLiteral("DELETE FROM MA_DEPOSITOS -- x") + nul + QStringLiteral("\nWHERE Codigo = '9999'")),
                 vb::VbError);
    EXPECT_THROW(cn->Execute(QStringLiteral("DELETE FROM MA_DEPOSITOS /* ") + nul + QStringLiteral(" */ WHERE Codigo = '9999'")),
                 vb::VbError);
    EXPECT_TRUE(cn->errors()[0].Description.contains(QLatin1String("NUL"))) << cn->errors()[0].Description.toStdString();
    EXPECT_TRUE(textos.isEmpty()) << textos.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
    // In a literal the text goes as written.
    textos.clear();
    const QString enLiteral = QStringLiteral("SELECT Codigo FROM MA_DEPOSITOS WHERE Descripcion <> 'a") + nul
        + QStringLiteral("b' /* c */");
    try {
        cn->Execute(enLiteral);
    } catch (const vb::VbError &) {
        // the file's engine behind this server ends a literal at its NUL; a server does not
    }
    EXPECT_EQ(textos, QStringList{enLiteral});
}
// A transaction holds the file for its write from its BEGIN, as the embedded engine
// begins one (BEGIN IMMEDIATE): another connection that writes once the transaction has
// read waits for it, and the transaction's own write goes on at once; in a WAL file no
// other writer can make the transaction's reading old, where the write would wait for a
// lock no wait can give and fail. Through the SQLite ODBC driver as on the embedded
// engine, for a transaction of the connection and a batch's own.
TEST_P(ConnectionOnBothTest, ATransactionHoldsTheFileForItsWriteFromItsBegin)
{
    for (const char *diario : {"DELETE", "WAL"}) {
        for (const bool lote : {false, true}) {
            SCOPED_TRACE(std::string(diario) + (lote ? ", batch" : ", BeginTrans"));
            cn->Close();
            sqliteExec(file, QStringLiteral("PRAGMA journal_mode = %1; DELETE FROM MA_DEPOSITOS WHERE Codigo <> '0001';")
                                 .arg(QLatin1String(diario))
                                 .toUtf8()
                                 .constData());
            // A lock is waited for a second at most: the driver waits up to twice its own time-out.
            cn->setCommandTimeout(1);
            cn->Open(connectionStringFor(file, GetParam()) + (GetParam() == Motor::Odbc ? "Timeout=500;" : ""));
            if (lote)
                cn->Execute(QStringLiteral("BEGIN TRANSACTION"));
            else
                cn->BeginTrans();
            EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 1);
            sqlite3 *otra = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_busy_timeout(otra, 200);
            const int otro = sqlite3_exec(otra, "INSERT INTO MV_STOCK (Cantidad) VALUES (1)", nullptr, nullptr, nullptr);
            sqlite3_close(otra);
            EXPECT_EQ(otro, SQLITE_BUSY);
            EXPECT_NO_THROW(cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0030', 'Propio')")));
            if (lote)
                EXPECT_NO_THROW(cn->Execute(QStringLiteral("COMMIT TRANSACTION")));
            else
                EXPECT_NO_THROW(cn->CommitTrans());
            EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS")), 2);
            EXPECT_EQ(count(QStringLiteral("MV_STOCK")), otro == SQLITE_OK ? 1 : 0);
            cn->Execute(QStringLiteral("DELETE FROM MV_STOCK"));
        }
    }
}

// A failure of the database file is reported alike on both ways in, as the embedded
// engine reports it: a lock waited out as a time-out naming the file in the clerk's
// language, and a read the file refused (an I/O error) as -2147467259 naming the file,
// which the data layer answers by opening the connection again; the next statement
// runs.
TEST_P(ConnectionOnBothTest, AFailureOfTheFileIsReportedAsTheEmbeddedEngineReportsIt)
{
    // A lock is waited for a second at most: the driver waits up to twice its own time-out.
    const auto reabrir = [&] {
        cn->Close();
        cn->setCommandTimeout(1);
        cn->Open(connectionStringFor(file, GetParam()) + (GetParam() == Motor::Odbc ? "Timeout=500;" : ""));
    };
    reabrir();
    sqlite3 *otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const vb::ErrObject bloqueo = failure([&] { cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0040', 'x')")); });
    sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otra);
    EXPECT_EQ(bloqueo.Number, ado::adErrTimeout);
    EXPECT_EQ(bloqueo.Description,
              QStringLiteral("La base de datos \"%1\" está bloqueada: otra conexión la tiene ocupada; se dejó de esperar "
                             "(database is locked).")
                  .arg(file));
    EXPECT_NO_THROW(cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0041', 'x')")));

    std::optional<testsupport::FinEnSentencia> lectura;
    lectura.emplace(testsupport::FinDeTransaccion::LecturaFallida, file, QStringLiteral("'0041'"), QString(),
                    [this] { return cn; });
    reabrir();
    const vb::ErrObject leida =
        failure([&] { cn->Execute(QStringLiteral("SELECT Descripcion FROM MA_DEPOSITOS WHERE Codigo = '0041'")); });
    EXPECT_TRUE(lectura->alcanzado());
    lectura.reset();
    EXPECT_EQ(leida.Number, ado::adErrUnspecified);
    EXPECT_EQ(leida.Description,
              QStringLiteral("Error de acceso a la base de datos \"%1\": Error de lectura o escritura en el disco (disk I/O "
                             "error)")
                  .arg(file))
        << leida.Description.toStdString();
    EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS WHERE Codigo = '0041'")), 1);
}

// Each failure of the engine a statement meets gives the same number, native
// number, state and text on every way in, and the same rows stay: the embedded
// engine's report is the reference.
TEST_P(ConnectionOnBothTest, AnEngineFailureIsReportedAndEndsAsOnTheEmbeddedEngine)
{
    sqliteExec(file, "CREATE TABLE T_CHK (A integer CHECK (A > 0));"
                     "CREATE TABLE T_DISP (A integer);"
                     "CREATE TRIGGER T_DISP_NO BEFORE INSERT ON T_DISP WHEN NEW.A < 0"
                     " BEGIN SELECT RAISE(ABORT, 'No se admite un valor negativo'); END;"
                     "CREATE TRIGGER T_DISP_LARGO BEFORE INSERT ON T_DISP WHEN NEW.A = 0"
                     " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;");
    ado::ConnectionPtr ref = ado::Connection::create();
    ref->Open(connectionStringFor(file));
    const char *cases[] = {
        "INSERT INTO MA_DEPOSITOS VALUES ('0001', 'dup')",
        "INSERT INTO MV_STOCK (Deposito, Cantidad) VALUES ('9999', 1)",
        "INSERT INTO TA_CONFIGURACION (Clave, Grupo) VALUES (NULL, 'DATOS')",
        "INSERT INTO T_CHK VALUES (-1)",
        "INSERT INTO T_DISP VALUES (-1)",
        "INSERT INTO T_DISP VALUES (0)",
        "INSERT INTO MV_STOCK (Id, Deposito, Cantidad) VALUES (1.5, '0001', 1)",
        "UPDATE MA_DEPOSITOS SET Codigo = NULL WHERE Codigo = '0001'",
        "DELETE FROM MA_DEPOSITOS WHERE Codigo = '0001' AND EXISTS (SELECT 1 FROM NO_EXISTE)",
        "SELECT * FROM NO_EXISTE",
        "SELECT NoColumn FROM MA_DEPOSITOS",
        "SELEC * FROM MA_DEPOSITOS",
    };
    // A deposit in use: deleting it breaks the stock's reference.
    ref->Execute(QStringLiteral("INSERT INTO MV_STOCK (Id, Deposito, Cantidad) VALUES (7, '0001', 2)"));
    const char *enUso = "DELETE FROM MA_DEPOSITOS WHERE Codigo = '0001'";
    const auto filas = [&] {
        return scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MA_DEPOSITOS) || '/' || (SELECT COUNT(*) FROM MV_STOCK)"
                                     " || '/' || (SELECT COUNT(*) FROM TA_CONFIGURACION) || '/' || (SELECT COUNT(*) FROM T_CHK)"
                                     " || '/' || (SELECT COUNT(*) FROM T_DISP)"))
            .toString();
    };
    const QString antes = filas();
    std::vector<const char *> todos(std::begin(cases), std::end(cases));
    todos.push_back(enUso);
    for (const char *sql : todos) {
        SCOPED_TRACE(sql);
        const vb::ErrObject esperado = failure([&] { ref->Execute(QString::fromUtf8(sql)); });
        ado::ConnectionPtr por = cn;
        const vb::ErrObject dado = failure([&] { por->Execute(QString::fromUtf8(sql)); });
        EXPECT_EQ(dado.Number, esperado.Number);
        EXPECT_EQ(dado.NativeError, esperado.NativeError);
        EXPECT_EQ(dado.Description, esperado.Description);
        EXPECT_EQ(ref->errors().Count(), 1);
        EXPECT_EQ(cn->errors().Count(), 1);
        if (cn->errors().Count() == 1 && ref->errors().Count() == 1) {
            EXPECT_EQ(cn->errors()[0].SQLState, ref->errors()[0].SQLState);
            EXPECT_EQ(cn->errors()[0].NativeError, ref->errors()[0].NativeError);
            EXPECT_EQ(cn->errors()[0].Description, ref->errors()[0].Description);
        }
        EXPECT_EQ(filas(), antes);
    }
}

// A lock another connection holds is waited for as long as the connection's command
// time-out says when the statement runs, whether it was set before the open or after
// it (the shared connection takes the office's time-out once open).
TEST_P(ConnectionOnBothTest, ALockIsWaitedForAsLongAsTheCommandTimeOutSaysWhenTheStatementRuns)
{
    struct Caso {
        long alAbrir, despues;
        int sueltaMs;   // the other connection lets go after this long
        bool entra;
    };
    const Caso casos[] = {{1, 30, 3000, true}, {30, 1, 5000, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "abierta con " << c.alAbrir << " s, luego " << c.despues << " s");
        cn->Close();
        cn->setCommandTimeout(c.alAbrir);
        cn->Open(connectionStringFor(file, GetParam()));
        cn->setCommandTimeout(c.despues);
        sqlite3 *otra = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread suelta([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.sueltaMs));
            sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
        });
        std::optional<vb::ErrObject> fallo;
        try {
            cn->Execute(QStringLiteral("INSERT INTO MA_DEPOSITOS VALUES ('0050', 'Espera')"));
        } catch (const vb::VbError &e) {
            fallo = e.err();
        }
        suelta.join();
        sqlite3_close(otra);
        EXPECT_EQ(!fallo, c.entra) << (fallo ? fallo->Description.toStdString() : std::string("stored"));
        if (fallo) {
            EXPECT_EQ(fallo->Number, ado::adErrTimeout);
        }
        EXPECT_EQ(count(QStringLiteral("MA_DEPOSITOS WHERE Codigo = '0050'")), c.entra ? 1 : 0);
        cn->Execute(QStringLiteral("DELETE FROM MA_DEPOSITOS WHERE Codigo = '0050'"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ConnectionOnBothTest, ::testing::Values(Motor::Embebido, Motor::Odbc), motorName);

} // namespace
