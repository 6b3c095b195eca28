// Transactions inside transactions and a batch's own transaction, on every way into a
// database file (the embedded engine, the SQLite ODBC driver with the program's
// extension and without it) and in both journal modes: the same levels, the same
// failures and the same rows left everywhere.
#include "platform/ado/ado_fixture.h"
#include "support/procesos_base.h"
#include "support/side_connection.h"

#include <QFile>
#include <sqlite3.h>

#include <optional>
#include <tuple>

using adotest::Motor;

namespace {

// T.P names a row of P; the reference is checked at COMMIT, which the engine refuses
// while it is missing and leaves the transaction standing. A row 13 of T is refused by
// a trigger that rolls back the whole transaction.
const char *kEsquema =
    "CREATE TABLE P (Id int PRIMARY KEY);"
    "CREATE TABLE T (Id int PRIMARY KEY, P int REFERENCES P(Id) DEFERRABLE INITIALLY DEFERRED);"
    "CREATE TRIGGER T_TRECE BEFORE INSERT ON T WHEN NEW.Id = 13 BEGIN SELECT RAISE(ROLLBACK, 'el trece no'); END;"
    "INSERT INTO P VALUES (1);";

class NivelesTest : public ::testing::TestWithParam<std::tuple<Motor, const char *>> {
protected:
    void SetUp() override
    {
        file_ = folder_.file(QStringLiteral("niveles.db"));
        adotest::sqliteExec(file_, (QStringLiteral("PRAGMA journal_mode = %1;").arg(QLatin1String(diario()))
                                    + QLatin1String(kEsquema))
                                       .toUtf8()
                                       .constData());
        abrir();
    }

    const char *diario() const { return std::get<1>(GetParam()); }
    bool enWal() const { return qstrcmp(diario(), "WAL") == 0; }

    void abrir()
    {
        cn_ = ado::Connection::create();
        cn_->setCommandTimeout(1);
        cn_->Open(adotest::connectionStringFor(file_, std::get<0>(GetParam())));
    }

    // The rows of T as another connection reads them, in order of Id.
    QString filas() const
    {
        return testsupport::rowsOf(file_, QStringLiteral("SELECT Id FROM T ORDER BY Id")).join(u' ');
    }

    // Runs a call that must fail; its first error.
    template <typename F>
    ado::Error falla(F &&f)
    {
        try {
            f();
        } catch (const vb::VbError &) {
            if (!cn_->errors().isEmpty())
                return cn_->errors()[0];
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

    testsupport::TempFolder folder_;
    QString file_;
    ado::ConnectionPtr cn_;
};

std::string nombre(const ::testing::TestParamInfo<NivelesTest::ParamType> &info)
{
    return adotest::motorName(::testing::TestParamInfo<Motor>(std::get<0>(info.param), info.index)) + "_"
           + std::get<1>(info.param);
}

// Another connection's read transaction of the file, held until soltar(): in a
// rollback-journal file a COMMIT cannot take the file while it stands.
class Lector {
public:
    explicit Lector(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db_);
        sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM T;", nullptr, nullptr, nullptr);
    }
    ~Lector() { soltar(); }
    void soltar()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3 *db_ = nullptr;
};

} // namespace

// A batch with its own BEGIN and COMMIT whose COMMIT the engine refuses (a reference
// still missing; another connection's read it gave up waiting for) ends before Execute
// returns: it is rolled back and reported failed. No transaction is left standing with
// no owner: the next write is stored at once, another process writes beside it, nothing
// is lost at close, and the batch sent again once the cause is gone is stored once.
TEST_P(NivelesTest, ABatchWhoseCommitIsRefusedIsRolledBackAndLeavesNoTransaction)
{
    const QString lote = QStringLiteral("BEGIN TRANSACTION\nINSERT INTO T VALUES (5, 2)\nCOMMIT TRANSACTION");
    struct Caso {
        const char *nombre;
        bool lectura;     // another connection keeps a read open; else P 2 is missing
    };
    for (const Caso caso : {Caso{"a missing reference", false}, Caso{"another's read", true}}) {
        if (caso.lectura && enWal())
            continue;   // a read never keeps a WAL file from a COMMIT
        SCOPED_TRACE(caso.nombre);
        ASSERT_TRUE(testsupport::execNativeOn(file_, QStringLiteral("DELETE FROM T; DELETE FROM P WHERE Id <> 1")));
        {
            std::optional<Lector> lector;
            if (caso.lectura) {
                ASSERT_TRUE(testsupport::execNativeOn(file_, QStringLiteral("INSERT INTO P VALUES (2)")));
                lector.emplace(file_);
            }
            const ado::Error e = falla([&] { cn_->Execute(lote); });
            if (caso.lectura)
                EXPECT_TRUE(e.Description.contains(QStringLiteral("bloqueada"))) << e.Description.toStdString();
            else
                EXPECT_EQ(e.NativeError, 547) << e.Description.toStdString();
            EXPECT_FALSE(cn_->transactionStands());
        }
        EXPECT_EQ(filas(), QString());

        // In autocommit: the next writes are stored at once, and no lock is kept.
        cn_->Execute(QStringLiteral("INSERT INTO T VALUES (99, NULL)"));
        cn_->Execute(QStringLiteral("INSERT INTO T VALUES (100, NULL)"));
        EXPECT_EQ(filas(), QStringLiteral("99 100"));
        QString mensaje;
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(file_, QStringLiteral("INSERT INTO T VALUES (101, NULL)"), &mensaje), 0)
            << mensaje.toStdString();

        // Sent again once the cause is gone: stored once.
        ASSERT_TRUE(testsupport::execNativeOn(file_, QStringLiteral("INSERT OR IGNORE INTO P VALUES (2)")));
        cn_->Execute(lote);
        EXPECT_FALSE(cn_->transactionStands());
        cn_->Close();
        abrir();
        EXPECT_EQ(filas(), QStringLiteral("5 99 100 101"));
    }
}

