// Connections of one process to one database file, however each names it: the
// embedded engine, "Driver=" naming the SQLite ODBC driver, a data source naming it,
// and the same driver registered under a name without "sqlite" (by "Driver=" and by a
// data source). The engine's locks are the process's: another process must meet every
// lock one of them holds for as long as it holds it, whichever of the others closes
// meanwhile; and a connection kept open answers as a fresh one after another process
// changed the schema.
#include "platform/ado/ado_fixture.h"
#include "support/side_connection.h"
#include "platform/ado/registro_odbc.h"
#include "support/procesos_base.h"

using namespace adotest;

namespace {

const auto *const kOdbc = ::testing::AddGlobalTestEnvironment(new RegistroOdbc);

enum class Via { Embebido, Driver, Fuente, OtroNombre, FuenteOtroNombre };
enum class Diario { Rollback, Wal };

constexpr Via kVias[] = {Via::Embebido, Via::Driver, Via::Fuente, Via::OtroNombre, Via::FuenteOtroNombre};

const char *nombreVia(Via v)
{
    switch (v) {
    case Via::Embebido: return "Embebido";
    case Via::Driver: return "Driver";
    case Via::Fuente: return "Fuente";
    case Via::OtroNombre: return "OtroNombre";
    case Via::FuenteOtroNombre: return "FuenteOtroNombre";
    }
    return "";
}

struct Caso {
    Via via;
    Diario diario;
};

std::string nombreCaso(const ::testing::TestParamInfo<Caso> &info)
{
    return std::string(nombreVia(info.param.via)) + (info.param.diario == Diario::Wal ? "Wal" : "Rollback");
}

QString guardado(const QString &file, const char *sql) { return testsupport::storedNative(file, sql); }

} // namespace

class ConexionesDeUnProcesoTest : public AdoTest, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        file = temp.file(QStringLiteral("compartida.db"));
        sqliteExec(file, GetParam().diario == Diario::Wal ? "PRAGMA journal_mode = WAL;" : "PRAGMA journal_mode = DELETE;");
        sqliteExec(file, "CREATE TABLE T (ID int PRIMARY KEY, F datetime, N varchar(10), X int);"
                         "INSERT INTO T VALUES (1, '2024-03-01 00:00:00', 'uno', 0);"
                         "INSERT INTO T VALUES (2, '2024-03-02 00:00:00', 'dos', 0);"
                         "INSERT INTO T VALUES (3, '2024-03-03 00:00:00', 'tres', 0);"
                         "CREATE TABLE R (ID int, D varchar(20));"
                         "INSERT INTO R VALUES (1, '2024-03-06 00:00:00');"
                         "CREATE VIEW V AS SELECT ID FROM T WHERE ID < 3;");
        fuente = RegistroOdbc::fuente(QStringLiteral("SQLite3"), file);
        fuenteMotor = RegistroOdbc::fuente(QStringLiteral("Motor"), file);
    }

    ado::ConnectionPtr abrir(Via via)
    {
        const QString cadena = via == Via::Embebido     ? connectionStringFor(file)
                               : via == Via::Driver     ? QStringLiteral("Driver=SQLite3;Database=%1;").arg(file)
                               : via == Via::Fuente     ? QStringLiteral("DSN=%1;").arg(fuente)
                               : via == Via::OtroNombre ? QStringLiteral("Driver=Motor;Database=%1;").arg(file)
                                                        : QStringLiteral("DSN=%1;").arg(fuenteMotor);
        ado::ConnectionPtr c = ado::Connection::create();
        c->Open(cadena);
        return c;
    }

    // The rows of a query, each as its columns joined with "|".
    static QStringList filas(const ado::ConnectionPtr &c, const QString &sql)
    {
        QStringList out;
        try {
            for (ado::RecordsetPtr rs = c->Execute(sql); rs->State() == ado::adStateOpen && !rs->EOF(); rs->MoveNext()) {
                QStringList celdas;
                for (int i = 0; i < rs->fields().Count(); ++i)
                    celdas << rs->fields().Item(i).Name() + QLatin1Char('=') + cellText(rs->fields().Item(i).Value());
                out << celdas.join(QLatin1Char('|'));
            }
        } catch (const vb::VbError &e) {
            out << QStringLiteral("<error> ") + e.description();
        }
        return out;
    }

    QString fuente, fuenteMotor;
};

