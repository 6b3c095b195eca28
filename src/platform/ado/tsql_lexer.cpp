#include "platform/ado/tsql_lexer.h"

#include <algorithm>
#include <array>

namespace ado::tsql {

bool Token::isWordWhole(const char *upperName) const
{
    // An ASCII word (nearly every one) is compared here letter by letter, a word
    // holding another character by Qt's case folding (a few such letters fold to
    // ASCII ones).
    const auto upper = [](char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; };
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n && upperName[i]; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.compare(QLatin1String(upperName), Qt::CaseInsensitive) == 0;
        if (upper(c) != upper(char16_t(uchar(upperName[i]))))
            return false;
    }
    for (qsizetype k = i; k < n; ++k) {
        if (text[k].unicode() >= 0x80)
            return text.compare(QLatin1String(upperName), Qt::CaseInsensitive) == 0;
    }
    return i == n && upperName[i] == '\0';
}

bool Token::hasLineBreak() const
{
    return isTrivia() && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')));
}

namespace {

// Statements are mostly ASCII: its characters are told apart by a table, any other
// character by the Unicode tables. The tests run for every character read: the
// ASCII ones are inlined where they are asked.
enum : unsigned char { kInicioPalabra = 1, kEnPalabra = 2, kBlanco = 4 };

constexpr std::array<unsigned char, 128> clasesAscii()
{
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c) {
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digito = c >= '0' && c <= '9';
        t[size_t(c)] = (letra || c == '_' || c == '#' ? kInicioPalabra : 0)
                       | (letra || digito || c == '_' || c == '#' || c == '$' ? kEnPalabra : 0)
                       | (c == ' ' || (c >= '\t' && c <= '\r') ? kBlanco : 0);
    }
    return t;
}
constexpr std::array<unsigned char, 128> kClasesAscii = clasesAscii();

bool isAsciiDigit(char16_t u) { return u >= '0' && u <= '9'; }

[[gnu::noinline]] bool isWordStartOther(QChar c) { return c.isLetter(); }
[[gnu::noinline]] bool isWordCharOther(QChar c) { return c.isLetterOrNumber(); }
[[gnu::noinline]] bool isBlankOther(QChar c) { return c.isSpace(); }

[[gnu::always_inline]] inline bool isWordStart(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? (kClasesAscii[u] & kInicioPalabra) != 0 : isWordStartOther(c);
}

[[gnu::always_inline]] inline bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? (kClasesAscii[u] & kEnPalabra) != 0 : isWordCharOther(c);
}

[[gnu::always_inline]] inline bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? (kClasesAscii[u] & kBlanco) != 0 : isBlankOther(c);
}

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? isAsciiDigit(u) : c.isDigit();
}

// The texts of one-character ASCII tokens (a blank, a comma, a parenthesis, an
// operator), made once and shared by every token that has them.
const QString &oneCharacter(char16_t u)
{
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> t;
        for (char16_t c = 0; c < 128; ++c)
            t[c] = QString(QChar(c));
        return t;
    }();
    return texts[u];
}

// The texts of the tokens read lately, by content: a statement names the keywords and
// columns the ones before it named, and each token met again shares its text with them
// instead of a copy of its own.
class TextosRecientes {
public:
    QString texto(QStringView t)
    {
        quint32 h = 2166136261u;   // FNV-1a over the code units
        for (const QChar c : t)
            h = (h ^ c.unicode()) * 16777619u;
        QString &kept = recent_[h & (recent_.size() - 1)];
        if (QStringView(kept) != t)
            kept = t.toString();
        return kept;
    }

private:
    std::array<QString, 1024> recent_;
};

TextosRecientes &textosRecientes()
{
    thread_local TextosRecientes textos;
    return textos;
}

class Lexer {
public:
    explicit Lexer(const QString &s) : s_(s) {}

    // Hands each token's kind, start and length to `take`; the error that ended the
    // reading, if any.
    template <typename Take>
    QString scan(Take take)
    {
        QString error;
        while (i_ < s_.size() && error.isEmpty()) {
            const int start = i_;
            const Token::Kind k = next(error);
            take(k, start, i_ - start);
        }
        return error;
    }

