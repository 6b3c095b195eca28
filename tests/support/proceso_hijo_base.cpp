// A program the database tests run in a process of their own, since the locks the
// tests look at are a process's: another process's writer, reader or connection.
//
//   proceso_hijo_base escribir <file> <sql>   runs the statements at once (no busy
//       wait), with the program's SQL functions and collation: status 0 when they ran, 5 when the file was busy or locked, 1 else;
//       prints the engine's message.
//   proceso_hijo_base leer <file> <ms>         holds a read transaction of the file
//       for that long: prints "LISTO" once it reads, "FIN" when it let go.
//   proceso_hijo_base conexion <string> <sql>...  opens a connection of the program
//       and prints, for each statement, its first value or "<error> " and the
//       message; status 0 when the connection opened, 2 with the open's error else.
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int escribir(const char *file, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !ado::tsql::registerSqliteExtensions(db)) {
        std::printf("%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    std::printf("%s\n", msg ? msg : "ok");
    sqlite3_free(msg);
    sqlite3_close(db);
    if (rc == SQLITE_OK)
        return 0;
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED ? 5 : 1;
}

int leer(const char *file, int ms)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_ROW)
        return 1;
    sqlite3_finalize(st);
    std::printf("LISTO\n");
    std::fflush(stdout);
    QThread::msleep(ms);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("FIN\n");
    return 0;
}

int conexion(int argc, char **argv)
{
    ado::ConnectionPtr cn = ado::Connection::create();
    try {
        cn->Open(QString::fromUtf8(argv[2]));
    } catch (const vb::VbError &e) {
        std::printf("%s\n", e.description().toUtf8().constData());
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        try {
            ado::RecordsetPtr rs = cn->Execute(QString::fromUtf8(argv[i]));
            std::printf("%s\n", rs->State() == ado::adStateOpen && !rs->EOF()
                                    ? rs->fields().Item(0).Value().toString().toUtf8().constData()
                                    : "<no rows>");
        } catch (const vb::VbError &e) {
            std::printf("<error> %s\n", e.description().toUtf8().constData());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "escribir") == 0)
        return escribir(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "leer") == 0)
        return leer(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "conexion") == 0)
        return conexion(argc, argv);
    std::fprintf(stderr, "proceso_hijo_base escribir|leer|conexion ...\n");
    return 64;
}
