// Two connections on one database file: when one adds a column or a table (or makes a
// table again with other types), the other's next statements answer as a fresh
// connection's, on either engine and in either journal mode.
#include "platform/ado/ado_fixture.h"
#include "support/side_connection.h"

#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace adotest;

namespace {

enum class Diario { Rollback, Wal };

struct Caso {
    Motor motor;
    Diario diario;
};

std::string nombreCaso(const ::testing::TestParamInfo<Caso> &info)
{
    return std::string(info.param.motor == Motor::Odbc ? "Odbc" : "Embebido")
           + (info.param.diario == Diario::Wal ? "Wal" : "Rollback");
}

QString guardado(const QString &file, const char *sql) { return testsupport::storedNative(file, sql); }

// Whether another process finds a lock of this one on the database file's lock bytes
// or on its wal-index's lock bytes (the engine's locks are the process's locks).
bool otroProcesoVeBloqueo(const QString &file)
{
    const QByteArray base = QFile::encodeName(file), shm = QFile::encodeName(file + QStringLiteral("-shm"));
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const auto bloqueado = [](const char *ruta, off_t desde, off_t largo) {
            const int fd = ::open(ruta, O_RDWR);
            if (fd < 0)
                return false;
            struct flock f {};
            f.l_type = F_WRLCK;
            f.l_whence = SEEK_SET;
            f.l_start = desde;
            f.l_len = largo;
            const bool hay = ::fcntl(fd, F_GETLK, &f) == 0 && f.l_type != F_UNLCK;
            ::close(fd);
            return hay;
        };
        _exit(bloqueado(base.constData(), 0x40000000, 512) || bloqueado(shm.constData(), 120, 16) ? 1 : 0);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 1;
}

} // namespace

class EsquemaCompartidoTest : public AdoTest, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        file = temp.file(QStringLiteral("compartida.db"));
        sqliteExec(file, GetParam().diario == Diario::Wal ? "PRAGMA journal_mode = WAL;" : "PRAGMA journal_mode = DELETE;");
        sqliteExec(file, "CREATE TABLE T (ID int PRIMARY KEY, F datetime, N varchar(10));"
                         "INSERT INTO T VALUES (1, '2024-03-01 00:00:00', 'uno');"
                         "INSERT INTO T VALUES (2, '2024-03-02 00:00:00', 'dos');"
                         "INSERT INTO T VALUES (3, '2024-03-03 00:00:00', 'tres');"
                         "CREATE TABLE R (ID int, D varchar(20));"
                         "INSERT INTO R VALUES (1, '2024-03-06 00:00:00');");
        cn = abrir();
        otra = abrir();
    }

    ado::ConnectionPtr abrir()
    {
        ado::ConnectionPtr c = ado::Connection::create();
        c->Open(connectionStringFor(file, GetParam().motor));
        return c;
    }

    // The ids a SELECT of ids lists, in order.
    static QStringList ids(const ado::ConnectionPtr &c, const QString &sql)
    {
        QStringList out;
        for (ado::RecordsetPtr rs = c->Execute(sql); !rs->EOF(); rs->MoveNext())
            out << cellText(rs->fields().Item(0).Value());
        return out;
    }

    ado::ConnectionPtr otra;
};

TEST_P(EsquemaCompartidoTest, TheOtherConnectionsNewColumnsAndTablesAreSeenAtTheNextStatement)
{
    // The connection reads and writes T and R: their columns and translations are kept.
    EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM T WHERE F = '02/03/2024'")), QStringList{"2"});
    cn->Execute(QStringLiteral("UPDATE T SET N = 'x' WHERE ID = 1"));
    EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM R WHERE D = '2024-03-06 00:00:00'")), QStringList{"1"});
    // A while after the file's last write its header is not read again for every
    // statement (the file's times say nothing was written): the other connection's
    // change must still be seen.
    QThread::msleep(150);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM T WHERE F = '02/03/2024'")), QStringList{"2"});

    // The other connection adds a date column to T, makes R again with a date column and
    // adds a table.
    otra->Execute(QStringLiteral("ALTER TABLE T ADD G datetime"));
    otra->Execute(QStringLiteral("UPDATE T SET G = '06/03/2024' WHERE ID = 2"));
    otra->Execute(QStringLiteral("DROP TABLE R"));
    otra->Execute(QStringLiteral("CREATE TABLE R (ID int, D datetime)"));
    otra->Execute(QStringLiteral("INSERT INTO R VALUES (1, '06/03/2024')"));
    otra->Execute(QStringLiteral("CREATE TABLE U (ID int, D datetime)"));
    otra->Execute(QStringLiteral("INSERT INTO U VALUES (7, '06/03/2024')"));

    // A date typed day first is stored as a date in the new column, as a fresh
    // connection stores it.
    cn->Execute(QStringLiteral("UPDATE T SET G = '10/03/2024' WHERE ID = 1"));
    ado::ConnectionPtr nueva = abrir();
    nueva->Execute(QStringLiteral("UPDATE T SET G = '10/03/2024' WHERE ID = 3"));
    EXPECT_EQ(guardado(file, "SELECT G FROM T WHERE ID = 1"), guardado(file, "SELECT G FROM T WHERE ID = 3"));
    EXPECT_TRUE(guardado(file, "SELECT G FROM T WHERE ID = 1").startsWith(QLatin1String("2024-03-10 00:00:00")))
        << guardado(file, "SELECT G FROM T WHERE ID = 1").toStdString();

    // Every read answers as the fresh connection's.
    for (const char *sql : {"SELECT ID FROM T WHERE G = '06/03/2024'", "SELECT ID FROM T WHERE G >= '07/03/2024'",
                            "SELECT ID FROM R WHERE D = '06/03/2024'", "SELECT ID FROM U WHERE D = '06/03/2024'",
                            "SELECT ID FROM T WHERE F = '02/03/2024'"}) {
        const QString s = QString::fromLatin1(sql);
        EXPECT_EQ(ids(cn, s), ids(nueva, s)) << sql;
    }
    EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM T WHERE G = '06/03/2024'")), QStringList{"2"});
}

