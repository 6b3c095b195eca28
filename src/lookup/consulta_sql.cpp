#include "data/literal_sql.h"
#include "lookup/consulta_sql.h"

#include "lookup/modlookup.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/format.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

namespace lookup {

namespace {

using ado::tsql::Token;

bool siguienteEsBy(const std::vector<Token> &toks, size_t i)
{
    for (size_t j = i + 1; j < toks.size(); ++j) {
        if (toks[j].isTrivia())
            continue;
        return toks[j].isWord("BY");
    }
    return false;
}

// Where the statement's own clauses stand: its first GROUP BY or ORDER BY and
// its WHERE, each at depth 0 outside every literal, name and comment; -1 when
// absent. A text the lexer cannot read whole (an open literal) has none.
struct Clausulas {
    qsizetype final = -1;
    qsizetype where = -1;
};

Clausulas clausulas(const QString &sql)
{
    Clausulas c;
    const ado::tsql::LexResult lexed = ado::tsql::lex(sql);
    int nivel = 0;
    const auto &toks = lexed.tokens;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (t.is(Token::LParen))
            ++nivel;
        else if (t.is(Token::RParen))
            --nivel;
        else if (nivel != 0)
            continue;
        else if ((t.isWord("ORDER") || t.isWord("GROUP")) && siguienteEsBy(toks, i))
            return c.final = t.pos, c;
        else if (t.isWord("WHERE") && c.where < 0)
            c.where = t.pos;
    }
    return c;
}

} // namespace

PartesConsulta partirConsulta(const QString &sql)
{
    const qsizetype fin = clausulas(sql).final;
    if (fin < 0)
        return {sql, QString()};
    return {sql.left(fin), sql.mid(fin)};
}

bool tieneWhere(const QString &sql) { return clausulas(sql).where >= 0; }

QString enlaceCondicion(const QString &sql)
{
    return tieneWhere(sql) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
}

QString agregarCondicion(const QString &sql, const QString &condicion)
{
    const PartesConsulta p = partirConsulta(sql);
    return p.base + enlaceCondicion(sql) + condicion + QLatin1Char(' ') + p.cola;
}

QString insertarCondicion(const QString &sql, const QString &condicion)
{
    const PartesConsulta p = partirConsulta(sql);
    if (p.cola.isEmpty())
        return sql + condicion;
    return p.base + condicion + QLatin1Char(' ') + p.cola;
}

QString patronBusqueda(const QString &texto, bool palabras)
{
    if (palabras)
        return QLatin1Char('%') + QString(texto).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
    return QString(texto).replace(QLatin1Char('*'), QLatin1Char('%')) + QLatin1Char('%');
}

QString condicionBusqueda(const QString &base, const QString &campo, const QString &patron)
{
    QString calificador;
    if (base.contains(QStringLiteral("v_ma_articulos."), Qt::CaseInsensitive))
        calificador = QStringLiteral("v_ma_articulos.");
    else if (base.contains(QStringLiteral("stk_ma_articulos."), Qt::CaseInsensitive))
        calificador = QStringLiteral("stk_ma_articulos.");
    return calificador + campo + QStringLiteral(" LIKE ") + data::LiteralSQL(patron);
}

bool estaEnValoresDefault(const QString &lista, const QString &valor)
{
    if (vb::Trim(lista).compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0)
        return false;
    const QString buscado = vb::Trim(valor);
    for (const QString &item : lista.split(QLatin1Char(','))) {
        const QString v = vb::Trim(item);
        if (!v.isEmpty() && v.compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<double> cantidadEscrita(const QString &texto)
{
    const QString t = vb::Trim(texto);
    vb::RegionalSettings rs = vb::regional();
    // One separator, once, is the decimal one whichever it is: the keypad's
    // decimal key and the regional one both give a fraction ("2.5" or "2,5").
    const qsizetype puntos = t.count(QLatin1Char('.')), comas = t.count(QLatin1Char(','));
    if (puntos + comas == 1) {
        rs.decimalSeparator = puntos ? QLatin1Char('.') : QLatin1Char(',');
        rs.thousandsSeparator = puntos ? QLatin1Char(',') : QLatin1Char('.');
    }
    double n = 0;
    if (!vb::parseNumberText(t, rs, n))
        return std::nullopt;
    return n;
}

double numeroCelda(const QString &texto)
{
    // The dialog writes its cells under the regional settings ("2,50"); a cell
    // that is no number there still gives its leading number.
    if (const std::optional<double> n = cantidadEscrita(texto))
        return *n;
    return vb::Val(texto);
}

QString cantidadUnDecimal(double n) { return vb::Format(vb::Variant(n), QStringLiteral("########0.0")); }

QString cantidadDosDecimales(double n) { return vb::Format(vb::Variant(n), QStringLiteral("########0.00")); }

} // namespace lookup

namespace lookup {

QString tablaDeConsulta(const QString &sql)
{
    const qsizetype p = sql.indexOf(QStringLiteral("from"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    const qsizetype fin = sql.indexOf(QLatin1Char(' '), p + 5);
    return vb::Trim(fin < 0 ? sql.mid(p + 4) : sql.mid(p + 4, fin - (p + 4)));
}

} // namespace lookup
