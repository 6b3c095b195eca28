#pragma once
// SQL Server's functions, comparison rules and LIKE for SQLite connections; the
// entry point is ado::tsql::registerSqliteExtensions (tsql_adapter.h).
#include "platform/ado/tsql_adapter.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <QString>

namespace ado::tsql {

// The SQLSRV collation compares as SQL Server's CI_AS collations do, by the
// program's one rule (platform/runtime/collation.h, vb::compararEnBase): letter
// case ignored, accents kept (an accented letter sorts after its plain one and
// before the next letter), ñ a letter of its own between n and o, trailing blanks
// ignored, leading blanks significant.

// SQL Server's LIKE: % _ [abc] [^abc] [a-z], with the collation's rules (a class's
// range in its order) and trailing blanks of the text ignored. escape: 0 for none.
bool likeSqlServer(const QString &pattern, const QString &text, char32_t escape = 0);

// Reads a date/time text ('yyyy-mm-dd[ hh:mm[:ss[.fff]]]', 'yyyymmdd', 'dd/mm/yyyy'
// ...) as CONVERT with the given style reads it (0 = day-month-year order for
// slashed dates, as a Spanish-language server does). Invalid on failure.
QDateTime parseSqlDateTime(const QString &text, int style = 0);
// The same as a session with the given date order reads a text that meets a date
// column: d/m/y or m/d/y with two- or four-digit years, ISO, yyyymmdd, each with or
// without a time. Invalid on failure.
QDateTime parseSqlDateTime(const QString &text, DateOrder order);

// The text of a finite double as it enters a statement: positional ("." as the point,
// no exponent) and read back by the embedded engine as that very double. SQL Server
// reads the shortest text that reads back as the double exactly; the embedded engine
// reads some of those a unit in the last place off, so for those a longer text (up to
// 20 significant digits) that it reads exactly is taken.
QString textoDeReal(double valor);

// SQL Server's messages for the implicit conversions that fail.
QString dateConversionMessage();          // 241: the text is no date
QString dateOutOfRangeMessage();          // 242: a date form, but no such day
// 245 (int) or 8114 (numeric, float): the text is no number of that type.
QString numberConversionMessage(const QString &text, const QString &type);

// The date a number stands for where it meets a date: that many days after
// 1 January 1900 (day 0), a fraction being the time of day.
QDateTime dateFromNumber(double days);

// The stored form of a date and time: 'yyyy-mm-dd hh:mm:ss', '.fff' added when the
// milliseconds are not zero.
QString formatSqlDateTime(const QDateTime &dt);

// Runs one statement on a connection to a database file and hands back the first
// cell of each row as text, or nothing when it fails (with the engine's message in
// `error`).
using EjecutarEnArchivo = std::function<std::optional<QStringList>(const QString &sql, QString &error)>;

// A file indexed under an earlier order of the SQLSRV collation (which folded
// accents) has its indexes over such texts out of the collation's order, where a
// look-up misses rows or a DELETE reaches other rows: no session may run on it. Run
// on a connection that has the collation, before any statement of the session: a
// file of this family not yet marked (user version 0) is indexed again whole and its
// user version says so; a file that cannot be written (`soloLectura`) or whose user
// version another program set has its SQLSRV indexes checked against the collation
// (the integrity check of their tables), and those out of order are indexed again.
// The writes wait for the file as any write does (the connection's busy wait).
// Empty when the session may run; otherwise why not, for a message naming the file.
QString reindexForCollation(const EjecutarEnArchivo &exec, bool soloLectura);

} // namespace ado::tsql
