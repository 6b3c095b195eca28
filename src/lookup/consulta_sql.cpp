/*
 * Text helpers for the list lookup: search patterns and conditions, matching against default
 * values, reading and writing quantity cells, and two questions about the names a statement uses.
 * Statement structure is judged through the T-SQL lexer and helpers in ado::tsql, so text inside
 * literals, comments or nested queries does not sway the checks.
 */
#include "data/literal_sql.h"
#include "lookup/consulta_sql.h"

#include "lookup/modlookup.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

namespace lookup {

bool tieneWhere(const QString &sql) { return ado::tsql::topLevelWord(sql, "WHERE") >= 0; }

QString patronBusqueda(const QString &texto, bool palabras)
{
    if (palabras)
        return QLatin1Char('%') + QString(texto).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
    return QString(texto).replace(QLatin1Char('*'), QLatin1Char('%')) + QLatin1Char('%');
}

QString condicionBusqueda(const QString &base, const QString &campo, const QString &patron)
{
    // The qualifier the query writes before a column (a name, then a dot), never a
    // literal or a comment that holds the text.
    bool articulos = false, stock = false;
    const auto toks = ado::tsql::lex(base).tokens;
    // A word counts as a qualifier only when a dot token follows it; v_ma_articulos wins when both
    // tables appear.
    for (size_t i = 0; i + 1 < toks.size(); ++i) {
        if (!toks[i + 1].is(ado::tsql::Token::Dot))
            continue;
        articulos = articulos || toks[i].isWord("v_ma_articulos");
        stock = stock || toks[i].isWord("stk_ma_articulos");
    }
    const QString calificador = articulos ? QStringLiteral("v_ma_articulos.")
                                : stock   ? QStringLiteral("stk_ma_articulos.")
                                          : QString();
    return calificador + campo + QStringLiteral(" LIKE ") + data::LiteralSQL(patron);
}

bool estaEnValoresDefault(const QString &lista, const QString &valor)
{
    // A list that holds only the width switch matches nothing.
    if (vb::Trim(lista).compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0)
        return false;
    const QString buscado = vb::Trim(valor);
    for (const QString &item : lista.split(QLatin1Char(','))) {
        const QString v = vb::Trim(item);
        // Empty items from doubled or trailing commas are skipped, so a blank valor never matches.
        if (!v.isEmpty() && v.compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<double> cantidadEscrita(const QString &texto) { return vb::parseTypedQuantity(texto); }

double numeroCelda(const QString &texto)
{
    // The dialog writes its cells under the regional settings ("2,50"); a cell
    // that is no number there still gives its leading number.
    if (const std::optional<double> n = cantidadEscrita(texto))
        return *n;
    // Example: "12abc" is no number under the settings, so Val gives 12.
    return vb::Val(texto);
}

QString cantidadUnDecimal(double n) { return vb::Format(vb::Variant(n), QStringLiteral("########0.0")); }

QString cantidadDosDecimales(double n) { return vb::Format(vb::Variant(n), QStringLiteral("########0.00")); }

} // namespace lookup

namespace lookup {

QString tablaDeConsulta(const QString &sql) { return ado::tsql::nameAfterTopLevelWord(sql, "FROM"); }

bool nombraTabla(const QString &sql, const char *parte)
{
    return ado::tsql::anyName(sql, [parte](const QString &nombre) {
        // Any name that holds the part counts, so "ARTICULOS" matches "V_MA_ARTICULOS".
        return nombre.contains(QLatin1String(parte), Qt::CaseInsensitive);
    });
}

} // namespace lookup
