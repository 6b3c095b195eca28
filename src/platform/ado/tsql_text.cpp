#include "platform/ado/tsql_text.h"

#include "platform/ado/tsql_lexer.h"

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

QString whereJoin(const QString &condition)
{
    const bool propio = condition.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) && topLevelWord(condition, "WHERE") >= 0;
    return propio ? QStringLiteral(" ") : QStringLiteral(" WHERE ");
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

} // namespace ado::tsql
