#pragma once
// Settings of the component library: the SQL dialect of the connected database,
// the key of the stored-password form, and the program folder with the lookup
// of the files the program keeps there.
#include <QByteArray>
#include <QString>

namespace dorvzel2 {

// The dialect of date literals (ClsUtil::FechaSQL). The embedded database takes
// the SQL Server form, which the data layer's T-SQL adapter rewrites.
enum class SqlDialect { SqlServer, Oracle };
SqlDialect sqlDialect();
void setSqlDialect(SqlDialect dialect);

// The key of CodificarClave / DecodificarClave; an empty key restores the
// built-in one.
QByteArray passwordKey();
void setPasswordKey(const QByteArray &key);

// The program folder: where the program keeps vq318kt.ini, BASES.TXT,
// consultas.vml, VMERR.LOG and pcc.xls. Set by setProgramFolder, else by the
// environment variable ORB_PROGRAM_FOLDER, else the executable's folder.
// An empty text passed to setProgramFolder returns to the environment/default.
QString programFolder();
void setProgramFolder(const QString &folder);

// The file `name` (a bare name, a relative path below the program folder, or a
// full path; "\" is read as a folder separator) as an existing file whose name
// differs at most in letter case; when none exists, the path as spelled (bare
// and relative names below the program folder).
QString resolveProgramFile(const QString &name);

} // namespace dorvzel2
