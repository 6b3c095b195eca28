#pragma once
// The statement texts of the list lookup, built by pure functions: the
// condition of the server-side search, the initial ticks and the quantity cells.
#include <QString>
#include <QStringList>
#include <optional>

namespace lookup {

// Whether the statement has its own WHERE (at depth 0, outside literals, names
// and comments: a column "IdWhereabouts" or a sub-query's WHERE is not one).
// Conditions are joined to statements by ado::tsql::withCondition.
bool tieneWhere(const QString &sql);

// The search pattern of the server-side search. `palabras`: every blank of the
// text becomes "%" and the text may stand anywhere ("caja azul" ->
// "%caja%azul%"); otherwise every "*" becomes "%" and the text is a prefix
// ("A*B" -> "A%B%").
QString patronBusqueda(const QString &texto, bool palabras);

// The condition of the server-side search on `campo`: the article-table
// qualifier that the base query uses ("v_ma_articulos." or
// "stk_ma_articulos."), the field, LIKE and the pattern as a literal.
QString condicionBusqueda(const QString &base, const QString &campo, const QString &patron);

// Whether `valor` (trimmed) equals one item (trimmed) of the comma-separated
// `lista`, ignoring case. "@10", the column-width switch, names no value.
bool estaEnValoresDefault(const QString &lista, const QString &valor);

// A quantity as the clerk types it: a number under the regional settings
// ("5,5" and "1.234" with a decimal comma), the one rule of every window that
// takes a typed quantity; nothing when the text is no number ("0.5" with a
// decimal comma: its point is no thousands group).
std::optional<double> cantidadEscrita(const QString &texto);
// A quantity cell: its number under the regional settings, else its leading
// number (0 when none); the cell texts are written back under the regional
// settings ("3.0" or "3,0").
double numeroCelda(const QString &texto);
QString cantidadUnDecimal(double n);    // "3.0"
QString cantidadDosDecimales(double n); // "0.00"

} // namespace lookup

namespace lookup {

// The table a lookup query reads: the name after the statement's own FROM
// ("... FROM VT_MA_ARTICULOS with(nolock) ..." gives VT_MA_ARTICULOS; a column
// "FechaFrom" or a sub-query's FROM is not it); empty when there is none.
QString tablaDeConsulta(const QString &sql);

// Whether a name the query writes (a table, a view, a qualifier) holds `parte`,
// any letter case; a literal or a comment that holds it does not count.
bool nombraTabla(const QString &sql, const char *parte);

} // namespace lookup
