#pragma once
// The row limit of a statement written for SQL Server, as Oracle reads it.
#include <QString>

namespace data {

// The statement with its own "TOP n" (the first SELECT's, never one inside a
// literal, a name, a comment or a sub-query) left out and "ROWNUM <= n" joined to
// it as a condition, before its own GROUP BY or ORDER BY; the statement as it is
// without one. A TOP not followed by a number and what is selected raises error 5.
QString FilasComoRownum(const QString &sentencia);

} // namespace data
