#include "platform/ado/tsql_text.h"

#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/vberror.h"

#include <QStringBuilder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace ado::tsql {

namespace {

// The next token after `i` that is not a blank or a comment; tokens.size() when none.
size_t nextSignificant(const std::vector<Token> &toks, size_t i)
{
    for (size_t j = i + 1; j < toks.size(); ++j)
        if (!toks[j].isTrivia())
            return j;
    return toks.size();
}

bool followedByBy(const std::vector<Token> &toks, size_t i)
{
    const size_t j = nextSignificant(toks, i);
    return j < toks.size() && toks[j].isWord("BY");
}

// Calls `f(index, depth)` for every token; the depth of a parenthesis is that of
// what stands around it.
template <typename F>
void withDepth(const std::vector<Token> &toks, F &&f)
{
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (t.is(Token::RParen) && depth > 0)
            --depth;
        if (!f(i, depth))
            return;
        if (t.is(Token::LParen))
            ++depth;
    }
}

bool isName(const Token &t)
{
    return t.is(Token::Word) || t.is(Token::Bracketed) || t.is(Token::Quoted)
           || (t.is(Token::Variable) && !t.text.startsWith(QLatin1String("@@")));
}

// The reserved words of T-SQL that begin a statement. A batch needs no ";" between two
// statements, and a reserved word is never a bare name nor an alias: after an expression
// it can only begin the next statement ("SELECT 'a' UPDATE T SET ..." is two). WITH (a
// table hint), ELSE and END (of a CASE) are left out: a statement they begin needs a ";"
// before it, which is refused apart.
constexpr const char *kPalabrasDeSentencia[] = {
    "ALTER", "BACKUP", "BEGIN", "BREAK", "BULK", "CHECKPOINT", "CLOSE", "COMMIT", "CONTINUE", "CREATE", "DBCC",
    "DEALLOCATE", "DECLARE", "DELETE", "DENY", "DROP", "DUMP", "EXEC", "EXECUTE", "FETCH", "GOTO", "GRANT", "IF",
    "INSERT", "KILL", "LOAD", "MERGE", "OPEN", "PRINT", "RAISERROR", "READTEXT", "RECONFIGURE", "RESTORE", "RETURN",
    "REVERT", "REVOKE", "ROLLBACK", "SAVE", "SET", "SETUSER", "SHUTDOWN", "TRUNCATE", "UPDATE", "UPDATETEXT", "USE",
    "WAITFOR", "WHILE", "WRITETEXT"};

// The statement words by their first letter: a word is looked for among the few
// that share its letter, as every condition a look-up joins is read for them.
const std::array<std::vector<QLatin1String>, 26> &palabrasPorInicial()
{
    static const auto porInicial = [] {
        std::array<std::vector<QLatin1String>, 26> out;
        for (const char *w : kPalabrasDeSentencia)
            out[size_t(w[0] - 'A')].push_back(QLatin1String(w));
        return out;
    }();
    return porInicial;
}

// The statement words that `word`'s first letter may begin, none for a word that
// begins with no letter A to Z.
const std::vector<QLatin1String> &candidatas(QChar first)
{
    static const std::vector<QLatin1String> ninguna;
    const char16_t c = first.unicode() & ~char16_t(0x20);
    return c >= 'A' && c <= 'Z' ? palabrasPorInicial()[size_t(c - 'A')] : ninguna;
}

// Whether the word begins a statement.
bool esPalabraDeSentencia(const Token &t)
{
    if (t.text.isEmpty())
        return false;
    const std::vector<QLatin1String> &lista = candidatas(t.text.front());
    return std::any_of(lista.begin(), lista.end(), [&](const QLatin1String &w) { return t.isWord(w.data()); });
}

