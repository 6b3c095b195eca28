#pragma once
// The statement texts of the list lookup, built by pure functions: where a
// condition goes in a complete SELECT, the condition of the server-side
// search, the initial ticks and the quantity cells.
#include <QString>
#include <QStringList>
#include <optional>

namespace lookup {

// A SELECT split where a new condition belongs: `base` is the text before the
// statement's own GROUP BY, else its own ORDER BY (of a UNION: its last SELECT's);
// `cola` is the rest (empty when it has neither). A clause inside a literal, a
// bracketed name, a comment or a sub-query is not the statement's own.
struct PartesConsulta {
    QString base;
    QString cola;
};
PartesConsulta partirConsulta(const QString &sql);

// Whether the statement has its own WHERE (at depth 0, outside literals, names
// and comments: a column "IdWhereabouts" or a sub-query's WHERE is not one), and
// so how a further condition joins it: " AND " or " WHERE ".
bool tieneWhere(const QString &sql);
QString enlaceCondicion(const QString &sql);

// The query narrowed by `condicion` in each of its SELECTs (each SELECT of a
// UNION, EXCEPT or INTERSECT): before the SELECT's own GROUP BY or ORDER BY (the
// last one's: before the statement's ORDER BY), behind `y` where the SELECT has
// its own WHERE, else behind `donde`, and followed by one blank (at the very end
// only with `blancoFinal`).
struct Enlaces {
    QString y = QStringLiteral(" AND ");
    QString donde = QStringLiteral(" WHERE ");
    bool blancoFinal = true;
};
QString agregarCondicion(const QString &sql, const QString &condicion, const Enlaces &enlaces = {});

// A caller's condition that brings its own WHERE (behind a join, say) in a
// complete SELECT: before the statement's own GROUP BY or ORDER BY, or at the end
// when there is neither.
QString insertarCondicion(const QString &sql, const QString &condicion);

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
