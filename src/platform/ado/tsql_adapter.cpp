// The T-SQL adapter: script splitting and the statement rewrites for SQLite.
#include "platform/ado/tsql_adapter.h"
#include "platform/ado/sqlite_functions.h"
#include "platform/ado/tsql_lexer.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace ado::tsql {

namespace {

using Toks = std::vector<Token>;

// ---------------------------------------------------------------------------------
// Statement trees: a statement is a sequence of nodes; a parenthesised part is one
// node whose children are its inside, so every rewrite sees a subquery or an
// argument list as a unit and the scope of a SELECT is its sequence.

struct Node {
    // For a group this token is the opening parenthesis, and kids hold everything up to its
    // matching ')'. The closing parenthesis is not kept as a node; render writes both parentheses
    // back around the rendered kids.
    Token tok;
    std::vector<Node> kids;
    bool group = false;
};
using Seq = std::vector<Node>;

// Builds a leaf node from a kind and a text, with the token's other fields left at their defaults.
// Nodes made here stand for text produced by a rewrite, not for text read from the statement.
Node tokNode(Token::Kind kind, const QString &text)
{
    Node n;
    n.tok.kind = kind;
    n.tok.text = text;
    return n;
}

// raw nodes are Token::Other, so isWord and isKind(Word) do not match them and later passes do not
// treat their text as a name or a literal. atomStart and after accept an Other only when it ends
// with ')', as "last_insert_rowid()" does, so such a call still counts as an operand.
Node word(const QString &text) { return tokNode(Token::Word, text); }
Node space() { return tokNode(Token::Space, QStringLiteral(" ")); }
Node raw(const QString &text) { return tokNode(Token::Other, text); }

// A number written without a point or an exponent.
bool wholeNumber(const QString &number)
{
    // Example: "12" is whole, while "1.5" and "1E3" are not. The test looks only for a point or an
    // 'e' in either case, not at the digits.
    return !number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

Node groupNode(Seq kids)
{
    // A group built by a rewrite carries the '(' token so that render brackets its kids, just as a
    // group read by buildTree does.
    Node n = tokNode(Token::LParen, QStringLiteral("("));
    n.group = true;
    n.kids = std::move(kids);
    return n;
}

// A literal as the engine reads it whole: its reading of a text ends at a NUL, so a
// literal holding one is joined from its pieces and char(0).
QString engineLiteral(const Token &t)
{
    // Example: a literal 'a<NUL>b' becomes ('a' || char(0) || 'b'), and the parentheses keep the
    // concatenation one operand wherever it stands. Any other token, and any literal without a
    // NUL, is returned as written.
    if ((t.kind != Token::String && t.kind != Token::NString) || !t.text.contains(QChar(0)))
        return t.text;
    QString joined = t.text;
    joined.replace(QChar(0), QStringLiteral("' || char(0) || '"));
    return QLatin1Char('(') + joined + QLatin1Char(')');
}

// Writes the tree back as text. Each leaf goes through engineLiteral, and each group gets its
// parentheses back, recursively. The output is the text that reaches the engine, so the rendered
// statement and the tree always match.
QString render(const Seq &seq)
{
    QString out;
    for (const Node &n : seq) {
        if (n.group)
            out += QLatin1Char('(') + render(n.kids) + QLatin1Char(')');
        else
            out += engineLiteral(n.tok);
    }
    return out;
}

// A recursive descent over the token vector that shares the cursor i with its callers. A nested
// call returns when it meets its ')', which it consumes and does not keep. Example: "a (b (c))"
// gives [a, blank, group[b, blank, group[c]]].
bool buildTree(const Toks &toks, size_t &i, Seq &out, bool nested, QString &error)
{
    while (i < toks.size()) {
        const Token &t = toks[i++];
        // A ')' at the top level has no '(' before it, so the statement is refused rather than
        // read with a stray parenthesis.
        if (t.kind == Token::RParen) {
            if (nested)
                return true;
            error = QStringLiteral("paréntesis ')' sin su '('");
            return false;
        }
        Node n;
        n.tok = t;
        if (t.kind == Token::LParen) {
            n.group = true;
            if (!buildTree(toks, i, n.kids, true, error))
                return false;
        }
        out.push_back(std::move(n));
    }
    // Running out of tokens inside a group means its '(' was never closed.
    if (nested) {
        error = QStringLiteral("paréntesis '(' sin su ')'");
        return false;
    }
    return true;
}

// A group is never trivia, even one holding only blanks, so nextSig and prevSig stop at it.
bool trivia(const Node &n) { return !n.group && n.tok.isTrivia(); }
bool isWord(const Node &n, const char *w) { return !n.group && n.tok.isWord(w); }
bool isOp(const Node &n, const char *op) { return !n.group && n.tok.isOp(op); }
bool isKind(const Node &n, Token::Kind k) { return !n.group && n.tok.kind == k; }

// Returns the index of the first node after k that is not a blank or a comment, or -1 if there is
// none. Calling it with k = -1 gives the first significant node of the sequence, an idiom used
// throughout this file.
int nextSig(const Seq &s, int k)
{
    for (int j = k + 1; j < int(s.size()); ++j)
        if (!trivia(s[j]))
            return j;
    return -1;
}

int prevSig(const Seq &s, int k)
{
    for (int j = k - 1; j >= 0; --j)
        if (!trivia(s[j]))
            return j;
    return -1;
}

// Returns the index of the last significant node, or -1 when the sequence is all trivia.
int lastSig(const Seq &s) { return prevSig(s, int(s.size())); }

// The bounds check lets callers pass the -1 that nextSig and prevSig return without testing it
// first.
bool wordAt(const Seq &s, int k, const char *w) { return k >= 0 && k < int(s.size()) && isWord(s[k], w); }

// Removes s[from..to] and, when blanks stand on both sides, the blanks before it.
void eraseRange(Seq &s, int from, int to)
{
    // Example: in "T WITH (NOLOCK) WHERE", erasing "WITH (NOLOCK)" leaves two blanks side by side,
    // and the first of them is dropped. A blank holding a line break is kept so the statement's
    // line structure survives.
    s.erase(s.begin() + from, s.begin() + to + 1);
    if (from > 0 && from < int(s.size()) && trivia(s[from - 1]) && trivia(s[from]) && !s[from - 1].tok.hasLineBreak())
        s.erase(s.begin() + from - 1);
}

// from and to are inclusive. The result is empty when every node between them is trivia, which
// also covers a sequence with no nodes at all.
Seq trimmed(const Seq &s, int from, int to)
{
    while (from <= to && trivia(s[from])) ++from;
    while (to >= from && trivia(s[to])) --to;
    return from <= to ? Seq(s.begin() + from, s.begin() + to + 1) : Seq();
}

// Splits a sequence at its top-level commas.
std::vector<Seq> splitCommas(const Seq &s)
{
    // Commas inside parentheses are in a group's kids, so only the commas of this level split. The
    // result always has at least one part: an empty sequence gives one empty part, and "a," gives
    // "a" and an empty part. The commas themselves are not kept.
    std::vector<Seq> parts(1);
    for (const Node &n : s) {
        if (isKind(n, Token::Comma))
            parts.emplace_back();
        else
            parts.back().push_back(n);
    }
    return parts;
}

Seq joinCommas(const std::vector<Seq> &parts)
{
    Seq out;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (p > 0)
            out.push_back(tokNode(Token::Comma, QStringLiteral(",")));
        out.insert(out.end(), parts[p].begin(), parts[p].end());
    }
    return out;
}

// Visits nested sequences first and the enclosing sequence last, with each sequence handed to f
// exactly once. A rewrite in f may add or remove nodes in its own sequence. Groups that f adds to
// s are not visited, because the loop over s has already finished when f runs.
template <typename F>
void forEachSeq(Seq &s, F &&f)
{
    for (Node &n : s)
        if (n.group)
            forEachSeq(n.kids, f);
    f(s);
}

// ---------------------------------------------------------------------------------
// Rewrites inside one statement.

const QSet<QString> &tableHints()
{
    // The table hints that removeTableHints drops, because the embedded engine takes no locking
    // hints. The names are matched upper-cased.
    static const QSet<QString> h = {
        QStringLiteral("NOLOCK"), QStringLiteral("READUNCOMMITTED"), QStringLiteral("READCOMMITTED"),
        QStringLiteral("ROWLOCK"), QStringLiteral("PAGLOCK"), QStringLiteral("TABLOCK"), QStringLiteral("TABLOCKX"),
        QStringLiteral("UPDLOCK"), QStringLiteral("HOLDLOCK"), QStringLiteral("XLOCK"), QStringLiteral("READPAST"),
        QStringLiteral("NOWAIT"), QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE")};
    return h;
}

// Holds for a group of the form (HINT[, HINT ...]) whose significant kids alternate between a
// known hint and a comma. Examples: (NOLOCK, ROWLOCK) holds. (NOLOCK,) fails because it ends on a
// comma, () fails because it has no hint, and (ID) fails because ID is no hint.
bool isHintGroup(const Node &g)
{
    if (!g.group)
        return false;
    bool any = false;
    bool expectHint = true;
    for (const Node &k : g.kids) {
        if (trivia(k))
            continue;
        if (expectHint && !k.group && k.tok.kind == Token::Word && tableHints().contains(k.tok.upper()))
            any = true;
        else if (expectHint || !isKind(k, Token::Comma))
            return false;
        expectHint = !expectHint;
    }
    return any && !expectHint;
}

// A hint group is removed together with its WITH, as in "T WITH (NOLOCK)". In the bare form, "T
// (NOLOCK)", the group is removed only when a name stands before it. k is moved back after each
// erase so the node that now sits at the erased place is looked at too.
void removeTableHints(Seq &s)
{
    for (int k = 0; k < int(s.size()); ++k) {
        if (!s[k].group || !isHintGroup(s[k]))
            continue;
        const int p = prevSig(s, k);
        if (p >= 0 && isWord(s[p], "WITH")) {
            eraseRange(s, p, k);
            k = p - 1;
        } else if (p >= 0 && (isKind(s[p], Token::Word) || isKind(s[p], Token::Bracketed) || isKind(s[p], Token::Quoted))) {
            eraseRange(s, k, k);
            --k;
        }
    }
}

// Matches dbo as a plain, bracketed or quoted name, in any letter case.
bool isDboName(const Node &n)
{
    return (isKind(n, Token::Word) || isKind(n, Token::Bracketed) || isKind(n, Token::Quoted))
        && nameValue(n.tok).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
}

// Owner prefixes, [names], N'text' and the identity and row-count variables.
void rewriteNames(Seq &s)
{
    // Works on one sequence only; forEachSeq reaches the nested ones.
    for (int k = 0; k < int(s.size()); ++k) {
        Node &n = s[k];
        if (n.group)
            continue;
        // "dbo.T" becomes "T": the owner and the dot are erased, provided a significant node
        // follows the dot directly. --k makes the loop look again at the name now at k, so a
        // bracketed name left there is still rewritten.
        if (isDboName(n) && k + 2 < int(s.size()) && isKind(s[k + 1], Token::Dot) && !trivia(s[k + 2])) {
            s.erase(s.begin() + k, s.begin() + k + 2);
            --k;
        } else if (n.tok.kind == Token::Bracketed || n.tok.kind == Token::Quoted) {
            // A name on every connection, whatever its setting for double-quoted names.
            n.tok.text = sqliteName(nameValue(n.tok));
            n.tok.kind = Token::Quoted;
        } else if (n.tok.kind == Token::NString) {
            // N'text' becomes 'text' by dropping the N: the embedded engine's texts are Unicode
            // already, and later passes then treat it as a plain text literal.
            n.tok.kind = Token::String;
            n.tok.text = n.tok.text.mid(1);
        } else if (n.tok.kind == Token::Variable) {
            const QString v = n.tok.upper();
            if (v == QLatin1String("@@IDENTITY"))
                n = raw(QStringLiteral("last_insert_rowid()"));
            else if (v == QLatin1String("@@ROWCOUNT"))
                n = raw(QStringLiteral("changes()"));
        } else if (n.tok.isWord("SCOPE_IDENTITY")) {
            // SCOPE_IDENTITY() is replaced only when its parentheses hold nothing significant. The
            // erase removes the blanks and the group that follow the word, and the word itself
            // becomes the rowid call.
            const int g = nextSig(s, k);
            if (g >= 0 && s[g].group && nextSig(s[g].kids, -1) < 0) {
                s.erase(s.begin() + k + 1, s.begin() + g + 1);
                n = raw(QStringLiteral("last_insert_rowid()"));
            }
        }
    }
}

// Comments and blanks as SQLite reads them where T-SQL does: each comment as the blank
// it reads as (SQLite nests none and ends "--" only at a line feed, so that a nested
// comment, or a "--" ended by a carriage return, would leave text live that T-SQL
// reads as a comment, or hide text T-SQL runs), and a blank outside ASCII as a blank
// (SQLite reads it as a letter of a name).
void engineTrivia(Seq &s)
{
    // Only leaves of this sequence are changed; a comment or blank inside parentheses is reached
    // when forEachSeq passes that group's own sequence.
    for (Node &n : s) {
        if (n.group)
            continue;
        if (n.tok.kind == Token::Comment) {
            n.tok.text = commentAsBlank(n.tok.text);
        } else if (n.tok.kind == Token::Space) {
            for (QChar &c : n.tok.text)
                if (c.unicode() >= 128)
                    c = QLatin1Char(' ');
        }
    }
}

// What SQLite reads as a parameter or a quoted name where T-SQL reads neither ("?",
// ":x", "$x", "#x", a backquote): a parameter left unbound is NULL, and "x IS NULL"
// would hold for every row. Such a text is refused, and so is a NUL outside a literal
// or a comment (a comment reaches the engine as a blank): the engine's reading of a
// text ends there, so that "DELETE FROM T<NUL> WHERE ID = 1" would run as "DELETE FROM T".
bool checkEngineReading(const Seq &s, QString &error)
{
    // Checks the whole tree recursively, so it runs once per statement, before engineTrivia turns
    // comments into blanks.
    for (const Node &n : s) {
        if (n.group) {
            if (!checkEngineReading(n.kids, error))
                return false;
            continue;
        }
        const QString &t = n.tok.text;
        const bool other = n.tok.kind == Token::Other
            && (t == QLatin1String("?") || t == QLatin1String(":") || t == QLatin1String("$") || t == QLatin1String("`"));
        // A Word starting with '#' is a temporary table's name in T-SQL, but SQLite reads "#x" as
        // a parameter, so it is refused here together with the other parameter forms.
        if (other || (n.tok.kind == Token::Word && t.startsWith(QLatin1Char('#')))) {
            error = QStringLiteral("no se admite %1 fuera de un literal o de un comentario").arg(t);
            return false;
        }
        if (n.tok.kind != Token::String && n.tok.kind != Token::NString && n.tok.kind != Token::Comment
            && t.contains(QChar(0))) {
            error = QStringLiteral("no se admite un carácter NUL fuera de un literal");
            return false;
        }
    }
    return true;
}

// Flattens a type written in the statement into one lower-case text. Example: "VARCHAR ( 10 )"
// gives "varchar(10)", because blanks inside the parentheses are removed and trivia outside them
// is skipped. The result is what convert() receives as its first argument, and what columnTypeOf
// reads back in functionType.
QString typeText(const Seq &s)
{
    QString t;
    for (const Node &n : s)
        if (!trivia(n))
            t += n.group ? QLatin1Char('(') + render(trimmed(n.kids, 0, int(n.kids.size()) - 1)).remove(QLatin1Char(' ')) + QLatin1Char(')')
                         : n.tok.text;
    return t.toLower();
}

// Makes a text literal node whose text is value quoted by quotedString.
Node stringNode(const QString &value) { return tokNode(Token::String, quotedString(value)); }

// CONVERT(type, x[, style]) and CAST(x AS type) -> convert('type', x[, style]);
// the interval of DATEADD/DATEDIFF/DATEPART/DATENAME becomes text; functions whose
// T-SQL name SQLite reads as a keyword get their registered names.
void rewriteFunctions(Seq &s)
{
    // Only a word followed by a group, with blanks allowed between them, is taken as a function
    // call, so a column named CONVERT without parentheses stays as written.
    for (int k = 0; k < int(s.size()); ++k) {
        if (!isKind(s[k], Token::Word))
            continue;
        const int g = nextSig(s, k);
        if (g < 0 || !s[g].group)
            continue;
        const QString name = s[k].tok.upper();
        Seq &args = s[g].kids;
        if (name == QLatin1String("CONVERT")) {
            std::vector<Seq> parts = splitCommas(args);
            // A CONVERT with fewer than two arguments is left for the engine to refuse.
            if (parts.size() < 2)
                continue;
            // Example: CONVERT(VARCHAR(10), x, 103) becomes convert('varchar(10)', x, 103). Only
            // the type part is replaced, so the value and the style keep their nodes.
            parts[0] = Seq{stringNode(typeText(parts[0]))};
            args = joinCommas(parts);
            s[k].tok.text = QStringLiteral("convert");
        } else if (name == QLatin1String("CAST")) {
            // The loop keeps the last top-level AS among the arguments. An AS inside a nested
            // group is not seen here, because that group is a single node.
            int as = -1;
            for (int j = 0; j < int(args.size()); ++j)
                if (isWord(args[j], "AS"))
                    as = j;
            if (as < 0)
                continue;
            Seq expr = trimmed(args, 0, as - 1);
            Seq type(args.begin() + as + 1, args.end());
            // Example: CAST(x AS INT) becomes convert('int', x), the same form CONVERT is given,
            // so functionType types both in one way.
            Seq out{stringNode(typeText(type)), tokNode(Token::Comma, QStringLiteral(",")), space()};
            out.insert(out.end(), expr.begin(), expr.end());
            args = out;
            s[k].tok.text = QStringLiteral("convert");
        } else if (name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF")
                   || name == QLatin1String("DATEPART") || name == QLatin1String("DATENAME")) {
            // Example: DATEADD(day, 1, d) becomes DATEADD('day', 1, d). SQLite would read the bare
            // word "day" as a column name, so the interval is turned into a text argument.
            const int first = nextSig(args, -1);
            if (first >= 0 && isKind(args[first], Token::Word))
                args[first] = stringNode(args[first].tok.text.toLower());
        } else if (name == QLatin1String("ISNULL")) {
            s[k].tok.text = QStringLiteral("ifnull");
        } else if (name == QLatin1String("LEFT")) {
            s[k].tok.text = QStringLiteral("tsql_left");
        } else if (name == QLatin1String("RIGHT")) {
            s[k].tok.text = QStringLiteral("tsql_right");
        }
    }
}

// COLLATE <any SQL Server collation> -> COLLATE SQLSRV; without the collation the
// clause is dropped.
void rewriteCollations(Seq &s, const Options &options)
{
    // COLLATE BINARY, NOCASE and RTRIM are SQLite's own collations and are left alone. Any other
    // name becomes kCollation when the connection has it. Without it, the clause and one blank
    // before it are erased, and k steps back to the erased place.
    for (int k = 0; k < int(s.size()); ++k) {
        if (!isWord(s[k], "COLLATE"))
            continue;
        const int c = nextSig(s, k);
        if (c < 0 || s[c].group)
            continue;
        const QString name = nameValue(s[c].tok).toUpper();
        if (name == QLatin1String("BINARY") || name == QLatin1String("NOCASE") || name == QLatin1String("RTRIM"))
            continue;
        if (options.collation) {
            s[c] = word(QLatin1String(kCollation));
            continue;
        }
        const int from = k > 0 && trivia(s[k - 1]) ? k - 1 : k;
        s.erase(s.begin() + from, s.begin() + c + 1);
        k = from - 1;
    }
}

// Keywords that can never begin or continue an operand. Additive and Implicit use them to find
// where an expression ends, and readTableRef uses them to tell an alias from the next clause.
const QSet<QString> &nonOperandWords()
{
    static const QSet<QString> w = [] {
        QSet<QString> set;
        for (const char *x : {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "AS", "JOIN", "INNER", "OUTER",
                              "CROSS", "FULL", "LEFT", "RIGHT", "UNION", "ALL", "EXCEPT", "INTERSECT", "SET",
                              "VALUES", "INTO", "INSERT", "UPDATE", "DELETE", "WHEN", "THEN", "ELSE", "END", "IS",
                              "IN", "LIKE", "BETWEEN", "ESCAPE", "ASC", "DESC", "ORDER", "GROUP", "BY", "HAVING",
                              "DISTINCT", "TOP", "LIMIT", "EXISTS", "COLLATE", "WITH", "CREATE", "ALTER", "DROP",
                              "TABLE", "DEFAULT", "CONSTRAINT", "PRIMARY", "KEY", "REFERENCES", "UNIQUE", "CHECK",
                              "ADD", "COLUMN", "OVER", "PARTITION", "PERCENT", "TIES", "IDENTITY", "OFFSET"})
            set.insert(QLatin1String(x));
        return set;
    }();
    return w;
}

// Replaces each + or - chain whose operands are not all number literals with nested tsql_add and
// tsql_sub calls, grouped to the left. Example: a + b - 1 becomes tsql_sub(tsql_add(a, b), 1). * /
// % bind tighter, so a * 2 + b gives tsql_add(a * 2, b).
class Additive {
public:
    explicit Additive(Seq &s) : s_(s) {}

    void run()
    {
        for (int k = 0; k < int(s_.size()); ++k) {
            if (trivia(s_[k]))
                continue;
            std::vector<std::pair<int, int>> operands;
            std::vector<QString> ops;
            // The chain must start with a complete operand; a keyword or a comma starts none, so
            // the loop moves on to the next node.
            int end = operand(k);
            if (end < 0)
                continue;
            operands.push_back({k, end});
            for (;;) {
                const int o = nextSig(s_, end);
                if (o < 0 || !(isOp(s_[o], "+") || isOp(s_[o], "-")))
                    break;
                const int b = nextSig(s_, o);
                const int e = b < 0 ? -1 : operand(b);
                if (e < 0)
                    break;
                ops.push_back(s_[o].tok.text);
                operands.push_back({b, e});
                end = e;
            }
            // A chain of number literals only, such as 1 + -2, is left to the engine's own
            // arithmetic.
            if (!ops.empty() && !allNumbers(operands))
                replace(operands, ops);
            // k stays at the first node of the chain, so the next iteration starts just after it.
            // When the chain was replaced, that is the new call's argument group, which is itself
            // an atom.
            k = operands.front().first;
        }
    }

private:
    // A group is an operand as a whole, and so is a raw node that ends with ')'. LEFT and RIGHT
    // count only when a group follows them, which tells the functions apart from the join
    // keywords.
    bool atomStart(int k) const
    {
        const Node &n = s_[k];
        if (n.group)
            return true;
        switch (n.tok.kind) {
        case Token::Number: case Token::String: case Token::NString: case Token::Variable:
        case Token::Quoted: case Token::Bracketed: case Token::Other:
            return n.tok.kind != Token::Other || n.tok.text.endsWith(QLatin1Char(')'));
        case Token::Word: {
            const QString u = n.tok.upper();
            if (u == QLatin1String("CASE"))
                return true;
            if (u == QLatin1String("LEFT") || u == QLatin1String("RIGHT")) {
                const int g = nextSig(s_, k);
                return g >= 0 && s_[g].group;
            }
            return !nonOperandWords().contains(u);
        }
        default:
            return false;
        }
    }

    // The last node of the atom starting at k.
    int atomEnd(int k) const
    {
        const Node &n = s_[k];
        if (n.group || n.tok.kind == Token::Number || n.tok.kind == Token::String || n.tok.kind == Token::NString
            || n.tok.kind == Token::Other)
            return k;
        if (n.tok.isWord("CASE")) {
            int depth = 0;
            for (int j = k; j < int(s_.size()); ++j) {
                if (isWord(s_[j], "CASE")) ++depth;
                else if (isWord(s_[j], "END") && --depth == 0) return j;
            }
            return -1;
        }
        int e = k;
        for (;;) {
            const int d = nextSig(s_, e);
            if (d >= 0 && isKind(s_[d], Token::Dot)) {
                const int m = nextSig(s_, d);
                if (m < 0 || s_[m].group)
                    return -1;
                e = m;
                continue;
            }
            if (d >= 0 && s_[d].group && n.tok.kind == Token::Word)
                e = d;
            return e;
        }
    }

    // Skips leading signs, as in "- -x" or "~x", and returns the end of the atom after them, or -1
    // when no atom follows.
    int unaryAtom(int k) const
    {
        while (k >= 0 && (isOp(s_[k], "-") || isOp(s_[k], "+") || isOp(s_[k], "~")))
            k = nextSig(s_, k);
        if (k < 0 || !atomStart(k))
            return -1;
        return atomEnd(k);
    }

    // One term of an additive chain: an atom followed by any number of "* atom", "/ atom" or "%
    // atom". It returns the last node of the term, or -1 when k starts no atom.
    int operand(int k) const
    {
        int e = unaryAtom(k);
        while (e >= 0) {
            const int o = nextSig(s_, e);
            if (o < 0 || !(isOp(s_[o], "*") || isOp(s_[o], "/") || isOp(s_[o], "%")))
                break;
            const int b = nextSig(s_, o);
            const int e2 = b < 0 ? -1 : unaryAtom(b);
            if (e2 < 0)
                break;
            e = e2;
        }
        return e;
    }

    // Holds when every significant node of every operand is a number or a sign, as in 1, -2 or
    // +3.5.
    bool allNumbers(const std::vector<std::pair<int, int>> &operands) const
    {
        for (auto [b, e] : operands) {
            for (int j = b; j <= e; ++j)
                if (!trivia(s_[j]) && !isKind(s_[j], Token::Number) && !isOp(s_[j], "-") && !isOp(s_[j], "+"))
                    return false;
        }
        return true;
    }

    // acc holds the calls built so far. Each step makes "acc, next operand" into the arguments of
    // the next call, so "a + b + c" gives tsql_add(tsql_add(a, b), c). The whole chain, from the
    // first operand's start to the last operand's end, is then replaced by acc.
    void replace(const std::vector<std::pair<int, int>> &operands, const std::vector<QString> &ops)
    {
        Seq acc(s_.begin() + operands[0].first, s_.begin() + operands[0].second + 1);
        for (size_t i = 0; i < ops.size(); ++i) {
            Seq args = acc;
            args.push_back(tokNode(Token::Comma, QStringLiteral(",")));
            args.push_back(space());
            args.insert(args.end(), s_.begin() + operands[i + 1].first, s_.begin() + operands[i + 1].second + 1);
            Additive(args).run();          // chains inside a CASE operand
            acc = Seq{word(ops[i] == QLatin1String("+") ? QStringLiteral("tsql_add") : QStringLiteral("tsql_sub")),
                      groupNode(args)};
        }
        const int from = operands.front().first;
        s_.erase(s_.begin() + from, s_.begin() + operands.back().second + 1);
        s_.insert(s_.begin() + from, acc.begin(), acc.end());
    }

    Seq &s_;
};

// Inserts " COLLATE SQLSRV" at pos (a blank after it when a token follows directly);
// returns the position after the insertion.
int insertCollate(Seq &s, int pos)
{
    // Example: inserting at the end of [NAME, =, 'x'] appends " COLLATE SQLSRV" and returns the
    // new size. Inserting before a blank adds no trailing blank; inserting before a token adds
    // one, so the two do not run together.
    Seq add{space(), word(QStringLiteral("COLLATE")), space(), word(QLatin1String(kCollation))};
    if (pos < int(s.size()) && !trivia(s[pos]))
        add.push_back(space());
    s.insert(s.begin() + pos, add.begin(), add.end());
    return pos + int(add.size());
}

// Includes T-SQL's !< and !>, so their operands are converted and collated like those of the other
// comparisons.
bool isComparison(const Node &n)
{
    if (!isKind(n, Token::Operator))
        return false;
    static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
                                      QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!<"), QStringLiteral("!>")};
    return ops.contains(n.tok.text);
}

// ---------------------------------------------------------------------------------
// SQL Server's implicit conversions and collation. The statement's tables come from
// the schema; an operand is typed from its column, its function or its literal, and
// where SQL Server would convert one side the statement says so:
// - a text literal that meets a date column becomes the stored date form (read by the
//   session's date order); a text that is no date raises error 241 when it runs;
// - a text column that meets a number is read as a number (tsql_num raises 245 on a
//   stored value that is no number), so IDDEPOSITO = 1 finds '   1';
// - two texts compare with the SQLSRV collation whichever side is a column, a function
//   result or a literal; text terms of ORDER BY, GROUP BY and SELECT DISTINCT too.

struct TableRef {
    QString name;                               // upper-cased; empty for a derived table
    QString alias;                              // upper-cased
    // Null when no schema source was given, when the schema does not know the table, or for a
    // derived table. Lookups in Scope skip such a table.
    std::shared_ptr<const TableColumns> columns;
};

// Filled once per statement by collectTables from the whole tree, subqueries included, so the
// outer query and its subqueries share one list of tables.
struct Scope {
    std::vector<TableRef> tables;

    // The type of [qualifier.]name among the statement's tables; Unknown when no table
    // has the column or tables disagree.
    ColumnType column(const QString &qualifier, const QString &name) const
    {
        // The qualifier has to match the alias or the table name; both sides are upper-cased.
        // Example: an unqualified ID that is int in T and text in U gives Unknown, so no
        // conversion is chosen from either table.
        ColumnType found = ColumnType::Unknown;
        bool any = false;
        for (const TableRef &t : tables) {
            if (!qualifier.isEmpty() && qualifier != t.alias && qualifier != t.name)
                continue;
            if (!t.columns)
                continue;
            const qsizetype i = t.columns->names.indexOf(name);
            if (i < 0)
                continue;
            const ColumnType type = t.columns->types[size_t(i)];
            if (any && type != found)
                return ColumnType::Unknown;
            found = type;
            any = true;
        }
        return found;
    }

    // Whether [qualifier.]name is a column of whole numbers in every table that has it.
    bool wholeColumn(const QString &qualifier, const QString &name) const
    {
        // Any table that has the column but does not mark it whole makes the answer false. A name
        // that no table has is false too, so an unknown column is not treated as int.
        bool any = false;
        for (const TableRef &t : tables) {
            if ((!qualifier.isEmpty() && qualifier != t.alias && qualifier != t.name) || !t.columns)
                continue;
            const qsizetype i = t.columns->names.indexOf(name);
            if (i < 0)
                continue;
            if (size_t(i) >= t.columns->whole.size() || !t.columns->whole[size_t(i)])
                return false;
            any = true;
        }
        return any;
    }

    // Finds a table by its upper-cased name only. insertValues uses it to find the target of
    // INSERT INTO, which collectTables read after INTO.
    const TableRef *table(const QString &name) const
    {
        for (const TableRef &t : tables)
            if (t.name == name)
                return &t;
        return nullptr;
    }
};

// Plain and quoted names only. Bracketed names are already Quoted here, because rewriteNames runs
// first.
bool isNameNode(const Node &n) { return isKind(n, Token::Word) || isKind(n, Token::Quoted); }

QString upperName(const Node &n) { return nameValue(n.tok).toUpper(); }

bool isKeyword(const Node &n) { return isKind(n, Token::Word) && nonOperandWords().contains(n.tok.upper()); }

// A table reference at k (a name, dotted or not, or a derived table) with its alias;
// returns the index after it, -1 when there is none.
int readTableRef(const Seq &s, int k, Scope &scope, SchemaSource *schema)
{
    if (k < 0)
        return -1;
    TableRef ref;
    int e = k;
    if (!s[k].group) {
        if (!isNameNode(s[k]) || isKeyword(s[k]))
            return -1;
        // Each step needs a dot followed by a name; a dot followed by anything else ends the name
        // at its last good part.
        for (int d = nextSig(s, e); d >= 0 && isKind(s[d], Token::Dot) && nextSig(s, d) >= 0 && isNameNode(s[nextSig(s, d)]);
             d = nextSig(s, e))
            e = nextSig(s, d);
        ref.name = upperName(s[e]);
        if (schema)
            ref.columns = schema->columns(nameValue(s[e].tok));
    }
    int a = nextSig(s, e);
    if (wordAt(s, a, "AS"))
        a = nextSig(s, a);
    // A keyword after the name, such as WHERE or JOIN, is the next clause and not an alias.
    if (a >= 0 && isNameNode(s[a]) && !isKeyword(s[a])) {
        ref.alias = upperName(s[a]);
        e = a;
    }
    scope.tables.push_back(std::move(ref));
    return e + 1;
}

void collectTables(const Seq &s, Scope &scope, SchemaSource *schema)
{
    for (int k = 0; k < int(s.size()); ++k) {
        if (s[k].group) {
            collectTables(s[k].kids, scope, schema);
            continue;
        }
        if (isWord(s[k], "FROM")) {
            int j = nextSig(s, k);
            while (j >= 0) {
                const int after = readTableRef(s, j, scope, schema);
                if (after < 0)
                    break;
                const int c = nextSig(s, after - 1);
                if (c < 0 || !isKind(s[c], Token::Comma))
                    break;
                j = nextSig(s, c);
            }
        } else if (isWord(s[k], "JOIN") || isWord(s[k], "INTO") || (isWord(s[k], "UPDATE") && prevSig(s, k) < 0)) {
            readTableRef(s, nextSig(s, k), scope, schema);
        }
    }
}

// Parameter: a command's bound value, whose type is known only when it runs.
enum class Ty { Unknown, Text, Number, Date, TextLiteral, NumberLiteral, Parameter };

// A column of text or a text literal: the two sides that take the collation.
bool texty(Ty t) { return t == Ty::Text || t == Ty::TextLiteral; }
bool numeric(Ty t) { return t == Ty::Number || t == Ty::NumberLiteral; }
// A value written in the statement or bound to it, which takes the type of what it meets.
bool literalLike(Ty t) { return t == Ty::TextLiteral || t == Ty::NumberLiteral || t == Ty::Parameter; }

// A command's bound parameter ("?k", see bindParameters).
bool isParameterNode(const Node &n) { return isKind(n, Token::Other) && n.tok.text.startsWith(QLatin1Char('?')); }

// Includes the bitwise operators & | ^. standsAlone uses these to tell a whole side of a
// comparison from a term of a larger expression.
bool isArithmetic(const Node &n)
{
    return isOp(n, "+") || isOp(n, "-") || isOp(n, "*") || isOp(n, "/") || isOp(n, "%") || isOp(n, "&") || isOp(n, "|")
        || isOp(n, "^");
}

Ty fromColumn(ColumnType c)
{
    switch (c) {
    case ColumnType::Text: return Ty::Text;
    case ColumnType::Number: return Ty::Number;
    case ColumnType::Date: return Ty::Date;
    default: return Ty::Unknown;
    }
}

// An inclusive range of node indices within one sequence. The default span, from -1 to -1, is the
// "no operand" answer of after and before.
struct Span {
    int from = -1;
    int to = -1;
    bool valid() const { return from >= 0 && to >= from; }
};

// Functions whose result functionType types as text; TSQL_LEFT and TSQL_RIGHT are the names
// rewriteFunctions gives LEFT and RIGHT.
const QSet<QString> &textFunctions()
{
    static const QSet<QString> f = {
        QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("UPPER"), QStringLiteral("LOWER"),
        QStringLiteral("SUBSTRING"), QStringLiteral("TSQL_LEFT"), QStringLiteral("TSQL_RIGHT"),
        QStringLiteral("REPLICATE"), QStringLiteral("SPACE"), QStringLiteral("STR"), QStringLiteral("REPLACE"),
        QStringLiteral("TRIM"), QStringLiteral("NEWID")};
    return f;
}

// Functions whose result functionType types as a number. The ones in intFunctions below also make
// a text they meet be read as an int.
const QSet<QString> &numberFunctions()
{
    static const QSet<QString> f = {
        QStringLiteral("LEN"), QStringLiteral("CHARINDEX"), QStringLiteral("DATEDIFF"), QStringLiteral("DATEPART"),
        QStringLiteral("YEAR"), QStringLiteral("MONTH"), QStringLiteral("DAY"), QStringLiteral("COUNT"),
        QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("ABS"), QStringLiteral("ROUND"),
        QStringLiteral("TSQL_NUM")};
    return f;
}

// The number functions whose result is an int: a text they meet is read as an int.
const QSet<QString> &intFunctions()
{
    static const QSet<QString> f = {QStringLiteral("LEN"),   QStringLiteral("CHARINDEX"), QStringLiteral("DATEDIFF"),
                                    QStringLiteral("DATEPART"), QStringLiteral("YEAR"), QStringLiteral("MONTH"),
                                    QStringLiteral("DAY"),   QStringLiteral("COUNT")};
    return f;
}

// What a value is converted to where it meets another: the other side's type, whether
// that side is a column as stored (whose affinity reads a number text as the engine
// stores it), and the number type a text becomes there.
struct Target {
    // The type of the side a value meets.
    Ty ty = Ty::Unknown;
    // Set when that side is a column as stored, standing alone. A number text meeting it is then
    // left for the column's affinity to read, and only a text that is no number is wrapped.
    bool stored = false;
    // The type name given to tsql_num: "int", "float" or "numeric".
    const char *numType = "int";
    // A result of ISNULL, COALESCE or a CASE, reached on some rows only: a text there
    // that is no date is left as written rather than failing on rows that never reach it.
    bool someRows = false;
};

// Converts and collates the operands of one sequence. run walks the sequence once, and each
// handler returns the index to continue from, shifted by the nodes it inserted or removed before
// that index. Another Implicit is built over a group's kids, a list or a row, to reuse after and
// typeOf there, with the same scope and options.
class Implicit {
public:
    Implicit(Seq &s, const Scope &scope, const Options &o, bool topUpdate, bool topInsert)
        : s_(s), scope_(scope), o_(o), topUpdate_(topUpdate), topInsert_(topInsert)
    {
    }

    void run()
    {
        // An INSERT's values are converted before the walk, so a literal in VALUES takes its
        // column's type before anything else looks at it.
        if (topInsert_)
            insertValues();
        bool inSet = false;
        for (int k = 0; k < int(s_.size()); ++k) {
            if (s_[k].group)
                continue;
            // Only the top UPDATE sequence has a SET list. assignments handles that list and
            // returns the index before WHERE or FROM, so the next iteration sees that word and
            // inSet is cleared.
            if (topUpdate_) {
                if (isWord(s_[k], "SET")) {
                    inSet = true;
                    k = assignments(k);
                    continue;
                }
                if (isWord(s_[k], "WHERE") || isWord(s_[k], "FROM"))
                    inSet = false;
            }
            if (inSet)
                continue;
            if (isComparison(s_[k]))
                k = comparison(k);
            else if (isWord(s_[k], "IN"))
                k = inList(k);
            else if (isWord(s_[k], "BETWEEN"))
                k = between(k);
            else if ((isWord(s_[k], "ORDER") || isWord(s_[k], "GROUP")) && wordAt(s_, nextSig(s_, k), "BY"))
                k = orderTerms(nextSig(s_, k));
            else if (isWord(s_[k], "DISTINCT") && wordAt(s_, prevSig(s_, k), "SELECT"))
                k = distinctItems(k);
            else if (isWord(s_[k], "CASE")) {
                simpleCase(k);
                caseResultsAsDates(k);
            }
            else if (isWord(s_[k], "IFNULL") || isWord(s_[k], "COALESCE"))
                argumentsAsDates(k);
        }
    }

private:
    // --- operands

    Span after(int k) const
    {
        if (k < 0 || k >= int(s_.size()))
            return {};
        const Node &n = s_[k];
        if (isOp(n, "-") || isOp(n, "+")) {
            const int d = nextSig(s_, k);
            return d >= 0 && isKind(s_[d], Token::Number) ? Span{k, d} : Span{};
        }
        if (n.group)
            return {k, k};
        switch (n.tok.kind) {
        case Token::String: case Token::NString: case Token::Number: case Token::Variable:
            return {k, k};
        case Token::Other:
            return n.tok.text.endsWith(QLatin1Char(')')) || isParameterNode(n) ? Span{k, k} : Span{};
        case Token::Word:
            if (n.tok.isWord("CASE")) {
                int depth = 0;
                for (int j = k; j < int(s_.size()); ++j) {
                    if (isWord(s_[j], "CASE")) ++depth;
                    else if (isWord(s_[j], "END") && --depth == 0) return {k, j};
                }
                return {};
            }
            // LEFT and RIGHT are let through here because, when a group follows them, they are
            // function calls and not join keywords.
            if (isKeyword(n) && !(n.tok.isWord("LEFT") || n.tok.isWord("RIGHT")))
                return {};
            [[fallthrough]];
        case Token::Quoted: {
            int e = k;
            for (;;) {
                const int d = nextSig(s_, e);
                if (d >= 0 && isKind(s_[d], Token::Dot) && nextSig(s_, d) >= 0 && isNameNode(s_[nextSig(s_, d)])) {
                    e = nextSig(s_, d);
                    continue;
                }
                if (d >= 0 && s_[d].group && n.tok.kind == Token::Word && e == k)
                    e = d;
                return {k, e};
            }
        }
        default:
            return {};
        }
    }

    // The operand that ends just before k. A group preceded by a function name gives the whole
    // call, and END is traced back to its CASE. Example: in "-1 = x" the minus is a sign and the
    // span is "-1", while in "a - 1 = x" the minus follows a name, so it is an operator and the
    // span is "1".
    Span before(int k) const
    {
        const int e = prevSig(s_, k);
        if (e < 0)
            return {};
        const Node &n = s_[e];
        if (n.group) {
            const int p = prevSig(s_, e);
            if (p >= 0 && isKind(s_[p], Token::Word) && (!isKeyword(s_[p]) || isWord(s_[p], "LEFT") || isWord(s_[p], "RIGHT")))
                return {p, e};
            return {e, e};
        }
        if (n.tok.isWord("END")) {
            int depth = 0;
            for (int j = e; j >= 0; --j) {
                if (isWord(s_[j], "END")) ++depth;
                else if (isWord(s_[j], "CASE") && --depth == 0) return {j, e};
            }
            return {};
        }
        if (isKind(n, Token::Number)) {
            const int p = prevSig(s_, e);
            if (p >= 0 && isOp(s_[p], "-")) {
                const int q = prevSig(s_, p);
                if (q < 0 || isKind(s_[q], Token::Operator) || isKind(s_[q], Token::Comma) || isKeyword(s_[q]))
                    return {p, e};
            }
            return {e, e};
        }
        if (isKind(n, Token::String) || isKind(n, Token::NString) || isKind(n, Token::Variable) || isParameterNode(n)
            || (isKind(n, Token::Other) && n.tok.text.endsWith(QLatin1Char(')'))))
            return {e, e};
        if (isNameNode(n) && !isKeyword(n)) {
            int b = e;
            for (;;) {
                const int d = prevSig(s_, b);
                if (d >= 0 && isKind(s_[d], Token::Dot) && prevSig(s_, d) >= 0 && isNameNode(s_[prevSig(s_, d)])) {
                    b = prevSig(s_, d);
                    continue;
                }
                break;
            }
            // the collation name of "x COLLATE name" is no operand of its own
            const int p = prevSig(s_, b);
            if (p >= 0 && isWord(s_[p], "COLLATE"))
                return {};
            return {b, e};
        }
        return {};
    }

    // Literals and parameters get their own types so that they can take the type of what they
    // meet. A call is typed by functionType, a name by its column in the scope, and anything else
    // is Unknown.
    Ty typeOf(const Span &sp) const
    {
        if (!sp.valid())
            return Ty::Unknown;
        const Node &n = s_[sp.from];
        if (sp.from == sp.to) {
            if (isKind(n, Token::String) || isKind(n, Token::NString))
                return Ty::TextLiteral;
            if (isKind(n, Token::Number))
                return Ty::NumberLiteral;
            if (isParameterNode(n))
                return Ty::Parameter;
            // A parenthesised operand takes the type of the single operand inside it, as typeOfSeq
            // finds it.
            if (n.group)
                return typeOfSeq(n.kids);
        }
        if (isWord(n, "CASE"))
            return caseType(sp);
        // A sign starts an operand only when a number follows it (see after), so the span is a
        // signed number.
        if (isOp(n, "-") || isOp(n, "+"))
            return Ty::NumberLiteral;
        if (isNameNode(n) && sp.to > sp.from && s_[sp.to].group)
            return functionType(n.tok.upper(), s_[sp.to].kids);
        if (isNameNode(n)) {
            if (n.tok.kind == Token::Word && (n.tok.isWord("NULL") || n.tok.isWord("CASE")))
                return Ty::Unknown;
            const auto [qual, col] = columnName(sp);
            return fromColumn(scope_.column(qual, col));
        }
        return Ty::Unknown;
    }

    // The qualifier and the name of the [qualifier.]column spanning sp: the last name
    // and the one before it.
    std::pair<QString, QString> columnName(const Span &sp) const
    {
        std::vector<int> names;
        for (int j = sp.from; j <= sp.to; ++j)
            if (isNameNode(s_[j]))
                names.push_back(j);
        return {names.size() > 1 ? upperName(s_[names[names.size() - 2]]) : QString(), upperName(s_[names.back()])};
    }

    // The type of a sequence that is exactly one operand. A subquery, an empty sequence, or
    // anything that has more after the first operand is Unknown. The Implicit is built on a copy,
    // so typing never touches the kids it is given.
    Ty typeOfSeq(const Seq &kids) const
    {
        const int f = nextSig(kids, -1);
        if (f < 0 || isWord(kids[f], "SELECT"))
            return Ty::Unknown;
        Seq copy = kids;
        Implicit inner(copy, scope_, o_, false, false);
        const Span sp = inner.after(f);
        if (!sp.valid() || nextSig(kids, sp.to) >= 0)
            return Ty::Unknown;
        return inner.typeOf(sp);
    }

    // Types a call by its name, which here is already the rewritten one (TSQL_LEFT, CONVERT).
    // CONVERT is typed by its first argument, the type text that rewriteFunctions wrote. Example:
    // 'varchar(10)' gives Text, and 'datetime' gives Date through columnTypeOf.
    Ty functionType(const QString &name, const Seq &args) const
    {
        if (textFunctions().contains(name))
            return Ty::Text;
        if (numberFunctions().contains(name))
            return Ty::Number;
        if (name == QLatin1String("GETDATE") || name == QLatin1String("DATEADD") || name == QLatin1String("TSQL_DATE"))
            return Ty::Date;
        if (name == QLatin1String("CONVERT")) {
            const std::vector<Seq> parts = splitCommas(args);
            // parts[0] always exists, because splitCommas returns at least one part.
            const Seq t = trimmed(parts[0], 0, int(parts[0].size()) - 1);
            if (t.size() != 1 || !isKind(t[0], Token::String))
                return Ty::Unknown;
            const QString type = stringValue(t[0].tok);
            const ColumnType c = columnTypeOf(type);
            return fromColumn(c);
        }
        if (name == QLatin1String("COALESCE") && anyDate(args))
            return Ty::Date;
        if (name == QLatin1String("IFNULL") || name == QLatin1String("COALESCE") || name == QLatin1String("MAX")
            || name == QLatin1String("MIN")) {
            const Ty t = typeOfSeq(splitCommas(args)[0]);
            // IFNULL, COALESCE, MAX and MIN take the type of their first argument. A literal there
            // counts as a value of its kind, and a parameter, whose type is known only when it
            // runs, leaves the call Unknown.
            return t == Ty::TextLiteral ? Ty::Text : t == Ty::NumberLiteral ? Ty::Number : t == Ty::Parameter ? Ty::Unknown : t;
        }
        if (name == QLatin1String("TSQL_ADD") || name == QLatin1String("TSQL_SUB")) {
            // a date plus or minus a number of days is a date; numbers make a number
            const std::vector<Seq> parts = splitCommas(args);
            if (parts.size() != 2)
                return Ty::Unknown;
            const Ty a = typeOfSeq(parts[0]), b = typeOfSeq(parts[1]);
            if ((a == Ty::Date && numeric(b)) || (name == QLatin1String("TSQL_ADD") && numeric(a) && b == Ty::Date))
                return Ty::Date;
            return numeric(a) && numeric(b) ? Ty::Number : Ty::Unknown;
        }
        return Ty::Unknown;
    }

    // COALESCE takes the type of highest precedence among its arguments: a date where
    // one is a date and the others are dates, literals, parameters or NULL.
    bool anyDate(const Seq &args) const
    {
        bool date = false;
        for (const Seq &a : splitCommas(args)) {
            const Ty t = typeOfSeq(a);
            date = date || t == Ty::Date;
            if (t != Ty::Date && !literalLike(t) && !nullArgument(a))
                return false;
        }
        return date;
    }

    // An argument that is the word NULL alone, with blanks allowed around it.
    static bool nullArgument(const Seq &a)
    {
        const Seq t = trimmed(a, 0, int(a.size()) - 1);
        return t.size() == 1 && isWord(t[0], "NULL");
    }

    // The results of the CASE spanning sp (each THEN and the ELSE), or nothing when one
    // of them is more than one operand.
    std::optional<std::vector<Span>> caseResults(const Span &sp) const
    {
        std::vector<Span> results;
        for (int j = nextSig(s_, sp.from); j >= 0 && j < sp.to; j = nextSig(s_, j)) {
            if (!isWord(s_[j], "THEN") && !isWord(s_[j], "ELSE")) {
                if (isWord(s_[j], "CASE")) {
                    const Span inner = after(j);
                    if (!inner.valid())
                        return std::nullopt;
                    j = inner.to;
                }
                continue;
            }
            const Span r = after(nextSig(s_, j));
            const int n = r.valid() ? nextSig(s_, r.to) : -1;
            if (n < 0 || !(isWord(s_[n], "WHEN") || isWord(s_[n], "ELSE") || isWord(s_[n], "END")))
                return std::nullopt;
            results.push_back(r);
            j = r.to;
        }
        return results;
    }

    // A CASE yields the type of highest precedence among its results: a date beside
    // literals, parameters and NULL; a number beside numbers. Anything else is left
    // untyped.
    Ty caseType(const Span &sp) const
    {
        const auto results = caseResults(sp);
        if (!results)
            return Ty::Unknown;
        bool date = false, number = false, text = false;
        for (const Span &r : *results) {
            if (r.from == r.to && isWord(s_[r.from], "NULL"))
                continue;
            const Ty t = typeOf(r);
            if (t == Ty::Date)
                date = true;
            else if (numeric(t))
                number = true;
            else if (t == Ty::TextLiteral || t == Ty::Parameter)
                text = true;
            else
                return Ty::Unknown;
        }
        return date ? Ty::Date : number && !text ? Ty::Number : Ty::Unknown;
    }

    // The side spanning sp as a target of the other side's conversion.
    Target targetOf(const Span &sp, Ty ty) const
    {
        Target t{ty, false, "int"};
        if (ty == Ty::NumberLiteral) {
            t.numType = numberTypeOf(sp);
        } else if (ty == Ty::Number) {
            const bool function = sp.to > sp.from && s_[sp.to].group;
            t.stored = !function && isNameNode(s_[sp.from]) && !isWord(s_[sp.from], "CASE") && standsAlone(sp);
            const bool whole = function ? intFunctions().contains(s_[sp.from].tok.upper())
                                        : t.stored && scope_.wholeColumn(columnName(sp).first, columnName(sp).second);
            if (!whole)
                t.numType = "float";
        }
        return t;
    }

    // No arithmetic operator joins the operand spanning sp to its neighbours: it is a
    // whole side, not a term of a larger expression.
    bool standsAlone(const Span &sp) const
    {
        const int p = prevSig(s_, sp.from), n = nextSig(s_, sp.to);
        return !(p >= 0 && isArithmetic(s_[p])) && !(n >= 0 && isArithmetic(s_[n]));
    }

    // --- rewrites (each returns the change in the number of nodes)

    QString order() const
    {
        switch (o_.dateOrder) {
        case DateOrder::MDY: return QStringLiteral("mdy");
        case DateOrder::YMD: return QStringLiteral("ymd");
        default: return QStringLiteral("dmy");
        }
    }

    // A text literal that meets a date: the stored date form, or a conversion that
    // fails as SQL Server's does when the statement runs (`fails` off: left as written,
    // kept in the statement's text).
    void dateLiteral(int k, bool fails = true)
    {
        const QString text = stringValue(s_[k].tok);
        if (text.trimmed().isEmpty()) {
            s_[k] = stringNode(QStringLiteral("1900-01-01 00:00:00"));
            return;
        }
        const QDateTime dt = parseSqlDateTime(text, o_.dateOrder);
        if (dt.isValid() && dt.date().year() >= 1753)
            s_[k] = stringNode(formatSqlDateTime(dt));
        else if (!fails)
            s_[k] = raw(s_[k].tok.text);
        else if (o_.collation)
            s_[k] = raw(QStringLiteral("tsql_date(%1, '%2')").arg(stringNode(text).tok.text, order()));
    }

    // A number literal that meets a date: the date SQL Server reads it as, in the
    // stored form. A number beyond the dates a datetime holds is left as it is.
    int numberDate(const Span &sp)
    {
        QString text;
        for (int j = sp.from; j <= sp.to; ++j)
            if (!trivia(s_[j]))
                text += s_[j].tok.text;
        bool ok = false;
        const double days = text.toDouble(&ok);
        const QDateTime dt = ok ? dateFromNumber(days) : QDateTime();
        if (!dt.isValid() || dt.date().year() < 1753 || dt.date().year() > 9999)
            return 0;
        s_.erase(s_.begin() + sp.from, s_.begin() + sp.to + 1);
        s_.insert(s_.begin() + sp.from, stringNode(formatSqlDateTime(dt)));
        return 1 - (sp.to - sp.from + 1);
    }

    // A text literal that meets a column of numbers: SQLite's affinity converts a number
    // text itself; an empty text is 0 as on SQL Server; any other fails when it runs.
    void numberLiteral(int k, const char *type)
    {
        const QString text = stringValue(s_[k].tok).trimmed();
        bool ok = false;
        text.toDouble(&ok);
        if (ok)
            return;
        if (text.isEmpty())
            s_[k] = tokNode(Token::Number, QStringLiteral("0"));
        else if (o_.collation)
            s_[k] = raw(QStringLiteral("tsql_num(%1, '%2')").arg(s_[k].tok.text, QLatin1String(type)));
    }

    // Example: wrapping the span of CODE with tsql_num and "int" gives tsql_num(CODE, 'int'). The
    // span becomes a word and a group, so the change returned is 2 minus the span's length: +1 for
    // one node, 0 for two.
    int wrap(const Span &sp, const QString &function, const QString &arg)
    {
        Seq inner(s_.begin() + sp.from, s_.begin() + sp.to + 1);
        inner.push_back(tokNode(Token::Comma, QStringLiteral(",")));
        inner.push_back(space());
        inner.push_back(stringNode(arg));
        s_.erase(s_.begin() + sp.from, s_.begin() + sp.to + 1);
        const Seq add{word(function), groupNode(std::move(inner))};
        s_.insert(s_.begin() + sp.from, add.begin(), add.end());
        return 2 - (sp.to - sp.from + 1);
    }

    // A literal with a point or an exponent is numeric; any other is int. A hex literal counts as
    // "numeric" when it holds an 'e' or 'E'.
    static const char *numberType(const Node &n)
    {
        const QString t = n.tok.text;
        return t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E')) ? "numeric"
                                                                                                            : "int";
    }

    const char *numberTypeOf(const Span &sp) const { return numberType(s_[sp.to]); }

    // Tested before each insertCollate, so that an operand already collated is not given a second
    // COLLATE clause.
    bool collatedAt(int k) const { return k >= 0 && k < int(s_.size()) && isWord(s_[k], "COLLATE"); }

    // One side meets the other, of a type of higher precedence (a date beats a number
    // and a text, a number beats a text): `self` becomes a value of that type. A
    // parameter is converted when the statement runs, as a literal in its place is.
    // Returns the change in nodes.
    int convertSide(const Span &self, Ty selfTy, const Target &to)
    {
        if (to.ty == Ty::Date) {
            if (selfTy == Ty::TextLiteral) {
                dateLiteral(self.from, !to.someRows);
                return 0;
            }
            if (selfTy == Ty::NumberLiteral)
                return numberDate(self);
            return o_.collation ? wrap(self, QStringLiteral("tsql_date"), order()) : 0;
        }
        if (selfTy == Ty::Text)
            return o_.collation ? wrap(self, QStringLiteral("tsql_num"), QLatin1String(to.ty == Ty::NumberLiteral ? to.numType : "int")) : 0;
        if (selfTy == Ty::TextLiteral && to.stored) {
            numberLiteral(self.from, "int");
            return 0;
        }
        return o_.collation ? wrap(self, QStringLiteral("tsql_num"), QLatin1String(to.numType)) : 0;
    }

    // Whether a value of type `a` is converted where it meets `to` (see convertSide).
    static bool converts(Ty a, const Target &to)
    {
        if (to.ty == Ty::Date)
            return a == Ty::Text || a == Ty::Number || literalLike(a);
        return numeric(to.ty) && (a == Ty::Text || a == Ty::TextLiteral || a == Ty::Parameter);
    }

    // Whether the operand spanning sp, of type t, is converted where it meets `to`: a
    // number, a number literal or a parameter only where it is a whole side, not a
    // term of an arithmetic expression.
    bool convertible(const Span &sp, Ty t, const Target &to) const
    {
        return converts(t, to) && (t == Ty::Text || t == Ty::TextLiteral || standsAlone(sp));
    }

    // CASE x WHEN v1 THEN ... WHEN v2 ...: each WHEN value meets x as in "x = v". A
    // value of lower precedence converts in its place; x converts only where every
    // value it meets calls for the same conversion (x is one operand for all of them).
    void simpleCase(int k)
    {
        const Span op = after(nextSig(s_, k));
        const int first = op.valid() ? nextSig(s_, op.to) : -1;
        if (first < 0 || !isWord(s_[first], "WHEN"))
            return;
        const Ty to = typeOf(op);
        std::vector<std::pair<Span, Ty>> values;
        // Stops at the END of this CASE; a nested CASE is jumped over as a whole, so its WHEN
        // values are not taken as this CASE's.
        for (int j = first; j >= 0 && !isWord(s_[j], "END"); j = nextSig(s_, j)) {
            if (isWord(s_[j], "CASE")) {
                const Span inner = after(j);
                if (!inner.valid())
                    return;
                j = inner.to;
                continue;
            }
            if (!isWord(s_[j], "WHEN"))
                continue;
            const Span v = after(nextSig(s_, j));
            if (!v.valid() || !wordAt(s_, nextSig(s_, v.to), "THEN"))
                return;
            values.push_back({v, typeOf(v)});
            j = v.to;
        }
        std::optional<Target> opTarget;
        // Starts true only when there are values, and each value that does not convert in its own
        // place must agree with the earlier ones on one target.
        bool opConverts = !values.empty();
        for (const auto &[v, tv] : values) {
            if (convertible(v, tv, targetOf(op, to)))
                continue;
            const Target t = targetOf(v, tv);
            const bool same = !opTarget || (opTarget->ty == t.ty && QLatin1String(opTarget->numType) == QLatin1String(t.numType));
            opConverts = opConverts && convertible(op, to, t) && same;
            opTarget = t;
        }
        // The values are converted last to first, because a conversion can change the node count
        // and would shift every span after it. The operand comes before all the values, so it is
        // converted after them, when its span is still valid.
        for (auto v = values.rbegin(); v != values.rend(); ++v)
            if (convertible(v->first, v->second, targetOf(op, to)))
                convertSide(v->first, v->second, targetOf(op, to));
        if (opConverts && opTarget)
            convertSide(op, to, *opTarget);
    }

    // A CASE whose results make a date: its literal and parameter results are dates.
    void caseResultsAsDates(int k)
    {
        const Span sp = after(k);
        if (!sp.valid() || caseType(sp) != Ty::Date)
            return;
        auto results = *caseResults(sp);
        for (auto r = results.rbegin(); r != results.rend(); ++r) {
            const Ty t = typeOf(*r);
            if (literalLike(t))
                convertSide(*r, t, Target{Ty::Date, false, "int", true});
        }
    }

    // ISNULL(date, x) and COALESCE(date, x, ...): a literal or parameter argument is a date.
    void argumentsAsDates(int k)
    {
        const int g = nextSig(s_, k);
        if (g < 0 || !s_[g].group || functionType(s_[k].tok.upper(), s_[g].kids) != Ty::Date)
            return;
        Seq &kids = s_[g].kids;
        Implicit args(kids, scope_, o_, false, false);
        std::vector<std::pair<Span, Ty>> found;
        for (int j = nextSig(kids, -1); j >= 0; j = nextSig(kids, j)) {
            const Span a = args.after(j);
            const int n = a.valid() ? nextSig(kids, a.to) : -1;
            if (a.valid() && (n < 0 || isKind(kids[n], Token::Comma)) && literalLike(args.typeOf(a)))
                found.push_back({a, args.typeOf(a)});
            // Moves to the next top-level comma, past the rest of an argument that is more than
            // one operand.
            while (j >= 0 && !isKind(kids[j], Token::Comma))
                j = nextSig(kids, j);
            if (j < 0)
                break;
        }
        for (auto f = found.rbegin(); f != found.rend(); ++f)
            args.convertSide(f->first, f->second, Target{Ty::Date, false, "int", true});
    }

    // Returns how many nodes insertCollate added, so callers can shift their indices: 4 when a
    // blank follows the insertion point, 5 when a token does.
    int insertAt(int pos)
    {
        const int before = int(s_.size());
        insertCollate(s_, pos);
        return int(s_.size()) - before;
    }

    // The right side is tried first; a change there lies after k, so k stays. A left-side change
    // shifts k by the count convertSide returns. Examples: NAME = 'abc' becomes NAME = 'abc'
    // COLLATE SQLSRV. A = B with both text columns becomes A COLLATE SQLSRV = B. 'x' = NAME
    // collates the 'x'.
    int comparison(int k)
    {
        const Span l = before(k);
        const Span r = after(nextSig(s_, k));
        if (!l.valid() || !r.valid())
            return literalCollation(k);
        const Ty tl = typeOf(l), tr = typeOf(r);
        if (convertible(r, tr, targetOf(l, tl))) {
            convertSide(r, tr, targetOf(l, tl));
            return k;
        }
        if (convertible(l, tl, targetOf(r, tr)))
            return k + convertSide(l, tl, targetOf(r, tr));
        if (!o_.collation)
            return k;
        if (tr == Ty::TextLiteral && !collatedAt(nextSig(s_, r.to)))
            insertAt(r.to + 1);
        if (tl == Ty::TextLiteral) {
            if (!collatedAt(nextSig(s_, l.to)))
                return k + insertAt(l.to + 1);
        } else if (tr != Ty::TextLiteral && (tl == Ty::Text || tr == Ty::Text) && !collatedAt(nextSig(s_, l.to))
                   && !collatedAt(nextSig(s_, r.to))) {
            return k + insertAt(l.to + 1);
        }
        return k;
    }

    // An operand the typing cannot delimit: a text literal beside the operator is
    // still compared with the collation.
    int literalCollation(int k)
    {
        if (!o_.collation)
            return k;
        const int n = nextSig(s_, k);
        if (n >= 0 && isKind(s_[n], Token::String) && !collatedAt(nextSig(s_, n))) {
            insertCollate(s_, n + 1);
            return k;
        }
        const int p = prevSig(s_, k);
        if (p >= 0 && isKind(s_[p], Token::String) && !collatedAt(nextSig(s_, p))) {
            const int before = int(s_.size());
            insertCollate(s_, p + 1);
            return k + int(s_.size()) - before;
        }
        return k;
    }

    // The operand ahead of IN / BETWEEN, past a NOT.
    int headOf(int k) const
    {
        const int p = prevSig(s_, k);
        return p >= 0 && isWord(s_[p], "NOT") ? p : k;
    }

    // Literal items of a list convert in place to the left side's type, with j moved by each
    // change. Then a text or parameter on the left that meets number items is wrapped in tsql_num,
    // as in CODE IN (1, 2) giving tsql_num(CODE, 'int') IN (1, 2). Otherwise, any text involved
    // collates the left side. A subquery's list is not walked.
    int inList(int k)
    {
        const int head = headOf(k);
        const Span l = before(head);
        const int g = nextSig(s_, k);
        if (!l.valid() || g < 0 || !s_[g].group)
            return k;
        const Ty tl = typeOf(l);
        const Target target = targetOf(l, tl);
        bool anyText = texty(tl);
        bool numberItems = false;
        const char *numType = "int";
        Seq &kids = s_[g].kids;
        const int f = nextSig(kids, -1);
        if (f >= 0 && !isWord(kids[f], "SELECT")) {
            Implicit list(kids, scope_, o_, false, false);
            for (int j = 0; j < int(kids.size()); ++j) {
                if (trivia(kids[j]) || isKind(kids[j], Token::Comma))
                    continue;
                const Span item = list.after(j);
                if (!item.valid())
                    break;
                const Ty ti = list.typeOf(item);
                if (ti == Ty::NumberLiteral) {
                    numberItems = true;
                    // One decimal item is enough to make the left side be read as numeric, so 1.5
                    // is not compared with a value cut to an int.
                    if (QLatin1String(list.numberTypeOf(item)) == QLatin1String("numeric"))
                        numType = "numeric";
                }
                anyText = anyText || texty(ti);
                j = item.to;
                if (literalLike(ti) && list.convertible(item, ti, target))
                    j += list.convertSide(item, ti, target);
            }
        }
        if ((tl == Ty::Text || tl == Ty::TextLiteral || tl == Ty::Parameter) && numberItems && o_.collation)
            return k + wrap(l, QStringLiteral("tsql_num"), QLatin1String(numType));
        if (o_.collation && anyText && tl != Ty::Date && !numeric(tl) && !collatedAt(nextSig(s_, l.to)))
            return k + insertAt(l.to + 1);
        return k;
    }

    // Example: with D a date column and the order dmy, D BETWEEN '01/02/2020' AND '31/12/2020'
    // gets both bounds in the stored form. The upper bound b is converted before a, so a's span
    // stays valid whatever b's conversion does to the node count.
    int between(int k)
    {
        const int head = headOf(k);
        const Span l = before(head);
        const Span a = after(nextSig(s_, k));
        if (!l.valid() || !a.valid() || !wordAt(s_, nextSig(s_, a.to), "AND"))
            return k;
        const Span b = after(nextSig(s_, nextSig(s_, a.to)));
        if (!b.valid())
            return k;
        const Ty tl = typeOf(l), ta = typeOf(a), tb = typeOf(b);
        const Target target = targetOf(l, tl);
        if (convertible(b, tb, target))
            convertSide(b, tb, target);
        if (convertible(a, ta, target))
            convertSide(a, ta, target);
        // A text column between number bounds is read as the type of the first numeric bound, e.g.
        // tsql_num(CODE, 'int') BETWEEN 1 AND 9.
        if (tl == Ty::Text && (numeric(ta) || numeric(tb)) && o_.collation)
            return k + wrap(l, QStringLiteral("tsql_num"), QLatin1String(numeric(ta) ? numberTypeOf(a) : numberTypeOf(b)));
        if (o_.collation && (texty(tl) || ta == Ty::TextLiteral || tb == Ty::TextLiteral) && tl != Ty::Date
            && !numeric(tl) && !collatedAt(nextSig(s_, l.to)))
            return k + insertAt(l.to + 1);
        return k;
    }

    // UPDATE ... SET col = 'text', ...: the literal takes the column's type.
    int assignments(int k)
    {
        int j = nextSig(s_, k);
        while (j >= 0 && !isWord(s_[j], "WHERE") && !isWord(s_[j], "FROM")) {
            const Span col = after(j);
            const int eq = col.valid() ? nextSig(s_, col.to) : -1;
            if (eq < 0 || !isOp(s_[eq], "="))
                break;
            const Span value = after(nextSig(s_, eq));
            if (!value.valid())
                break;
            const Ty tc = typeOf(col);
            const Ty tv = typeOf(value);
            Target target = targetOf(col, tc);
            target.stored = true;
            int n = nextSig(s_, value.to);
            const bool whole = n < 0 || isKind(s_[n], Token::Comma) || isWord(s_[n], "WHERE") || isWord(s_[n], "FROM");
            // A parameter or number literal converts only when it is the whole value. A text
            // literal converts even as part of an expression.
            if (literalLike(tv) && (whole || tv == Ty::TextLiteral) && converts(tv, target))
                n = nextSig(s_, value.to + convertSide(value, tv, target));
            // skip the rest of the expression to the next top-level comma
            while (n >= 0 && !isKind(s_[n], Token::Comma) && !isWord(s_[n], "WHERE") && !isWord(s_[n], "FROM"))
                n = nextSig(s_, n);
            if (n < 0 || !isKind(s_[n], Token::Comma))
                return n < 0 ? int(s_.size()) : n - 1;
            j = nextSig(s_, n);
        }
        return j < 0 ? int(s_.size()) : j - 1;
    }

    // INSERT INTO t [(cols)] VALUES (...), ... | SELECT ...: literals take the types
    // of their columns.
    void insertValues()
    {
        int into = -1;
        for (int k = 0; k < int(s_.size()) && into < 0; ++k)
            if (isWord(s_[k], "INTO"))
                into = k;
        if (into < 0)
            return;
        int name = nextSig(s_, into);
        if (name < 0 || !isNameNode(s_[name]))
            return;
        for (int d = nextSig(s_, name); d >= 0 && isKind(s_[d], Token::Dot) && nextSig(s_, d) >= 0; d = nextSig(s_, name))
            name = nextSig(s_, d);
        const TableRef *table = scope_.table(upperName(s_[name]));
        if (!table || !table->columns)
            return;
        // Each value's column: its type and whether it holds whole numbers.
        std::vector<Target> targets;
        // A listed name the table does not have gives an Unknown target, which converts nothing.
        const auto targetAt = [&](qsizetype i) {
            const TableColumns &c = *table->columns;
            if (i < 0)
                return Target{Ty::Unknown, true};
            const bool whole = size_t(i) < c.whole.size() && c.whole[size_t(i)];
            return Target{fromColumn(c.types[size_t(i)]), true, whole ? "int" : "float"};
        };
        int k = nextSig(s_, name);
        if (k >= 0 && s_[k].group) {
            for (const Seq &c : splitCommas(s_[k].kids)) {
                const Seq t = trimmed(c, 0, int(c.size()) - 1);
                targets.push_back(targetAt(t.empty() ? -1 : table->columns->names.indexOf(upperName(t.back()))));
            }
            k = nextSig(s_, k);
        } else {
            for (qsizetype i = 0; i < table->columns->names.size(); ++i)
                targets.push_back(targetAt(i));
        }
        // col counts the row's top-level commas, so the n-th value meets the n-th target. Extra
        // values beyond the targets meet an empty Target and are left alone.
        auto convertRow = [&](Seq &items, bool selectList) {
            Implicit row(items, scope_, o_, false, false);
            size_t col = 0;
            for (int j = 0; j < int(items.size()); ++j) {
                if (trivia(items[j]))
                    continue;
                if (isKind(items[j], Token::Comma)) {
                    ++col;
                    continue;
                }
                if (selectList && (isWord(items[j], "FROM") || isWord(items[j], "DISTINCT") || isWord(items[j], "ALL")))
                    continue;
                const Span v = row.after(j);
                if (!v.valid()) {
                    continue;
                }
                const Ty tv = row.typeOf(v);
                const Target target = col < targets.size() ? targets[col] : Target{};
                const int sep = nextSig(items, v.to);
                // In a SELECT list a value is whole when a comma, AS, FROM or an alias name
                // follows it, e.g. "SELECT '2020-01-01' D FROM ...".
                const bool whole = sep < 0 || isKind(items[sep], Token::Comma) || isWord(items[sep], "AS")
                    || (selectList && (isWord(items[sep], "FROM") || isNameNode(items[sep])));
                j = v.to;
                if (whole && literalLike(tv) && converts(tv, target))
                    j += row.convertSide(v, tv, target);
            }
        };
        // Each group after VALUES is one row; the walk stops at the first node that is neither a
        // group nor a comma.
        if (wordAt(s_, k, "VALUES")) {
            for (int g = nextSig(s_, k); g >= 0; g = nextSig(s_, g)) {
                if (s_[g].group)
                    convertRow(s_[g].kids, false);
                else if (!isKind(s_[g], Token::Comma))
                    break;
            }
        } else if (wordAt(s_, k, "SELECT")) {
            // The SELECT list runs up to the first FROM of this sequence, or to its end. It is
            // converted as a copy and spliced back, because convertRow works on a sequence of its
            // own.
            int end = k + 1;
            while (end < int(s_.size()) && !isWord(s_[end], "FROM"))
                ++end;
            Seq items(s_.begin() + k + 1, s_.begin() + end);
            convertRow(items, true);
            s_.erase(s_.begin() + k + 1, s_.begin() + end);
            s_.insert(s_.begin() + k + 1, items.begin(), items.end());
        }
    }

    // Words that end a SELECT list or an ORDER BY or GROUP BY list, where the term loops stop.
    bool clauseEnd(const Node &n) const
    {
        static const char *const ends[] = {"HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "OFFSET",
                                           "FOR", "OPTION", "WHERE", "GROUP", "FROM", "INTO"};
        return std::any_of(std::begin(ends), std::end(ends), [&](const char *w) { return isWord(n, w); });
    }

    // ORDER BY / GROUP BY terms of a text type sort and group with the collation.
    int orderTerms(int by)
    {
        int j = nextSig(s_, by);
        while (j >= 0 && !clauseEnd(s_[j])) {
            const Span term = after(j);
            if (!term.valid())
                break;
            const int n = nextSig(s_, term.to);
            if (o_.collation && typeOf(term) == Ty::Text && !collatedAt(n))
                insertCollate(s_, term.to + 1);
            int c = nextSig(s_, term.to);
            while (c >= 0 && !isKind(s_[c], Token::Comma) && !clauseEnd(s_[c]))
                c = nextSig(s_, c);
            if (c < 0 || !isKind(s_[c], Token::Comma))
                return c < 0 ? int(s_.size()) : c - 1;
            j = nextSig(s_, c);
        }
        return j < 0 ? int(s_.size()) : j - 1;
    }

    // SELECT DISTINCT: a text expression that is not a plain column is made distinct
    // with the collation, under the name SQLite gave it before.
    int distinctItems(int k)
    {
        int j = nextSig(s_, k);
        if (wordAt(s_, j, "TOP")) {
            j = nextSig(s_, nextSig(s_, j));
            if (wordAt(s_, j, "PERCENT"))
                j = nextSig(s_, j);
        }
        while (j >= 0 && !clauseEnd(s_[j])) {
            const Span item = after(j);
            if (!item.valid())
                break;
            const int n = nextSig(s_, item.to);
            const bool plainEnd = n < 0 || isKind(s_[n], Token::Comma) || clauseEnd(s_[n]);
            const bool function = item.to > item.from && s_[item.to].group;
            if (o_.collation && function && typeOf(item) == Ty::Text && !collatedAt(n)) {
                const QString name = render(Seq(s_.begin() + item.from, s_.begin() + item.to + 1));
                int pos = item.to + 1;
                Seq add{space(), word(QStringLiteral("COLLATE")), space(), word(QLatin1String(kCollation))};
                if (plainEnd) {
                    add.push_back(space());
                    add.push_back(word(QStringLiteral("AS")));
                    add.push_back(space());
                    add.push_back(tokNode(Token::Quoted, sqliteName(name)));
                }
                s_.insert(s_.begin() + pos, add.begin(), add.end());
            }
            int c = nextSig(s_, item.to);
            while (c >= 0 && !isKind(s_[c], Token::Comma) && !clauseEnd(s_[c]))
                c = nextSig(s_, c);
            if (c < 0 || !isKind(s_[c], Token::Comma))
                return c < 0 ? int(s_.size()) : c - 1;
            j = nextSig(s_, c);
        }
        return j < 0 ? int(s_.size()) : j - 1;
    }

    // The sequence this pass rewrites in place; every Span is a range of its indices.
    Seq &s_;
    const Scope &scope_;
    const Options &o_;
    bool topUpdate_;
    bool topInsert_;
};

// TOP n / TOP (n) / TOP n PERCENT of the SELECTs of one sequence -> LIMIT at its end.
bool rewriteTop(Seq &s, QString &error)
{
    int selects = 0;
    bool compound = false;
    for (const Node &n : s) {
        if (isWord(n, "SELECT")) ++selects;
        if (isWord(n, "UNION") || isWord(n, "EXCEPT") || isWord(n, "INTERSECT")) compound = true;
    }
    for (int k = 0; k < int(s.size()); ++k) {
        if (!isWord(s[k], "SELECT"))
            continue;
        int t = nextSig(s, k);
        if (wordAt(s, t, "DISTINCT") || wordAt(s, t, "ALL"))
            t = nextSig(s, t);
        if (!wordAt(s, t, "TOP"))
            continue;
        if (compound || selects > 1) {
            error = QStringLiteral("no se admite TOP dentro de UNION, EXCEPT o INTERSECT");
            return false;
        }
        const int c = nextSig(s, t);
        if (c < 0 || !(s[c].group || isKind(s[c], Token::Number))) {
            error = QStringLiteral("TOP debe ir seguido de un número o de una cantidad entre paréntesis");
            return false;
        }
        QString count = s[c].group ? QLatin1Char('(') + render(s[c].kids) + QLatin1Char(')') : s[c].tok.text;
        int last = c;
        bool percent = false;
        if (wordAt(s, nextSig(s, c), "PERCENT")) {
            percent = true;
            last = nextSig(s, c);
        }
        if (wordAt(s, nextSig(s, last), "WITH")) {
            error = QStringLiteral("no se admite TOP ... WITH TIES");
            return false;
        }
        // Remove "TOP n [PERCENT]" and the blanks after it.
        int to = last;
        while (to + 1 < int(s.size()) && trivia(s[to + 1]) && !s[to + 1].tok.hasLineBreak())
            ++to;
        s.erase(s.begin() + t, s.begin() + to + 1);
        Seq limit;
        if (!percent) {
            limit = {raw(count)};
        } else {
            bool ok = false;
            const double pct = count.toDouble(&ok);
            // TOP 100 PERCENT or more keeps every row: the words are already erased, and no LIMIT
            // is added.
            if (ok && pct >= 100)
                continue;
            int order = -1;
            for (int j = k; j < int(s.size()); ++j)
                if (isWord(s[j], "ORDER") && wordAt(s, nextSig(s, j), "BY"))
                    order = j;
            // The count subquery repeats the statement's body from SELECT up to the node before
            // ORDER BY, because the number of rows is taken before ordering.
            const Seq body = trimmed(s, k, (order < 0 ? lastSig(s) : order - 1));
            const bool whole = ok && pct == double(qint64(pct));
            // Rounds the share up. Example: TOP 10 PERCENT of 11 rows gives (11 * 10 + 99) / 100 =
            // 2. For a fraction, the integer part is taken and 1 is added when a remainder is
            // left.
            const QString rows = whole ? QStringLiteral("(COUNT(*) * %1 + 99) / 100").arg(count)
                                       : QStringLiteral("CAST(COUNT(*) * %1 / 100.0 AS INTEGER) + (COUNT(*) * %1 / 100.0 > CAST(COUNT(*) * %1 / 100.0 AS INTEGER))").arg(count);
            // The count is taken over the statement's own body as nodes, not as text:
            // each literal of the copy is bound with the literal it copies.
            limit = {raw(QStringLiteral("(SELECT %1 FROM ").arg(rows)), groupNode(body), raw(QStringLiteral(")"))};
        }
        const int end = lastSig(s);
        Seq tail = {space(), word(QStringLiteral("LIMIT")), space()};
        tail.insert(tail.end(), limit.begin(), limit.end());
        s.insert(s.begin() + end + 1, tail.begin(), tail.end());
    }
    return true;
}

// OFFSET n ROW[S] [FETCH FIRST|NEXT m ROW[S] ONLY] after a SELECT's ORDER BY, in one
// sequence -> LIMIT m OFFSET n (LIMIT -1 without the FETCH): the rows SQL Server skips
// and takes. The counts keep their own nodes (a literal of them is bound as any other).
// A word OFFSET that does not begin that clause (a column so named) stays as it is.
void rewriteOffsetFetch(Seq &s)
{
    // Example: ORDER BY N OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY gives ORDER BY N LIMIT 5 OFFSET
    // 10, and OFFSET 10 ROWS alone gives LIMIT -1 OFFSET 10. A negative LIMIT has no row limit in
    // SQLite. Without an ORDER BY in this sequence, nothing is changed.
    int orden = -1;
    for (int k = 0; k < int(s.size()) && orden < 0; ++k)
        if (isWord(s[k], "ORDER") && wordAt(s, nextSig(s, k), "BY"))
            orden = k;
    if (orden < 0)
        return;
    const auto filas = [&](int k) { return wordAt(s, k, "ROW") || wordAt(s, k, "ROWS"); };
    // The count after `desde` up to its ROW or ROWS: [from, to] and the ROW(S), or none.
    const auto cuenta = [&](int desde, int &from, int &to) {
        from = nextSig(s, desde);
        for (int k = from; k >= 0; k = nextSig(s, k)) {
            if (filas(k)) {
                to = prevSig(s, k);
                return to >= from && from >= 0 ? k : -1;
            }
            if (isWord(s[k], "OFFSET") || isWord(s[k], "FETCH") || isKind(s[k], Token::Semicolon))
                return -1;
        }
        return -1;
    };
    // Searches backwards from the end for an OFFSET after the ORDER BY. The first one that reads
    // as the clause is rewritten, and the function returns.
    for (int k = lastSig(s); k > orden; k = prevSig(s, k)) {
        if (!isWord(s[k], "OFFSET"))
            continue;
        int desde = -1, hasta = -1;
        const int rows = cuenta(k, desde, hasta);
        if (rows < 0)
            continue;
        Seq saltar(s.begin() + desde, s.begin() + hasta + 1);
        Seq tomar = {raw(QStringLiteral("-1"))};
        int fin = rows;
        const int fetch = nextSig(s, rows);
        if (wordAt(s, fetch, "FETCH") && (wordAt(s, nextSig(s, fetch), "FIRST") || wordAt(s, nextSig(s, fetch), "NEXT"))) {
            int f = -1, t = -1;
            const int rows2 = cuenta(nextSig(s, fetch), f, t);
            if (rows2 < 0 || !wordAt(s, nextSig(s, rows2), "ONLY"))
                continue;
            tomar.assign(s.begin() + f, s.begin() + t + 1);
            fin = nextSig(s, rows2);
        }
        Seq limite = {word(QStringLiteral("LIMIT")), space()};
        limite.insert(limite.end(), tomar.begin(), tomar.end());
        limite.insert(limite.end(), {space(), word(QStringLiteral("OFFSET")), space()});
        limite.insert(limite.end(), saltar.begin(), saltar.end());
        s.erase(s.begin() + k, s.begin() + fin + 1);
        s.insert(s.begin() + k, limite.begin(), limite.end());
        return;
    }
}

// ---------------------------------------------------------------------------------
// Statement kinds.

const QSet<QString> &textTypes()
{
    // The declared types that rewriteColumn gives the collation, matched upper-cased on the type
    // word.
    static const QSet<QString> t = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"), QStringLiteral("NCHAR"),
                                    QStringLiteral("NVARCHAR"), QStringLiteral("TEXT"), QStringLiteral("NTEXT"),
                                    QStringLiteral("SYSNAME")};
    return t;
}

// Each match is erased with eraseRange, which tidies the blanks around it, and k steps back so the
// node that moved into place is checked too.
void removeWords(Seq &s, std::initializer_list<const char *> words)
{
    for (int k = 0; k < int(s.size()); ++k)
        for (const char *w : words)
            if (isWord(s[k], w)) {
                eraseRange(s, k, k);
                --k;
                break;
            }
}

// Storage options after a definition: ON [PRIMARY], TEXTIMAGE_ON [PRIMARY], WITH (...).
void removeStorageOptions(Seq &s)
{
    // Drops ON PRIMARY and TEXTIMAGE_ON PRIMARY, bracketed or not. It also drops any WITH followed
    // by a group, such as WITH (PAD_INDEX = OFF), wherever it stands in this sequence.
    for (int k = 0; k < int(s.size()); ++k) {
        const int n = nextSig(s, k);
        if ((isWord(s[k], "ON") || isWord(s[k], "TEXTIMAGE_ON")) && n >= 0 && !s[n].group
            && (isKind(s[n], Token::Quoted) || isKind(s[n], Token::Word)) && nameValue(s[n].tok).toUpper() == QLatin1String("PRIMARY")) {
            eraseRange(s, k, n);
            --k;
        } else if (isWord(s[k], "WITH") && n >= 0 && s[n].group) {
            eraseRange(s, k, n);
            --k;
        }
    }
}

// What rewriteColumn learns of one column: whether it had IDENTITY, whether it had PRIMARY KEY,
// and the identity's first value (seed), which is 1 unless given.
struct ColumnInfo {
    bool identity = false;
    bool key = false;
    qint64 seed = 1;
};

// One column definition: COLLATE for text columns, IDENTITY noted and removed.
bool rewriteColumn(Seq &def, ColumnInfo &info, const Options &options, QString &error)
{
    removeWords(def, {"CLUSTERED", "NONCLUSTERED", "ROWGUIDCOL"});
    const int name = nextSig(def, -1);
    const int type = name < 0 ? -1 : nextSig(def, name);
    if (type >= 0 && isKind(def[type], Token::Quoted))
        def[type] = word(nameValue(def[type].tok));     // [int] -> int
    if (type < 0 || !isKind(def[type], Token::Word))
        return true;
    int typeEnd = type;
    const int len = nextSig(def, type);
    if (len >= 0 && def[len].group) {
        typeEnd = len;
        if (typeText(def[len].kids) == QLatin1String("max"))
            def[len].kids = Seq{tokNode(Token::Number, QStringLiteral("2147483647"))};
    }
    bool hasCollate = false;
    for (int k = 0; k < int(def.size()); ++k) {
        if (isWord(def[k], "COLLATE"))
            hasCollate = true;
        if (isWord(def[k], "PRIMARY") && wordAt(def, nextSig(def, k), "KEY"))
            info.key = true;
        if (!isWord(def[k], "IDENTITY"))
            continue;
        info.identity = true;
        int last = k;
        const int g = nextSig(def, k);
        if (g >= 0 && def[g].group) {
            last = g;
            const std::vector<Seq> parts = splitCommas(def[g].kids);
            // The seed is read from the first argument's text; toLongLong gives 0 when that text
            // is no whole number.
            info.seed = render(parts[0]).trimmed().toLongLong();
            if (parts.size() > 1 && render(parts[1]).trimmed() != QLatin1String("1")) {
                error = QStringLiteral("no se admite IDENTITY con un incremento distinto de 1");
                return false;
            }
        }
        eraseRange(def, k, last);
        --k;
    }
    // No COLLATE is added to a column that already has one, nor to an identity column.
    if (options.collation && !hasCollate && !info.identity && textTypes().contains(def[type].tok.upper()))
        insertCollate(def, typeEnd + 1);
    return true;
}

// The identity column becomes SQLite's INTEGER PRIMARY KEY AUTOINCREMENT.
void makeRowidKey(Seq &def)
{
    for (int k = 0; k < int(def.size()); ++k)
        if (isWord(def[k], "PRIMARY") && wordAt(def, nextSig(def, k), "KEY")) {
            eraseRange(def, k, nextSig(def, k));
            --k;
        }
    const int name = nextSig(def, -1);
    const int type = nextSig(def, name);
    int typeEnd = type;
    if (nextSig(def, type) >= 0 && def[nextSig(def, type)].group)
        typeEnd = nextSig(def, type);
    def.erase(def.begin() + type, def.begin() + typeEnd + 1);
    def.insert(def.begin() + type, word(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
    while (!def.empty() && trivia(def.back()) && !def.back().tok.hasLineBreak())
        def.pop_back();
}

// A list entry that starts with CONSTRAINT, PRIMARY, UNIQUE, FOREIGN, CHECK or INDEX is a table
// constraint, not a column.
bool isTableConstraint(const Seq &def)
{
    const int f = nextSig(def, -1);
    return f >= 0 && (isWord(def[f], "CONSTRAINT") || isWord(def[f], "PRIMARY") || isWord(def[f], "UNIQUE")
                      || isWord(def[f], "FOREIGN") || isWord(def[f], "CHECK") || isWord(def[f], "INDEX"));
}

// The single column of a table-level PRIMARY KEY (col), or empty.
QString primaryKeyColumn(const Seq &def)
{
    for (int k = 0; k < int(def.size()); ++k)
        if (isWord(def[k], "PRIMARY")) {
            int g = nextSig(def, nextSig(def, k));
            if (g < 0 || !def[g].group)
                return {};
            const std::vector<Seq> cols = splitCommas(def[g].kids);
            if (cols.size() != 1)
                return QStringLiteral("\x01");     // a composite key
            const Seq c = trimmed(cols[0], 0, int(cols[0].size()) - 1);
            return c.empty() ? QString() : nameValue(c[0].tok).toUpper();
        }
    return {};
}

// Rewrites the first group, the column list, entry by entry and joins it back. An identity column
// must be the table's only key. Its table-level PRIMARY KEY constraint is dropped, because the
// column now carries the key itself.
bool rewriteCreateTable(Seq &s, std::vector<Step> &extra, const Options &options, QString &error)
{
    int g = -1;
    for (int k = 0; k < int(s.size()) && g < 0; ++k)
        if (s[k].group)
            g = k;
    if (g < 0)
        return true;                       // CREATE TABLE ... AS SELECT and the like
    const int nameIdx = prevSig(s, g);
    const QString table = nameIdx >= 0 ? nameValue(s[nameIdx].tok) : QString();
    removeStorageOptions(s);
    std::vector<Seq> defs = splitCommas(s[g].kids);
    int identity = -1;
    ColumnInfo identityInfo;
    int pkConstraint = -1;
    QString pkColumn;
    bool otherKey = false;
    for (int d = 0; d < int(defs.size()); ++d) {
        if (isTableConstraint(defs[d])) {
            removeWords(defs[d], {"CLUSTERED", "NONCLUSTERED"});
            removeStorageOptions(defs[d]);
            const QString pk = primaryKeyColumn(defs[d]);
            if (!pk.isEmpty()) {
                pkConstraint = d;
                pkColumn = pk;
            }
            continue;
        }
        ColumnInfo info;
        if (!rewriteColumn(defs[d], info, options, error))
            return false;
        if (info.identity) {
            identity = d;
            identityInfo = info;
        } else if (info.key) {
            otherKey = true;
        }
    }
    if (identity >= 0) {
        const Seq col = trimmed(defs[identity], 0, int(defs[identity].size()) - 1);
        const QString colName = nameValue(col[0].tok).toUpper();
        // Another column's PRIMARY KEY, or a constraint on a different column, would leave the
        // identity column without being the rowid key, so the table is refused.
        if (otherKey || (pkConstraint >= 0 && pkColumn != colName)) {
            error = QStringLiteral("no se admite una columna IDENTITY que no sea la clave primaria de la tabla");
            return false;
        }
        makeRowidKey(defs[identity]);
        if (pkConstraint >= 0)
            defs.erase(defs.begin() + pkConstraint);
        // SQLite's AUTOINCREMENT gives the next rowid as one more than the stored sequence.
        // Example: IDENTITY(100, 1) stores 99, so the first row gets 100. The step runs after the
        // CREATE TABLE, as translateStatement appends it.
        if (identityInfo.seed != 1) {
            Step seed;
            seed.sql = QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                           .arg(render({stringNode(table)}))
                           .arg(identityInfo.seed - 1);
            extra.push_back(seed);
        }
    }
    s[g].kids = joinCommas(defs);
    return true;
}

// ALTER TABLE t ADD a type[, b type] -> one ALTER TABLE t ADD COLUMN per column.
bool rewriteAlterTable(Seq &s, std::vector<Step> &steps, const QString &original, const Options &options,
                       QString &error)
{
    const int add = [&] {
        for (int k = 0; k < int(s.size()); ++k)
            if (isWord(s[k], "ADD") || isWord(s[k], "ALTER") || isWord(s[k], "DROP"))
                if (k > 0 && prevSig(s, k) > 0)
                    return k;
        return -1;
    }();
    if (add < 0)
        return true;
    if (isWord(s[add], "ALTER")) {
        error = QStringLiteral("no se admite ALTER TABLE ... ALTER COLUMN");
        return false;
    }
    if (isWord(s[add], "DROP")) {
        if (!wordAt(s, nextSig(s, add), "COLUMN")) {
            error = QStringLiteral("no se admite ALTER TABLE ... DROP de una restricción");
            return false;
        }
        return true;
    }
    const Seq head(s.begin(), s.begin() + add + 1);
    std::vector<Seq> defs = splitCommas(Seq(s.begin() + add + 1, s.end()));
    steps.clear();
    for (Seq &def : defs) {
        if (isTableConstraint(def)) {
            error = QStringLiteral("no se admite ALTER TABLE ... ADD de una restricción");
            return false;
        }
        ColumnInfo info;
        if (!rewriteColumn(def, info, options, error))
            return false;
        if (info.identity) {
            error = QStringLiteral("no se admite agregar una columna IDENTITY");
            return false;
        }
        Seq one = head;
        one.push_back(space());
        one.push_back(word(QStringLiteral("COLUMN")));
        if (def.empty() || !trivia(def.front()))
            one.push_back(space());
        one.insert(one.end(), def.begin(), def.end());
        Step step;
        step.sql = render(one);
        step.original = original;
        steps.push_back(step);
    }
    return true;
}

// Looks only at this sequence; a word inside a group, such as the FROM of a subquery, is not
// found.
bool hasTopLevelWord(const Seq &s, int from, const char *w)
{
    for (int k = from; k < int(s.size()); ++k)
        if (isWord(s[k], w))
            return true;
    return false;
}

// DELETE table [WHERE ...] -> DELETE FROM table [WHERE ...].
bool rewriteDelete(Seq &s, QString &error)
{
    const int n = nextSig(s, 0);
    if (n < 0)
        return true;
    if (isWord(s[n], "TOP")) {
        error = QStringLiteral("no se admite DELETE TOP (n)");
        return false;
    }
    if (isWord(s[n], "FROM")) {
        if (hasTopLevelWord(s, n + 1, "FROM")) {
            error = QStringLiteral("no se admite DELETE ... FROM ... con un segundo FROM (un borrado sobre una combinación)");
            return false;
        }
        return true;
    }
    if (hasTopLevelWord(s, n, "FROM")) {
        error = QStringLiteral("no se admite DELETE tabla FROM ... (un borrado sobre una combinación)");
        return false;
    }
    s.insert(s.begin() + n, {word(QStringLiteral("FROM")), space()});
    return true;
}

// A bound parameter of a command becomes the engine's numbered placeholder.
void bindParameters(Seq &s, const QStringList &names)
{
    for (Node &n : s) {
        if (n.group || n.tok.kind != Token::Variable)
            continue;
        const qsizetype i = names.indexOf(n.tok.upper());
        if (i >= 0)
            n = raw(QStringLiteral("?%1").arg(i + 1));
    }
}

// Runs after rewriteNames and bindParameters, so @@IDENTITY, @@ROWCOUNT and bound names are gone
// by then; any variable still standing here is refused.
bool checkVariables(const Seq &s, QString &error)
{
    for (const Node &n : s) {
        if (n.group) {
            if (!checkVariables(n.kids, error))
                return false;
        } else if (n.tok.kind == Token::Variable) {
            error = QStringLiteral("no se admite la variable %1").arg(n.tok.text);
            return false;
        }
    }
    return true;
}

// Refuses forms that translate to nothing equivalent. kind is the statement's first word, and
// CREATE and ALTER are checked past OR, UNIQUE and CLUSTERED words for procedures, functions and
// triggers.
bool checkStatementForm(const Seq &s, const QString &kind, QString &error)
{
    if (kind == QLatin1String("SELECT") && hasTopLevelWord(s, 0, "INTO")) {
        error = QStringLiteral("no se admite SELECT ... INTO");
        return false;
    }
    if (kind == QLatin1String("UPDATE")) {
        if (wordAt(s, nextSig(s, 0), "TOP")) {
            error = QStringLiteral("no se admite UPDATE TOP (n)");
            return false;
        }
        if (hasTopLevelWord(s, 0, "FROM")) {
            error = QStringLiteral("no se admite UPDATE ... FROM");
            return false;
        }
    }
    if (kind == QLatin1String("INSERT") && wordAt(s, nextSig(s, 0), "TOP")) {
        error = QStringLiteral("no se admite INSERT TOP (n)");
        return false;
    }
    if (kind == QLatin1String("CREATE") || kind == QLatin1String("ALTER")) {
        int k = nextSig(s, 0);
        while (wordAt(s, k, "OR") || wordAt(s, k, "UNIQUE") || wordAt(s, k, "CLUSTERED") || wordAt(s, k, "NONCLUSTERED"))
            k = nextSig(s, k);
        if (wordAt(s, k, "PROCEDURE") || wordAt(s, k, "PROC") || wordAt(s, k, "FUNCTION") || wordAt(s, k, "TRIGGER")) {
            error = QStringLiteral("no se admite %1 %2").arg(kind, s[k].tok.upper());
            return false;
        }
        if (kind == QLatin1String("ALTER") && !wordAt(s, k, "TABLE")) {
            error = QStringLiteral("no se admite ALTER %1").arg(k >= 0 ? render({s[k]}) : QString());
            return false;
        }
    }
    return true;
}

// The statement again with each literal that reaches the engine as written as the
// next "?k", its place appended to `places`. A literal that names a column or gives
// a result its name (a select list, ORDER BY, GROUP BY) stays in the text, and so
// does everything inside parentheses there.
void renderBound(const Seq &seq, const QHash<int, Options::LiteralPlace> &known, bool fixed, QString &out,
                 std::vector<int> &places, QSet<int> &kept)
{
    bool selectList = false;
    bool ordering = false;
    for (const Node &n : seq) {
        if (n.group) {
            out += QLatin1Char('(');
            renderBound(n.kids, known, fixed || selectList || ordering, out, places, kept);
            out += QLatin1Char(')');
            continue;
        }
        if (n.tok.kind == Token::Word) {
            static const QSet<QString> listEnds = {QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("INTO"),
                                                   QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                                   QStringLiteral("UNION"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
                                                   QStringLiteral("LIMIT")};
            // selectList runs from SELECT to a list end. ordering starts at GROUP or ORDER and
            // lasts past HAVING or FROM until UNION, EXCEPT, INTERSECT or LIMIT.
            const QString w = n.tok.upper();
            if (w == QLatin1String("SELECT")) {
                selectList = true;
                ordering = false;
            } else if (listEnds.contains(w)) {
                selectList = false;
                // LIMIT ends an ORDER BY: its count is no column's place.
                ordering = w == QLatin1String("GROUP") || w == QLatin1String("ORDER")
                    || (ordering && w != QLatin1String("UNION") && w != QLatin1String("EXCEPT") && w != QLatin1String("INTERSECT")
                        && w != QLatin1String("LIMIT"));
            }
        }
        if (n.tok.kind == Token::String || n.tok.kind == Token::Number) {
            const auto place = known.constFind(n.tok.pos);
            const bool same = place != known.constEnd()
                && (place->text == n.tok.text || (place->text.startsWith(QLatin1Char('N')) && place->text.mid(1) == n.tok.text));
            if (same && !fixed && !selectList && !ordering) {
                places.push_back(place->place);
                // Parameters are numbered by their order in the bound text, and places records
                // which literal each one takes.
                const QString parameter = QLatin1Char('?') + QString::number(places.size());
                // A decimal is bound as its text and read by the engine, as the engine
                // reads it in a statement's text: the value is the very same.
                out += n.tok.kind == Token::Number && !wholeNumber(n.tok.text)
                           ? QStringLiteral("CAST(") + parameter + QStringLiteral(" AS REAL)")
                           : parameter;
                continue;
            }
            if (same)
                kept.insert(place->place);
        }
        out += engineLiteral(n.tok);   // a literal kept in the text is read whole, NULs and all
    }
}

// Translates one SQL statement (its tokens, blanks at the ends included).
bool translateStatement(const Toks &toks, std::vector<Step> &steps, const Options &options, QString &error)
{
    Seq s;
    size_t i = 0;
    if (!buildTree(toks, i, s, false, error))
        return false;
    s = trimmed(s, 0, int(s.size()) - 1);
    Step step;
    // original is the statement as written, kept for messages and for a later reading of the
    // statement.
    step.original = render(s);
    const int first = nextSig(s, -1);
    if (first < 0)
        return true;
    const QString kind = s[first].tok.upper();

    if (!checkEngineReading(s, error))
        return false;
    forEachSeq(s, [](Seq &q) { engineTrivia(q); removeTableHints(q); rewriteNames(q); });
    if (!options.boundParameters.isEmpty())
        forEachSeq(s, [&](Seq &q) { bindParameters(q, options.boundParameters); });
    if (!checkVariables(s, error) || !checkStatementForm(s, kind, error))
        return false;
    forEachSeq(s, [&](Seq &q) { rewriteFunctions(q); rewriteCollations(q, options); });
    // A statement starting with WITH counts as a query, so its tables are collected and it is
    // converted like the others.
    const bool dml = kind == QLatin1String("SELECT") || kind == QLatin1String("UPDATE")
        || kind == QLatin1String("DELETE") || kind == QLatin1String("INSERT") || kind == QLatin1String("WITH");
    if (dml) {
        forEachSeq(s, [](Seq &q) { Additive(q).run(); });
        bool top = true;
        Scope scope;
        collectTables(s, scope, options.schema);
        forEachSeq(s, [&](Seq &q) {
            // topUpdate and topInsert hold only for the outermost sequence, &q == &s, because SET
            // lists and INSERT values belong to the statement itself and not to its subqueries.
            Implicit(q, scope, options, &q == &s && kind == QLatin1String("UPDATE"), &q == &s && kind == QLatin1String("INSERT")).run();
        });
        // top turns false at the first refused TOP, and the remaining sequences are skipped so
        // error keeps that first message.
        forEachSeq(s, [&](Seq &q) { if (top) top = rewriteTop(q, error); });
        if (!top)
            return false;
        forEachSeq(s, [](Seq &q) { rewriteOffsetFetch(q); });
    }
    std::vector<Step> extra;
    if (kind == QLatin1String("DELETE") && !rewriteDelete(s, error))
        return false;
    if (kind == QLatin1String("CREATE")) {
        const int k = nextSig(s, first);
        if (wordAt(s, k, "TABLE") && !rewriteCreateTable(s, extra, options, error))
            return false;
        if (wordAt(s, k, "UNIQUE") || wordAt(s, k, "INDEX") || wordAt(s, k, "CLUSTERED") || wordAt(s, k, "NONCLUSTERED")) {
            removeWords(s, {"CLUSTERED", "NONCLUSTERED"});
            removeStorageOptions(s);
        }
        // A view's query gets the arithmetic, TOP and OFFSET rewrites but no implicit conversions:
        // no scope is collected for it.
        if (wordAt(s, k, "VIEW")) {
            forEachSeq(s, [](Seq &q) { Additive(q).run(); });
            bool top = true;
            forEachSeq(s, [&](Seq &q) { if (top) top = rewriteTop(q, error); });
            if (!top)
                return false;
            forEachSeq(s, [](Seq &q) { rewriteOffsetFetch(q); });
        }
    }
    // When ADD split the statement, its steps replace it. Otherwise, as for DROP COLUMN, the
    // statement goes on as written.
    if (kind == QLatin1String("ALTER")) {
        std::vector<Step> alter;
        if (!rewriteAlterTable(s, alter, step.original, options, error))
            return false;
        if (!alter.empty()) {
            steps.insert(steps.end(), alter.begin(), alter.end());
            return true;
        }
    }
    // TRUNCATE TABLE T becomes DELETE FROM T; the two words are replaced in place.
    if (kind == QLatin1String("TRUNCATE")) {
        const int t = nextSig(s, first);
        if (!wordAt(s, t, "TABLE")) {
            error = QStringLiteral("no se admite TRUNCATE sin TABLE");
            return false;
        }
        s[first] = word(QStringLiteral("DELETE"));
        s[t] = word(QStringLiteral("FROM"));
    }
    const Seq body = trimmed(s, 0, int(s.size()) - 1);
    step.sql = render(body);
    if (dml && options.literalPlaces) {
        QSet<int> kept;
        renderBound(body, *options.literalPlaces, false, step.boundSql, step.literals, kept);
        // A literal written both as a parameter and in the text (a copy of it kept
        // where it cannot be bound): the text holds a value the shape's key leaves
        // out, so the statement runs as written.
        const bool both = std::any_of(step.literals.begin(), step.literals.end(), [&](int p) { return kept.contains(p); });
        // No literal was bound, or one was both bound and kept: the statement then runs only as
        // sql.
        if (step.literals.empty() || both) {
            step.boundSql.clear();
            step.literals.clear();
        }
    }
    // Extra steps, such as the identity seed, follow the statement they depend on and share its
    // original text.
    steps.push_back(step);
    for (Step &e : extra)
        e.original = step.original;
    steps.insert(steps.end(), extra.begin(), extra.end());
    return true;
}

// ---------------------------------------------------------------------------------
// Script splitting.

const QSet<QString> &statementKeywords()
{
    // Words that start a statement. sqlEnd ends a statement at one of them standing at the start
    // of a line, parseSet ends at one on the same line, and transactionName refuses one as a
    // transaction name.
    static const QSet<QString> k = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("IF"), QStringLiteral("BEGIN"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
        QStringLiteral("SET"), QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
        QStringLiteral("DECLARE"), QStringLiteral("EXEC"), QStringLiteral("EXECUTE"), QStringLiteral("GO"),
        QStringLiteral("TRUNCATE"), QStringLiteral("WHILE"), QStringLiteral("PRINT"), QStringLiteral("RETURN"),
        QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("DENY"), QStringLiteral("SAVE"),
        QStringLiteral("RAISERROR"), QStringLiteral("USE")};
    return k;
}

// Statements with no translation. parseStatement refuses them with their text, except EXEC and
// EXECUTE when procedure emulations are given.
const QSet<QString> &unsupportedKeywords()
{
    static const QSet<QString> k = {
        QStringLiteral("DECLARE"), QStringLiteral("EXEC"), QStringLiteral("EXECUTE"), QStringLiteral("WHILE"),
        QStringLiteral("PRINT"), QStringLiteral("RETURN"), QStringLiteral("RAISERROR"), QStringLiteral("THROW"),
        QStringLiteral("GOTO"), QStringLiteral("BREAK"), QStringLiteral("CONTINUE"), QStringLiteral("WAITFOR"),
        QStringLiteral("USE"), QStringLiteral("OPEN"), QStringLiteral("FETCH"), QStringLiteral("CLOSE"),
        QStringLiteral("DEALLOCATE"), QStringLiteral("SAVE"), QStringLiteral("MERGE"), QStringLiteral("BULK")};
    return k;
}

// Splits a token stream into steps by recursive descent, with i_ as the one cursor. parseBlock
// repeats parseStatement, which hands a plain statement to translateStatement and handles GO,
// transactions, blocks, IF, EXEC and SET itself. The first failure's message is kept, and run then
// returns no steps.
class ScriptParser {
public:
    ScriptParser(Toks toks, const Options &options) : t_(std::move(toks)), options_(options) {}

    Script run()
    {
        Script script;
        parseBlock(script.steps, false);
        script.error = error_;
        script.changesSchema = changesSchema_;
        if (!script.ok())
            script.steps.clear();
        return script;
    }

private:
    bool atEnd() const { return i_ >= t_.size(); }

    // Semicolons between statements are skipped like blanks.
    void skipTrivia()
    {
        while (!atEnd() && (t_[i_].isTrivia() || t_[i_].kind == Token::Semicolon))
            ++i_;
    }

    // Index of the next significant token from j (trivia only skipped).
    size_t sig(size_t j) const
    {
        while (j < t_.size() && t_[j].isTrivia())
            ++j;
        return j;
    }

    bool sigWord(size_t j, const char *w) const { return j < t_.size() && t_[j].isWord(w); }

    // Keeps the first message, so a failure reported again on the way up does not hide its cause.
    // Always returns false, so callers can return it directly.
    bool fail(const QString &what)
    {
        if (error_.isEmpty())
            error_ = what;
        return false;
    }

    // The source text of tokens [from, to), trimmed, for messages and for a step's original.
    QString textOf(size_t from, size_t to) const
    {
        QString s;
        for (size_t j = from; j < to && j < t_.size(); ++j)
            s += t_[j].text;
        return s.trimmed();
    }

    // With untilEnd, the block is a BEGIN ... END: the END is consumed, and running out of tokens
    // fails. The block's steps go into out directly, so a block leaves no step of its own.
    bool parseBlock(std::vector<Step> &out, bool untilEnd)
    {
        for (;;) {
            skipTrivia();
            if (atEnd())
                return untilEnd ? fail(QStringLiteral("BEGIN sin su END")) : true;
            if (untilEnd && t_[i_].isWord("END")) {
                ++i_;
                return true;
            }
            if (!parseStatement(out))
                return false;
        }
    }

    // The optional transaction word and name after BEGIN/COMMIT/ROLLBACK: the name (a
    // word on the same line that starts no statement, or a bracketed or quoted name), or
    // empty. ROLLBACK WORK and COMMIT WORK take none.
    QString transactionName()
    {
        size_t j = sig(i_);
        if (sigWord(j, "WORK")) {
            i_ = j + 1;
            return QString();
        }
        if (sigWord(j, "TRAN") || sigWord(j, "TRANSACTION"))
            i_ = j + 1;
        j = i_;
        while (j < t_.size() && t_[j].kind == Token::Space && !t_[j].hasLineBreak())
            ++j;
        if (j >= t_.size())
            return QString();
        const Token &t = t_[j];
        const bool word = t.kind == Token::Word && !statementKeywords().contains(t.upper()) && !t.isWord("END")
                          && !t.isWord("ELSE");
        if (!word && t.kind != Token::Bracketed && t.kind != Token::Quoted)
            return QString();
        i_ = j + 1;
        return nameValue(t);
    }

    // Each branch either returns at once, or sets step and falls through to push it with its
    // source text. A statement that starts with '(' is taken as plain SQL, like one that starts
    // with a word.
    bool parseStatement(std::vector<Step> &out)
    {
        skipTrivia();
        if (atEnd())
            return fail(QStringLiteral("falta una sentencia al final del lote"));
        const Token &first = t_[i_];
        const QString kw = first.kind == Token::Word ? first.upper() : QString();
        const size_t start = i_;
        Step step;
        if (kw == QLatin1String("GO")) {
            ++i_;
            step.kind = Step::NoOp;
        } else if (kw == QLatin1String("BEGIN")) {
            const size_t n = sig(i_ + 1);
            if (sigWord(n, "TRAN") || sigWord(n, "TRANSACTION")) {
                ++i_;
                step.name = transactionName();
                step.kind = Step::Begin;
            } else if (sigWord(n, "TRY") || sigWord(n, "CATCH") || sigWord(n, "DISTRIBUTED")) {
                return fail(QStringLiteral("no se admite BEGIN %1").arg(t_[n].upper()));
            } else {
                ++i_;
                return parseBlock(out, true);
            }
        } else if (kw == QLatin1String("COMMIT") || kw == QLatin1String("ROLLBACK")) {
            ++i_;
            step.name = transactionName();
            step.kind = kw == QLatin1String("COMMIT") ? Step::Commit : Step::Rollback;
        } else if (kw == QLatin1String("IF")) {
            return parseIf(out);
        } else if (kw == QLatin1String("ELSE") || kw == QLatin1String("END")) {
            return fail(QStringLiteral("%1 sin su %2").arg(kw, kw == QLatin1String("ELSE") ? QStringLiteral("IF") : QStringLiteral("BEGIN")));
        } else if ((kw == QLatin1String("EXEC") || kw == QLatin1String("EXECUTE")) && options_.procedures) {
            return parseExec(out);
        } else if (unsupportedKeywords().contains(kw)) {
            return fail(QStringLiteral("no se admite en SQLite la sentencia T-SQL %1: %2").arg(kw, textOf(start, sqlEnd(start))));
        } else if (kw == QLatin1String("SET")) {
            return parseSet(out);
        } else if (kw == QLatin1String("GRANT") || kw == QLatin1String("REVOKE") || kw == QLatin1String("DENY")) {
            i_ = sqlEnd(start);
            step.kind = Step::NoOp;     // SQLite has no permissions
        } else if (kw.isEmpty() && first.kind != Token::LParen) {
            return fail(QStringLiteral("texto inesperado: %1").arg(textOf(start, sqlEnd(start))));
        } else {
            const size_t end = sqlEnd(start);
            i_ = end;
            const Toks toks(t_.begin() + start, t_.begin() + end);
            QString error;
            const size_t before = out.size();
            if (!translateStatement(toks, out, options_, error))
                return fail(error + QStringLiteral(": ") + textOf(start, end));
            // The translated steps of a CREATE, ALTER or DROP are each marked, and the script as a
            // whole is marked too.
            if (kw == QLatin1String("CREATE") || kw == QLatin1String("ALTER") || kw == QLatin1String("DROP")) {
                changesSchema_ = true;
                for (size_t j = before; j < out.size(); ++j)
                    out[j].changesSchema = true;
            }
            return true;
        }
        step.original = textOf(start, i_);
        out.push_back(step);
        return true;
    }

    // A step that fails when run, with SQL Server's error number, SQLSTATE 42000, and the message
    // held in sql.
    static Step failure(long native, const QString &message, const QString &original)
    {
        Step step;
        step.kind = Step::Fail;
        step.native = native;
        step.sqlState = QStringLiteral("42000");
        step.sql = message;
        step.original = original;
        return step;
    }

    // EXEC name [[@param =] value [, ...]]: the registered emulation with each
    // parameter replaced by its value, or SQL Server's error when it cannot be called.
    bool parseExec(std::vector<Step> &out)
    {
        const size_t start = i_;
        const size_t end = sqlEnd(start);
        i_ = end;
        const QString original = textOf(start, end);
        std::vector<const Token *> sig;
        for (size_t j = start + 1; j < end; ++j)
            if (!t_[j].isTrivia() && t_[j].kind != Token::Semicolon)
                sig.push_back(&t_[j]);
        const auto unsupported = [&](const QString &why) { return fail(why + QStringLiteral(": ") + original); };
        if (sig.empty() || !(sig[0]->kind == Token::Word || sig[0]->kind == Token::Bracketed || sig[0]->kind == Token::Quoted))
            return unsupported(QStringLiteral("solo se admite EXEC de un procedimiento por su nombre"));
        size_t p = 0;
        // A dotted name is read to its last part, so dbo.P finds P.
        while (p + 2 < sig.size() && sig[p + 1]->kind == Token::Dot)
            p += 2;
        const QString name = nameValue(*sig[p]);
        ++p;
        struct Arg { QString param; QString literal; bool useDefault = false; };
        std::vector<Arg> args;
        while (p < sig.size()) {
            Arg a;
            if (sig[p]->kind == Token::Variable && p + 1 < sig.size() && sig[p + 1]->isOp("=")) {
                a.param = sig[p]->text.toUpper();
                p += 2;
            }
            if (p >= sig.size())
                return unsupported(QStringLiteral("falta un argumento del procedimiento"));
            const Token &v = *sig[p];
            if (v.kind == Token::String || v.kind == Token::Number)
                a.literal = v.text;
            else if (v.kind == Token::NString)
                a.literal = v.text.mid(1);
            else if ((v.isOp("-") || v.isOp("+")) && p + 1 < sig.size() && sig[p + 1]->kind == Token::Number)
                a.literal = v.text + sig[++p]->text;
            else if (v.isWord("NULL"))
                a.literal = QStringLiteral("NULL");
            else if (v.isWord("DEFAULT"))
                a.useDefault = true;
            else if (v.kind == Token::Word)      // SQL Server takes a bare word as a text
                a.literal = QLatin1Char('\'') + v.text + QLatin1Char('\'');
            else
                return unsupported(QStringLiteral("solo se admiten argumentos literales del procedimiento"));
            ++p;
            if (p < sig.size() && (sig[p]->isWord("OUTPUT") || sig[p]->isWord("OUT")))
                return unsupported(QStringLiteral("no se admiten parámetros OUTPUT"));
            if (p < sig.size()) {
                if (sig[p]->kind != Token::Comma)
                    return unsupported(QStringLiteral("texto inesperado después de un argumento del procedimiento"));
                ++p;
            }
            args.push_back(a);
        }
        const auto found = options_.procedures->constFind(name.toUpper());
        if (found == options_.procedures->constEnd()) {
            out.push_back(failure(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name), original));
            return true;
        }
        const Procedure &proc = found.value();
        QHash<QString, QString> values;
        size_t position = 0;
        for (const Arg &a : args) {
            QString param = a.param;
            if (param.isEmpty()) {
                if (position >= size_t(proc.parameters.size())) {
                    out.push_back(failure(8144, QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(name), original));
                    return true;
                }
                param = proc.parameters[qsizetype(position++)].toUpper();
            } else if (!std::any_of(proc.parameters.begin(), proc.parameters.end(),
                                    [&](const QString &q) { return q.toUpper() == param; })) {
                out.push_back(failure(8145, QStringLiteral("%1 is not a parameter for procedure %2.").arg(a.param, name), original));
                return true;
            }
            if (!a.useDefault)
                values.insert(param, a.literal);
        }
        for (const QString &q : proc.parameters)
            if (!values.contains(q.toUpper())) {
                out.push_back(failure(201, QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                                              .arg(name, q), original));
                return true;
            }
        LexResult body = lex(proc.body);
        if (!body.error.isEmpty())
            return unsupported(QStringLiteral("no se puede leer la emulación de %1").arg(name));
        QString text;
        for (const Token &t : body.tokens)
            text += t.kind == Token::Variable && values.contains(t.upper()) ? values.value(t.upper()) : t.text;
        // Counts the nested EXECs running on this thread. A call is refused when eight levels or
        // more are already open, so a body that calls itself ends with an error instead of
        // recursing without end.
        static thread_local int depth = 0;
        if (depth > 8)
            return unsupported(QStringLiteral("los procedimientos se llaman unos a otros con demasiada profundidad"));
        ++depth;
        Options inBody = options_;
        inBody.literalPlaces = nullptr;     // the values stand in the body's own text
        Script sub = ScriptParser(lex(text).tokens, inBody).run();
        --depth;
        if (!sub.ok())
            return unsupported(sub.error);
        changesSchema_ = changesSchema_ || sub.changesSchema;
        // Each step keeps its own statement (the body's, with the values in it) as its
        // original: a statement read again after a schema change is that one alone.
        for (Step &st : sub.steps)
            out.push_back(std::move(st));
        return true;
    }

    // The statement ends at the next statement keyword, even on the same line. Variables and SET
    // ROWCOUNT other than 0 are refused, and XACT_ABORT and IMPLICIT_TRANSACTIONS must be OFF. Any
    // other SET becomes a NoOp step.
    bool parseSet(std::vector<Step> &out)
    {
        const size_t start = i_;
        size_t end = sqlEnd(start);
        for (size_t j = start + 1; j < end; ++j)        // SET NOCOUNT ON UPDATE ... on one line
            if (t_[j].kind == Token::Word && statementKeywords().contains(t_[j].upper()) && !t_[j].isWord("SET"))
                end = j;
        const size_t n = sig(start + 1);
        i_ = end;
        if (n < t_.size() && t_[n].kind == Token::Variable)
            return fail(QStringLiteral("no se admiten variables: %1").arg(textOf(start, end)));
        if (sigWord(n, "ROWCOUNT")) {
            const size_t v = sig(n + 1);
            if (v >= t_.size() || t_[v].text != QLatin1String("0"))
                return fail(QStringLiteral("no se admite SET ROWCOUNT: %1").arg(textOf(start, end)));
        }
        // Options that change what the server does at a failure or where a transaction
        // begins: the adapter runs every batch as their default (OFF) leaves it.
        for (const char *opcion : {"XACT_ABORT", "IMPLICIT_TRANSACTIONS"}) {
            if (sigWord(n, opcion) && !sigWord(sig(n + 1), "OFF"))
                return fail(QStringLiteral("no se admite SET %1 ON: %2").arg(QLatin1String(opcion), textOf(start, end)));
        }
        Step step;
        step.kind = Step::NoOp;      // session options (NOCOUNT, ANSI_NULLS, DATEFORMAT ...)
        step.original = textOf(start, end);
        out.push_back(step);
        return true;
    }

    // Only IF [NOT] EXISTS (SELECT ...) is taken. The condition is translated as one statement,
    // and the branch is one statement, which may be a BEGIN ... END block. An optional ELSE and
    // one statement may follow.
    bool parseIf(std::vector<Step> &out)
    {
        const size_t start = i_;
        size_t j = sig(i_ + 1);
        Step step;
        step.kind = Step::IfExists;
        if (sigWord(j, "NOT")) {
            step.negate = true;
            j = sig(j + 1);
        }
        if (!sigWord(j, "EXISTS") || sig(j + 1) >= t_.size() || t_[sig(j + 1)].kind != Token::LParen)
            return fail(QStringLiteral("solo se admite IF [NOT] EXISTS (...): %1").arg(textOf(start, sqlEnd(start))));
        const size_t open = sig(j + 1);
        size_t close = open;
        // Finds the ')' that closes the EXISTS group by counting parentheses from the '(' itself,
        // so depth reaches 1 at once.
        for (int depth = 0; close < t_.size(); ++close) {
            if (t_[close].kind == Token::LParen) ++depth;
            else if (t_[close].kind == Token::RParen && --depth == 0) break;
        }
        if (close >= t_.size())
            return fail(QStringLiteral("paréntesis sin cerrar en IF EXISTS"));
        std::vector<Step> cond;
        QString error;
        const Toks inner(t_.begin() + open + 1, t_.begin() + close);
        if (!translateStatement(inner, cond, options_, error))
            return fail(error);
        // The condition must translate to exactly one step whose text starts with SELECT; an ALTER
        // split into steps, or any other statement, is refused.
        if (cond.size() != 1 || !cond[0].original.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            return fail(QStringLiteral("IF EXISTS necesita un SELECT"));
        step.sql = cond[0].sql;
        step.boundSql = cond[0].boundSql;
        step.literals = cond[0].literals;
        i_ = close + 1;
        if (!parseStatement(step.thenSteps))
            return false;
        const size_t afterThen = i_;
        skipTrivia();
        if (!atEnd() && t_[i_].isWord("ELSE")) {
            ++i_;
            if (!parseStatement(step.elseSteps))
                return false;
        } else {
            // Without an ELSE, the cursor goes back to where the branch ended, so trivia and
            // semicolons skipped while looking for it remain for the next statement.
            i_ = afterThen;
        }
        step.original = textOf(start, i_);
        out.push_back(step);
        return true;
    }

    // The end (exclusive) of the plain statement starting at `start`: a ";", an END or
    // ELSE of the enclosing block, or a statement keyword at the start of a line.
    size_t sqlEnd(size_t start) const
    {
        const QString kind = t_[start].upper();
        int depth = 0, caseDepth = 0;
        bool sawSelect = false, sawSet = false, lineStart = false;
        QString prev = kind;
        for (size_t j = start + 1; j < t_.size(); ++j) {
            const Token &t = t_[j];
            if (t.isTrivia()) {
                lineStart = lineStart || t.hasLineBreak();
                continue;
            }
            const bool atLineStart = lineStart;
            lineStart = false;
            if (t.kind == Token::LParen) ++depth;
            else if (t.kind == Token::RParen) --depth;
            else if (t.kind == Token::Semicolon && depth <= 0) return j;
            if (t.kind != Token::Word) {
                prev = t.text;
                continue;
            }
            const QString w = t.upper();
            if (w == QLatin1String("CASE")) ++caseDepth;
            if (w == QLatin1String("END")) {
                if (caseDepth == 0 && depth <= 0) return j;
                if (caseDepth > 0) --caseDepth;
            }
            if (w == QLatin1String("ELSE") && caseDepth == 0 && depth <= 0)
                return j;
            if (depth <= 0 && atLineStart && statementKeywords().contains(w) && !continues(kind, w, prev, sawSelect, sawSet))
                return j;
            // A SELECT or VALUES already seen means a later SELECT at the start of a line starts a
            // new statement, unless continues says it joins a compound query.
            if (depth <= 0 && (w == QLatin1String("SELECT") || w == QLatin1String("VALUES"))) sawSelect = true;
            if (depth <= 0 && w == QLatin1String("SET")) sawSet = true;
            prev = w;
        }
        return t_.size();
    }

    // A SELECT joins the statement when an INSERT or WITH has had no SELECT or VALUES yet, or
    // after UNION, ALL, EXCEPT, INTERSECT, AS or '('. A SET joins only the first SET of an UPDATE.
    static bool continues(const QString &kind, const QString &w, const QString &prev, bool sawSelect, bool sawSet)
    {
        if (w == QLatin1String("SELECT"))
            return ((kind == QLatin1String("INSERT") || kind == QLatin1String("WITH")) && !sawSelect) || prev == QLatin1String("UNION")
                || prev == QLatin1String("ALL") || prev == QLatin1String("EXCEPT")
                || prev == QLatin1String("INTERSECT") || prev == QLatin1String("AS") || prev == QLatin1String("(");
        if (w == QLatin1String("SET"))
            return kind == QLatin1String("UPDATE") && !sawSet;

        return false;
    }

    // options_ is a copy, so parseExec can hand a changed copy to a nested parser without touching
    // the caller's options.
    Toks t_;
    Options options_;
    size_t i_ = 0;
    QString error_;
    bool changesSchema_ = false;
};

} // namespace

// Reads only the type name before any '('. Text is tested first, then dates, then numbers.
// Examples: "varchar(20)" gives Text, "datetime2" and "smalldatetime" give Date, and
// "decimal(10,2)" and "bit" give Number. A name with none of these parts, such as "time", is
// Unknown.
ColumnType columnTypeOf(const QString &declared)
{
    const QString t = declared.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    if (t.isEmpty())
        return ColumnType::Unknown;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))
        || t == QLatin1String("SYSNAME"))
        return ColumnType::Text;
    if (t == QLatin1String("DATE") || t.contains(QLatin1String("DATETIME")))
        return ColumnType::Date;
    static const char *const numbers[] = {"INT", "DEC", "NUM", "REAL", "FLOA", "DOUB", "MONEY", "BIT"};
    for (const char *n : numbers)
        if (t.contains(QLatin1String(n)))
            return ColumnType::Number;
    return ColumnType::Unknown;
}

