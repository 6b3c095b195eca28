#pragma once
// Tokens of T-SQL text. Every character of the input belongs to exactly one token, so
// joining the token texts gives the input back; rewrites work on tokens and never
// look inside string literals, quoted names or comments.
#include <QString>
#include <memory>
#include <vector>

namespace ado::tsql {

struct Token {
    enum Kind {
        Space,      // blanks, tabs and line breaks
        Comment,    // -- to the end of the line, or /* ... */ (nested)
        Word,       // identifier or keyword (letters, digits, _, #, $)
        Bracketed,  // [name] with ]] as an escaped ]
        Quoted,     // "name" with "" as an escaped "
        String,     // 'text' with '' as an escaped '
        NString,    // N'text'
        Number,     // 12, 1.5, .5, 1e3, 0x1F
        Variable,   // @name or @@name
        Operator,   // + - * / % = < > <= >= <> != !< !> & | ^ ~ ||
        LParen,
        RParen,
        Comma,
        Dot,
        Semicolon,
        Other,      // any other character
    };
    Kind kind = Other;
    QString text;
    int pos = 0;                  // offset in the input

    bool is(Kind k) const { return kind == k; }
    // A Word equal to the name, any case. Most words asked about are not the name:
    // an ASCII first letter tells them at once.
    bool isWord(const char *upperName) const
    {
        if (kind != Word || text.isEmpty())
            return false;
        const char16_t first = text.front().unicode();
        if (first < 0x80 && (first | 0x20) != (char16_t(uchar(upperName[0])) | 0x20))
            return false;
        return isWordWhole(upperName);
    }
    bool isOp(const char *op) const { return kind == Operator && text == QLatin1String(op); }
    bool hasLineBreak() const;    // a Space or Comment token containing CR or LF
    bool isTrivia() const { return kind == Space || kind == Comment; }
    QString upper() const { return text.toUpper(); }

private:
    bool isWordWhole(const char *upperName) const;
};

// The tokens of one text, read-only and shared by every copy: a text read a
// moment ago is handed out again without copying its tokens.
class Tokens {
public:
    Tokens() = default;
    explicit Tokens(std::vector<Token> tokens) : d_(std::make_shared<const std::vector<Token>>(std::move(tokens))) {}
    const std::vector<Token> &all() const { return d_ ? *d_ : none(); }
    operator const std::vector<Token> &() const { return all(); }
    size_t size() const { return all().size(); }
    bool empty() const { return all().empty(); }
    const Token &operator[](size_t i) const { return all()[i]; }
    const Token &front() const { return all().front(); }
    const Token &back() const { return all().back(); }
    std::vector<Token>::const_iterator begin() const { return all().begin(); }
    std::vector<Token>::const_iterator end() const { return all().end(); }

private:
    static const std::vector<Token> &none()
    {
        static const std::vector<Token> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<Token>> d_;
};

struct LexResult {
    Tokens tokens;
    QString error;                // an unterminated literal, quoted name or comment
};

LexResult lex(const QString &text);

// The tokens of a text as places in it, with no text of their own: for a reader
// that only looks at them once (the shape of a statement run again).
struct TokenPlace {
    Token::Kind kind = Token::Other;
    int pos = 0;
    int size = 0;
};
struct TokenPlaces {
    std::vector<TokenPlace> spans;
    QString error;
};
TokenPlaces lexSpans(const QString &text);

// The value of a String/NString token ('it''s' -> it's) and of a name token
// ([a]]b] -> a]b, "x""y" -> x"y, Word as is).
QString stringValue(const Token &t);
QString stringValue(Token::Kind kind, QStringView text);   // of a String/NString token's text
QString nameValue(const Token &t);
// The other way: a value written as a quoted name of standard SQL ("x""y", as Oracle
// reads one) and as a string literal ('it''s'), each read back whole whatever it holds.
inline QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
// A name as SQLite reads one on every connection: in double quotes ("x""y"), which the
// SQLite ODBC driver's own statement scanner reads as one name whatever it holds (it
// knows no backquotes: a ";", "?" or "'" between them would end its statement, or be
// taken for a parameter or the start of a literal). Every connection runs with the
// engine's legacy reading of a "x" that names no column as the text 'x' turned off, so
// that "WHERE "NoSuchColumn" <> 'X'" fails instead of holding for every row.
inline QString sqliteName(const QString &name) { return quotedName(name); }
inline QString quotedString(const QString &value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// What stands for a Comment token where a statement is handed to an engine: the
// comment's line breaks, or one blank when it has none. An engine, a driver or a
// provider that reads comments otherwise than T-SQL (SQLite and Oracle nest none and
// end "--" only at a line feed; the SQLite ODBC driver takes a ";" in one for the end
// of a statement) then has no comment to read otherwise: what T-SQL reads as comment
// is blank to it, and what T-SQL runs stays live.
QString commentAsBlank(const QString &comment);

} // namespace ado::tsql
