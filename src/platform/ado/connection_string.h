#pragma once
// Reading and writing of "key=value;" connection strings.
//
// The program builds OLE DB style strings ("PROVIDER=SQLOLEDB;Server=...;Database =...;")
// and, for reports, ODBC data-source strings ("DSN=...; UID=...; PWD=..."). The
// translation (ado::translateConnectionString, declared in ado.h) turns them into what
// the back ends take:
//
// - SQL Server providers (SQLOLEDB, SQLNCLI*, MSOLEDBSQL*) -> ODBC through the driver
//   named by connectionSettings().sqlServerDriver: "DRIVER={FreeTDS};SERVER=...;PORT=...;
//   DATABASE=...;UID=...;PWD=...;". A server "name:port" or "name,port" gives SERVER and
//   PORT; "name\instance" stays as it is (the driver finds the instance).
// - Oracle providers (OraOLEDB.Oracle*, MSDAORA*) -> "DRIVER={<oracleDriver>};DBQ=...;UID=...;PWD=...;".
// - DSN=, FILEDSN= and Driver= strings (with or without Provider=MSDASQL) -> passed on
//   with their keys trimmed and without the Provider key.
// - Provider SQLite -> the embedded engine on the file named by "Data Source" (relative
//   paths are read against connectionSettings().relativeFolder).
// - Access (Jet/ACE) and unknown providers -> Invalid, with a message.
//
// Messages never quote a value of the string (a password stays out of them).
#include "platform/ado/ado.h"

#include <QString>
#include <vector>

namespace ado::detail {

struct ConnectionPair {
    QString key;            // as written, trimmed
    QString value;          // unquoted
    bool braced = false;    // the value was written as {...}
};

struct ParsedConnectionString {
    std::vector<ConnectionPair> pairs;
    QString error;          // not empty: the text is malformed (says where, never the value)
    bool ok() const { return error.isEmpty(); }
    // The value of the last pair whose key equals one of the names (case ignored);
    // nullptr when none.
    const ConnectionPair *find(std::initializer_list<const char *> names) const;
};

// Splits "key=value;key2 = 'quoted; value';Driver={A {x}} b}". Keys are trimmed and
// case-insensitive; values are trimmed unless quoted ("..." or '...', a doubled quote
// inside stands for one) or braced ({...}, "}}" stands for "}").
ParsedConnectionString parseConnectionString(const QString &text);

// A value as ODBC takes it: wrapped in braces (with "}" doubled) when it holds ";",
// "{", "}" or blanks at either end, unchanged otherwise.
QString odbcValue(const QString &value);

} // namespace ado::detail