    LexResult run()
    {
        LexResult r;
        std::vector<Token> tokens;
        // A token is large (a text and a place): one for every four characters keeps
        // the list of a short text (a look-up's condition, read for every row of a
        // list) within the small blocks the allocator keeps at hand; a long
        // statement's list grows once or twice.
        tokens.reserve(size_t(s_.size() / 4 + 4));
        TextosRecientes &recientes = textosRecientes();
        r.error = scan([&](Token::Kind k, int start, int size) {
            const char16_t first = s_[start].unicode();
            if (size == 1 && first < 128)
                tokens.push_back(Token{k, oneCharacter(first), start});
            else
                tokens.push_back(Token{k, recientes.texto(QStringView(s_).mid(start, size)), start});
        });
        r.tokens = Tokens(std::move(tokens));
        return r;
    }

    TokenPlaces spans()
    {
        TokenPlaces r;
        // A place is small (three numbers): one for every two characters, about as
        // many as a statement has (its words and blanks come by turns), keeps a
        // look-up's statement from growing its list, still within the allocator's
        // small blocks.
        r.spans.reserve(size_t(s_.size() / 2 + 4));
        r.error = scan([&](Token::Kind k, int start, int size) { r.spans.push_back(TokenPlace{k, start, size}); });
        return r;
    }

private:
    QChar at(int k) const { return k < s_.size() ? s_[k] : QChar(); }

    // Reads up to the closing delimiter, a doubled delimiter standing for itself.
    bool delimited(QChar close)
    {
        while (i_ < s_.size()) {
            if (s_[i_] == close) {
                if (at(i_ + 1) == close) { i_ += 2; continue; }
                ++i_;
                return true;
            }
            ++i_;
        }
        return false;
    }

    Token::Kind next(QString &error)
    {
        const QChar c = s_[i_];
        const QChar n = at(i_ + 1);
        if (isBlank(c)) {
            while (i_ < s_.size() && isBlank(s_[i_]))
                ++i_;
            return Token::Space;
        }
        if (c == QLatin1Char('-') && n == QLatin1Char('-')) {
            while (i_ < s_.size() && s_[i_] != QLatin1Char('\n') && s_[i_] != QLatin1Char('\r'))
                ++i_;
            return Token::Comment;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*'))
            return blockComment(error);
        if (c == QLatin1Char('\'')) {
            ++i_;
            if (!delimited(QLatin1Char('\'')))
                error = QStringLiteral("literal de texto sin cerrar");
            return Token::String;
        }
        if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && n == QLatin1Char('\'')) {
            i_ += 2;
            if (!delimited(QLatin1Char('\'')))
                error = QStringLiteral("literal de texto sin cerrar");
            return Token::NString;
        }
        if (c == QLatin1Char('[')) {
            ++i_;
            if (!delimited(QLatin1Char(']')))
                error = QStringLiteral("nombre entre corchetes sin cerrar");
            return Token::Bracketed;
        }
        if (c == QLatin1Char('"')) {
            ++i_;
            if (!delimited(QLatin1Char('"')))
                error = QStringLiteral("nombre entre comillas sin cerrar");
            return Token::Quoted;
        }
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(n)))
            return number();
        if (c == QLatin1Char('@')) {
            ++i_;
            const bool global = at(i_) == QLatin1Char('@');
            if (global)
                ++i_;
            const qsizetype word = i_;
            while (i_ < s_.size() && isWordChar(s_[i_]))
                ++i_;
            // A marker written against a bracketed or quoted name ("@ADMIN_[V X]") is
            // one name with it: the marker keeps marking that name.
            const QChar after = at(i_);
            if (!global && i_ > word && (after == QLatin1Char('[') || after == QLatin1Char('"'))) {
                ++i_;
                if (!delimited(after == QLatin1Char('[') ? QChar(u']') : after))
                    error = QStringLiteral("nombre entre corchetes sin cerrar");
            }
            return Token::Variable;
        }
        if (isWordStart(c)) {
            while (i_ < s_.size() && isWordChar(s_[i_]))
                ++i_;
            return Token::Word;
        }
        ++i_;
        switch (c.unicode()) {
        case '(': return Token::LParen;
        case ')': return Token::RParen;
        case ',': return Token::Comma;
        case '.': return Token::Dot;
        case ';': return Token::Semicolon;
        case '<':
            if (n == QLatin1Char('=') || n == QLatin1Char('>')) ++i_;
            return Token::Operator;
        case '>':
        case '!':
            if (n == QLatin1Char('=') || (c == QLatin1Char('!') && (n == QLatin1Char('<') || n == QLatin1Char('>')))) ++i_;
            return Token::Operator;
        case '|':
            if (n == QLatin1Char('|')) ++i_;
            return Token::Operator;
        case '+': case '-': case '*': case '/': case '%': case '=': case '&': case '^': case '~':
            return Token::Operator;
        default:
            return Token::Other;
        }
    }

    Token::Kind blockComment(QString &error)
    {
        int depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*')) {
                ++depth;
                i_ += 2;
            } else if (s_[i_] == QLatin1Char('*') && at(i_ + 1) == QLatin1Char('/')) {
                i_ += 2;
                if (--depth == 0)
                    return Token::Comment;
            } else {
                ++i_;
            }
        }
        error = QStringLiteral("comentario sin cerrar");
        return Token::Comment;
    }

    Token::Kind number()
    {
        if (s_[i_] == QLatin1Char('0') && (at(i_ + 1) == QLatin1Char('x') || at(i_ + 1) == QLatin1Char('X'))) {
            i_ += 2;
            while (i_ < s_.size() && (s_[i_].isDigit() || QStringLiteral("abcdefABCDEF").contains(s_[i_])))
                ++i_;
            return Token::Number;
        }
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        if (at(i_) == QLatin1Char('.')) {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        if ((at(i_) == QLatin1Char('e') || at(i_) == QLatin1Char('E'))
            && (at(i_ + 1).isDigit() || ((at(i_ + 1) == QLatin1Char('+') || at(i_ + 1) == QLatin1Char('-')) && at(i_ + 2).isDigit()))) {
            i_ += 2;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
        }
        return Token::Number;
    }

    const QString &s_;
    int i_ = 0;
};

