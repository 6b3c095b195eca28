// One one-row SELECT in the program's T-SQL run 10,000 times through a Connection
// (translated once, then taken from the connection's translations) against the same
// SELECT prepared once with the SQLite C API and stepped 10,000 times, alone and
// with the check every call of the connection makes that its database file is still
// the one it opened (a stat of the path); and what the translation alone costs when
// nothing is kept.
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"
#include "pragma_schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

constexpr int kRuns = 10000;
const char *kTsql = "SELECT TOP 1 NOMBRE, FECHA FROM C_MV_CPTE with(nolock)  WHERE TC = 'OC  ' AND IDCOMPROBANTE = "
                    "'000100000042X' AND FECHA >= '01/01/2024'";

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("repeat.db"));
    QFile(file).open(QIODevice::WriteOnly);
    ado::ConnectionPtr cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
    cn->Execute(QStringLiteral("CREATE TABLE C_MV_CPTE (TC varchar(4), IDCOMPROBANTE varchar(13), NOMBRE varchar(60),"
                               " FECHA datetime, PRIMARY KEY (TC, IDCOMPROBANTE))"));
    cn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    for (int i = 0; i < 1000; ++i)
        cn->Execute(QStringLiteral("INSERT INTO C_MV_CPTE VALUES ('OC', '%1X', 'PROVEEDOR %2', '2024-06-01 10:00:00')")
                        .arg(100000000 + i, 12, 10, QLatin1Char('0'))
                        .arg(i));
    cn->Execute(QStringLiteral("COMMIT TRANSACTION"));

    const QString tsql = QString::fromLatin1(kTsql);
    qsizetype sink = 0;

    // The reference: the translated statement prepared once, stepped and reset.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::tsql::registerSqliteExtensions(db);
    PragmaSchema schema(db);
    ado::tsql::Options options;
    options.schema = &schema;
    const ado::tsql::Script script = ado::tsql::translate(tsql, options);
    const QByteArray sql = script.steps.front().sql.toUtf8();
    std::printf("%s\n", sql.constData());
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }

    // Five turns, each running the connection's loop and the reference's, the
    // one that goes first changing every turn; the best of each.
    double viaConnection = 1e9, viaCApi = 1e9, viaCApiChecked = 1e9;
    const auto porConexion = [&] {
        const double t = seconds();
        for (int i = 0; i < kRuns; ++i) {
            ado::RecordsetPtr rs = cn->Execute(tsql);
            sink += rs->fields().Item(0).Value().toString().size();
        }
        viaConnection = std::min(viaConnection, seconds() - t);
    };
    const auto porApi = [&] {
        const double t = seconds();
        for (int i = 0; i < kRuns; ++i) {
            while (sqlite3_step(st) == SQLITE_ROW)
                sink += sqlite3_column_bytes(st, 0);
            sqlite3_reset(st);
        }
        viaCApi = std::min(viaCApi, seconds() - t);
    };
    const QByteArray path = QFile::encodeName(file);
    const auto porApiComprobado = [&] {
        const double t = seconds();
        for (int i = 0; i < kRuns; ++i) {
            struct stat info;
            if (::stat(path.constData(), &info) == 0)
                sink += info.st_ino & 1;
            while (sqlite3_step(st) == SQLITE_ROW)
                sink += sqlite3_column_bytes(st, 0);
            sqlite3_reset(st);
        }
        viaCApiChecked = std::min(viaCApiChecked, seconds() - t);
    };
    double load[1] = {0};
    getloadavg(load, 1);
    const std::function<void()> turnos[] = {porConexion, porApi, porApiComprobado};
    for (int turno = 0; turno < 5; ++turno)
        for (int k = 0; k < 3; ++k)
            turnos[(turno + k) % 3]();
    sqlite3_finalize(st);
    sqlite3_close(db);

    double t0 = 0;
    t0 = seconds();
    for (int i = 0; i < kRuns; ++i)
        sink += ado::tsql::translate(tsql, options).steps.size();
    const double translateOnly = seconds() - t0;

    std::printf("one-row SELECT x %d, best of 5 alternating turns (load average %.1f)\n", kRuns, load[0]);
    std::printf("  Connection::Execute (translation kept)   %8.1f ms  %6.1f us/run\n", viaConnection * 1e3,
                viaConnection * 1e6 / kRuns);
    std::printf("  SQLite C API, prepared once              %8.1f ms  %6.1f us/run\n", viaCApi * 1e3, viaCApi * 1e6 / kRuns);
    std::printf("  ratio                                    %8.2f x\n", viaConnection / viaCApi);
    std::printf("  SQLite C API + the file check (stat)     %8.1f ms  %6.1f us/run\n", viaCApiChecked * 1e3,
                viaCApiChecked * 1e6 / kRuns);
    std::printf("  ratio to it                              %8.2f x\n", viaConnection / viaCApiChecked);
    std::printf("  translation alone (schema kept, text not)%8.1f ms  %6.1f us/run\n", translateOnly * 1e3,
                translateOnly * 1e6 / kRuns);
    return sink == 0 ? 1 : 0;
}
