// Reading the purchase-order sheet's query (100,000 rows, nine columns) through a
// Recordset, against stepping the same SELECT with the SQLite C API, and the
// memory the buffered result holds.
#include "platform/ado/ado_internal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Seconds on the steady clock; only the difference between two calls is meaningful.
double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Fills a new file with `rows` generated rows in one transaction; SQLite return codes are not
// checked.
void createSheet(const QByteArray &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.constData(), &db);
    // The CREATE and BEGIN run in one exec, so every insert below joins the transaction committed
    // after the loop.
    sqlite3_exec(db,
                 "CREATE TABLE C_MV_CPTE (TC char(4), IdComprobante char(13), Fecha datetime, Cuenta varchar(15),"
                 " Nombre varchar(60), Total money, Deposito char(4), UNegocio char(4), Usuario varchar(20));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO C_MV_CPTE VALUES ('OC  ', ?1, ?2, ?3, ?4, ?5, '0001', '   1', 'usuario')", -1, &st, nullptr);
    for (int r = 0; r < rows; ++r) {
        char id[32], date[32], account[32], name[64];
        // For r = 42 this gives "000100000042A", thirteen characters to match char(13).
        snprintf(id, sizeof id, "%012dA", 100000000 + r);
        // The month cycles 1 to 12 and the day 1 to 28, so every date is valid; r = 13 gives
        // 2024-02-14.
        snprintf(date, sizeof date, "2024-%02d-%02d 10:11:12", 1 + r % 12, 1 + r % 28);
        // Accounts and names repeat every 5000 rows.
        snprintf(account, sizeof account, "2%05d", r % 5000);
        snprintf(name, sizeof name, "PROVEEDOR NUMERO %d S.A.", r % 5000);
        // SQLITE_TRANSIENT makes SQLite copy the buffers, which the next iteration overwrites.
        sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, account, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, 1000.25 + r);
        sqlite3_step(st);
        // The reset lets the same prepared statement run again for the next row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.db"));
    createSheet(QFile::encodeName(file), 100000);
    const char *query = "SELECT TC, IdComprobante, Fecha, Cuenta, Nombre, Total, Deposito, UNegocio, Usuario "
                        "FROM C_MV_CPTE ORDER BY Fecha, IdComprobante";
    // The connection is opened once, so the Recordset timing leaves out opening it, while the C
    // API side opens and closes its handle inside every timed round.
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file);
    for (int round = 0; round < 5; ++round) {
        const double t0 = seconds();
        sqlite3 *db = nullptr;
        // Without SQLITE_OPEN_CREATE, the file must already exist.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, query, -1, &st, nullptr);
        long rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 9; ++c) {
                // Each text value is fetched so the C API pays for reading it, as a buffered fetch
                // does.
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    (void)sqlite3_column_text(st, c);
            }
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        const double t1 = seconds();
        ado::RecordsetPtr rs = ado::Recordset::create();
        // Only this Open falls between t1 and t2.
        rs->Open(QString::fromUtf8(query), cn);
        const double t2 = seconds();
        // The ratio is the Recordset time over the C API time: 0.30 s against 0.15 s prints 2.00.
        std::printf("C API %.3f s (%ld rows), Recordset %.3f s, ratio %.2f, buffer %.1f MB\n", t1 - t0, rows, t2 - t1,
                    (t2 - t1) / (t1 - t0), double(rs->data().table.memoryUsed()) / 1e6);
    }
    return 0;
}