// One connection holds a write transaction; another connection of the process, of
// each kind, reads and closes. Another process's INSERT is refused until the
// transaction ends; the transaction commits, and every row stays.
TEST_P(ConexionesDeUnProcesoTest, AConnectionThatClosesNeverLetsAnotherProcessIntoATransaction)
{
    int id = 100;
    for (const Via otra : kVias) {
        SCOPED_TRACE(nombreVia(otra));
        ado::ConnectionPtr escritora = abrir(GetParam().via);
        ado::ConnectionPtr lectora = abrir(otra);
        EXPECT_EQ(filas(escritora, QStringLiteral("SELECT COUNT(*) AS C FROM T")).value(0).left(2), QStringLiteral("C="));
        EXPECT_EQ(filas(lectora, QStringLiteral("SELECT ID FROM T WHERE ID = 1")), QStringList{"ID=1"});
        escritora->BeginTrans();
        const int propias = id;
        for (int i = 0; i < 2; ++i)
            escritora->Execute(QStringLiteral("INSERT INTO T (ID, N) VALUES (%1, 'propia')").arg(id++));
        lectora->Close();
        lectora.reset();
        QString mensaje;
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(file, QStringLiteral("INSERT INTO T (ID, N) VALUES (%1, 'ajena')")
                                                                  .arg(id + 1000),
                                                        &mensaje),
                  5)
            << mensaje.toStdString();
        EXPECT_NO_THROW(escritora->CommitTrans());
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(file, QStringLiteral("INSERT INTO T (ID, N) VALUES (%1, 'ajena')")
                                                                  .arg(id + 2000),
                                                        &mensaje),
                  0)
            << mensaje.toStdString();
        escritora->Close();
        EXPECT_EQ(guardado(file, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID IN (%1, %2)").arg(propias).arg(propias + 1)
                                     .toUtf8().constData()),
                  QStringLiteral("2 (other)"));
        EXPECT_EQ(guardado(file, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = %1").arg(id + 2000).toUtf8().constData()),
                  QStringLiteral("1 (other)"));
    }
}

// In a WAL file the engine holds the wal-index (the "-shm" file) while the connection
// is open: a connection that opened and read nothing since, and another connection of
// each kind that reads and closes; another process still finds the first one's hold
// on the wal-index (its lock on the byte that tells whether any process uses it).
class IndiceWalTest : public ConexionesDeUnProcesoTest {};

TEST_P(IndiceWalTest, AConnectionThatClosesLeavesTheOthersHoldOnTheWalIndex)
{
    const QString indice = file + QStringLiteral("-shm");
    for (const Via otra : kVias) {
        SCOPED_TRACE(nombreVia(otra));
        ado::ConnectionPtr quieta = abrir(GetParam().via);
        ado::ConnectionPtr lectora = abrir(otra);
        EXPECT_EQ(filas(lectora, QStringLiteral("SELECT ID FROM T WHERE ID = 1")), QStringList{"ID=1"});
        lectora->Close();
        lectora.reset();
        EXPECT_TRUE(testsupport::otroProcesoVeBloqueo(indice, 128, 1));
        EXPECT_EQ(filas(quieta, QStringLiteral("SELECT ID FROM T WHERE ID = 2")), QStringList{"ID=2"});
        quieta->Close();
    }
}