// Whether the FETCH at `i` is a SELECT's own, not a cursor's: "OFFSET n ROW[S] FETCH
// FIRST|NEXT n ROW[S] ONLY", the FETCH right after the ROW or ROWS that ends an OFFSET
// of its level.
bool fetchDeUnSelect(const std::vector<Token> &toks, size_t i)
{
    size_t antes = i;
    do {
        if (antes == 0)
            return false;
        --antes;
    } while (toks[antes].isTrivia());
    const size_t despues = nextSignificant(toks, i);
    if (!(toks[antes].isWord("ROW") || toks[antes].isWord("ROWS")) || despues >= toks.size()
        || !(toks[despues].isWord("NEXT") || toks[despues].isWord("FIRST")))
        return false;
    int nivel = 0;
    for (size_t k = antes; k-- > 0;) {
        const Token &t = toks[k];
        if (t.is(Token::RParen)) {
            ++nivel;
        } else if (t.is(Token::LParen)) {
            if (nivel-- == 0)
                return false;
        } else if (nivel == 0) {
            if (t.isWord("OFFSET"))
                return true;
            if (t.is(Token::Semicolon) || t.isWord("FETCH") || esPalabraDeSentencia(t))
                return false;
        }
    }
    return false;
}

// The first word of `toks` that begins another statement, at any depth (no statement
// stands inside brackets), or a SELECT outside brackets where `selectTooAtTop`; null
// when none. Literals, names and comments are tokens of their own, never words.
const Token *otraSentencia(const std::vector<Token> &toks, size_t to, bool selectTooAtTop)
{
    const Token *found = nullptr;
    withDepth(toks, [&](size_t i, int depth) {
        if (i >= to)
            return false;
        const Token &t = toks[i];
        if (t.is(Token::Word)
            && ((selectTooAtTop && depth == 0 && t.isWord("SELECT"))
                || (esPalabraDeSentencia(t) && !(t.isWord("FETCH") && fetchDeUnSelect(toks, i)))))
            found = &t;
        return found == nullptr;
    });
    return found;
}

QString enclosed(const QString &name, QChar open, QChar close)
{
    QString inner = name;
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

} // namespace

bool hasWord(const QString &sql, const char *word)
{
    for (const Token &t : lex(sql).tokens)
        if (t.isWord(word))
            return true;
    return false;
}

qsizetype topLevelWord(const QString &sql, const char *word)
{
    const std::vector<Token> toks = lex(sql).tokens;
    qsizetype at = -1;
    withDepth(toks, [&](size_t i, int depth) {
        if (depth == 0 && toks[i].isWord(word))
            at = toks[i].pos;
        return at < 0;
    });
    return at;
}

QString withoutTopLevelWord(const QString &sql, const char *word)
{
    const std::vector<Token> toks = lex(sql).tokens;
    QString out;
    out.reserve(sql.size());
    withDepth(toks, [&](size_t i, int depth) {
        if (depth != 0 || !toks[i].isWord(word))
            out += toks[i].text;
        return true;
    });
    return out;
}

QString nameAfterTopLevelWord(const QString &sql, const char *word)
{
    const std::vector<Token> toks = lex(sql).tokens;
    size_t at = toks.size();
    withDepth(toks, [&](size_t i, int depth) {
        if (depth == 0 && toks[i].isWord(word))
            at = i;
        return at == toks.size();
    });
    QString name;
    for (size_t j = nextSignificant(toks, at); j < toks.size(); ++j) {
        const Token &t = toks[j];
        if (!isName(t) && !t.is(Token::Dot))
            break;
        name += t.text;
    }
    return name;
}

std::vector<SelectPart> selectParts(const QString &sql)
{
    const std::vector<Token> toks = lex(sql).tokens;
    std::vector<SelectPart> parts;
    SelectPart part;
    withDepth(toks, [&](size_t i, int depth) {
        const Token &t = toks[i];
        if (depth != 0)
            return true;
        if (t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT")) {
            part.end = t.pos;
            parts.push_back(part);
            part = SelectPart{};
            part.start = t.pos + t.text.size();
        } else if (t.isWord("WHERE")) {
            if (part.where < 0)
                part.where = t.pos;
        } else if ((t.isWord("ORDER") || t.isWord("GROUP")) && followedByBy(toks, i)) {
            if (part.closing < 0)
                part.closing = t.pos;
        }
        return true;
    });
    part.end = sql.size();
    parts.push_back(part);
    return parts;
}

QString mapNames(const QString &sql, const NameMap &map) { return mapNames(sql, lex(sql), map); }

