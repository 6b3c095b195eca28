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

// A file indexed under an earlier order of the SQLSRV collation (which folded
// accents) has its indexes over such texts out of the collation's order, where a
// look-up misses rows: they are built again once (REINDEX), and the file's user
// version remembers the order it is indexed by. `exec` runs one statement on the
// connection and hands back its first cell as text ("" for none), nothing when it
// fails. It is run where a busy file answers at once: while another connection
// writes, the file is left for the next connection that opens it.
void reindexForCollation(const std::function<std::optional<QString>(const QString &sql)> &exec);

} // namespace ado::tsql
