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

// Rule 4: quoted texts that read as dates become TO_DATE literals.
QString dateLiterals(const QString &work)
{
    QString copy = work;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = work.indexOf(QLatin1Char('\''), pos);
        if (open < 0)
            break;
        const qsizetype close = work.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0)
            vb::raise(vb::ErrInvalidArgument);
        const QString literal = work.mid(open + 1, close - open - 1);
        if (vb::IsDate(vb::Variant(literal))) {
            const vb::DateParts d = vb::splitDate(vb::CDate(vb::Variant(literal)));
            const QString text = QStringLiteral("%1/%2/%3")
                                     .arg(d.day, 2, 10, QLatin1Char('0'))
                                     .arg(d.month, 2, 10, QLatin1Char('0'))
                                     .arg(d.year, 4, 10, QLatin1Char('0'));
            copy = replaceCi(copy, QLatin1Char('\'') + literal + QLatin1Char('\''),
                             QStringLiteral("TO_DATE('") + text + QStringLiteral("','DD/MM/YYYY')"));
        }
        pos = close + 1;
    }
    while (has(copy, QStringLiteral("TO_DATE(TO_DATE("))) {
        copy = replaceCi(copy, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        copy = replaceCi(copy, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
    return copy;
}

// Rule 7: comparisons with the empty text after the first "WHERE ".
QString emptyComparisons(const QString &work)
{
    const qsizetype where = work.indexOf(QLatin1String("WHERE "), 0, Qt::CaseInsensitive);
    if (where < 0)
        return work;
    QString tail = work.mid(where);
    tail = replaceCi(tail, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    tail = replaceCi(tail, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    return work.left(where) + tail;
}

// Rule 8: the date style 103 inside TO_CHAR( ... ).
QString dateStyle103(QString work)
{
    qsizetype pos = work.indexOf(QLatin1String("103"));
    while (pos >= 0) {
        const qsizetype paren = work.lastIndexOf(QLatin1Char('('), pos);
        if (paren >= 7 && work.mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0)
            work.replace(pos, 3, QStringLiteral("'DD/MM/YYYY'"));
        pos = work.indexOf(QLatin1String("103"), pos + 3);
    }
    return work;
}

const std::array<QString, 12> kKeywords = {
    QStringLiteral("INSERT "), QStringLiteral("DELETE "), QStringLiteral("UPDATE "), QStringLiteral("CREATE "),
    QStringLiteral("DROP "), QStringLiteral("ALTER "), QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"),
    QStringLiteral("ROLLBACK"), QStringLiteral("IF NOT EXIST"), QStringLiteral("IF EXIST"), QStringLiteral("GRANT "),
};

// Positions inside string literals, quoted or bracketed names.
std::vector<bool> quotedMask(const QString &s)
{
    std::vector<bool> mask(size_t(s.size()), false);
    QChar closing;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!closing.isNull()) {
            mask[size_t(i)] = true;
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            closing = c == u'[' ? QChar(u']') : c;
            mask[size_t(i)] = true;
        }
    }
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

QString normaliseScript(QString s)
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
    // Rule 1: the row limit of "TOP n" becomes a ROWNUM condition.
    QString w = FilasComoRownum(Valor);
    for (const char *len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        w = replaceCi(w, QString::fromLatin1(len), QStringLiteral(" LENGTH("));
    w.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    w = dateLiterals(w);
    w = replaceCi(w, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    w = replaceCi(w, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    w = replaceCi(w, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    w = emptyComparisons(w);
    w = dateStyle103(w);
    w = replaceCi(w, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    w = replaceCi(w, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return w;
}

QString DB_Dll::FiltraSentenciaOracle(QString &sentencia)
{
    if (has(sentencia, QStringLiteral("SET NOCOUNT")) || has(sentencia, QStringLiteral("IF NOT EXIST")))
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