QString mapNames(const QString &sql, const LexResult &lexed, const NameMap &map)
{
    QString out;
    bool changed = false;
    for (size_t i = 0; i < lexed.tokens.size(); ++i) {
        const Token &t = lexed.tokens[i];
        // An unterminated name at the end is no name: it stays as written.
        const bool open = !lexed.error.isEmpty() && i + 1 == lexed.tokens.size();
        std::optional<QString> mapped;
        if (isName(t) && !open)
            mapped = map(nameValue(t));
        if (mapped && !changed) {
            out.reserve(sql.size() + 16);
            out = sql.left(t.pos);
            changed = true;
        }
        if (!changed)
            continue;   // nothing changed yet: the text is copied only from the first change on
        if (!mapped)
            out += t.text;
        else if (t.is(Token::Bracketed))
            out += enclosed(*mapped, QLatin1Char('['), QLatin1Char(']'));
        else if (t.is(Token::Quoted))
            out += enclosed(*mapped, QLatin1Char('"'), QLatin1Char('"'));
        else
            out += *mapped;
    }
    return changed ? out : sql;
}

bool anyName(const QString &sql, const std::function<bool(const QString &name)> &test) { return anyName(lex(sql), test); }

bool anyName(const LexResult &lexed, const std::function<bool(const QString &name)> &test)
{
    for (size_t i = 0; i < lexed.tokens.size(); ++i) {
        const Token &t = lexed.tokens[i];
        const bool open = !lexed.error.isEmpty() && i + 1 == lexed.tokens.size();
        if (isName(t) && !open && test(nameValue(t)))
            return true;
    }
    return false;
}

// ---- joining conditions --------------------------------------------------------

namespace {

constexpr size_t kNone = size_t(-1);

qsizetype endOf(const Token &t) { return t.pos + t.text.size(); }

// The first and the last token of [from, to) that is not a blank or a comment; kNone when none.
size_t firstSignificant(const std::vector<Token> &toks, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!toks[i].isTrivia())
            return i;
    return kNone;
}

size_t lastSignificant(const std::vector<Token> &toks, size_t from, size_t to)
{
    for (size_t i = to; i > from; --i)
        if (!toks[i - 1].isTrivia())
            return i - 1;
    return kNone;
}

// The bracket that closes the one at `open`, before `to`; kNone when none does.
size_t closingBracket(const std::vector<Token> &toks, size_t open, size_t to)
{
    int depth = 0;
    for (size_t i = open; i < to; ++i) {
        if (toks[i].is(Token::LParen))
            ++depth;
        else if (toks[i].is(Token::RParen) && --depth == 0)
            return i;
    }
    return kNone;
}

// Whether one pair of brackets encloses the tokens from `first` to `last` whole.
bool enclosedWhole(const std::vector<Token> &toks, size_t first, size_t last)
{
    return first != kNone && toks[first].is(Token::LParen) && closingBracket(toks, first, last + 1) == last;
}

// A clause that ends the WHERE of a SELECT: GROUP BY, ORDER BY, HAVING, OPTION.
bool endsWhere(const std::vector<Token> &toks, size_t i)
{
    const Token &t = toks[i];
    if (t.isWord("GROUP") || t.isWord("ORDER"))
        return followedByBy(toks, i);
    return t.isWord("HAVING") || t.isWord("OPTION");
}

[[noreturn]] void incomplete(const char *what, const QString &text)
{
    throw vb::VbError(vb::ErrInvalidArgument,
                      QStringLiteral("No se puede unir %1 \"%2\": sus paréntesis, comillas o comentarios no se cierran "
                                     "dentro de ella, o separa sentencias con \";\".")
                          .arg(QString::fromUtf8(what), text));
}

struct Insertion {
    qsizetype pos;
    QString text;
};

QString inserted(const QString &text, std::vector<Insertion> insertions)
{
    // Texts inserted at one place keep the order in which they were asked for.
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion &a, const Insertion &b) { return a.pos < b.pos; });
    QString out;
    qsizetype extra = 0;
    for (const Insertion &i : insertions)
        extra += i.text.size();
    out.reserve(text.size() + extra);
    qsizetype at = 0;
    for (const Insertion &i : insertions) {
        out += QStringView(text).sliced(at, i.pos - at);
        out += i.text;
        at = i.pos;
    }
    out += QStringView(text).sliced(at);
    return out;
}

