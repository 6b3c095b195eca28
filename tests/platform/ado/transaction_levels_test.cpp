// Transactions inside transactions and a batch's own transaction, on every way into a
// database file (the embedded engine, the SQLite ODBC driver with the program's
// extension and without it) and in both journal modes: the same levels, the same
// failures and the same rows left everywhere.
#include "platform/ado/ado_fixture.h"
#include "support/procesos_base.h"
#include "support/lost_link_backend.h"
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

// BEGIN, COMMIT and ROLLBACK with and without names, from BeginTrans and from batches,
// leave the rows, the levels and the errors SQL Server leaves. The server keeps the name
// of the outermost BEGIN alone and compares names with their letter case: a ROLLBACK
// naming it undoes everything; one naming anything else undoes nothing, fails with 6401
// and its batch goes on. A COMMIT's name is ignored. A name the adapter cannot keep (a
// variable) refuses the whole text before any of it runs.
TEST_P(NivelesTest, ABeginCommitOrRollbackByNameDoesWhatTheServerDoes)
{
    enum Que { Begin, Commit, Rollback, Lote };
    struct Paso {
        Que que;
        const char *lote = nullptr;
        long error = 0;        // the native error the call fails with; 0: it succeeds
        long nivel = 0;        // Begin: the level BeginTrans returns
    };
    struct Caso {
        const char *nombre;
        std::vector<Paso> pasos;
        const char *filas;     // T's rows at the end, read by another connection
    };
    const Caso casos[] = {
        {"a name BeginTrans never had, then the owner rolls back",
         {{Begin, nullptr, 0, 1}, {Lote, "INSERT INTO T VALUES (1, NULL)"}, {Lote, "ROLLBACK TRANSACTION s1", 6401},
          {Lote, "INSERT INTO T VALUES (2, NULL)"}, {Rollback}},
         ""},
        {"a name BeginTrans never had, then the owner commits",
         {{Begin, nullptr, 0, 1}, {Lote, "INSERT INTO T VALUES (1, NULL)"}, {Lote, "ROLLBACK TRANSACTION s1", 6401},
          {Lote, "INSERT INTO T VALUES (2, NULL)"}, {Commit}},
         "1 2"},
        {"an inner transaction's name in one batch",
         {{Lote,
           "BEGIN TRAN a\nINSERT INTO T VALUES (1, NULL)\nBEGIN TRAN b\nINSERT INTO T VALUES (2, NULL)\n"
           "ROLLBACK TRAN b\nINSERT INTO T VALUES (3, NULL)\nCOMMIT TRAN\nCOMMIT TRAN",
           6401}},
         "1 2 3"},
        {"the outermost name undoes both levels",
         {{Lote, "BEGIN TRAN a\nINSERT INTO T VALUES (1, NULL)\nBEGIN TRAN b\nINSERT INTO T VALUES (2, NULL)\n"
                 "ROLLBACK TRAN a\nINSERT INTO T VALUES (3, NULL)"}},
         "3"},
        {"a bracketed name kept from one batch to the next",
         {{Lote, "BEGIN TRANSACTION [uno dos]\nINSERT INTO T VALUES (1, NULL)"}, {Lote, "ROLLBACK TRANSACTION [uno dos]"}},
         ""},
        {"a name in another letter case",
         {{Lote, "BEGIN TRAN a\nINSERT INTO T VALUES (1, NULL)"}, {Lote, "ROLLBACK TRAN A", 6401}, {Lote, "COMMIT TRAN"}},
         "1"},
        {"a batch's named BEGIN inside BeginTrans is an inner one",
         {{Begin, nullptr, 0, 1}, {Lote, "BEGIN TRAN b\nINSERT INTO T VALUES (1, NULL)"}, {Lote, "ROLLBACK TRAN b", 6401},
          {Begin, nullptr, 0, 3}, {Commit}, {Commit}, {Commit}},
         "1"},
        {"a COMMIT's name is ignored", {{Lote, "BEGIN TRAN a\nINSERT INTO T VALUES (1, NULL)\nCOMMIT TRAN zz"}}, "1"},
        {"a named ROLLBACK with no transaction", {{Lote, "ROLLBACK TRAN x", 3903}}, ""},
        {"ROLLBACK WORK undoes everything",
         {{Lote, "BEGIN TRAN a\nINSERT INTO T VALUES (1, NULL)\nROLLBACK WORK\nINSERT INTO T VALUES (2, NULL)"}},
         "2"},
        {"a name held in a variable refuses the text",
         {{Lote, "INSERT INTO T VALUES (1, NULL)\nBEGIN TRAN a\nROLLBACK TRAN @t", 102}},
         ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (const Paso &paso : caso.pasos) {
            SCOPED_TRACE(paso.lote ? paso.lote : "");
            const auto llamar = [&] {
                switch (paso.que) {
                case Begin: EXPECT_EQ(cn_->BeginTrans(), paso.nivel); break;
                case Commit: cn_->CommitTrans(); break;
                case Rollback: cn_->RollbackTrans(); break;
                case Lote: cn_->Execute(QString::fromUtf8(paso.lote)); break;
                }
            };
            if (paso.error)
                EXPECT_EQ(falla(llamar).NativeError, paso.error);
            else
                EXPECT_NO_THROW(llamar());
        }
        EXPECT_FALSE(cn_->transactionStands());
        cn_->Close();
        abrir();
        EXPECT_EQ(filas(), QString::fromUtf8(caso.filas));
        cn_->Execute(QStringLiteral("DELETE FROM T"));
    }
}

// A link lost inside a transaction ends it with the link, on every way in: the count of
// levels goes with it, so the inner CommitTrans fails instead of reporting a write it
// lost, another process may write at once, and nothing runs on the connection until
// its owner opens it again. The embedded engine's file moved away and back loses it alike.
TEST_P(NivelesTest, ALinkLostInsideATransactionEndsItsLevelsAndItsLock)
{
    struct Caso {
        const char *nombre;
        bool archivo;   // the file moved away and back (the embedded engine); else the link cut
    };
    for (const Caso caso : {Caso{"the link cut", false}, Caso{"the file moved away and back", true}}) {
        if (caso.archivo && std::get<0>(GetParam()) != Motor::Embebido)
            continue;
        SCOPED_TRACE(caso.nombre);
        std::optional<testsupport::LostLinkBackends> cortables;
        if (!caso.archivo)
            cortables.emplace();
        cn_->Close();
        abrir();
        const QString lejos = file_ + QStringLiteral(".lejos");
        EXPECT_EQ(cn_->BeginTrans(), 1);
        EXPECT_EQ(cn_->BeginTrans(), 2);
        cn_->Execute(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
        if (caso.archivo)
            ASSERT_TRUE(QFile::rename(file_, lejos));
        else
            testsupport::cutLink(*cn_);
        EXPECT_EQ(falla([&] { cn_->Execute(QStringLiteral("INSERT INTO T VALUES (2, NULL)")); }).NativeError,
                  ado::nativeLostConnection);
        if (caso.archivo)
            ASSERT_TRUE(QFile::rename(lejos, file_));
        EXPECT_EQ(falla([&] { cn_->CommitTrans(); }).NativeError, ado::nativeLostConnection);
        EXPECT_FALSE(cn_->transactionStands());
        QString mensaje;
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(file_, QStringLiteral("INSERT INTO T VALUES (50, NULL)"), &mensaje), 0)
            << mensaje.toStdString();
        EXPECT_EQ(falla([&] { cn_->BeginTrans(); }).NativeError, ado::nativeLostConnection);
        EXPECT_EQ(falla([&] { cn_->Execute(QStringLiteral("INSERT INTO T VALUES (3, NULL)")); }).NativeError,
                  ado::nativeLostConnection);

        cn_->Close();
        abrir();
        EXPECT_EQ(filas(), QStringLiteral("50"));
        EXPECT_EQ(cn_->BeginTrans(), 1);
        cn_->RollbackTrans();
        cn_->Execute(QStringLiteral("DELETE FROM T"));
    }
}

INSTANTIATE_TEST_SUITE_P(Caminos, NivelesTest,
                         ::testing::Combine(::testing::Values(Motor::Embebido, Motor::Odbc, Motor::OdbcSinExtension),
                                            ::testing::Values("DELETE", "WAL")),
                         nombre);
