// The SQL Server functions and the SQLSRV collation as a SQLite loadable extension
// (liborbsqlext.so), for SQLite connections this program does not open itself: the
// SQLite ODBC driver loads it through its "LoadExt=" attribute.
//
// The registration code is compiled into this module from sqlite_functions.cpp (with
// the type rules of sql_types.cpp and the text weights of the runtime's
// collation.cpp), so the embedded back end and the extension
// register the very same functions. Every SQLite
// call in it goes through the routine table the loading SQLite hands to the entry
// point (sqlite3ext.h turns sqlite3_xxx into sqlite3_api->xxx): Debian's SQLite ODBC
// driver links libsqlite3.so dynamically, so direct calls would reach the same library
// today, but a driver or tool with SQLite linked statically would then register into a
// library that does not own the connection. The module is built with hidden symbols,
// so its copy of the code never binds to the copy inside the program's own libraries.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/runtime/collation.cpp"
#include "platform/ado/sql_types.cpp"
#include "platform/ado/sqlite_functions.cpp"

extern "C" __attribute__((visibility("default")))
int sqlite3_orbsqlext_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    if (ado::tsql::registerSqliteExtensions(db))
        return SQLITE_OK;
    if (errorMessage)
        *errorMessage = sqlite3_mprintf("orbsqlext: %s", sqlite3_errmsg(db));
    return SQLITE_ERROR;
}