// Inside a caller's transaction a batch's BEGIN and COMMIT only count levels: its COMMIT
// writes nothing, the caller's RollbackTrans undoes the batch too, and the caller's
// CommitTrans stores it with the caller's work. BeginTrans inside BeginTrans counts a
// level alike.
TEST_P(NivelesTest, ATransactionInsideATransactionCountsLevelsAndTheOwnerEndsIt)
{
    const QString lote = QStringLiteral("BEGIN TRANSACTION\nINSERT INTO T VALUES (2, NULL)\n"
                                        "INSERT INTO T VALUES (3, NULL)\nCOMMIT TRANSACTION");
    EXPECT_EQ(cn_->BeginTrans(), 1);
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
    cn_->Execute(lote);
    EXPECT_TRUE(cn_->transactionStands());
    EXPECT_EQ(filas(), QString());   // nothing written yet
    cn_->RollbackTrans();
    EXPECT_FALSE(cn_->transactionStands());
    EXPECT_EQ(filas(), QString());

    EXPECT_EQ(cn_->BeginTrans(), 1);
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
    cn_->Execute(lote);
    cn_->CommitTrans();
    EXPECT_EQ(filas(), QStringLiteral("1 2 3"));

    // BeginTrans twice: the inner CommitTrans writes nothing; the outer RollbackTrans
    // undoes both levels.
    cn_->Execute(QStringLiteral("DELETE FROM T"));
    EXPECT_EQ(cn_->BeginTrans(), 1);
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
    EXPECT_EQ(cn_->BeginTrans(), 2);
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (2, NULL)"));
    cn_->CommitTrans();
    EXPECT_EQ(filas(), QString());
    cn_->RollbackTrans();
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (99, NULL)"));
    EXPECT_EQ(filas(), QStringLiteral("99"));
    EXPECT_EQ(falla([&] { cn_->RollbackTrans(); }).NativeError, 3903);
    EXPECT_EQ(falla([&] { cn_->CommitTrans(); }).NativeError, 3902);

    // A batch begun by a statement of its own takes BeginTrans to level 2.
    cn_->Execute(QStringLiteral("BEGIN TRANSACTION\nINSERT INTO T VALUES (4, NULL)"));
    EXPECT_EQ(cn_->BeginTrans(), 2);
    cn_->CommitTrans();
    cn_->Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(filas(), QStringLiteral("4 99"));
    cn_->Close();
    abrir();
    EXPECT_EQ(filas(), QStringLiteral("4 99"));
}

// A trigger that rolls back inside a batch inside the caller's transaction: the batch
// fails with the trigger's own error, the engine ended the whole transaction, and
// nothing of the caller's or the batch's stays.
TEST_P(NivelesTest, ATriggersRollbackInsideANestedBatchEndsEverythingWithItsOwnError)
{
    cn_->BeginTrans();
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
    const ado::Error e = falla([&] {
        cn_->Execute(QStringLiteral("BEGIN TRANSACTION\nINSERT INTO T VALUES (2, NULL)\n"
                                    "INSERT INTO T VALUES (13, NULL)\nINSERT INTO T VALUES (3, NULL)\nCOMMIT TRANSACTION"));
    });
    EXPECT_TRUE(e.Description.contains(QStringLiteral("el trece no"))) << e.Description.toStdString();
    EXPECT_FALSE(cn_->transactionStands());
    EXPECT_EQ(falla([&] { cn_->RollbackTrans(); }).NativeError, 3903);
    cn_->Execute(QStringLiteral("INSERT INTO T VALUES (99, NULL)"));
    cn_->Close();
    abrir();
    EXPECT_EQ(filas(), QStringLiteral("99"));
}

INSTANTIATE_TEST_SUITE_P(Caminos, NivelesTest,
                         ::testing::Combine(::testing::Values(Motor::Embebido, Motor::Odbc, Motor::OdbcSinExtension),
                                            ::testing::Values("DELETE", "WAL")),
                         nombre);
