// The T-SQL adapter: script splitting and the statement rewrites for SQLite.
#include "platform/ado/tsql_adapter.h"
#include "platform/ado/tsql_lexer.h"

#include <QSet>
#include <QStringList>

namespace ado::tsql {

namespace {

using Toks = std::vector<Token>;

// ---------------------------------------------------------------------------------
// Statement trees: a statement is a sequence of nodes; a parenthesised part is one
// node whose children are its inside, so every rewrite sees a subquery or an
// argument list as a unit and the scope of a SELECT is its sequence.

struct Node {
    Token tok;
    std::vector<Node> kids;
    bool group = false;
};
using Seq = std::vector<Node>;

Node tokNode(Token::Kind kind, const QString &text)
{
    Node n;
    n.tok.kind = kind;
    n.tok.text = text;
    return n;
}

Node word(const QString &text) { return tokNode(Token::Word, text); }
Node space() { return tokNode(Token::Space, QStringLiteral(" ")); }
Node raw(const QString &text) { return tokNode(Token::Other, text); }

Node groupNode(Seq kids)
{
    Node n = tokNode(Token::LParen, QStringLiteral("("));
    n.group = true;
    n.kids = std::move(kids);
    return n;
}

QString render(const Seq &seq)
{
    QString out;
    for (const Node &n : seq) {
        if (n.group)
            out += QLatin1Char('(') + render(n.kids) + QLatin1Char(')');
        else
            out += n.tok.text;
    }
    return out;
}

bool buildTree(const Toks &toks, size_t &i, Seq &out, bool nested, QString &error)
{
    while (i < toks.size()) {
        const Token &t = toks[i++];
        if (t.kind == Token::RParen) {
            if (nested)
                return true;
            error = QStringLiteral("unbalanced parenthesis ')'");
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
    if (nested) {
        error = QStringLiteral("unbalanced parenthesis '('");
        return false;
    }
    return true;
}

bool trivia(const Node &n) { return !n.group && n.tok.isTrivia(); }
bool isWord(const Node &n, const char *w) { return !n.group && n.tok.isWord(w); }
bool isOp(const Node &n, const char *op) { return !n.group && n.tok.isOp(op); }
bool isKind(const Node &n, Token::Kind k) { return !n.group && n.tok.kind == k; }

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

int lastSig(const Seq &s) { return prevSig(s, int(s.size())); }

bool wordAt(const Seq &s, int k, const char *w) { return k >= 0 && k < int(s.size()) && isWord(s[k], w); }

// Removes s[from..to] and, when blanks stand on both sides, the blanks before it.
void eraseRange(Seq &s, int from, int to)
{
    s.erase(s.begin() + from, s.begin() + to + 1);
    if (from > 0 && from < int(s.size()) && trivia(s[from - 1]) && trivia(s[from]) && !s[from - 1].tok.hasLineBreak())
        s.erase(s.begin() + from - 1);
}

Seq trimmed(const Seq &s, int from, int to)
{
    while (from <= to && trivia(s[from])) ++from;
    while (to >= from && trivia(s[to])) --to;
    return from <= to ? Seq(s.begin() + from, s.begin() + to + 1) : Seq();
}

// Splits a sequence at its top-level commas.
std::vector<Seq> splitCommas(const Seq &s)
{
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
    static const QSet<QString> h = {
        QStringLiteral("NOLOCK"), QStringLiteral("READUNCOMMITTED"), QStringLiteral("READCOMMITTED"),
        QStringLiteral("ROWLOCK"), QStringLiteral("PAGLOCK"), QStringLiteral("TABLOCK"), QStringLiteral("TABLOCKX"),
        QStringLiteral("UPDLOCK"), QStringLiteral("HOLDLOCK"), QStringLiteral("XLOCK"), QStringLiteral("READPAST"),
        QStringLiteral("NOWAIT"), QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE")};
    return h;
}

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

bool isDboName(const Node &n)
{
    return (isKind(n, Token::Word) || isKind(n, Token::Bracketed) || isKind(n, Token::Quoted))
        && nameValue(n.tok).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
}

QString quoteName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Owner prefixes, [names], N'text' and the identity and row-count variables.
void rewriteNames(Seq &s)
{
    for (int k = 0; k < int(s.size()); ++k) {
        Node &n = s[k];
        if (n.group)
            continue;
        if (isDboName(n) && k + 2 < int(s.size()) && isKind(s[k + 1], Token::Dot) && !trivia(s[k + 2])) {
            s.erase(s.begin() + k, s.begin() + k + 2);
            --k;
        } else if (n.tok.kind == Token::Bracketed) {
            n.tok.text = quoteName(nameValue(n.tok));
            n.tok.kind = Token::Quoted;
        } else if (n.tok.kind == Token::NString) {
            n.tok.kind = Token::String;
            n.tok.text = n.tok.text.mid(1);
        } else if (n.tok.kind == Token::Variable) {
            const QString v = n.tok.upper();
            if (v == QLatin1String("@@IDENTITY"))
                n = raw(QStringLiteral("last_insert_rowid()"));
            else if (v == QLatin1String("@@ROWCOUNT"))
                n = raw(QStringLiteral("changes()"));
        } else if (n.tok.isWord("SCOPE_IDENTITY")) {
            const int g = nextSig(s, k);
            if (g >= 0 && s[g].group && nextSig(s[g].kids, -1) < 0) {
                s.erase(s.begin() + k + 1, s.begin() + g + 1);
                n = raw(QStringLiteral("last_insert_rowid()"));
            }
        }
    }
}

QString typeText(const Seq &s)
{
    QString t;
    for (const Node &n : s)
        if (!trivia(n))
            t += n.group ? QLatin1Char('(') + render(trimmed(n.kids, 0, int(n.kids.size()) - 1)).remove(QLatin1Char(' ')) + QLatin1Char(')')
                         : n.tok.text;
    return t.toLower();
}

Node stringNode(const QString &value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return tokNode(Token::String, QLatin1Char('\'') + q + QLatin1Char('\''));
}

// CONVERT(type, x[, style]) and CAST(x AS type) -> convert('type', x[, style]);
// the interval of DATEADD/DATEDIFF/DATEPART/DATENAME becomes text; functions whose
// T-SQL name SQLite reads as a keyword get their registered names.
void rewriteFunctions(Seq &s)
{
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
            if (parts.size() < 2)
                continue;
            parts[0] = Seq{stringNode(typeText(parts[0]))};
            args = joinCommas(parts);
            s[k].tok.text = QStringLiteral("convert");
        } else if (name == QLatin1String("CAST")) {
            int as = -1;
            for (int j = 0; j < int(args.size()); ++j)
                if (isWord(args[j], "AS"))
                    as = j;
            if (as < 0)
                continue;
            Seq expr = trimmed(args, 0, as - 1);
            Seq type(args.begin() + as + 1, args.end());
            Seq out{stringNode(typeText(type)), tokNode(Token::Comma, QStringLiteral(",")), space()};
            out.insert(out.end(), expr.begin(), expr.end());
            args = out;
            s[k].tok.text = QStringLiteral("convert");
        } else if (name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF")
                   || name == QLatin1String("DATEPART") || name == QLatin1String("DATENAME")) {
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
            if (!ops.empty() && !allNumbers(operands))
                replace(operands, ops);
            k = operands.front().first;
        }
    }

private:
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

    int unaryAtom(int k) const
    {
        while (k >= 0 && (isOp(s_[k], "-") || isOp(s_[k], "+") || isOp(s_[k], "~")))
            k = nextSig(s_, k);
        if (k < 0 || !atomStart(k))
            return -1;
        return atomEnd(k);
    }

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

    bool allNumbers(const std::vector<std::pair<int, int>> &operands) const
    {
        for (auto [b, e] : operands) {
            for (int j = b; j <= e; ++j)
                if (!trivia(s_[j]) && !isKind(s_[j], Token::Number) && !isOp(s_[j], "-") && !isOp(s_[j], "+"))
                    return false;
        }
        return true;
    }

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
    Seq add{space(), word(QStringLiteral("COLLATE")), space(), word(QLatin1String(kCollation))};
    if (pos < int(s.size()) && !trivia(s[pos]))
        add.push_back(space());
    s.insert(s.begin() + pos, add.begin(), add.end());
    return pos + int(add.size());
}

bool isComparison(const Node &n)
{
    if (!isKind(n, Token::Operator))
        return false;
    static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
                                      QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!<"), QStringLiteral("!>")};
    return ops.contains(n.tok.text);
}

// A text literal compared with an expression compares as SQL Server does (case,
// accents and trailing blanks ignored) also where the expression is a function
// result without a collation of its own, such as LTRIM(RTRIM(col)) = 'x'.
void collateLiterals(Seq &s, bool skipAssignments)
{
    bool inSet = false;
    for (int k = 0; k < int(s.size()); ++k) {
        if (skipAssignments) {
            if (isWord(s[k], "SET")) inSet = true;
            else if (isWord(s[k], "WHERE") || isWord(s[k], "FROM")) inSet = false;
        }
        if (inSet || !isKind(s[k], Token::String))
            continue;
        const int p = prevSig(s, k);
        const int n = nextSig(s, k);
        const bool compared = (p >= 0 && isComparison(s[p])) || (n >= 0 && isComparison(s[n]));
        if (!compared || (n >= 0 && isWord(s[n], "COLLATE")))
            continue;
        k = insertCollate(s, k + 1) - 1;
    }
}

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
            error = QStringLiteral("TOP inside a UNION, EXCEPT or INTERSECT is not supported");
            return false;
        }
        const int c = nextSig(s, t);
        if (c < 0 || !(s[c].group || isKind(s[c], Token::Number))) {
            error = QStringLiteral("TOP must be followed by a number or a parenthesised count");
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
            error = QStringLiteral("TOP ... WITH TIES is not supported");
            return false;
        }
        // Remove "TOP n [PERCENT]" and the blanks after it.
        int to = last;
        while (to + 1 < int(s.size()) && trivia(s[to + 1]) && !s[to + 1].tok.hasLineBreak())
            ++to;
        s.erase(s.begin() + t, s.begin() + to + 1);
        QString limit;
        if (!percent) {
            limit = count;
        } else {
            bool ok = false;
            const double pct = count.toDouble(&ok);
            if (ok && pct >= 100)
                continue;
            int order = -1;
            for (int j = k; j < int(s.size()); ++j)
                if (isWord(s[j], "ORDER") && wordAt(s, nextSig(s, j), "BY"))
                    order = j;
            const Seq body = trimmed(s, k, (order < 0 ? lastSig(s) : order - 1));
            const bool whole = ok && pct == double(qint64(pct));
            const QString rows = whole ? QStringLiteral("(COUNT(*) * %1 + 99) / 100").arg(count)
                                       : QStringLiteral("CAST(COUNT(*) * %1 / 100.0 AS INTEGER) + (COUNT(*) * %1 / 100.0 > CAST(COUNT(*) * %1 / 100.0 AS INTEGER))").arg(count);
            limit = QStringLiteral("(SELECT %1 FROM (%2))").arg(rows, render(body));
        }
        const int end = lastSig(s);
        s.insert(s.begin() + end + 1, {space(), word(QStringLiteral("LIMIT")), space(), raw(limit)});
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Statement kinds.

const QSet<QString> &textTypes()
{
    static const QSet<QString> t = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"), QStringLiteral("NCHAR"),
                                    QStringLiteral("NVARCHAR"), QStringLiteral("TEXT"), QStringLiteral("NTEXT"),
                                    QStringLiteral("SYSNAME")};
    return t;
}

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
            info.seed = render(parts[0]).trimmed().toLongLong();
            if (parts.size() > 1 && render(parts[1]).trimmed() != QLatin1String("1")) {
                error = QStringLiteral("IDENTITY with an increment other than 1 is not supported");
                return false;
            }
        }
        eraseRange(def, k, last);
        --k;
    }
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
        if (otherKey || (pkConstraint >= 0 && pkColumn != colName)) {
            error = QStringLiteral("an IDENTITY column that is not the table's primary key is not supported");
            return false;
        }
        makeRowidKey(defs[identity]);
        if (pkConstraint >= 0)
            defs.erase(defs.begin() + pkConstraint);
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
        error = QStringLiteral("ALTER TABLE ... ALTER COLUMN is not supported");
        return false;
    }
    if (isWord(s[add], "DROP")) {
        if (!wordAt(s, nextSig(s, add), "COLUMN")) {
            error = QStringLiteral("ALTER TABLE ... DROP of a constraint is not supported");
            return false;
        }
        return true;
    }
    const Seq head(s.begin(), s.begin() + add + 1);
    std::vector<Seq> defs = splitCommas(Seq(s.begin() + add + 1, s.end()));
    steps.clear();
    for (Seq &def : defs) {
        if (isTableConstraint(def)) {
            error = QStringLiteral("ALTER TABLE ... ADD of a constraint is not supported");
            return false;
        }
        ColumnInfo info;
        if (!rewriteColumn(def, info, options, error))
            return false;
        if (info.identity) {
            error = QStringLiteral("adding an IDENTITY column is not supported");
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
        error = QStringLiteral("DELETE TOP (n) is not supported");
        return false;
    }
    if (isWord(s[n], "FROM")) {
        if (hasTopLevelWord(s, n + 1, "FROM")) {
            error = QStringLiteral("DELETE ... FROM ... with a second FROM (a joined delete) is not supported");
            return false;
        }
        return true;
    }
    if (hasTopLevelWord(s, n, "FROM")) {
        error = QStringLiteral("DELETE table FROM ... (a joined delete) is not supported");
        return false;
    }
    s.insert(s.begin() + n, {word(QStringLiteral("FROM")), space()});
    return true;
}

