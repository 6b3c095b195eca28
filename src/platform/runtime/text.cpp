/*
 * Implements the runtime's text functions over QString with 1-based positions, raising
 * ErrInvalidProcedureCall for a start below 1 or a negative length. Functions that search take a
 * CompareMethod, which cs turns into Qt case sensitivity: Text ignores case, Binary compares
 * UTF-16 units. Like works in two passes: parseLike turns the pattern into tokens once, folding
 * literals and set bounds by the same case rule that is applied to the text. The matcher then
 * walks text and tokens together, backtracking only to the most recent star.
 */
#include "platform/runtime/text.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

#include <algorithm>
#include <vector>

namespace vb {

namespace {

// Zero is allowed and yields an empty result; only a negative count raises.
void checkLength(qsizetype n)
{
    if (n < 0) raise(ErrInvalidProcedureCall);
}

// Like does not use this; it folds characters itself through fold.
Qt::CaseSensitivity cs(CompareMethod m) { return m == CompareMethod::Text ? Qt::CaseInsensitive : Qt::CaseSensitive; }

} // namespace

qsizetype Len(const QString &s) { return s.size(); }

QString Left(const QString &s, qsizetype length)
{
    checkLength(length);
    return s.left(length);
}

QString Right(const QString &s, qsizetype length)
{
    checkLength(length);
    // A length at or past the end gives the whole text, e.g. Right("abc", 10) is "abc".
    return length >= s.size() ? s : s.right(length);
}

QString Mid(const QString &s, qsizetype start)
{
    if (start < 1) raise(ErrInvalidProcedureCall);
    // The 1-based start becomes 0-based; a start past the end gives "" instead of an error, e.g.
    // Mid("abc", 2) is "bc" and Mid("abc", 4) is "".
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString &s, qsizetype start, qsizetype length)
{
    if (start < 1) raise(ErrInvalidProcedureCall);
    checkLength(length);
    // A length reaching past the end is clipped by QString::mid, e.g. Mid("abc", 2, 9) is "bc".
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ') --e;
    return s.left(e);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }

qsizetype InStr(const QString &s, const QString &find, CompareMethod method) { return InStr(1, s, find, method); }

qsizetype InStr(qsizetype start, const QString &s, const QString &find, CompareMethod method)
{
    if (start < 1) raise(ErrInvalidProcedureCall);
    // This check comes before the empty-find case, so InStr(5, "abc", "") gives 0, not 5.
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    const qsizetype at = s.indexOf(find, start - 1, cs(method));
    // indexOf is 0-based, hence +1; e.g. InStr(3, "abcabc", "bc") searches from index 2, finds
    // index 4 and returns 5.
    return at < 0 ? 0 : at + 1;
}

qsizetype InStrRev(const QString &s, const QString &find, qsizetype start, CompareMethod method)
{
    if (start == 0 || start < -1) raise(ErrInvalidProcedureCall);
    // -1 means the whole text; 0 and values below -1 were rejected above.
    if (start == -1) start = s.size();
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // Only the first `start` characters are searched, so a match must end by `start`; e.g.
    // InStrRev("abcabc", "bc", 4) searches "abca" and returns 2.
    const qsizetype at = s.left(start).lastIndexOf(find, -1, cs(method));
    return at < 0 ? 0 : at + 1;
}

QString Replace(const QString &s, const QString &find, const QString &with, qsizetype start, qsizetype count,
                CompareMethod method)
{
    if (start < 1 || count < -1) raise(ErrInvalidProcedureCall);
    // Text before `start` is dropped from the result, not kept unchanged.
    QString text = start > s.size() ? QString() : s.mid(start - 1);
    if (find.isEmpty() || count == 0) return text;
    QString out;
    qsizetype from = 0, done = 0;
    // Searching resumes after each match, so inserted text is never searched again; e.g.
    // Replace("aXbXc", "X", "-", 1, 1) gives "a-bXc".
    while (count == -1 || done < count) {
        const qsizetype at = text.indexOf(find, from, cs(method));
        if (at < 0) break;
        out += QStringView(text).mid(from, at - from);
        out += with;
        from = at + find.size();
        ++done;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString UCase(const QString &s)
{
    QString out = s;
    // Each UTF-16 unit is mapped on its own, so the result always has the input's length.
    for (QChar &c : out) c = c.toUpper();
    return out;
}

QString LCase(const QString &s)
{
    QString out = s;
    for (QChar &c : out) c = c.toLower();
    return out;
}

QString Chr(int code)
{
    if (code < 0 || code > 255) raise(ErrInvalidProcedureCall);
    // Codes 0 to 255 go through the ANSI code page, not straight to Unicode.
    return QString(ansiToUnicode(static_cast<unsigned char>(code)));
}

QString ChrW(int code)
{
    if (code < -32768 || code > 65535) raise(ErrInvalidProcedureCall);
    // Negative codes wrap to 16 bits, e.g. ChrW(-1) is U+FFFF and ChrW(-32768) is U+8000.
    return QString(QChar(char16_t(code & 0xFFFF)));
}

int Asc(const QString &s)
{
    if (s.isEmpty()) raise(ErrInvalidProcedureCall);
    return unicodeToAnsi(s[0]);
}

int AscW(const QString &s)
{
    if (s.isEmpty()) raise(ErrInvalidProcedureCall);
    return s[0].unicode();
}

QString String(qsizetype count, QChar ch)
{
    checkLength(count);
    return QString(count, ch);
}

QString String(qsizetype count, const QString &ch)
{
    if (ch.isEmpty()) raise(ErrInvalidProcedureCall);
    // Only the first character of `ch` is repeated.
    return String(count, ch[0]);
}

QString Space(qsizetype count) { return String(count, QChar(u' ')); }

QString Str(double value)
{
    const QString s = doubleToText(value, 15, u'.');
    // Zero gets the leading blank too, like any value that is not below zero.
    return value < 0 ? s : u' ' + s;
}

QString Str(const Variant &value)
{
    switch (value.type()) {
    // Null gives "", a String is parsed as a number under the regional settings, and a Date is
    // shown in the regional general date form.
    case VarType::Null: return {};
    case VarType::String: return Str(value.toDouble());
    case VarType::Date: return value.toString();
    case VarType::Currency: {
        const QString s = currencyToText(value.rawCurrency(), u'.');
        return value.rawCurrency().scaled < 0 ? s : u' ' + s;
    }
    case VarType::Single: {
        // A Single is shown with 7 digits of precision instead of a Double's 15.
        const QString s = doubleToText(value.rawDouble(), 7, u'.');
        return value.rawDouble() < 0 ? s : u' ' + s;
    }
    default: return Str(value.toDouble());
    }
}

int StrComp(const QString &a, const QString &b, CompareMethod method) { return compareStrings(a, b, method); }

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString ProperCase(const QString &text)
{
    QString out = text.toLower();
    bool inicio = true;
    for (QChar &ch : out) {
        // QChar::isSpace also takes tabs and line feeds as word breaks, e.g. "hELLO\twORLD" gives
        // "Hello\tWorld".
        if (ch.isSpace() || ch == QChar(0)) {
            inicio = true;
        } else if (inicio) {
            ch = ch.toUpper();
            inicio = false;
        }
    }
    return out;
}

bool startsTrimmed(QStringView text, const QString &prefix)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

std::optional<QString> numeroTipeado(const QString &texto, int ancho)
{
    const QString t = Trim(texto);
    // Only ASCII digits pass; e.g. "19" at width 8 gives "00000019", and "123456789" at width 8
    // gives nothing.
    if (t.isEmpty() || t.size() > ancho
        || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return t.rightJustified(ancho, QLatin1Char('0'));
}

std::optional<QString> codigoTipeado(const QString &texto, int ancho)
{
    const QString t = Trim(texto);
    const auto llano = [](QChar c) {
        // ASCII letters and digits only; accented letters fail the test.
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    if (t.isEmpty() || t.size() > ancho || !std::all_of(t.begin(), t.end(), llano))
        return std::nullopt;
    return t.toUpper();
}

QStringList Split(const QString &s, const QString &delimiter, int limit, CompareMethod method)
{
    if (limit < -1) raise(ErrInvalidProcedureCall);
    QStringList out;
    if (s.isEmpty() || limit == 0) return out;
    if (delimiter.isEmpty() || limit == 1) return {s};
    qsizetype from = 0;
    // A positive limit allows at most limit-1 cuts, the rest going to the last piece; e.g.
    // Split("a,b,c", ",", 2) gives "a" and "b,c". Adjacent delimiters give empty pieces.
    while (limit == -1 || out.size() < limit - 1) {
        const qsizetype at = s.indexOf(delimiter, from, cs(method));
        if (at < 0) break;
        out << s.mid(from, at - from);
        from = at + delimiter.size();
    }
    out << s.mid(from);
    return out;
}

QString Join(const QStringList &parts, const QString &delimiter) { return parts.join(delimiter); }

QString StrReverse(const QString &s)
{
    QString out = s;
    // Reverses by UTF-16 unit.
    std::reverse(out.begin(), out.end());
    return out;
}

// ------------------------------------------------------------------ Like

namespace {

// A Literal holds its character already folded; a Set holds inclusive ranges and negate; the other
// kinds need only their kind.
struct LikeToken {
    enum Kind { Literal, AnyRun, AnyOne, Digit, Set };
    LikeToken(Kind k, QChar c) : kind(k), ch(c) {}
    Kind kind;
    QChar ch;
    bool negate = false;
    std::vector<std::pair<QChar, QChar>> ranges;
};

// Lower-cases for Text, matching the LCase that Like applies to the text.
QChar fold(QChar c, CompareMethod m) { return m == CompareMethod::Text ? c.toLower() : c; }

std::vector<LikeToken> parseLike(const QString &p, CompareMethod m)
{
    std::vector<LikeToken> tokens;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'*') {
            // A run of stars becomes one AnyRun, so "a**b" parses like "a*b".
            if (tokens.empty() || tokens.back().kind != LikeToken::AnyRun) tokens.push_back({LikeToken::AnyRun, c});
        } else if (c == u'?') tokens.push_back({LikeToken::AnyOne, c});
        else if (c == u'#') tokens.push_back({LikeToken::Digit, c});
        else if (c == u'[') {
            // A set ends at the first ']' after '[', with no escaping; a '[' without one raises
            // error 93.
            const qsizetype end = p.indexOf(u']', i + 1);
            if (end < 0) throw VbError(93, QStringLiteral("Invalid pattern string"));
            LikeToken t{LikeToken::Set, c};
            qsizetype j = i + 1;
            if (j < end && p[j] == u'!') { t.negate = true; ++j; }
            for (; j < end; ++j) {
                // A '-' needs a character on each side inside the brackets, so in "[-a]" or "[a-]"
                // it is taken as a literal.
                if (j + 2 < end && p[j + 1] == u'-') {
                    const QChar a = fold(p[j], m), b = fold(p[j + 2], m);
                    if (a > b) throw VbError(93, QStringLiteral("Invalid pattern string"));
                    t.ranges.push_back({a, b});
                    j += 2;
                } else {
                    t.ranges.push_back({fold(p[j], m), fold(p[j], m)});
                }
            }
            // With no token emitted, "a[]b" matches like "ab"; "[!]" is kept and matches any one
            // character.
            if (t.ranges.empty() && !t.negate) { i = end; continue; } // "[]" matches nothing at all
            tokens.push_back(std::move(t));
            i = end;
        } else tokens.push_back({LikeToken::Literal, fold(c, m)});
    }
    return tokens;
}

bool matchOne(const LikeToken &t, QChar c)
{
    switch (t.kind) {
    case LikeToken::Literal: return t.ch == c;
    case LikeToken::AnyOne: return true;
    case LikeToken::Digit: return c >= u'0' && c <= u'9';
    case LikeToken::Set: {
        bool in = false;
        for (const auto &r : t.ranges) in = in || (c >= r.first && c <= r.second);
        // Membership XOR negate decides the result.
        return in != t.negate;
    }
    case LikeToken::AnyRun: break;
    }
    return false;
}

} // namespace

bool Like(const QString &s, const QString &pattern, CompareMethod method)
{
    const std::vector<LikeToken> tokens = parseLike(pattern, method);
    QString text = s;
    // Lower-cased so it meets the already folded tokens under Text.
    if (method == CompareMethod::Text) text = LCase(text);
    // Backtracking over the last '*' seen: linear for patterns of the usual kind.
    size_t ti = 0;
    qsizetype si = 0;
    // SIZE_MAX means no star has been seen yet, so a mismatch then fails at once.
    size_t starToken = SIZE_MAX;
    qsizetype starText = 0;
    while (si < text.size()) {
        if (ti < tokens.size() && tokens[ti].kind == LikeToken::AnyRun) {
            starToken = ti++;
            starText = si;
        } else if (ti < tokens.size() && matchOne(tokens[ti], text[si])) {
            ++ti;
            ++si;
        } else if (starToken != SIZE_MAX) {
            // The star absorbs one more character and the tokens after it are tried again; e.g.
            // "abcbd" Like "a*bd" fails at 'c', retries from 'c', then matches "bd".
            ti = starToken + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    while (ti < tokens.size() && tokens[ti].kind == LikeToken::AnyRun) ++ti;
    return ti == tokens.size();
}

} // namespace vb