QString undouble(const QString &body, QChar q)
{
    QString out = body;
    out.replace(QString(2, q), QString(q));
    return out;
}

} // namespace

LexResult lex(const QString &text)
{
    // The layers a statement passes through each read it on its tokens, one
    // after the other: the last few texts read are kept with their tokens.
    // The one read longest ago gives its place to a new one.
    struct Kept {
        QString text;
        LexResult result;
        quint64 used = 0;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local quint64 clock = 0;
    for (Kept &k : kept) {
        if (k.text.size() == text.size() && !k.result.tokens.empty() && k.text == text) {
            k.used = ++clock;
            return k.result;
        }
    }
    LexResult r = Lexer(text).run();
    Kept &slot = *std::min_element(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.used < b.used; });
    slot.text = text;
    slot.result = r;
    slot.used = ++clock;
    return r;
}

TokenPlaces lexSpans(const QString &text) { return Lexer(text).spans(); }

QString stringValue(const Token &t) { return stringValue(t.kind, t.text); }

QString stringValue(Token::Kind kind, QStringView text)
{
    const qsizetype skip = kind == Token::NString ? 2 : 1;
    QString out = text.mid(skip, text.size() - skip - 1).toString();
    if (out.contains(QLatin1Char('\'')))
        out.replace(QLatin1String("''"), QLatin1String("'"));
    return out;
}

QString nameValue(const Token &t)
{
    switch (t.kind) {
    case Token::Bracketed: return undouble(t.text.mid(1, t.text.size() - 2), QLatin1Char(']'));
    case Token::Quoted: return undouble(t.text.mid(1, t.text.size() - 2), t.text.front());
    default: return t.text;
    }
}

QString commentAsBlank(const QString &comment)
{
    QString breaks;
    for (const QChar c : comment)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            breaks += c;
    return breaks.isEmpty() ? QStringLiteral(" ") : breaks;
}

} // namespace ado::tsql