// Exact names only, so "numeric(10,0)" is not whole even though it can hold only whole values.
bool wholeNumberType(const QString &declared)
{
    const QString t = declared.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    return t == QLatin1String("INT") || t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT")
        || t == QLatin1String("BIGINT") || t == QLatin1String("TINYINT") || t == QLatin1String("BIT");
}

namespace {

// A literal a parameter can take with the same value as the engine reads from the
// text: any text, a whole number of 32 bits, a decimal of up to 15 digits (no hex).
bool bindable(Token::Kind kind, QStringView text, int pos, Literal &literal)
{
    if (kind == Token::String || kind == Token::NString) {
        literal = Literal{false, stringValue(kind, text), pos};
        return true;
    }
    if (kind != Token::Number || text.contains(QLatin1Char('x'), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const bool whole = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    if (whole) {
        (void)text.toInt(&ok);
    } else {
        int digits = 0;
        for (const QChar c : text) {
            if (c == QLatin1Char('e') || c == QLatin1Char('E'))
                break;
            digits += c.isDigit() ? 1 : 0;
        }
        (void)text.toDouble(&ok);
        ok = ok && digits <= 15;
    }
    literal = Literal{true, text.toString(), pos};
    return ok;
}

// The token form used by translate, for the same test as shapeOf applies to token places.
bool bindable(const Token &t, Literal &literal) { return bindable(t.kind, t.text, t.pos, literal); }

// The class of a literal's value that the translation tells apart. With the
// collation a text that meets a date is always rewritten (and so kept in the
// statement), whatever it holds: whether it reads as a date matters only without.
QLatin1StringView valueClass(Token::Kind kind, const Literal &literal, const Options &options)
{
    if (literal.number)
        return wholeNumber(literal.value) ? QLatin1StringView("#i") : QLatin1StringView("#r");
    const QStringView trimmedText = QStringView(literal.value).trimmed();
    const bool n = kind == Token::NString;
    if (trimmedText.isEmpty())
        return n ? QLatin1StringView("$Nb") : QLatin1StringView("$Sb");
    // Only digits, signs, points, blanks and the letters of an exponent, "inf" or
    // "nan" can make a number: any other text is none without asking.
    static const auto kNumberChars = [] {
        std::array<bool, 128> table{};
        for (const char c : std::string_view("0123456789+-.eEiInNfFaAtTyY \t"))
            table[size_t(c)] = true;
        return table;
    }();
    bool number = std::all_of(trimmedText.begin(), trimmedText.end(),
                              [](QChar ch) { return ch.unicode() < 128 && kNumberChars[ch.unicode()]; });
    if (number)
        (void)trimmedText.toDouble(&number);
    // The classes by kind (N), date reading (d, -, or none with the collation) and number.
    static const char *const kClasses[2][3][2] = {
        {{"$S--", "$S-n"}, {"$Sd-", "$Sdn"}, {"$S-", "$Sn"}},
        {{"$N--", "$N-n"}, {"$Nd-", "$Ndn"}, {"$N-", "$Nn"}},
    };
    // Index 2 is the class with no date reading, used with the collation because dateLiteral then
    // rewrites every text that meets a date.
    int date = 2;
    if (!options.collation) {
        const QDateTime dt = parseSqlDateTime(literal.value, options.dateOrder);
        date = dt.isValid() && dt.date().year() >= 1753 ? 1 : 0;
    }
    return QLatin1StringView(kClasses[n ? 1 : 0][date][number ? 1 : 0]);
}

} // namespace

// The key is the statement's text with each bindable literal replaced by its class between two 0x1
// characters, and the literals are collected in order. Statements that differ only in such
// literals, of the same classes, share a key. A text that cannot be lexed gives an empty shape.
Shape shapeOf(const QString &tsql, const Options &options)
{
    Shape shape;
    // Read on the places of its tokens: a text looked at once needs no token texts.
    const TokenPlaces lexed = lexSpans(tsql);
    if (!lexed.error.isEmpty())
        return shape;
    shape.key.reserve(tsql.size() + 32);
    const QStringView text(tsql);
    // The text between two literals goes into the key in one piece.
    qsizetype copied = 0;
    for (const TokenPlace &t : lexed.spans) {
        if (t.kind != Token::String && t.kind != Token::NString && t.kind != Token::Number)
            continue;
        Literal literal;
        if (!bindable(t.kind, text.mid(t.pos, t.size), t.pos, literal))
            continue;
        shape.key += text.mid(copied, t.pos - copied);
        shape.key += QChar(0x1);
        shape.key += valueClass(t.kind, literal, options);
        shape.key += QChar(0x1);
        shape.literals.push_back(std::move(literal));
        copied = t.pos + t.size;
    }
    shape.key += text.mid(copied);
    return shape;
}

// With literalParameters, every bindable literal gets a place numbered in token order and keyed by
// its position in the text. renderBound uses those places to bind the literals that reach the
// engine unchanged.
Script translate(const QString &tsql, const Options &options)
{
    LexResult lexed = lex(tsql);
    if (!lexed.error.isEmpty()) {
        Script script;
        script.error = QStringLiteral("No se puede leer la sentencia: ") + lexed.error;
        return script;
    }
    QHash<int, Options::LiteralPlace> places;
    Options withPlaces = options;
    if (options.literalParameters) {
        for (const Token &t : lexed.tokens) {
            Literal literal;
            if (bindable(t, literal))
                places.insert(t.pos, Options::LiteralPlace{int(places.size()), t.text});
        }
        withPlaces.literalPlaces = &places;
    }
    Script script = ScriptParser(std::move(lexed.tokens), withPlaces).run();
    if (!script.ok())
        script.error = QStringLiteral("La sentencia no se puede ejecutar en SQLite: ") + script.error;
    return script;
}

} // namespace ado::tsql