// A condition split at its own WHERE: the join before it and the condition after it
// (in brackets); no join when it has no WHERE of its own.
struct Condicion {
    QString join;
    QString condition;
};

// The statement's end: its first ";" at its own level, else its last token.
size_t statementEnd(const std::vector<Token> &toks)
{
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].is(Token::LParen))
            ++depth;
        else if (toks[i].is(Token::RParen) && depth > 0)
            --depth;
        else if (depth == 0 && toks[i].is(Token::Semicolon))
            return i;
    }
    return toks.size();
}

void narrowStatement(const std::vector<Token> &toks, size_t from, size_t to, const Condicion &c,
                     std::vector<Insertion> &out);

void narrowSelect(const std::vector<Token> &toks, size_t from, size_t to, const Condicion &c,
                  std::vector<Insertion> &out)
{
    size_t where = kNone, closing = kNone;
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        const Token &t = toks[i];
        if (t.is(Token::LParen)) {
            ++depth;
            continue;
        }
        if (t.is(Token::RParen)) {
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth != 0)
            continue;
        if (where == kNone && closing == kNone && t.isWord("WHERE"))
            where = i;
        else if (closing == kNone && endsWhere(toks, i))
            closing = i;
    }
    const size_t limit = closing == kNone ? to : closing;
    const size_t first = firstSignificant(toks, from, limit);
    const size_t last = lastSignificant(toks, from, limit);
    if (last == kNone)
        return;
    if (where == kNone && enclosedWhole(toks, first, last)) {
        // A bracketed SELECT of a compound: the condition goes inside its brackets.
        narrowStatement(toks, first + 1, last, c, out);
        return;
    }
    if (where == kNone) {
        out.push_back({endOf(toks[last]), (c.join.isEmpty() ? QString() : QLatin1Char(' ') + c.join)
                                              + (c.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.condition)});
        return;
    }
    if (!c.join.isEmpty())
        out.push_back({toks[where].pos, c.join + QLatin1Char(' ')});
    if (c.condition.isEmpty())
        return;
    const size_t bodyFirst = firstSignificant(toks, where + 1, limit);
    const size_t bodyLast = lastSignificant(toks, where + 1, limit);
    if (bodyLast == kNone) {
        out.push_back({endOf(toks[where]), QLatin1Char(' ') + c.condition});
    } else if (enclosedWhole(toks, bodyFirst, bodyLast)) {
        out.push_back({endOf(toks[bodyLast]), QStringLiteral(" AND ") + c.condition});
    } else {
        out.push_back({toks[bodyFirst].pos, QStringLiteral("(")});
        out.push_back({endOf(toks[bodyLast]), QStringLiteral(") AND ") + c.condition});
    }
}

// Each SELECT of the tokens [from, to), a compound's split at its own UNION, EXCEPT
// and INTERSECT.
void narrowStatement(const std::vector<Token> &toks, size_t from, size_t to, const Condicion &c,
                     std::vector<Insertion> &out)
{
    size_t start = from;
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        const Token &t = toks[i];
        if (t.is(Token::LParen))
            ++depth;
        else if (t.is(Token::RParen) && depth > 0)
            --depth;
        else if (depth == 0 && (t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT"))) {
            narrowSelect(toks, start, i, c, out);
            start = i + 1;
            const size_t next = firstSignificant(toks, start, to);
            if (next != kNone && (toks[next].isWord("ALL") || toks[next].isWord("DISTINCT")))
                start = next + 1;   // "UNION ALL": the SELECT begins after the word
        }
    }
    narrowSelect(toks, start, to, c, out);
}