// The schema check keeps the files open beside the engine: a connection that closes
// never drops the locks another connection of the program holds on the same file
// (closing any descriptor of a file drops all of the process's locks on it).
TEST_P(EsquemaCompartidoTest, AConnectionThatClosesLeavesTheOtherConnectionsLocks)
{
    EXPECT_EQ(ids(otra, QStringLiteral("SELECT ID FROM T WHERE ID = 1")), QStringList{"1"});
    cn->BeginTrans();
    cn->Execute(QStringLiteral("UPDATE T SET N = 'x' WHERE ID = 1"));
    ASSERT_TRUE(otroProcesoVeBloqueo(file));
    otra->Close();
    otra.reset();
    ado::ConnectionPtr tercera = abrir();
    EXPECT_EQ(ids(tercera, QStringLiteral("SELECT ID FROM R")), QStringList{"1"});
    tercera->Close();
    EXPECT_TRUE(otroProcesoVeBloqueo(file));
    cn->CommitTrans();
}

// A change the other connection wants to make while this one is inside a transaction
// waits for the transaction: every way in holds the file for its write from its BEGIN,
// as the embedded engine does (through the SQLite ODBC driver too, whose own transaction
// waited for its first write, and let another connection change the file under a
// transaction that read it). Made after it, the change is seen at the statements that
// follow.
class EsquemaEnTransaccionTest : public EsquemaCompartidoTest {};

TEST_P(EsquemaEnTransaccionTest, AChangeWantedDuringATransactionWaitsForItAndIsSeenAfterIt)
{
    // The other connection waits a second for a lock: the driver takes its wait when it connects.
    otra->Close();
    otra->setCommandTimeout(1);
    otra->Open(connectionStringFor(file, GetParam().motor));
    cn->BeginTrans();
    EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM T WHERE F = '02/03/2024'")), QStringList{"2"});
    QElapsedTimer espera;
    espera.start();
    EXPECT_THROW(otra->Execute(QStringLiteral("ALTER TABLE T ADD G datetime")), vb::VbError);
    EXPECT_LT(espera.elapsed(), 15000);   // its second, not the driver's own hundred
    EXPECT_EQ(ids(cn, QStringLiteral("SELECT ID FROM T WHERE ID = 3")), QStringList{"3"});
    cn->CommitTrans();
    otra->Execute(QStringLiteral("ALTER TABLE T ADD G datetime"));
    cn->Execute(QStringLiteral("UPDATE T SET G = '10/03/2024' WHERE ID = 1"));
    EXPECT_TRUE(guardado(file, "SELECT G FROM T WHERE ID = 1").startsWith(QLatin1String("2024-03-10 00:00:00")))
        << guardado(file, "SELECT G FROM T WHERE ID = 1").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MotoresYDiarios, EsquemaCompartidoTest,
                         ::testing::Values(Caso{Motor::Embebido, Diario::Rollback}, Caso{Motor::Embebido, Diario::Wal},
                                           Caso{Motor::Odbc, Diario::Rollback}, Caso{Motor::Odbc, Diario::Wal}),
                         nombreCaso);
INSTANTIATE_TEST_SUITE_P(MotoresYDiarios, EsquemaEnTransaccionTest,
                         ::testing::Values(Caso{Motor::Embebido, Diario::Rollback}, Caso{Motor::Embebido, Diario::Wal},
                                           Caso{Motor::Odbc, Diario::Rollback}, Caso{Motor::Odbc, Diario::Wal}),
                         nombreCaso);
