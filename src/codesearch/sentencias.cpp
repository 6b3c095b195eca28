/*
 * Builds the SQL text of one search for the code-search control from a Configuracion, without
 * running it. The table and columns are checked before anything is composed. The statement then
 * takes one of three shapes: the price-list article search, the grouped search of model names, or
 * the generic search over the configured display and code columns. The typed text becomes one LIKE
 * pattern quoted once as a literal, and filtroTabla is appended as written after the WHERE group.
 */
#include "codesearch/sentencias.h"

#include "codesearch/busqueda_codigo.h"
#include "data/literal_sql.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/vberror.h"

namespace codesearch {

QString SentenciaBusqueda(const Configuracion &c, const QString &buscar, const QString &idLista)
{
    // The table and its columns go into the statement as written: each is one name or
    // one column, never text that ends the statement or reads another table.
    const QString columnas = c.campoDescripcion.trimmed().isEmpty() || c.campoCodigo.trimmed().isEmpty()
        ? QStringLiteral("\"%1\" no tiene columnas de búsqueda").arg(c.tabla.trimmed())
        : ado::tsql::notOneExpression(c.campoDescripcion).isEmpty() && ado::tsql::notOneExpression(c.campoCodigo).isEmpty()
        ? QString()
        : QStringLiteral("sus columnas \"%1\" y \"%2\" no son una columna cada una").arg(c.campoDescripcion, c.campoCodigo);
    // A column fault outranks a table fault in the message: missing columns are named first, then
    // columns that are not one expression each, and only when both columns pass is the table
    // named.
    if (!ado::tsql::isOneName(c.tabla) || !columnas.isEmpty())
        throw vb::VbError(vb::ErrInvalidArgument,
                          columnas.isEmpty() ? QStringLiteral("\"%1\" no es el nombre de una tabla.").arg(c.tabla.trimmed())
                                             : columnas + QLatin1Char('.'));
    // Blanks become % and the whole is wrapped in %, so "rojo 10" gives the pattern '%rojo%10%',
    // which matches both words in that order anywhere in the column.
    QString texto = buscar;
    texto.replace(QLatin1Char(' '), QLatin1Char('%'));
    const QString patron = data::LiteralSQL(QLatin1Char('%') + texto + QLatin1Char('%'));
    // A non-blank price list replaces the configured table and columns; only filtroTabla still
    // applies. The list code is passed through FmtLeerCodigo(idLista, 4) before it is quoted.
    if (!idLista.trimmed().isEmpty())
        return QStringLiteral("SELECT TOP 100 DESCRIPCION, v_ma_articulos.IDarticulo FROM v_ma_articulos"
                              " INNER JOIN v_ma_precios ON v_ma_articulos.idarticulo = v_ma_precios.idarticulo AND idlista = ")
            + data::LiteralSQL(FmtLeerCodigo(idLista, 4)) + QStringLiteral(" WHERE (v_ma_articulos.idarticulo LIKE ") + patron
            + QStringLiteral(" OR Descripcion LIKE ") + patron + QStringLiteral(") ") + c.filtroTabla
            + QStringLiteral(" ORDER BY DESCRIPCION");
    // MA_MODELOS, in any letter case, searches only NOMBRE, grouped so each name comes once, and
    // leaves out filtroTabla.
    if (c.tabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT TOP 100 NOMBRE FROM MA_MODELOS WHERE NOMBRE LIKE ") + patron
            + QStringLiteral(" GROUP BY NOMBRE");
    // The parentheses keep filtroTabla's leading "and" applying to both LIKE tests, not only to
    // the second.
    return QStringLiteral("SELECT TOP 100 ") + c.campoDescripcion + QStringLiteral(", ") + c.campoCodigo
        + QStringLiteral(" FROM ") + c.tabla + QStringLiteral(" WHERE (") + c.campoDescripcion + QStringLiteral(" LIKE ")
        + patron + QStringLiteral(" OR ") + c.campoCodigo + QStringLiteral(" LIKE ") + patron + QStringLiteral(") ")
        + c.filtroTabla + QStringLiteral(" ORDER BY ") + c.campoDescripcion;
}

} // namespace codesearch