// Another process adds, renames and drops columns, defines a view again and makes a
// text column a date column: the kept connection's next statements answer as a fresh
// connection's, and it stores a date typed day first as a date.
TEST_P(ConexionesDeUnProcesoTest, AKeptConnectionAnswersAsAFreshOneAfterAnotherProcessChangesTheSchema)
{
    ado::ConnectionPtr kept = abrir(GetParam().via);
    const QStringList lecturas = {QStringLiteral("SELECT * FROM T WHERE F = '02/03/2024'"),
                                  QStringLiteral("SELECT * FROM R WHERE D = '2024-03-06 00:00:00'"),
                                  QStringLiteral("SELECT * FROM V ORDER BY ID")};
    for (const QString &sql : lecturas)
        EXPECT_FALSE(filas(kept, sql).isEmpty()) << sql.toStdString();
    kept->Execute(QStringLiteral("UPDATE T SET N = 'x' WHERE ID = 3"));

    struct Cambio {
        const char *sql;
        const char *escrituraDelKept;   // run by the kept connection after the change
        const char *guardadoComo;       // what raw SQLite then reads
        const char *lectura;
    };
    const Cambio cambios[] = {
        {"ALTER TABLE T ADD G datetime", "UPDATE T SET G = '10/03/2024' WHERE ID = 1", "SELECT G FROM T WHERE ID = 1",
         "SELECT ID FROM T WHERE G = '10/03/2024'"},
        {"ALTER TABLE T RENAME COLUMN N TO NOMBRE", "UPDATE T SET NOMBRE = 'dos!' WHERE ID = 2",
         "SELECT NOMBRE FROM T WHERE ID = 2", "SELECT * FROM T WHERE F = '02/03/2024'"},
        {"ALTER TABLE T DROP COLUMN X", nullptr, nullptr, "SELECT * FROM T WHERE F = '02/03/2024'"},
        {"DROP VIEW V; CREATE VIEW V AS SELECT ID, F FROM T WHERE ID > 1", nullptr, nullptr,
         "SELECT * FROM V WHERE F = '03/03/2024'"},
        {"CREATE TABLE R2 (ID int, D datetime); INSERT INTO R2 SELECT ID, D FROM R; DROP TABLE R; "
         "ALTER TABLE R2 RENAME TO R",
         "INSERT INTO R VALUES (2, '10/03/2024')", "SELECT D FROM R WHERE ID = 2", "SELECT ID FROM R WHERE D = '06/03/2024'"},
    };
    for (const Cambio &c : cambios) {
        SCOPED_TRACE(c.sql);
        QString mensaje;
        ASSERT_EQ(testsupport::escribirDesdeOtroProceso(file, QString::fromUtf8(c.sql), &mensaje), 0)
            << mensaje.toStdString();
        if (c.escrituraDelKept) {
            kept->Execute(QString::fromUtf8(c.escrituraDelKept));
            const QString comoKept = guardado(file, c.guardadoComo);
            ado::ConnectionPtr nueva = abrir(GetParam().via);
            nueva->Execute(QString::fromUtf8(c.escrituraDelKept));
            EXPECT_EQ(comoKept, guardado(file, c.guardadoComo));
            nueva->Close();
        }
        ado::ConnectionPtr nueva = abrir(GetParam().via);
        for (const QString &sql : lecturas + QStringList{QString::fromUtf8(c.lectura)})
            EXPECT_EQ(filas(kept, sql), filas(nueva, sql)) << sql.toStdString();
        nueva->Close();
    }
    EXPECT_TRUE(guardado(file, "SELECT G FROM T WHERE ID = 1").startsWith(QLatin1String("2024-03-10 00:00:00")))
        << guardado(file, "SELECT G FROM T WHERE ID = 1").toStdString();
    EXPECT_TRUE(guardado(file, "SELECT D FROM R WHERE ID = 2").startsWith(QLatin1String("2024-03-10 00:00:00")))
        << guardado(file, "SELECT D FROM R WHERE ID = 2").toStdString();
}

INSTANTIATE_TEST_SUITE_P(ViasYDiarios, ConexionesDeUnProcesoTest,
                         ::testing::Values(Caso{Via::Embebido, Diario::Rollback}, Caso{Via::Embebido, Diario::Wal},
                                           Caso{Via::Driver, Diario::Rollback}, Caso{Via::Driver, Diario::Wal},
                                           Caso{Via::Fuente, Diario::Rollback}, Caso{Via::Fuente, Diario::Wal},
                                           Caso{Via::OtroNombre, Diario::Rollback}, Caso{Via::OtroNombre, Diario::Wal},
                                           Caso{Via::FuenteOtroNombre, Diario::Rollback},
                                           Caso{Via::FuenteOtroNombre, Diario::Wal}),
                         nombreCaso);
INSTANTIATE_TEST_SUITE_P(ViasWal, IndiceWalTest,
                         ::testing::Values(Caso{Via::Embebido, Diario::Wal}, Caso{Via::Driver, Diario::Wal},
                                           Caso{Via::Fuente, Diario::Wal}, Caso{Via::OtroNombre, Diario::Wal},
                                           Caso{Via::FuenteOtroNombre, Diario::Wal}),
                         nombreCaso);