// A part of a statement given whole (a condition, a join), lexed, refused (naming
// `whole`, what the caller gave) unless its literals, comments and brackets close
// within it and it holds no ";" but a final one; `end` is where its tokens end,
// trailing blanks and a final ";" left out.
LexResult closedPart(LexResult lexed, const QString &whole, size_t &end)
{
    const std::vector<Token> &toks = lexed.tokens;
    if (!lexed.error.isEmpty())
        incomplete("la condición", whole);
    end = toks.size();
    while (end > 0 && (toks[end - 1].is(Token::Space) || toks[end - 1].is(Token::Semicolon)))
        --end;
    int depth = 0;
    for (size_t i = 0; i < end; ++i) {
        if (toks[i].is(Token::Semicolon) || (toks[i].is(Token::RParen) && depth == 0))
            incomplete("la condición", whole);
        if (toks[i].is(Token::LParen))
            ++depth;
        else if (toks[i].is(Token::RParen))
            --depth;
    }
    if (depth != 0)
        incomplete("la condición", whole);
    if (const Token *w = otraSentencia(toks, end, true))
        throw vb::VbError(vb::ErrInvalidArgument,
                          QStringLiteral("No se puede unir la condición \"%1\": la palabra %2 empieza otra sentencia.")
                              .arg(whole, w->text));
    return lexed;
}

LexResult closedPart(const QString &text, const QString &whole, size_t &end)
{
    return closedPart(lex(text), whole, end);
}

// The join a condition brings before its own WHERE, checked as a condition is; a
// trailing "--" comment ends with its line, so that it never swallows the WHERE.
QString asJoin(const QString &join, const QString &condition)
{
    size_t end = 0;
    const LexResult lexed = closedPart(join, condition, end);
    if (firstSignificant(lexed.tokens, 0, end) == kNone)
        return {};
    const Token &lastTok = lexed.tokens[end - 1];
    const QString body = join.left(endOf(lastTok)).trimmed();
    return lastTok.is(Token::Comment) && lastTok.text.startsWith(QLatin1String("--")) ? body + QLatin1Char('\n') : body;
}

// The condition given whole, its tokens `lexedCondition` already read.
QString asLexedCondition(const QString &condition, LexResult lexedCondition)
{
    size_t end = 0;
    const LexResult lexed = closedPart(std::move(lexedCondition), condition, end);
    const std::vector<Token> &toks = lexed.tokens;
    size_t begin = 0;
    while (begin < end && toks[begin].is(Token::Space))
        ++begin;
    if (firstSignificant(toks, begin, end) == kNone)
        return {};
    QString body = condition.mid(toks[begin].pos, endOf(toks[end - 1]) - toks[begin].pos);
    const Token &lastTok = toks[end - 1];
    if (lastTok.is(Token::Comment) && lastTok.text.startsWith(QLatin1String("--")))
        return QLatin1Char('(') + body + QStringLiteral("\n)");
    if (enclosedWhole(toks, begin, end - 1))
        return body;
    return QLatin1Char('(') + body + QLatin1Char(')');
}

} // namespace

QString asCondition(const QString &condition) { return asLexedCondition(condition, lex(condition)); }

QString bothConditions(const QString &a, const QString &b)
{
    const QString left = asCondition(a);
    const QString right = asCondition(b);
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left + QStringLiteral(" AND ") + right;
}

