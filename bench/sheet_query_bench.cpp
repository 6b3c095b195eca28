// Times the purchase-order sheet's query on a 100,000-order demo database: fetched
// fully into an ado::Recordset (every field of every row read once) against the same
// query through the raw SQLite C API. Best of 5 runs each.
//
//   sheet_query_bench [--orders N]     (default 100000; the database is kept in the
//                                       temporary folder and reused by later runs)
#include "demodb/demodb.h"
#include "platform/ado/ado.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The sheet's nine columns, joined as the sheet joins them.
QString sheetSelect()
{
    const QStringList columns = {
        "C_MV_CPTE.TC", "C_MV_CPTE.IDCOMPROBANTE", "C_MV_CPTE.FECHA", "C_MV_CPTE.CUENTA",
        "C_MV_CPTE.Nombre", "C_MV_CPTE.Importe as Total", "C_MV_CPTE.IDDEPOSITODESTINO",
        "C_MV_CPTE.UNEGOCIO", "C_MV_CPTE.USUARIO"};
    QString list;
    for (int i = 0; i < columns.size(); ++i) {
        list += columns[i] + QLatin1Char(' ');
        if (i < columns.size() - 1)
            list += QStringLiteral(" , ");
    }
    return QStringLiteral("SELECT ") + list + QStringLiteral("FROM  C_MV_CPTE ");
}

// The filter of a typical request: orders of most of the two years, a range of
// accounts, branch 0001 letter X, all numbers. `date` writes a date literal.
QString sheetQuery(const std::function<QString(const char *)> &date)
{
    const QString where = QStringLiteral(
        "WHERE tc = 'OC' AND Fecha >= %1 AND Fecha <= %2 AND Cuenta >= '100010' AND Cuenta <= '100290'"
        " AND idcomprobante >= '000100000001X' AND idcomprobante <= '000199999999X'")
        .arg(date("2024-03-01 00:00:00"), date("2025-10-31 00:00:00"));
    return sheetSelect() + QLatin1Char(' ') + where + QLatin1Char(' ') + QStringLiteral(" Order by idcomprobante");
}

struct Run {
    qint64 bestNs = std::numeric_limits<qint64>::max();
    long rows = 0;
};

Run bestOf5(const std::function<long()> &once)
{
    Run run;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run.rows = once();
        run.bestNs = std::min(run.bestNs, timer.nsecsElapsed());
    }
    return run;
}

long viaRecordset(const ado::ConnectionPtr &connection, const QString &sql)
{
    ado::RecordsetPtr rs = connection->Execute(sql);
    long rows = 0;
    const int count = rs->fields().Count();
    while (!rs->EOF()) {
        for (int i = 0; i < count; ++i)
            (void)rs->fields().Item(i).Value();
        ++rows;
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

long viaSqlite(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    long rows = 0;
    const int count = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i)
            (void)sqlite3_column_text(stmt, i);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The database of the wanted size, created when missing or of another size.
bool prepareDatabase(const QString &path, int orders, QTextStream &out)
{
    if (QFileInfo::exists(path)) {
        sqlite3 *db = demodb::openDatabase(path, nullptr, true);
        sqlite3_stmt *stmt = nullptr;
        long count = -1;
        if (db && sqlite3_prepare_v2(db, "SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (count == orders) {
            out << "reusing " << path << '\n';
            return true;
        }
    }
    demodb::Options options;
    options.orders = orders;
    options.replace = true;
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!demodb::create(path, options, &error)) {
        out << "cannot create " << path << ": " << error << '\n';
        return false;
    }
    out << "created " << path << " with " << orders << " orders in " << timer.elapsed() << " ms\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int orders = 100000;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--orders"))
        orders = std::max(1, args[2].toInt());

    QDir folder(QDir::temp().filePath(QStringLiteral("orb_sheet_query_bench")));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(QStringLiteral("ORDERS_%1.db").arg(orders));
    if (!prepareDatabase(path, orders, out))
        return 1;

    // The program's text (SQL Server dialect, dates as the component library writes
    // them) for the data objects; the text the adapter should produce for raw SQLite.
    const QString tsql = sheetQuery([](const char *d) {
        return QStringLiteral("CONVERT(datetime, '%1', 120)").arg(QString::fromLatin1(d));
    });
    const QByteArray plain = sheetQuery([](const char *d) {
        return QStringLiteral("'%1'").arg(QString::fromLatin1(d));
    }).toUtf8();

    sqlite3 *db = demodb::openDatabase(path, nullptr, true);
    if (!db) {
        out << "cannot open " << path << '\n';
        return 1;
    }
    Run rs;
    try {
        ado::ConnectionPtr connection = ado::Connection::create();
        connection->Open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        rs = bestOf5([&] { return viaRecordset(connection, tsql); });
        connection->Close();
    } catch (const std::exception &e) {
        out << "the data objects failed: " << e.what() << '\n';
        sqlite3_close(db);
        return 1;
    }
    const Run raw = bestOf5([&] { return viaSqlite(db, plain); });
    sqlite3_close(db);

    out << "query: " << tsql << '\n';
    out << "ado::Recordset: " << rs.rows << " rows, best " << rs.bestNs / 1000000.0 << " ms\n";
    out << "raw SQLite API: " << raw.rows << " rows, best " << raw.bestNs / 1000000.0 << " ms\n";
    out << "ratio (Recordset / raw): " << double(rs.bestNs) / double(std::max<qint64>(raw.bestNs, 1)) << '\n';
    if (rs.rows != raw.rows)
        out << "WARNING: the two paths returned different row counts\n";
    return rs.rows == raw.rows ? 0 : 1;
}