bool checkVariables(const Seq &s, QString &error)
{
    for (const Node &n : s) {
        if (n.group) {
            if (!checkVariables(n.kids, error))
                return false;
        } else if (n.tok.kind == Token::Variable) {
            error = QStringLiteral("the variable %1 is not supported").arg(n.tok.text);
            return false;
        }
    }
    return true;
}

bool checkStatementForm(const Seq &s, const QString &kind, QString &error)
{
    if (kind == QLatin1String("SELECT") && hasTopLevelWord(s, 0, "INTO")) {
        error = QStringLiteral("SELECT ... INTO is not supported");
        return false;
    }
    if (kind == QLatin1String("UPDATE")) {
        if (wordAt(s, nextSig(s, 0), "TOP")) {
            error = QStringLiteral("UPDATE TOP (n) is not supported");
            return false;
        }
        if (hasTopLevelWord(s, 0, "FROM")) {
            error = QStringLiteral("UPDATE ... FROM is not supported");
            return false;
        }
    }
    if (kind == QLatin1String("INSERT") && wordAt(s, nextSig(s, 0), "TOP")) {
        error = QStringLiteral("INSERT TOP (n) is not supported");
        return false;
    }
    if (kind == QLatin1String("CREATE") || kind == QLatin1String("ALTER")) {
        int k = nextSig(s, 0);
        while (wordAt(s, k, "OR") || wordAt(s, k, "UNIQUE") || wordAt(s, k, "CLUSTERED") || wordAt(s, k, "NONCLUSTERED"))
            k = nextSig(s, k);
        if (wordAt(s, k, "PROCEDURE") || wordAt(s, k, "PROC") || wordAt(s, k, "FUNCTION") || wordAt(s, k, "TRIGGER")) {
            error = QStringLiteral("%1 %2 is not supported").arg(kind, s[k].tok.upper());
            return false;
        }
        if (kind == QLatin1String("ALTER") && !wordAt(s, k, "TABLE")) {
            error = QStringLiteral("ALTER %1 is not supported").arg(k >= 0 ? render({s[k]}) : QString());
            return false;
        }
    }
    return true;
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
    step.original = render(s);
    const int first = nextSig(s, -1);
    if (first < 0)
        return true;
    const QString kind = s[first].tok.upper();

    forEachSeq(s, [](Seq &q) { removeTableHints(q); rewriteNames(q); });
    if (!checkVariables(s, error) || !checkStatementForm(s, kind, error))
        return false;
    forEachSeq(s, [&](Seq &q) { rewriteFunctions(q); rewriteCollations(q, options); });
    const bool dml = kind == QLatin1String("SELECT") || kind == QLatin1String("UPDATE")
        || kind == QLatin1String("DELETE") || kind == QLatin1String("INSERT") || kind == QLatin1String("WITH");
    if (dml) {
        forEachSeq(s, [](Seq &q) { Additive(q).run(); });
        bool top = true;
        if (options.collation)
            forEachSeq(s, [&](Seq &q) { collateLiterals(q, &q == &s && kind == QLatin1String("UPDATE")); });
        forEachSeq(s, [&](Seq &q) { if (top) top = rewriteTop(q, error); });
        if (!top)
            return false;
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
        if (wordAt(s, k, "VIEW")) {
            forEachSeq(s, [](Seq &q) { Additive(q).run(); });
            bool top = true;
            forEachSeq(s, [&](Seq &q) { if (top) top = rewriteTop(q, error); });
            if (!top)
                return false;
        }
    }
    if (kind == QLatin1String("ALTER")) {
        std::vector<Step> alter;
        if (!rewriteAlterTable(s, alter, step.original, options, error))
            return false;
        if (!alter.empty()) {
            steps.insert(steps.end(), alter.begin(), alter.end());
            return true;
        }
    }
    if (kind == QLatin1String("TRUNCATE")) {
        const int t = nextSig(s, first);
        if (!wordAt(s, t, "TABLE")) {
            error = QStringLiteral("TRUNCATE without TABLE is not supported");
            return false;
        }
        s[first] = word(QStringLiteral("DELETE"));
        s[t] = word(QStringLiteral("FROM"));
    }
    step.sql = render(trimmed(s, 0, int(s.size()) - 1));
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

class ScriptParser {
public:
    ScriptParser(Toks toks, const Options &options) : t_(std::move(toks)), options_(options) {}

    Script run()
    {
        Script script;
        parseBlock(script.steps, false);
        script.error = error_;
        if (!script.ok())
            script.steps.clear();
        return script;
    }

private:
    bool atEnd() const { return i_ >= t_.size(); }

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

    bool fail(const QString &what)
    {
        if (error_.isEmpty())
            error_ = what;
        return false;
    }

    QString textOf(size_t from, size_t to) const
    {
        QString s;
        for (size_t j = from; j < to && j < t_.size(); ++j)
            s += t_[j].text;
        return s.trimmed();
    }

    bool parseBlock(std::vector<Step> &out, bool untilEnd)
    {
        for (;;) {
            skipTrivia();
            if (atEnd())
                return untilEnd ? fail(QStringLiteral("BEGIN without a matching END")) : true;
            if (untilEnd && t_[i_].isWord("END")) {
                ++i_;
                return true;
            }
            if (!parseStatement(out))
                return false;
        }
    }

    // Optional transaction word and name after BEGIN/COMMIT/ROLLBACK.
    void skipTransactionName()
    {
        size_t j = sig(i_);
        if (sigWord(j, "TRAN") || sigWord(j, "TRANSACTION") || sigWord(j, "WORK"))
            i_ = j + 1;
        j = i_;
        while (j < t_.size() && t_[j].kind == Token::Space && !t_[j].hasLineBreak())
            ++j;
        if (j < t_.size() && t_[j].kind == Token::Word && !statementKeywords().contains(t_[j].upper())
            && !t_[j].isWord("END") && !t_[j].isWord("ELSE"))
            i_ = j + 1;
    }

    bool parseStatement(std::vector<Step> &out)
    {
        skipTrivia();
        if (atEnd())
            return fail(QStringLiteral("a statement is missing at the end of the script"));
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
                skipTransactionName();
                step.kind = Step::Begin;
            } else if (sigWord(n, "TRY") || sigWord(n, "CATCH") || sigWord(n, "DISTRIBUTED")) {
                return fail(QStringLiteral("BEGIN %1 is not supported").arg(t_[n].upper()));
            } else {
                ++i_;
                return parseBlock(out, true);
            }
        } else if (kw == QLatin1String("COMMIT") || kw == QLatin1String("ROLLBACK")) {
            ++i_;
            skipTransactionName();
            step.kind = kw == QLatin1String("COMMIT") ? Step::Commit : Step::Rollback;
        } else if (kw == QLatin1String("IF")) {
            return parseIf(out);
        } else if (kw == QLatin1String("ELSE") || kw == QLatin1String("END")) {
            return fail(QStringLiteral("%1 without a matching %2").arg(kw, kw == QLatin1String("ELSE") ? QStringLiteral("IF") : QStringLiteral("BEGIN")));
        } else if (unsupportedKeywords().contains(kw)) {
            return fail(QStringLiteral("the T-SQL statement %1 is not supported on SQLite: %2").arg(kw, textOf(start, sqlEnd(start))));
        } else if (kw == QLatin1String("SET")) {
            return parseSet(out);
        } else if (kw == QLatin1String("GRANT") || kw == QLatin1String("REVOKE") || kw == QLatin1String("DENY")) {
            i_ = sqlEnd(start);
            step.kind = Step::NoOp;     // SQLite has no permissions
        } else if (kw.isEmpty() && first.kind != Token::LParen) {
            return fail(QStringLiteral("unexpected text: %1").arg(textOf(start, sqlEnd(start))));
        } else {
            const size_t end = sqlEnd(start);
            i_ = end;
            const Toks toks(t_.begin() + start, t_.begin() + end);
            QString error;
            if (!translateStatement(toks, out, options_, error))
                return fail(error + QStringLiteral(": ") + textOf(start, end));
            return true;
        }
        step.original = textOf(start, i_);
        out.push_back(step);
        return true;
    }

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
            return fail(QStringLiteral("variables are not supported: %1").arg(textOf(start, end)));
        if (sigWord(n, "ROWCOUNT")) {
            const size_t v = sig(n + 1);
            if (v >= t_.size() || t_[v].text != QLatin1String("0"))
                return fail(QStringLiteral("SET ROWCOUNT is not supported: %1").arg(textOf(start, end)));
        }
        Step step;
        step.kind = Step::NoOp;      // session options (NOCOUNT, ANSI_NULLS, DATEFORMAT ...)
        step.original = textOf(start, end);
        out.push_back(step);
        return true;
    }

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
            return fail(QStringLiteral("only IF [NOT] EXISTS (...) is supported: %1").arg(textOf(start, sqlEnd(start))));
        const size_t open = sig(j + 1);
        size_t close = open;
        for (int depth = 0; close < t_.size(); ++close) {
            if (t_[close].kind == Token::LParen) ++depth;
            else if (t_[close].kind == Token::RParen && --depth == 0) break;
        }
        if (close >= t_.size())
            return fail(QStringLiteral("unbalanced parenthesis in IF EXISTS"));
        std::vector<Step> cond;
        QString error;
        const Toks inner(t_.begin() + open + 1, t_.begin() + close);
        if (!translateStatement(inner, cond, options_, error))
            return fail(error);
        if (cond.size() != 1 || !cond[0].original.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            return fail(QStringLiteral("IF EXISTS needs a SELECT"));
        step.sql = cond[0].sql;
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
            if (depth <= 0 && (w == QLatin1String("SELECT") || w == QLatin1String("VALUES"))) sawSelect = true;
            if (depth <= 0 && w == QLatin1String("SET")) sawSet = true;
            prev = w;
        }
        return t_.size();
    }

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

    Toks t_;
    Options options_;
    size_t i_ = 0;
    QString error_;
};

} // namespace

Script translate(const QString &tsql, const Options &options)
{
    LexResult lexed = lex(tsql);
    if (!lexed.error.isEmpty()) {
        Script script;
        script.error = QStringLiteral("The statement cannot be read: ") + lexed.error;
        return script;
    }
    Script script = ScriptParser(std::move(lexed.tokens), options).run();
    if (!script.ok())
        script.error = QStringLiteral("The statement cannot be run on SQLite: ") + script.error;
    return script;
}

} // namespace ado::tsql