namespace {

// The condition read as withCondition joins it: a join before its own WHERE, the
// condition after it.
Condicion condicionLeida(const QString &condition)
{
    // The condition's own WHERE, at its own level, parts a join from the condition.
    Condicion c;
    LexResult lexedCondition = lex(condition);
    size_t own = kNone;
    withDepth(lexedCondition.tokens, [&](size_t i, int depth) {
        if (depth == 0 && lexedCondition.tokens[i].isWord("WHERE"))
            own = i;
        return own == kNone;
    });
    if (own == kNone) {
        c.condition = asLexedCondition(condition, std::move(lexedCondition));
    } else {
        const Token &w = lexedCondition.tokens[own];
        c.join = asJoin(condition.left(w.pos), condition);
        c.condition = asCondition(condition.mid(endOf(w)));
    }
    return c;
}

// A condition most look-ups join, read on the places of its tokens alone: one
// expression of plain words, with no comment, no WHERE of its own and no word that
// begins a statement, its brackets closed. Empty where it is anything else, which
// the whole reading then reads, joins or refuses.
std::optional<Condicion> condicionSencilla(const QString &condition)
{
    const TokenPlaces lexed = lexSpans(condition);
    if (!lexed.error.isEmpty())
        return std::nullopt;
    const std::vector<TokenPlace> &toks = lexed.spans;
    int depth = 0;
    size_t first = kNone, last = kNone;
    for (size_t i = 0; i < toks.size(); ++i) {
        const TokenPlace &t = toks[i];
        switch (t.kind) {
        case Token::Space: continue;
        case Token::Comment: case Token::Semicolon: return std::nullopt;
        case Token::LParen: ++depth; break;
        case Token::RParen:
            if (--depth < 0)
                return std::nullopt;
            break;
        case Token::Word: {
            const QStringView w = QStringView(condition).sliced(t.pos, t.size);
            if (std::any_of(w.begin(), w.end(), [](QChar c) { return c.unicode() >= 0x80; }))
                return std::nullopt;
            for (const QLatin1String &palabra : candidatas(w.front()))
                if (w.compare(palabra, Qt::CaseInsensitive) == 0)
                    return std::nullopt;
            if (w.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0
                || w.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
                return std::nullopt;
            break;
        }
        default: break;
        }
        if (first == kNone)
            first = i;
        last = i;
    }
    if (depth != 0)
        return std::nullopt;
    Condicion c;
    if (first == kNone)
        return c;
    const qsizetype desde = toks[first].pos, hasta = toks[last].pos + toks[last].size;
    const QStringView body = QStringView(condition).sliced(desde, hasta - desde);
    // Enclosed whole: the bracket that opens it closes at its last token.
    bool encerrada = toks[first].kind == Token::LParen && toks[last].kind == Token::RParen;
    for (size_t i = first, nivel = 0; encerrada && i < last; ++i) {
        if (toks[i].kind == Token::LParen)
            ++nivel;
        else if (toks[i].kind == Token::RParen && --nivel == 0)
            encerrada = false;
    }
    c.condition = encerrada ? body.toString() : QChar(u'(') % body % QChar(u')');
    return c;
}

// Whether a token at the level of a SELECT's WHERE ends it or begins another SELECT.
bool cierraElWhere(const std::vector<Token> &toks, size_t i)
{
    const Token &t = toks[i];
    return t.is(Token::Semicolon) || t.isWord("WHERE") || t.isWord("UNION") || t.isWord("EXCEPT")
           || t.isWord("INTERSECT") || endsWhere(toks, i);
}

// Whether the tokens before `to` stand at one level, their brackets closed, with no
// word there that ends a SELECT's WHERE or begins another SELECT.
bool aUnNivel(const std::vector<Token> &toks, size_t to)
{
    int depth = 0;
    for (size_t i = 0; i < to; ++i) {
        if (toks[i].is(Token::LParen)) {
            ++depth;
        } else if (toks[i].is(Token::RParen)) {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && cierraElWhere(toks, i)) {
            return false;
        }
    }
    return depth == 0;
}

// `head` read as one SELECT that ends in its own WHERE followed by a blank ("SELECT
// TOP 1 * FROM T with(nolock) WHERE "): the place of that WHERE, or -1. Read once
// for the head given last: a look-up sends the same head with every value.
qsizetype dondeTerminaEnWhere(const QString &head)
{
    thread_local QString ultima;
    thread_local qsizetype donde = -1;
    thread_local bool leida = false;
    if (leida && ultima == head)
        return donde;
    donde = -1;
    const LexResult lexed = lex(head);
    const std::vector<Token> &toks = lexed.tokens;
    const size_t last = lastSignificant(toks, 0, toks.size());
    if (lexed.error.isEmpty() && last != kNone && last + 1 < toks.size() && toks.back().is(Token::Space)
        && toks[last].isWord("WHERE") && toks[firstSignificant(toks, 0, toks.size())].isWord("SELECT")
        && aUnNivel(toks, last))
        donde = toks[last].pos;
    ultima = head;
    leida = true;
    return donde;
}

} // namespace

QString withCondition(const QString &statement, const QString &condition)
{
    const Condicion c = condicionLeida(condition);
    if (c.condition.isEmpty() && c.join.isEmpty())
        return statement;
    const LexResult lexed = lex(statement);
    if (!lexed.error.isEmpty())
        incomplete("una condición a la sentencia", statement);
    const std::vector<Token> &toks = lexed.tokens;
    std::vector<Insertion> out;
    narrowStatement(toks, 0, statementEnd(toks), c, out);
    return inserted(statement, std::move(out));
}

QString withConditionAfterWhere(const QString &head, const QString &comparison, const QString &condition)
{
    const qsizetype where = dondeTerminaEnWhere(head);
    if (where < 0)
        return withCondition(head + comparison, condition);
    // The comparison read alone: one expression at the WHERE's level, which no word
    // of its own ends; anything else is read within the whole statement.
    const LexResult lexed = lex(comparison);
    const std::vector<Token> &toks = lexed.tokens;
    if (!lexed.error.isEmpty() || !aUnNivel(toks, toks.size()))
        return withCondition(head + comparison, condition);
    const std::optional<Condicion> sencilla = condicionSencilla(condition);
    const Condicion c = sencilla ? *sencilla : condicionLeida(condition);
    const QString statement = head + comparison;
    if (c.condition.isEmpty() && c.join.isEmpty())
        return statement;
    std::vector<Insertion> out;
    if (!c.join.isEmpty())
        out.push_back({where, c.join + QLatin1Char(' ')});
    if (!c.condition.isEmpty()) {
        const size_t first = firstSignificant(toks, 0, toks.size());
        const size_t last = lastSignificant(toks, 0, toks.size());
        const qsizetype at = head.size();
        if (last == kNone) {
            out.push_back({where + 5, QLatin1Char(' ') + c.condition});
        } else if (enclosedWhole(toks, first, last)) {
            out.push_back({at + endOf(toks[last]), QStringLiteral(" AND ") + c.condition});
        } else {
            out.push_back({at + toks[first].pos, QStringLiteral("(")});
            out.push_back({at + endOf(toks[last]), QStringLiteral(") AND ") + c.condition});
        }
    }
    return inserted(statement, std::move(out));
}

QString withClauseAtEnd(const QString &statement, const QString &clause)
{
    const LexResult lexed = lex(statement);
    if (!lexed.error.isEmpty())
        incomplete("una cláusula a la sentencia", statement);
    const std::vector<Token> &toks = lexed.tokens;
    const size_t last = lastSignificant(toks, 0, statementEnd(toks));
    if (last == kNone)
        return clause.trimmed();
    return inserted(statement, {{endOf(toks[last]), QLatin1Char(' ') + clause.trimmed()}});
}

bool isOneName(const QString &text)
{
    const LexResult lexed = lex(text.trimmed());
    if (!lexed.error.isEmpty() || lexed.tokens.empty())
        return false;
    bool name = true;   // a name is expected next
    for (const Token &t : lexed.tokens) {
        if (name ? !isName(t) : !t.is(Token::Dot))
            return false;
        name = !name;
    }
    return !name;
}

QString notOneExpression(const QString &text)
{
    const LexResult lexed = lex(text);
    if (!lexed.error.isEmpty())
        return QStringLiteral("sus comillas, corchetes o comentarios no se cierran");
    static const char *const kClausulas[] = {"SELECT", "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION",
                                             "EXCEPT", "INTERSECT", "INTO", "OPTION"};
    int depth = 0;
    bool any = false;
    for (const Token &t : lexed.tokens) {
        if (!t.is(Token::String) && !t.is(Token::NString) && t.text.contains(QChar(0)))
            return QStringLiteral("tiene un carácter NUL (Chr(0)) fuera de un literal");
        if (t.is(Token::Semicolon))
            return QStringLiteral("separa sentencias con \";\"");
        if (t.is(Token::Comment))
            return QStringLiteral("tiene un comentario");
        if (t.is(Token::LParen))
            ++depth;
        else if (t.is(Token::RParen) && --depth < 0)
            return QStringLiteral("cierra un paréntesis que no abrió");
        if (depth == 0)
            for (const char *w : kClausulas)
                if (t.isWord(w))
                    return QStringLiteral("tiene la palabra %1 fuera de paréntesis").arg(t.text);
        any = any || !t.isTrivia();
    }
    if (depth != 0)
        return QStringLiteral("sus paréntesis no se cierran");
    if (const Token *w = otraSentencia(lexed.tokens, lexed.tokens.size(), false))
        return QStringLiteral("tiene la palabra %1, que empieza otra sentencia").arg(w->text);
    return any ? QString() : QStringLiteral("está en blanco");
}

QString readingOf(const QString &statement)
{
    const LexResult lexed = lex(statement);
    if (!lexed.error.isEmpty())
        return {};
    const std::vector<Token> &toks = lexed.tokens;
    const size_t end = statementEnd(toks);
    const size_t first = firstSignificant(toks, 0, end);
    if (first == kNone)
        return {};
    const QString none = QStringLiteral("1 = 0");
    const Token &verb = toks[first];
    if (verb.isWord("SELECT") || verb.isWord("WITH") || verb.is(Token::LParen))
        return withCondition(statement.left(endOf(toks[lastSignificant(toks, 0, end)])), none);
    const auto text = [&](size_t from, size_t to) {   // the tokens [from, to) as written, trimmed
        const size_t a = firstSignificant(toks, from, to), b = lastSignificant(toks, from, to);
        return a == kNone ? QString() : statement.mid(toks[a].pos, endOf(toks[b]) - toks[a].pos);
    };
    // The first token at depth 0 in [from, end) that `is` holds for; end when none.
    const auto findTop = [&](size_t from, const std::function<bool(const Token &)> &is) {
        int depth = 0;
        for (size_t i = from; i < end; ++i) {
            if (depth == 0 && is(toks[i]))
                return i;
            if (toks[i].is(Token::LParen))
                ++depth;
            else if (toks[i].is(Token::RParen))
                --depth;
        }
        return end;
    };
    if (verb.isWord("UPDATE")) {
        const size_t set = findTop(first + 1, [](const Token &t) { return t.isWord("SET"); });
        if (set == end)
            return {};
        const size_t rest = findTop(set + 1, [](const Token &t) { return t.isWord("FROM") || t.isWord("WHERE"); });
        // Each assignment of the SET list (split at its own commas): the column left of its "=".
        QStringList columns;
        size_t from = set + 1, eq = kNone;
        int depth = 0;
        for (size_t i = set + 1; i <= rest; ++i) {
            const bool last = i == rest;
            if (!last && toks[i].is(Token::LParen))
                ++depth;
            else if (!last && toks[i].is(Token::RParen))
                --depth;
            else if (!last && depth == 0 && eq == kNone && toks[i].isOp("="))
                eq = i;
            if (last || (depth == 0 && toks[i].is(Token::Comma))) {
                if (eq != kNone)
                    columns << text(from, eq);
                from = i + 1;
                eq = kNone;
            }
        }
        if (columns.isEmpty())
            return {};
        const bool ownFrom = rest < end && toks[rest].isWord("FROM");
        const QString read = (QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                              + (ownFrom ? QString() : QStringLiteral(" FROM ") + text(first + 1, set)) + QLatin1Char(' ')
                              + text(rest, end)).trimmed();
        return withCondition(read, none);
    }
    if (verb.isWord("DELETE")) {
        size_t target = firstSignificant(toks, first + 1, end);
        if (target != kNone && toks[target].isWord("FROM"))
            ++target;
        const size_t rest = findTop(target, [](const Token &t) { return t.isWord("FROM") || t.isWord("WHERE"); });
        const QString read = (QStringLiteral("SELECT 1 FROM ") + text(target, rest) + QLatin1Char(' ') + text(rest, end)).trimmed();
        return withCondition(read, none);
    }
    if (verb.isWord("INSERT")) {
        size_t target = firstSignificant(toks, first + 1, end);
        if (target != kNone && toks[target].isWord("INTO"))
            ++target;
        const size_t open = findTop(target, [](const Token &t) { return t.is(Token::LParen); });
        const size_t close = open < end ? closingBracket(toks, open, end) : kNone;
        if (close == kNone)
            return {};
        return QStringLiteral("SELECT ") + text(open + 1, close) + QStringLiteral(" FROM ") + text(target, open)
               + QStringLiteral(" WHERE ") + none;
    }
    return {};
}

} // namespace ado::tsql
