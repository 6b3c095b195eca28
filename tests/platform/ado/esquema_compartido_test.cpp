// Two connections on one database file: when one adds a column or a table (or makes a
// table again with other types), the other's next statements answer as a fresh
// connection's, on either engine and in either journal mode.
#include "platform/ado/ado_fixture.h"

#include <QThread>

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

// What raw SQLite stores in a cell: its type and its text.
QString guardado(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
              + QString::fromLatin1(sqlite3_column_type(st, 0) == SQLITE_TEXT ? " (text)" : " (other)");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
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

INSTANTIATE_TEST_SUITE_P(MotoresYDiarios, EsquemaCompartidoTest,
                         ::testing::Values(Caso{Motor::Embebido, Diario::Rollback}, Caso{Motor::Embebido, Diario::Wal},
                                           Caso{Motor::Odbc, Diario::Rollback}, Caso{Motor::Odbc, Diario::Wal}),
                         nombreCaso);
