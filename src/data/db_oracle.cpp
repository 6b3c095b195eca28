// The Oracle dialect: statements written for SQL Server are rewritten by a
// fixed list of text rules, and scripts are split into statements that run
// one by one, with the transaction statements mapped to the connection's own
// transaction calls.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "data/filas_oracle.h"
#include "data/transaccion.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"

#include <array>

namespace data {

using namespace detail;

namespace {

using ado::tsql::Token;

// The textual rules read the statement's own text only, never a literal, a name or
// a comment: a date or an "= ''" inside a literal stays its value, and a keyword in
// a comment splits nothing.
bool esCodigo(const Token &t)
{
    return !t.is(Token::String) && !t.is(Token::NString) && !t.is(Token::Bracketed) && !t.is(Token::Quoted)
        && !t.is(Token::Comment);
}

// The text with `regla` applied to each stretch of code between literals and names,
// each comment made the blank it reads as (Oracle nests no comment and ends "--" only
// at a line feed: a comment handed on could hide code T-SQL runs, or leave live what
// T-SQL reads as a comment). A text that does not close keeps its open part as written.
template <typename Regla>
QString enCodigo(const QString &texto, Regla regla)
{
    QString out, codigo;
    out.reserve(texto.size() + 16);
    for (const Token &t : ado::tsql::lex(texto).tokens) {
        if (t.is(Token::Comment)) {
            codigo += ado::tsql::commentAsBlank(t.text);
            continue;
        }
        if (esCodigo(t)) {
            codigo += t.text;
            continue;
        }
        out += regla(codigo);
        codigo.clear();
        out += t.text;
    }
    return out + regla(codigo);
}

// T-SQL function names as Oracle's (LEN, CHARINDEX, CONVERT, SUBSTRING, ISNULL).
QString funciones(QString w)
{
    for (const char *len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        w = replaceCi(w, QString::fromLatin1(len), QStringLiteral(" LENGTH("));
    w = replaceCi(w, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    w = replaceCi(w, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    w = replaceCi(w, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    w = replaceCi(w, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    w = replaceCi(w, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return w;
}

// The literal of a date in Oracle's form: TO_DATE('dd/mm/yyyy','DD/MM/YYYY').
QString fechaOracle(const QString &valor)
{
    const vb::DateParts d = vb::splitDate(vb::CDate(vb::Variant(valor)));
    return QStringLiteral("TO_DATE('%1/%2/%3','DD/MM/YYYY')")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

// On the statement's tokens: a bracketed name in double quotes; a literal that
// reads as a date as TO_DATE (one that already is TO_DATE's first
// argument stays); from the first WHERE on, "= ''" and "=''" as " IS NULL "; a 103
// whose nearest opening bracket ends "TO_CHAR(" as the format 'DD/MM/YYYY'.
QString reglasDeTokens(const QString &w)
{
    const ado::tsql::LexResult lexed = ado::tsql::lex(w);
    const std::vector<Token> &toks = lexed.tokens;
    const auto anterior = [&](size_t i) {   // the significant token before i; toks.size() when none
        while (i > 0)
            if (!toks[--i].isTrivia())
                return i;
        return toks.size();
    };
    const auto vacio = [&](size_t i) { return i < toks.size() && toks[i].is(Token::String) && toks[i].text == QLatin1String("''"); };
    QString out;
    out.reserve(w.size() + 32);
    bool trasWhere = false, enToChar = false;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        trasWhere = trasWhere || t.isWord("WHERE");
        if (t.is(Token::LParen))
            enToChar = i > 0 && toks[i - 1].isWord("TO_CHAR");
        if (t.is(Token::Bracketed)) {
            out += ado::tsql::quotedName(ado::tsql::nameValue(t));
        } else if (t.is(Token::Comment)) {
            out += ado::tsql::commentAsBlank(t.text);
        } else if (t.is(Token::String) || t.is(Token::NString)) {
            const QString valor = ado::tsql::stringValue(t);
            const size_t a = anterior(i);
            const size_t b = a < toks.size() ? anterior(a) : toks.size();
            const bool yaFecha = a < toks.size() && toks[a].is(Token::LParen) && b < toks.size() && toks[b].isWord("TO_DATE");
            out += !yaFecha && vb::IsDate(vb::Variant(valor)) ? fechaOracle(valor) : t.text;
        } else if (trasWhere && t.isOp("=") && (vacio(i + 1) || (i + 2 < toks.size() && toks[i + 1].text == QLatin1String(" ") && vacio(i + 2)))) {
            out += QStringLiteral(" IS NULL ");
            i += vacio(i + 1) ? 1 : 2;
        } else if (enToChar && t.is(Token::Number) && t.text == QLatin1String("103")) {
            out += QStringLiteral("'DD/MM/YYYY'");
        } else {
            out += t.text;
        }
    }
    return out;
}

const std::array<QString, 12> kKeywords = {
    QStringLiteral("INSERT "), QStringLiteral("DELETE "), QStringLiteral("UPDATE "), QStringLiteral("CREATE "),
    QStringLiteral("DROP "), QStringLiteral("ALTER "), QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"),
    QStringLiteral("ROLLBACK"), QStringLiteral("IF NOT EXIST"), QStringLiteral("IF EXIST"), QStringLiteral("GRANT "),
};

// Positions inside string literals, quoted or bracketed names and comments.
std::vector<bool> quotedMask(const QString &s)
{
    std::vector<bool> mask(size_t(s.size()), false);
    for (const Token &t : ado::tsql::lex(s).tokens)
        if (!esCodigo(t))
            std::fill(mask.begin() + t.pos, mask.begin() + t.pos + t.text.size(), true);
    return mask;
}

// The smallest position at or after `from` where a keyword begins outside quotes; -1 when none.
qsizetype nextKeyword(const QString &s, const std::vector<bool> &mask, qsizetype from)
{
    qsizetype best = -1;
    for (const QString &k : kKeywords) {
        qsizetype at = s.indexOf(k, from, Qt::CaseInsensitive);
        while (at >= 0 && mask[size_t(at)])
            at = s.indexOf(k, at + 1, Qt::CaseInsensitive);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best;
}

QString normaliseCode(QString s)
{
    const QString crlf = kCrLf;
    s = replaceCi(s, QStringLiteral("SET NOCOUNT ON"), QString());
    s = replaceCi(s, QStringLiteral("SET NOCOUNT OFF"), QString());
    s = replaceCi(s, QStringLiteral(" GO "), QStringLiteral(" "));
    s = replaceCi(s, crlf + QStringLiteral("GO "), QStringLiteral(" "));
    s = replaceCi(s, crlf + QStringLiteral("GO "), QStringLiteral(" "));
    s = replaceCi(s, crlf + QStringLiteral("GO") + crlf, QStringLiteral(" "));
    s.replace(QChar(13), QLatin1Char(' '));
    s.replace(crlf, QStringLiteral(" "));
    s = replaceCi(s, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    s = replaceCi(s, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    s = replaceCi(s, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    s = replaceCi(s, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    s = replaceCi(s, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    s = replaceCi(s, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
    return s;
}

// The script's code normalised; its literals keep every character (a carriage return
// in a text stays one), and its comments are blanks, which a blank put for a line
// break cannot join with the next line.
QString normaliseScript(const QString &s) { return enCodigo(s, normaliseCode); }

// The statement's code alone, each literal, name and comment a blank.
QString soloCodigo(const QString &s)
{
    QString out;
    for (const Token &t : ado::tsql::lex(s).tokens)
        out += esCodigo(t) ? t.text : QStringLiteral(" ");
    return out;
}

} // namespace

QString FilasComoRownum(const QString &sentencia)
{
    using ado::tsql::Token;
    const ado::tsql::LexResult lexed = ado::tsql::lex(sentencia);
    const std::vector<Token> &toks = lexed.tokens;
    const auto siguiente = [&](size_t i) {
        for (size_t j = i + 1; j < toks.size(); ++j)
            if (!toks[j].isTrivia())
                return j;
        return toks.size();
    };
    size_t top = toks.size();
    int nivel = 0;
    for (size_t i = 0; i < toks.size() && top == toks.size(); ++i) {
        if (toks[i].is(Token::LParen))
            ++nivel;
        else if (toks[i].is(Token::RParen))
            --nivel;
        else if (nivel == 0 && toks[i].isWord("TOP"))
            top = i;
    }
    if (top == toks.size())
        return sentencia;
    size_t numero = siguiente(top);
    const bool entreParentesis = numero < toks.size() && toks[numero].is(Token::LParen);
    if (entreParentesis)
        numero = siguiente(numero);
    if (numero >= toks.size() || !toks[numero].is(Token::Number))
        vb::raise(vb::ErrInvalidArgument);
    size_t resto = siguiente(numero);
    if (entreParentesis) {
        if (resto >= toks.size() || !toks[resto].is(Token::RParen))
            vb::raise(vb::ErrInvalidArgument);
        resto = siguiente(resto);
    }
    if (resto >= toks.size())
        vb::raise(vb::ErrInvalidArgument);   // nothing selected after the limit
    const QString sinTop = sentencia.left(toks[top].pos) + sentencia.mid(toks[resto].pos);
    return ado::tsql::withCondition(sinTop, QStringLiteral("ROWNUM <= ") + toks[numero].text);
}

QString DB_Dll::ORACLE_Dicc(const QString &Valor)
{
    if (!has(gConnString, QStringLiteral("ORACLE")))
        return Valor;
    if (util_.CantidadPalabras(Valor) <= 1)
        return Valor.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH") : Valor;
    // A literal, name or comment that does not close could not be told from the code.
    if (!ado::tsql::lex(Valor).error.isEmpty())
        vb::raise(vb::ErrInvalidArgument);
    // The row limit of "TOP n" becomes a ROWNUM condition.
    const QString w = enCodigo(FilasComoRownum(Valor), funciones);
    return reglasDeTokens(w);
}

QString DB_Dll::FiltraSentenciaOracle(QString &sentencia)
{
    const QString codigo = soloCodigo(sentencia);
    if (has(codigo, QStringLiteral("SET NOCOUNT")) || has(codigo, QStringLiteral("IF NOT EXIST")))
        sentencia.clear();
    return sentencia;
}

QString DB_Dll::EjecutaScriptOracle(QString &script, long &recordsAffected)
{
    script = normaliseScript(script);
    // A transaction the script begins is rolled back when the script fails before
    // its COMMIT or ROLLBACK; one still open at the end stays open for the
    // statements that follow (a batch's COMMIT comes in a later call).
    TransaccionConexion transaccion(cnn());
    for (;;) {
        std::vector<bool> mask = quotedMask(script);
        const qsizetype start = nextKeyword(script, mask, 0);
        if (start < 0)
            break;
        script = script.mid(start);
        mask = quotedMask(script);
        const qsizetype end = nextKeyword(script, mask, 1);
        const QString statement = vb::Trim(end < 0 ? script : script.left(end));
        const std::optional<vb::VbError> failure = attempt([&] {
            if (statement.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
                transaccion.comenzar();
            } else if (statement.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
                transaccion.confirmar();
            } else if (statement.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
                transaccion.deshacer();
            } else {
                QString s = ORACLE_Dicc(statement);
                FiltraSentenciaOracle(s);
                if (!QString(s).remove(QLatin1Char(' ')).isEmpty()) {
                    long affected = 0;
                    cnn()->Execute(s, &affected, -1);
                    if (affected > 0)
                        recordsAffected += affected;
                }
            }
        });
        if (failure)
            throw *failure;   // the statements before the failed one are rolled back, not left half done
        script = end < 0 ? QString() : script.mid(end);
    }
    transaccion.soltar();
    ado::Errors &errs = cnn()->errors();
    if (errs.Count() == 1 && errs.Item(0).Number == 265929)
        errs.Clear();
    return QString();
}

} // namespace data
