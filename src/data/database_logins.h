#pragma once
// The database login of each database: the login user and password with which
// a connection to that database is opened. It is a setting of the
// installation, never asked from the user, kept in the file "dblogins.ini" in
// the program folder:
//
//     [VENTAS]                 ; one section per database name (case ignored)
//     Usuario=sa_ventas
//     Password=<stored form>   ; ClsUtil.CodificarClave of the password
//     [VM_ESTADISTICAS]        ; the statistics database has its own
//     ...
//     [*]                      ; default for any other database
//
// The file holds secrets: it is refused (read as absent) when its group or
// others may read it, with one message per run that names the file. Nothing
// here logs or shows a password.
#include <QString>
#include <optional>

namespace data {

struct DatabaseLogin {
    QString usuario;
    QString password;   // plain, decoded
};

// The file name in the program folder.
inline constexpr const char *kDatabaseLoginsFile = "dblogins.ini";

// The login of `dbName` (its own section, else the "*" section); nothing when
// the file is missing, refused, or names no login for it. Callers then keep
// the login that came in the session string.
std::optional<DatabaseLogin> databaseLogin(const QString &dbName);

// The full path of the file that databaseLogin reads.
QString databaseLoginsPath();


} // namespace data
