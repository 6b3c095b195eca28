// SQL Server functions, the SQLSRV collation and LIKE registered on SQLite connections.
#include "platform/ado/sqlite_functions.h"
#include "platform/ado/sql_types.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/collation.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace ado::tsql {

namespace {

// ---------------------------------------------------------------------------------
// Weights: each character's comes from the program's one rule (vb::pesoLetra), so
// the collation and the program's own checks never tell texts apart differently.

using vb::PesoLetra;
using Pesos = std::vector<PesoLetra>;

// The character of UTF-8 text at `i`, which moves past it (malformed bytes stand for
// themselves).
char32_t siguienteUtf8(const unsigned char *s, int n, int &i)
{
    // The lead byte decides the path. A byte below 0x80 is one ASCII character and stands alone;
    // any other byte's high bits give how many bytes the sequence takes.
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    char32_t c = b;
    int len = 1;
    // Example: lead byte 0xC3 matches 110xxxxx, so c starts as 0x03 with len 2; a following byte
    // 0xA9 adds its low six bits 0x29, giving (0x03 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
    // A byte that starts no sequence keeps len at 1, and a sequence cut short by the end of the
    // buffer fails i + len > n. Either way exactly one byte is consumed and returned as its own
    // value, so callers always advance and reading never passes n.
    if (len == 1 || i + len > n) {
        ++i;
        return b;
    }
    // Each following byte contributes its low six bits to the code point, shifting earlier bits up
    // by six.
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (s[i + k] & 0x3F);
    i += len;
    return c;
}

// Decodes UTF-8 into weights.
void utf8Weights(const unsigned char *s, int n, Pesos &out)
{
    // Clearing first lets callers pass one reused (often thread_local) vector across calls and
    // keep its capacity.
    out.clear();
    for (int i = 0; i < n;)
        out.push_back(vb::pesoLetra(siguienteUtf8(s, n, i)));
}

// The weights of UTF-8 text read in place (vb::compararLectores).
struct LectorUtf8 {
    // The text's bytes and byte count. No terminating zero is needed, because reading stops at n.
    const unsigned char *s;
    int n;
    // Byte offset of the next character, advanced by siguiente() through siguienteUtf8.
    int i = 0;
    // True while undecoded bytes remain; vb::compararLectores reads weights until one side runs
    // out or a difference is found.
    bool hay() const { return i < n; }
    PesoLetra siguiente() { return vb::pesoLetra(siguienteUtf8(s, n, i)); }
};

// Like utf8Weights, but from a QString through its UCS-4 code points, so a surrogate pair gives
// one weight and not two.
void qstringWeights(const QString &s, Pesos &out)
{
    out.clear();
    for (char32_t c : s.toUcs4())
        out.push_back(vb::pesoLetra(c));
}

// The length of the weight sequence once trailing blanks, as vb::largoSinBlancosFinales judges
// them, are left out. LIKE uses it for its second try.
int trimmedLength(const Pesos &w) { return int(vb::largoSinBlancosFinales(w.data(), qsizetype(w.size()))); }

// Read in place, up to the first difference: every look-up in an index over a SQLSRV
// column compares texts this way many times.
int collationCompare(void *, int na, const void *a, int nb, const void *b)
{
    // The SQLite collation callback. The first argument (user data) is unused, na and nb are byte
    // counts of texts that are not zero-terminated, and the sign of the result orders the two
    // texts.
    return vb::compararLectores(LectorUtf8{static_cast<const unsigned char *>(a), na},
                                LectorUtf8{static_cast<const unsigned char *>(b), nb});
}

// ---------------------------------------------------------------------------------
// LIKE

struct LikeElem {
    // Char matches one weight, Any stands for _, Many for % and Class for a bracketed set.
    enum Kind { Char, Any, Many, Class } kind = Char;
    // The weight a Char element must equal; other kinds ignore it.
    PesoLetra weight;
    // Set by [^...], so the Class matches characters outside its ranges.
    bool negate = false;
    // Inclusive weight ranges. A single member is stored as a range from itself to itself.
    std::vector<std::pair<PesoLetra, PesoLetra>> ranges;
};

struct LikePattern {
    // The pattern's UTF-8 bytes, kept so likeFunction can tell whether a cached compile still fits
    // the current pattern.
    QByteArray source;
    // 0 means the pattern has no escape character.
    char32_t escape = 0;
    std::vector<LikeElem> elems;
};

// Compiles the pattern's code points in one pass. Each result element matches exactly one text
// character, except Many, which matches any run of characters.
LikePattern compileLike(const std::vector<char32_t> &p, char32_t escape)
{
    LikePattern out;
    out.escape = escape;
    for (size_t i = 0; i < p.size(); ++i) {
        LikeElem e;
        const char32_t c = p[i];
        // An escape character in last place has nothing to escape. It falls to the cases below and
        // is read by its own rules there.
        if (escape && c == escape && i + 1 < p.size()) {
            // The escaped character becomes a literal Char, even when it is %, _ or [.
            e.weight = vb::pesoLetra(p[++i]);
        } else if (c == '%') {
            // Consecutive % collapse into one Many, so "a%%b" compiles like "a%b" and matchLike
            // has fewer restart points.
            if (!out.elems.empty() && out.elems.back().kind == LikeElem::Many)
                continue;
            e.kind = LikeElem::Many;
        } else if (c == '_') {
            e.kind = LikeElem::Any;
        } else if (c == '[') {
            size_t j = i + 1;
            // A ^ right after [ negates the set; j then points at the set's first member.
            if (j < p.size() && p[j] == '^') { e.negate = true; ++j; }
            size_t close = j;
            // A ] in first member position (close == j) is a member, not the end. In "[]a]" the
            // set holds ']' and 'a', and close stops at the last bracket.
            while (close < p.size() && (p[close] != ']' || close == j))
                ++close;
            // With no closing bracket, the element resets to a literal '[' and the loop goes on
            // with the next character. So "[ab" matches only the text "[ab".
            if (close >= p.size()) {
                e = LikeElem{};
                e.weight = vb::pesoLetra(c);
            } else {
                e.kind = LikeElem::Class;
                for (size_t k = j; k < close; ++k) {
                    // A range needs a member on each side of '-'. In "[a-z]", k at 'a' sees '-'
                    // and then 'z' before close. A '-' in first or last place, as in "[-a]" or
                    // "[a-]", is a plain member.
                    if (k + 2 < close && p[k + 1] == '-') {
                        e.ranges.push_back({vb::pesoLetra(p[k]), vb::pesoLetra(p[k + 2])});
                        k += 2;
                    } else {
                        e.ranges.push_back({vb::pesoLetra(p[k]), vb::pesoLetra(p[k])});
                    }
                }
                // i moves to the ']', and the loop's increment steps past it.
                i = close;
            }
        } else {
            e.weight = vb::pesoLetra(c);
        }
        out.elems.push_back(std::move(e));
    }
    return out;
}

// Many is handled by matchLike before it calls this, so only Char, Any and Class decide a match
// here.
inline bool elemMatches(const LikeElem &e, const PesoLetra &w)
{
    switch (e.kind) {
    case LikeElem::Char: return e.weight == w;
    case LikeElem::Any: return true;
    case LikeElem::Class: {
        bool in = false;
        for (const auto &r : e.ranges)
            if (!vb::menorPeso(w, r.first) && !vb::menorPeso(r.second, w)) { in = true; break; }
        // Comparing with negate flips the answer for [^...] sets.
        return in != e.negate;
    }
    default: return false;
    }
}

// Wildcard matching with backtracking to the last %.
bool matchLike(const std::vector<LikeElem> &p, const PesoLetra *t, int n)
{
    // Greedy scan with one saved restart point: starP is the index of the last % seen and starT
    // the text position it was first tried at. size_t(-1) marks that no % has been seen.
    size_t pi = 0;
    int ti = 0;
    size_t starP = size_t(-1);
    int starT = 0;
    while (ti < n) {
        // On %, the code records it and first lets it match zero characters.
        if (pi < p.size() && p[pi].kind == LikeElem::Many) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && elemMatches(p[pi], t[ti])) {
            ++pi;
            ++ti;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            // A mismatch with no earlier % cannot be rescued by backtracking.
            return false;
        }
    }
    // Once the text is used up, only trailing % may remain, since each can match an empty rest.
    while (pi < p.size() && p[pi].kind == LikeElem::Many)
        ++pi;
    return pi == p.size();
}

// The whole text is tried first. If that fails and the text ends in blanks, the match is tried
// again without them, so 'abc  ' LIKE 'abc' is true, as SQL Server treats trailing blanks of the
// text.
bool likeWeights(const LikePattern &p, const Pesos &text)
{
    if (matchLike(p.elems, text.data(), int(text.size())))
        return true;
    const int trimmed = trimmedLength(text);
    // trimmed < size skips the second try when there is nothing to trim, since it would repeat the
    // same match.
    return trimmed < int(text.size()) && matchLike(p.elems, text.data(), trimmed);
}

// Copies the QString's code points into the vector type that compileLike takes.
std::vector<char32_t> ucs4(const QString &s)
{
    const QList<uint> u = s.toUcs4();
    return std::vector<char32_t>(u.begin(), u.end());
}

// A value with no text pointer gives a null QString. Passing the byte count keeps zero bytes
// inside the text.
QString argText(sqlite3_value *v)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
}

// Overrides SQLite's like(X, Y[, Z]), where argv[0] is the pattern, argv[1] the text and argv[2]
// the optional escape. So the SQL LIKE operator matches by the SQLSRV weights.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Any NULL argument gives NULL, not false.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const std::vector<char32_t> e = ucs4(argText(argv[2]));
        // The escape must be exactly one code point; '' or 'ab' gives this error.
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    const auto *praw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int plen = sqlite3_value_bytes(argv[0]);
    // Auxiliary slot 0 caches the compiled pattern of argument 0. While SQLite keeps it, for
    // example for a constant pattern across the rows of one statement, each row skips compiling.
    auto *cached = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    // The code recompiles when the escape or the pattern bytes differ from the cached ones.
    // fromRawData wraps the bytes for the comparison without copying them.
    if (!cached || cached->escape != escape || cached->source != QByteArray::fromRawData(praw, plen)) {
        cached = new LikePattern(compileLike(ucs4(QString::fromUtf8(praw, plen)), escape));
        cached->source = QByteArray(praw, plen);
        // SQLite now owns the pattern and frees it with this deleter, so the local pointer must
        // not be used again until it is read back.
        sqlite3_set_auxdata(ctx, 0, cached, [](void *p) { delete static_cast<LikePattern *>(p); });
        // The pattern is read back because SQLite may discard auxiliary data at once, having
        // already run the deleter. A null here means no cached copy exists for this call.
        cached = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!cached) {        // not kept by SQLite: match once with a local copy
            // The code compiles a second time because the first compile may already be freed.
            const LikePattern local = compileLike(ucs4(QString::fromUtf8(praw, plen)), escape);
            thread_local Pesos w;
            utf8Weights(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), w);
            return sqlite3_result_int(ctx, likeWeights(local, w) ? 1 : 0);
        }
    }
    // A per-thread buffer reused across rows, so each call decodes the text without a new
    // allocation.
    thread_local Pesos text;
    utf8Weights(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), text);
    sqlite3_result_int(ctx, likeWeights(*cached, text) ? 1 : 0);
}

// ---------------------------------------------------------------------------------
// Helpers for the scalar functions.

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// True when any of the argc values is NULL. The string and date functions use it to return NULL
// for any NULL argument.
bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed when this
// returns.
void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// The message is passed with its byte length for SQLite to report as the statement's error.
void resultError(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

// SQLite's own conversion of any value to a 64-bit integer; counts, lengths and styles are read
// this way.
qint64 argInt(sqlite3_value *v) { return sqlite3_value_int64(v); }

// A numeric reading of a value as SQL Server converts text to a number.
bool toNumber(sqlite3_value *v, double &out, bool &isInteger)
{
    // Values already stored as numbers pass through as they are; only other values are read as
    // text.
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER) {
        out = double(sqlite3_value_int64(v));
        isInteger = true;
        return true;
    }
    if (type == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        isInteger = false;
        return true;
    }
    const QString t = argText(v).trimmed();
    // Blank text reads as the integer 0, so '' + 1 gives 1 in arithmetic.
    if (t.isEmpty()) {
        out = 0;
        isInteger = true;
        return true;
    }
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok) {
        out = double(i);
        isInteger = true;
        return true;
    }
    out = t.toDouble(&ok);
    isInteger = false;
    // Returns false for text that is no number, such as 'abc'. Callers turn that into a conversion
    // error.
    return ok;
}

// Builds the conversion-failure message for a text value. type is the target type's name as the
// caller spells it.
QString conversionError(sqlite3_value *v, const char *type)
{
    return QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
        .arg(argText(v), QLatin1String(type));
}

QString formatNumber(double d)
{
    // Whole values below 1e15 print without fraction or exponent, so 3.0 gives "3". Others use 15
    // significant digits, so 1e20 gives "1e+20" and 0.1 gives "0.1".
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// ---------------------------------------------------------------------------------
// Dates

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Returns an invalid QDateTime when any part is out of range, such as 30 February or hour 25.
// Callers report that as a conversion error.
QDateTime makeDateTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// The digits after the point are read as a fraction and rounded to milliseconds: "5" gives 500 and
// "1234567" gives 123. The % 1000 turns "9999", which rounds to 1000, into 0.
int msFromFraction(const QString &f)
{
    if (f.isEmpty())
        return 0;
    return int(std::lround((QLatin1String("0.") + f).toDouble() * 1000.0)) % 1000;
}

// Reads capture groups first to first + 4 as hour, minute, second, fraction and AM/PM; an empty
// capture counts as 0.
QDateTime timePart(const QDate &date, const QRegularExpressionMatch &m, int first)
{
    const int h = m.captured(first).isEmpty() ? 0 : m.captured(first).toInt();
    const int mi = m.captured(first + 1).isEmpty() ? 0 : m.captured(first + 1).toInt();
    const int s = m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt();
    int hour = h;
    const QString ampm = m.captured(first + 4).toUpper();
    // 12-hour clock: 1 PM becomes 13, 12 AM becomes 0 and 12 PM stays 12. An hour of 13 or more
    // with PM is left as it is.
    if (ampm == QLatin1String("PM") && hour < 12) hour += 12;
    if (ampm == QLatin1String("AM") && hour == 12) hour = 0;
    return makeDateTime(date.year(), date.month(), date.day(), hour, mi, s, msFromFraction(m.captured(first + 3)));
}

// Numbers count days from 1900-01-01 (dateFromNumber). Texts are parsed, with the style choosing
// day-first or month-first order.
QDateTime valueDateTime(sqlite3_value *v, int style = 0)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return dateFromNumber(sqlite3_value_double(v));
    return parseSqlDateTime(argText(v), style);
}

// Interval names of DATEADD, DATEDIFF and DATEPART.
enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond, Invalid };

// Accepts SQL Server's interval names and abbreviations in any case, with blanks around them.
// Anything else is Invalid, which each caller reports as an error.
Part partOf(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("year") || n == QLatin1String("yy") || n == QLatin1String("yyyy")) return Part::Year;
    if (n == QLatin1String("quarter") || n == QLatin1String("qq") || n == QLatin1String("q")) return Part::Quarter;
    if (n == QLatin1String("month") || n == QLatin1String("mm") || n == QLatin1String("m")) return Part::Month;
    if (n == QLatin1String("dayofyear") || n == QLatin1String("dy") || n == QLatin1String("y")) return Part::DayOfYear;
    if (n == QLatin1String("day") || n == QLatin1String("dd") || n == QLatin1String("d")) return Part::Day;
    if (n == QLatin1String("week") || n == QLatin1String("wk") || n == QLatin1String("ww")) return Part::Week;
    if (n == QLatin1String("weekday") || n == QLatin1String("dw") || n == QLatin1String("w")) return Part::Weekday;
    if (n == QLatin1String("hour") || n == QLatin1String("hh")) return Part::Hour;
    if (n == QLatin1String("minute") || n == QLatin1String("mi") || n == QLatin1String("n")) return Part::Minute;
    if (n == QLatin1String("second") || n == QLatin1String("ss") || n == QLatin1String("s")) return Part::Second;
    if (n == QLatin1String("millisecond") || n == QLatin1String("ms")) return Part::Millisecond;
    return Part::Invalid;
}

// Sunday-first weekday 1..7, as SQL Server with DATEFIRST 7.
int weekday(const QDate &d) { return d.dayOfWeek() % 7 + 1; }

qint64 datePart(Part p, const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    switch (p) {
    case Part::Year: return d.year();
    // Months 1 to 3 give quarter 1, and 10 to 12 give quarter 4.
    case Part::Quarter: return (d.month() - 1) / 3 + 1;
    case Part::Month: return d.month();
    case Part::DayOfYear: return d.dayOfYear();
    case Part::Day: return d.day();
    // Counts weeks starting on Sunday, with the week holding 1 January as week 1. If 1 January is
    // a Wednesday (weekday 4), 1 January gives (1 + 4 - 2) / 7 + 1 = 1 and Sunday 5 January gives
    // (5 + 4 - 2) / 7 + 1 = 2.
    case Part::Week: return (d.dayOfYear() + weekday(QDate(d.year(), 1, 1)) - 2) / 7 + 1;
    case Part::Weekday: return weekday(d);
    case Part::Hour: return t.hour();
    case Part::Minute: return t.minute();
    case Part::Second: return t.second();
    case Part::Millisecond: return t.msec();
    default: return 0;
    }
}

// Years, quarters and months move by calendar months through QDateTime, which clamps the day, so
// 31 January plus one month lands on the last day of February.
QDateTime dateAdd(Part p, qint64 n, const QDateTime &dt)
{
    switch (p) {
    case Part::Year: return dt.addYears(int(n));
    case Part::Quarter: return dt.addMonths(int(n * 3));
    case Part::Month: return dt.addMonths(int(n));
    // Day of year, day and weekday all move by whole days.
    case Part::DayOfYear: case Part::Day: case Part::Weekday: return dt.addDays(n);
    case Part::Week: return dt.addDays(n * 7);
    case Part::Hour: return dt.addSecs(n * 3600);
    case Part::Minute: return dt.addSecs(n * 60);
    case Part::Second: return dt.addSecs(n);
    case Part::Millisecond: return dt.addMSecs(n);
    default: return {};
    }
}

// Boundaries of the interval crossed between a and b, as SQL Server counts them.
qint64 dateDiff(Part p, const QDateTime &a, const QDateTime &b)
{
    // Whole days between the two dates alone; the time fields enter below, depending on the part.
    const qint64 days = a.date().daysTo(b.date());
    switch (p) {
    // Counts boundaries crossed, not time elapsed: from 2023-12-31 to 2024-01-01 gives 1 year, and
    // by the month formula (1 * 12 + 1 - 12) 1 month.
    case Part::Year: return b.date().year() - a.date().year();
    case Part::Quarter: return (b.date().year() - a.date().year()) * 4 + (b.date().month() - 1) / 3 - (a.date().month() - 1) / 3;
    case Part::Month: return (b.date().year() - a.date().year()) * 12 + b.date().month() - a.date().month();
    case Part::DayOfYear: case Part::Day: case Part::Weekday: return days;
    case Part::Week: {
        // Each date moves back to the Sunday of its week, so the difference counts Sundays
        // crossed: a Saturday to the next day gives 1.
        const QDate wa = a.date().addDays(1 - weekday(a.date()));
        const QDate wb = b.date().addDays(1 - weekday(b.date()));
        return wa.daysTo(wb) / 7;
    }
    // Uses the days and hour fields only, so 10:59 to 11:00 gives 1 hour.
    case Part::Hour: return days * 24 + b.time().hour() - a.time().hour();
    case Part::Minute: return (days * 24 + b.time().hour() - a.time().hour()) * 60 + b.time().minute() - a.time().minute();
    // Each time drops its milliseconds before the subtraction, so 00:00:00.900 to 00:00:01.100
    // gives 1 second.
    case Part::Second: return days * 86400 + (b.time().msecsSinceStartOfDay() / 1000 - a.time().msecsSinceStartOfDay() / 1000);
    // Milliseconds are the exact time elapsed from a to b.
    case Part::Millisecond: return a.msecsTo(b);
    default: return 0;
    }
}

const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// CONVERT(varchar, date, style).
QString formatDateStyle(const QDateTime &dt, int style)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Styles of 100 and up, and 20, 21 and 23, print four-digit years; other styles print two. For
    // 5 March 2024, style 3 gives "05/03/24" and style 103 gives "05/03/2024".
    const bool century = style >= 100 || style == 20 || style == 21 || style == 23;
    const QString y = century ? QString::number(d.year()) : twoDigits(d.year() % 100);
    const QString dd = twoDigits(d.day()), mm = twoDigits(d.month());
    const QString hms = twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
    const QString ms = QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    // Taking style % 100 lets each style of 100 and up share the layout of the style 100 below it.
    switch (style % 100) {
    case 1: return mm + QLatin1Char('/') + dd + QLatin1Char('/') + y;
    case 2: return y + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 3: return dd + QLatin1Char('/') + mm + QLatin1Char('/') + y;
    case 4: return dd + QLatin1Char('.') + mm + QLatin1Char('.') + y;
    case 5: return dd + QLatin1Char('-') + mm + QLatin1Char('-') + y;
    case 8: return hms;
    case 10: return mm + QLatin1Char('-') + dd + QLatin1Char('-') + y;
    case 11: return y + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 12: return y + mm + dd;
    case 20: return QString::number(d.year()) + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms;
    case 21: return QString::number(d.year()) + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms + QLatin1Char('.') + ms;
    case 23: return QString::number(d.year()) + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
    case 26: return QString::number(d.year()) + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + hms
                    + (t.msec() ? QLatin1Char('.') + ms : QString());
    // Also serves any style not listed. Day and hour are padded with spaces, so 5 March 2024 at
    // 13:07 gives "Mar  5 2024  1:07PM".
    default: {   // 0 / 100: mon dd yyyy hh:miAM
        const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        return QStringLiteral("%1 %2 %3 %4:%5%6").arg(QLatin1String(kMonths[d.month() - 1]))
            .arg(d.day(), 2).arg(d.year()).arg(h12, 2).arg(twoDigits(t.minute()))
            .arg(t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    }
}

// ---------------------------------------------------------------------------------
// convert('type', value[, style])

struct TypeSpec {
    // The lowercased type name without its parenthesised part.
    QString name;
    // -1 when no length is given, INT_MAX for max.
    int length = -1;
    // The second number in the parentheses, such as a decimal scale; -1 when absent.
    int scale = -1;
};

// "varchar(20)" gives name varchar with length 20, and "decimal(10, 2)" gives length 10 with scale
// 2. A length that is no number reads as 0 through toInt.
TypeSpec parseType(const QString &text)
{
    TypeSpec t;
    const QString s = text.trimmed().toLower();
    const int open = s.indexOf(QLatin1Char('('));
    t.name = (open < 0 ? s : s.left(open)).trimmed();
    if (open >= 0) {
        const QStringList parts = s.mid(open + 1).remove(QLatin1Char(')')).split(QLatin1Char(','));
        t.length = parts[0].trimmed() == QLatin1String("max") ? INT_MAX : parts[0].trimmed().toInt();
        if (parts.size() > 1)
            t.scale = parts[1].trimmed().toInt();
    }
    return t;
}

// The ADO type a type name stands for, by the data objects' one mapping: a
// conversion is to text or to a date exactly when a column so declared holds one.
int typeCode(const QString &name)
{
    // A name that detail::mapDeclaredType does not map gives adEmpty, which is neither text nor
    // date, so convertFunction goes on to its named cases.
    detail::DeclaredType declared;
    return detail::mapDeclaredType(name, declared) ? declared.type : int(adEmpty);
}

bool isIntegerType(const QString &n)
{
    return n == QLatin1String("int") || n == QLatin1String("integer") || n == QLatin1String("bigint")
        || n == QLatin1String("smallint") || n == QLatin1String("tinyint");
}

const QRegularExpression &isoDateRe()
{
    // Strict ISO shapes only: a date, then optionally a time with up to seven fraction digits. It
    // decides whether a text counts as a date before a style reformats it.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,7})?)?)?$"));
    return re;
}

void convertToText(sqlite3_context *ctx, const TypeSpec &t, sqlite3_value *v, int style, bool hasStyle)
{
    QString s;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER)
        s = QString::number(sqlite3_value_int64(v));
    else if (type == SQLITE_FLOAT)
        s = formatNumber(sqlite3_value_double(v));
    else
        s = argText(v);
    // A style reformats only text that has the ISO shape and parses, so CONVERT('varchar',
    // '2024-03-05', 103) gives "05/03/2024". Other texts stay as they are.
    if (hasStyle && type == SQLITE_TEXT && isoDateRe().match(s.trimmed()).hasMatch()) {
        const QDateTime dt = parseSqlDateTime(s.trimmed());
        if (dt.isValid())
            s = formatDateStyle(dt, style);
    }
    // With no length given, every type but text and ntext is cut at 30 characters. Text and ntext,
    // and an explicit length of 0, have no limit.
    const int length = t.length > 0 ? t.length : (t.length < 0 && t.name != QLatin1String("text") && t.name != QLatin1String("ntext") ? 30 : -1);
    if (length > 0 && s.size() > length)
        s.truncate(length);
    // char and nchar are padded with blanks to their full length, so CONVERT('char(5)', 'ab')
    // gives "ab   ".
    if ((t.name == QLatin1String("char") || t.name == QLatin1String("nchar")) && length > 0 && s.size() < length)
        s = s.leftJustified(length, QLatin1Char(' '));
    resultText(ctx, s);
}

// argv[0] is the type name as text, argv[1] the value and argv[2] the optional style. A NULL value
// gives NULL whatever the type.
void convertFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const TypeSpec t = parseType(argText(argv[0]));
    const bool hasStyle = argc > 2 && !isNull(argv[2]);
    const int style = hasStyle ? int(argInt(argv[2])) : 0;
    sqlite3_value *v = argv[1];
    // The type's family picks the path: text first, then dates, then the numeric and pass-through
    // names below.
    const int type = typeCode(t.name);
    if (detail::isTextType(type))
        return convertToText(ctx, t, v, style, hasStyle);
    if (detail::isDateType(type)) {
        // The style also picks day-first or month-first order when the value is a text date.
        QDateTime dt = valueDateTime(v, style);
        if (!dt.isValid())
            return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        if (t.name == QLatin1String("date"))
            return resultText(ctx, dt.date().toString(QStringLiteral("yyyy-MM-dd")));
        if (t.name == QLatin1String("time"))
            return resultText(ctx, dt.time().toString(dt.time().msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss")));
        // smalldatetime drops the seconds and rounds to the nearest minute, so 10:15:30 becomes
        // 10:16:00 and 10:15:29 becomes 10:15:00.
        if (t.name == QLatin1String("smalldatetime"))
            dt = QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute())).addSecs(dt.time().second() >= 30 ? 60 : 0);
        return resultText(ctx, formatSqlDateTime(dt));
    }
    double d = 0;
    bool isInteger = false;
    // These types return the value unchanged, with no conversion.
    if (t.name == QLatin1String("uniqueidentifier") || t.name.contains(QLatin1String("binary")) || t.name == QLatin1String("sql_variant"))
        return sqlite3_result_value(ctx, v);
    if (!toNumber(v, d, isInteger))
        return resultError(ctx, conversionError(v, t.name.toUtf8().constData()));
    if (isIntegerType(t.name)) {
        // A text with a fraction, such as '1.5', cannot convert to an integer type, while the real
        // number 1.5 truncates to 1.
        if (!isInteger && sqlite3_value_type(v) == SQLITE_TEXT)
            return resultError(ctx, conversionError(v, t.name.toUtf8().constData()));
        return sqlite3_result_int64(ctx, qint64(std::trunc(d)));
    }
    if (t.name == QLatin1String("bit"))
        return sqlite3_result_int(ctx, d != 0 ? 1 : 0);
    if (t.name == QLatin1String("float") || t.name == QLatin1String("real") || t.name == QLatin1String("double"))
        return sqlite3_result_double(ctx, d);
    if (t.name == QLatin1String("decimal") || t.name == QLatin1String("numeric") || t.name == QLatin1String("money")
        || t.name == QLatin1String("smallmoney")) {
        // Money types keep four decimals, and decimal or numeric keep their scale, 0 when absent.
        // std::round rounds halves away from zero, so CONVERT('numeric', 2.5) gives the integer 3.
        const int scale = t.name.endsWith(QLatin1String("money")) ? 4 : (t.scale < 0 ? 0 : t.scale);
        const double f = std::pow(10.0, scale);
        const double r = std::round(d * f) / f;
        if (scale == 0)
            return sqlite3_result_int64(ctx, qint64(r));
        return sqlite3_result_double(ctx, r);
    }
    // Every other type name ends in this error.
    resultError(ctx, QStringLiteral("no se admite CONVERT al tipo %1").arg(t.name));
}

// ---------------------------------------------------------------------------------
// The scalar functions.

// The server's clock: the one given at registration (user data), else the system's.
void getdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The clock pointer travels as the function's user data, set by registerSqliteExtensions. When
    // it is null, the local system time is used.
    const auto reloj = reinterpret_cast<ServerClock>(sqlite3_user_data(ctx));
    const QDateTime now = reloj ? reloj() : QDateTime::currentDateTime();
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

void lenFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = argText(argv[0]);
    int n = int(s.size());
    // Only trailing U+0020 spaces are dropped, and leading ones count. The length is in QString's
    // UTF-16 units.
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    sqlite3_result_int(ctx, n);
}

void leftFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // A negative length is an error; a length past the end returns the whole text.
    const qint64 n = argInt(argv[1]);
    if (n < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the left function."));
    resultText(ctx, argText(argv[0]).left(n));
}

void rightFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = argInt(argv[1]);
    if (n < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the right function."));
    resultText(ctx, argText(argv[0]).right(n));
}

void substringFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qint64 start = argInt(argv[1]);
    const qint64 len = argInt(argv[2]);
    if (len < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    // Positions are 1-based, and a start below 1 still uses up length. SUBSTRING('abcdef', -1, 4)
    // spans positions -1 to 2 and gives "ab" (from 1, to 3).
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 to = start + len;           // exclusive
    // Gives empty text when the window ends at or before position 1 or starts past the end of the
    // text.
    if (to <= from || from > s.size())
        return resultText(ctx, QString());
    resultText(ctx, s.mid(from - 1, to - from));
}

void charindexFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Both texts are compared as collation weights, so the search treats texts as the SQLSRV
    // collation does rather than by exact code points.
    thread_local Pesos find, in;
    qstringWeights(argText(argv[0]), find);
    qstringWeights(argText(argv[1]), in);
    // A start below 1 searches from position 1.
    const qint64 start = argc > 2 ? std::max<qint64>(argInt(argv[2]), 1) : 1;
    // An empty search text gives 0.
    if (find.empty())
        return sqlite3_result_int(ctx, 0);
    // Tries each position in turn and returns the 1-based position of the first match at or after
    // start.
    for (qint64 i = start - 1; i + qint64(find.size()) <= qint64(in.size()); ++i)
        if (std::equal(find.begin(), find.end(), in.begin() + i))
            return sqlite3_result_int64(ctx, i + 1);
    sqlite3_result_int(ctx, 0);
}

void upperFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void replicateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL argument or a negative count gives NULL.
    if (anyNull(argc, argv) || argInt(argv[1]) < 0)
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qint64 n = argInt(argv[1]);
    // A result longer than 100 million UTF-16 units is refused before anything is repeated.
    if (qint64(s.size()) * n > 100 * 1000 * 1000)
        return resultError(ctx, QStringLiteral("el resultado de REPLICATE es demasiado largo"));
    resultText(ctx, s.repeated(n));
}

void spaceFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || argInt(argv[0]) < 0)
        return sqlite3_result_null(ctx);
    // Capped at 8000 blanks.
    const qint64 n = std::min<qint64>(argInt(argv[0]), 8000);
    resultText(ctx, QString(n, QLatin1Char(' ')));
}

// STR(x[, length = 10[, decimals = 0]]): right-aligned, '*' when it does not fit.
void strFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double d = 0;
    bool isInteger = false;
    if (!toNumber(argv[0], d, isInteger))
        return resultError(ctx, conversionError(argv[0], "float"));
    // Length defaults to 10 and decimals to 0; decimals are clamped to 0 to 16, and a length of 0
    // or less gives NULL.
    const int length = argc > 1 ? int(argInt(argv[1])) : 10;
    const int decimals = argc > 2 ? std::clamp(int(argInt(argv[2])), 0, 16) : 0;
    if (length <= 0)
        return sqlite3_result_null(ctx);
    QString s = QString::number(d, 'f', decimals);
    // When the text is too wide, an integer part that does not fit gives all asterisks; otherwise
    // fewer decimals are used. STR(123.456, 5, 2): "123.46" is 6 wide, "123" is 3, so 5 - 3 - 1 =
    // 1 decimal gives "123.5"; STR(12345, 3) gives "***".
    if (s.size() > length) {
        const int intLen = int(QString::number(d, 'f', 0).size());
        if (intLen > length)
            return resultText(ctx, QString(length, QLatin1Char('*')));
        s = QString::number(d, 'f', std::max(0, length - intLen - 1));
    }
    // Pads with blanks on the left to the full length, so STR(42) gives eight blanks and "42".
    resultText(ctx, s.rightJustified(length, QLatin1Char(' ')));
}

void datepartFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // An unknown interval is reported before a date that fails to parse.
    const Part p = partOf(argText(argv[0]));
    const QDateTime dt = valueDateTime(argv[1]);
    if (p == Part::Invalid)
        return resultError(ctx, QStringLiteral("DATEPART no conoce el intervalo %1").arg(argText(argv[0])));
    if (!dt.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    sqlite3_result_int64(ctx, datePart(p, dt));
}

// One template per fixed part gives YEAR, MONTH and DAY as one-argument functions.
template <Part P>
void partFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QDateTime dt = valueDateTime(argv[0]);
    if (!dt.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    sqlite3_result_int64(ctx, datePart(P, dt));
}

void dateaddFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const Part p = partOf(argText(argv[0]));
    const QDateTime dt = valueDateTime(argv[2]);
    if (p == Part::Invalid)
        return resultError(ctx, QStringLiteral("DATEADD no conoce el intervalo %1").arg(argText(argv[0])));
    if (!dt.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    // argv[1] is the count, read as an integer; the result is text in the stored form of
    // formatSqlDateTime.
    resultText(ctx, formatSqlDateTime(dateAdd(p, argInt(argv[1]), dt)));
}

void datediffFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const Part p = partOf(argText(argv[0]));
    // Both dates use the default style, so texts are read day-first.
    const QDateTime a = valueDateTime(argv[1]);
    const QDateTime b = valueDateTime(argv[2]);
    if (p == Part::Invalid)
        return resultError(ctx, QStringLiteral("DATEDIFF no conoce el intervalo %1").arg(argText(argv[0])));
    if (!a.isValid() || !b.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    sqlite3_result_int64(ctx, dateDiff(p, a, b));
}

void newidFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A random UUID, printed in uppercase without braces.
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// 1 while the connection it runs on holds a transaction, else 0: whether the engine
// holds one, read where a driver stands between the program and the engine.
void trancountFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Autocommit on means no transaction is open, so the result is 0; inside BEGIN it is 1, never
    // a nesting count.
    sqlite3_result_int(ctx, sqlite3_get_autocommit(sqlite3_context_db_handle(ctx)) ? 0 : 1);
}

// True only for text in ISO date shape; a date held as a number does not count here.
bool isDateText(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_TEXT && isoDateRe().match(argText(v)).hasMatch();
}

bool isNumberValue(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
}

void resultNumber(sqlite3_context *ctx, double d, bool integer)
{
    // Integers are returned as such only below 9.0e15, where a double holds every whole number
    // exactly; larger values stay reals.
    if (integer && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

// a + b and a - b as SQL Server evaluates them: texts concatenate, numbers add, a
// text meets a number as a number, a date plus or minus a number moves by days, and
// NULL on either side gives NULL.
void arithmetic(sqlite3_context *ctx, sqlite3_value **argv, bool add)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const bool num0 = isNumberValue(argv[0]), num1 = isNumberValue(argv[1]);
    // Two non-numbers join as raw bytes: 'ab' + 'cd' gives 'abcd', and '1' + '2' gives '12' when
    // both are text.
    if (add && !num0 && !num1) {
        const int n0 = sqlite3_value_bytes(argv[0]);
        const int n1 = sqlite3_value_bytes(argv[1]);
        QByteArray joined(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), n0);
        joined.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])), n1);
        return sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
    }
    // An ISO date text plus or minus a number moves by days, fractions included: '2024-03-05' +
    // 1.5 gives '2024-03-06 12:00:00'.
    if (isDateText(argv[0]) && num1) {
        const double days = sqlite3_value_double(argv[1]) * (add ? 1 : -1);
        const QDateTime dt = parseSqlDateTime(argText(argv[0]));
        return resultText(ctx, formatSqlDateTime(dt.addMSecs(qint64(std::llround(days * 86400000.0)))));
    }
    // A number before the date is accepted only for addition; number minus date goes on to numeric
    // conversion.
    if (add && isDateText(argv[1]) && num0) {
        const QDateTime dt = parseSqlDateTime(argText(argv[1]));
        return resultText(ctx, formatSqlDateTime(dt.addMSecs(qint64(std::llround(sqlite3_value_double(argv[0]) * 86400000.0)))));
    }
    double a = 0, b = 0;
    bool ia = false, ib = false;
    if (!toNumber(argv[0], a, ia))
        return resultError(ctx, conversionError(argv[0], "int"));
    if (!toNumber(argv[1], b, ib))
        return resultError(ctx, conversionError(argv[1], "int"));
    // Two integers are added exactly in 64 bits; on overflow the result is computed in doubles
    // instead.
    if (ia && ib) {
        const qint64 x = qint64(a), y = qint64(b);
        qint64 r = 0;
        if (!(add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    // Reached for mixed or real operands, or after an integer overflow; the result is always a
    // real here, so 1 + 2.5 gives 3.5.
    resultNumber(ctx, add ? a + b : a - b, false);
}

void addFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { arithmetic(ctx, argv, true); }
void subFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { arithmetic(ctx, argv, false); }

// tsql_num(x, type): a text read as the number SQL Server converts it to where it
// meets a number (type 'int', 'numeric' or 'float'); error 245 or 8114 when it is none.
void numFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULLs and values already stored as numbers pass through unchanged; only text is converted.
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL || kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    const QString text = argText(argv[0]);
    const QString type = argText(argv[1]).toLower();
    const QString t = text.trimmed();
    // For 'int', blank text is 0, and anything that is not a whole number, such as '1.5', is an
    // error.
    if (type == QLatin1String("int")) {
        bool ok = t.isEmpty();
        const qint64 v = ok ? 0 : t.toLongLong(&ok);
        if (!ok)
            return resultError(ctx, numberConversionMessage(text, type));
        return sqlite3_result_int64(ctx, v);
    }
    // For other types, blank text is 0 only for 'float'; 'numeric' with blank text is an error.
    bool ok = t.isEmpty() && type == QLatin1String("float");
    const double d = ok ? 0 : t.toDouble(&ok);
    if (!ok)
        return resultError(ctx, numberConversionMessage(text, type));
    // Whole values whose text has no '.' come back as integers: '12' gives 12, while '12.0' gives
    // the real 12.0.
    resultNumber(ctx, d, d == std::floor(d) && std::fabs(d) < 9.0e15 && !t.contains(QLatin1Char('.')));
}

// tsql_date(x, order): a text read as a date by the session's date order ('dmy',
// 'mdy', 'ymd'), in the stored form; errors 241 and 242 as SQL Server's.
void dateFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int kind = sqlite3_value_type(argv[0]);
    // Numbers count days from 1900-01-01.
    if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
        return resultText(ctx, formatSqlDateTime(dateFromNumber(sqlite3_value_double(argv[0]))));
    const QString text = argText(argv[0]);
    // Blank text gives the base date 1900-01-01.
    if (text.trimmed().isEmpty())
        return resultText(ctx, QStringLiteral("1900-01-01 00:00:00"));
    const QString o = argText(argv[1]).toLower();
    // Any order other than 'mdy' or 'ymd' reads as day-first.
    const DateOrder order = o == QLatin1String("mdy") ? DateOrder::MDY : o == QLatin1String("ymd") ? DateOrder::YMD : DateOrder::DMY;
    const QDateTime dt = parseSqlDateTime(text, order);
    // A date that parses but falls before 1753 counts as a failure here.
    if (dt.isValid() && dt.date().year() >= 1753)
        return resultText(ctx, formatSqlDateTime(dt));
    // A failing text shaped like digits and separators, such as '31/02/2024', is reported as out
    // of range. So is a parsed date before 1753. Other failing texts get the conversion message.
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d{1,4}[-/.]\\d{1,2}[-/.]\\d{1,4}\\b"));
    resultError(ctx, shape.match(text).hasMatch() || dt.isValid() ? dateOutOfRangeMessage() : dateConversionMessage());
}

// One registration: the SQL name, the exact argument count, whether SQLite may treat equal
// arguments as giving equal results, and the callback.
struct FunctionDef {
    const char *name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// Names registered twice differ in argument count, and SQLite picks the version by count.
// Registering like replaces SQLite's own LIKE on the connection. getdate, newid and tsql_trancount
// are not deterministic because their result changes between calls.
const FunctionDef kFunctions[] = {
    {"getdate", 0, false, getdateFunction},
    {"len", 1, true, lenFunction},
    {"tsql_left", 2, true, leftFunction},
    {"tsql_right", 2, true, rightFunction},
    {"substring", 3, true, substringFunction},
    {"charindex", 2, true, charindexFunction},
    {"charindex", 3, true, charindexFunction},
    {"upper", 1, true, upperFunction},
    {"lower", 1, true, lowerFunction},
    {"replicate", 2, true, replicateFunction},
    {"space", 1, true, spaceFunction},
    {"str", 1, true, strFunction},
    {"str", 2, true, strFunction},
    {"str", 3, true, strFunction},
    {"datepart", 2, true, datepartFunction},
    {"year", 1, true, partFunction<Part::Year>},
    {"month", 1, true, partFunction<Part::Month>},
    {"day", 1, true, partFunction<Part::Day>},
    {"dateadd", 3, true, dateaddFunction},
    {"datediff", 3, true, datediffFunction},
    {"convert", 2, true, convertFunction},
    {"convert", 3, true, convertFunction},
    {"tsql_add", 2, true, addFunction},
    {"tsql_sub", 2, true, subFunction},
    {"newid", 0, false, newidFunction},
    {"tsql_trancount", 0, false, trancountFunction},
    {"tsql_num", 2, true, numFunction},
    {"tsql_date", 2, true, dateFunction},
    {"like", 2, true, likeFunction},
    {"like", 3, true, likeFunction},
};

} // namespace

// The same matching as the SQL like function, for callers outside SQLite; it compiles the pattern
// on each call, with no cache.
bool likeSqlServer(const QString &pattern, const QString &text, char32_t escape)
{
    const LikePattern p = compileLike(ucs4(pattern), escape);
    Pesos w;
    qstringWeights(text, w);
    return likeWeights(p, w);
}

QDateTime parseSqlDateTime(const QString &input, int style)
{
    // Styles 1 and 10, and 101 and 110, read month-first; every other style reads day-first.
    const bool monthFirst = style % 100 == 1 || style % 100 == 10;
    return parseSqlDateTime(input, monthFirst ? DateOrder::MDY : DateOrder::DMY);
}

QString dateConversionMessage()
{
    return QStringLiteral("Conversion failed when converting date and/or time from character string.");
}

QString dateOutOfRangeMessage()
{
    return QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
}

QString numberConversionMessage(const QString &text, const QString &type)
{
    if (type == QLatin1String("int"))
        return QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(text);
    return QStringLiteral("Error converting data type varchar to %1.").arg(type);
}

// Three shapes are tried in order: year-first with separators, eight compact digits, and two
// numbers then a year with separators. In each the time is optional but must end the text.
QDateTime parseSqlDateTime(const QString &input, DateOrder order)
{
    const QString s = input.trimmed();
    static const QString time = QStringLiteral("(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.:](\\d{1,7}))?)?\\s*([AaPp][Mm])?)?$");
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})") + time);
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})") + time);
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})") + time);
    QRegularExpressionMatch m = iso.match(s);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? timePart(d, m, 4) : QDateTime();
    }
    m = compact.match(s);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? timePart(d, m, 4) : QDateTime();
    }
    m = dmy.match(s);
    if (m.hasMatch()) {
        int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
        // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
        if (m.captured(3).size() == 2)
            y += y < 50 ? 2000 : 1900;
        // Only MDY swaps the first two numbers, so YMD reads this shape like DMY. '03/05/2024' is
        // 3 May by DMY and 5 March by MDY.
        const QDate d = order == DateOrder::MDY ? QDate(y, a, b) : QDate(y, b, a);
        return d.isValid() ? timePart(d, m, 4) : QDateTime();
    }
    return {};
}

// Counts days from 1900-01-01 to the millisecond: 1.5 gives 1900-01-02 12:00:00.
QDateTime dateFromNumber(double days)
{
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    return base.addMSecs(qint64(std::llround(days * 86400000.0)));
}

QString formatSqlDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    // Milliseconds appear only when not zero; an invalid value gave empty text above.
    return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Turns off double-quoted string literals for DML and DDL, then registers each function and the
// collation. It returns false at the first failure, and registrations made before it stay in
// place.
bool registerSqliteExtensions(sqlite3 *db, ServerClock clock)
{
    vb::pesoLetra(0x80);   // build the weight table once, before any statement runs
    // With the engine's legacy reading, a "x" that names no column is the text 'x'. The
    // adapter writes every name in double quotes (tsql::sqliteName); a view or a
    // trigger keeps the text it was written with, and one written with "x" reads it as a
    // name only, as SQL Server does, when a statement uses it: one that a tool outside the
    // family wrote with "text" for a text fails naming that column (the family's schema
    // has none).
    for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL})
        if (sqlite3_db_config(db, option, 0, nullptr) != SQLITE_OK)
            return false;
    // Every entry uses UTF-8 text, and SQLITE_DETERMINISTIC is added only where the table says so.
    for (const FunctionDef &f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Only getdate receives the clock as its user data.
        void *data = f.fn == getdateFunction ? reinterpret_cast<void *>(clock) : nullptr;
        if (sqlite3_create_function_v2(db, f.name, f.args, flags, data, f.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    // The collation takes no user data and no destructor, and kCollation is its registered name.
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collationCompare, nullptr) == SQLITE_OK;
}

namespace {

// The engine's own reading of a number's text, on a database in memory of the thread.
class LectorDeReales {
public:
    LectorDeReales()
    {
        // If opening or preparing fails, st_ stays null and leer returns nullopt for every text.
        if (sqlite3_open(":memory:", &db_) == SQLITE_OK)
            sqlite3_prepare_v2(db_, "SELECT CAST(?1 AS REAL)", -1, &st_, nullptr);
    }
    ~LectorDeReales()
    {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    LectorDeReales(const LectorDeReales &) = delete;
    LectorDeReales &operator=(const LectorDeReales &) = delete;
    std::optional<double> leer(const QByteArray &texto)
    {
        if (!st_)
            return std::nullopt;
        // Resetting before each bind lets the one prepared statement serve every call on this
        // thread.
        sqlite3_reset(st_);
        sqlite3_bind_text(st_, 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st_) != SQLITE_ROW)
            return std::nullopt;
        // The engine's CAST result read as a double.
        return sqlite3_column_double(st_, 0);
    }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *st_ = nullptr;
};

} // namespace

QString textoDeReal(double valor)
{
    // The shortest fixed-point text Qt gives for the value, tried first.
    const QString corto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    // Zero, infinities and NaN are returned without the engine's check.
    if (valor == 0 || !std::isfinite(valor))
        return corto;
    // One in-memory database per thread, opened on first use and closed when the thread ends.
    thread_local LectorDeReales lector;
    const auto leeIgual = [&](const QString &t) {
        const std::optional<double> leido = lector.leer(t.toLatin1());
        return !leido || *leido == valor;   // without the engine's reading, the shortest stands
    };
    if (leeIgual(corto))
        return corto;
    // The decimal exponent of the value: 1234.5 gives 3 and 0.05 gives -2.
    const int magnitud = int(std::floor(std::log10(std::fabs(valor))));
    // Tries 16 to 20 significant digits, with cifras - 1 - magnitud decimals; for 1234.5, 16
    // digits means 12 decimals. The first text the engine reads back as the same double wins.
    for (int cifras = 16; cifras <= 20; ++cifras) {
        const QString t = QString::number(valor, 'f', std::max(0, cifras - 1 - magnitud));
        if (leeIgual(t))
            return t;
    }
    // If no length reads back equal, the shortest text stands.
    return corto;
}

namespace {

// The user version a file of this family carries once its indexes are in the
// collation's order: "CIAS".
const QString kOrdenActual = QString::number(0x43494153);

// The most findings the engine's integrity check reports before it stops.
constexpr qsizetype kHallazgosDelChequeo = 100;

// The indexes over a SQLSRV key of the file, by table.
std::optional<std::vector<std::pair<QString, QStringList>>> indicesIntercalados(const EjecutarEnArchivo &exec,
                                                                                   QString &error)
{
    const auto tablas = exec(QStringLiteral("SELECT DISTINCT m.tbl_name FROM sqlite_master m, pragma_index_xinfo(m.name) x "
                                            "WHERE m.type = 'index' AND x.coll = 'SQLSRV' COLLATE NOCASE "
                                            "ORDER BY m.tbl_name"),
                             error);
    if (!tablas)
        return std::nullopt;
    std::vector<std::pair<QString, QStringList>> out;
    for (const QString &tabla : *tablas) {
        // Then, for each such table, the names of its indexes that use SQLSRV.
        const auto indices = exec(QStringLiteral("SELECT DISTINCT m.name FROM sqlite_master m, pragma_index_xinfo(m.name) x "
                                                 "WHERE m.type = 'index' AND m.tbl_name = %1 "
                                                 "AND x.coll = 'SQLSRV' COLLATE NOCASE ORDER BY m.name").arg(quotedString(tabla)),
                                  error);
        if (!indices)
            return std::nullopt;
        out.emplace_back(tabla, *indices);
    }
    return out;
}

// The SQLSRV indexes whose entries the engine does not find by the collation's
// order: the integrity check of their table looks each row up in each of its
// indexes and names the index that misses one or holds a wrong count. The check
// stops at its hundredth finding: a table whose findings reach it may hold other
// indexes out of order that it never named, so every SQLSRV index of it is taken.
std::optional<QStringList> indicesDesordenados(const EjecutarEnArchivo &exec, QString &error)
{
    const auto porTabla = indicesIntercalados(exec, error);
    if (!porTabla)
        return std::nullopt;
    QStringList out;
    for (const auto &[tabla, indices] : *porTabla) {
        const auto mensajes = exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(quotedString(tabla)), error);
        if (!mensajes)
            return std::nullopt;
        // 100 findings means the check may have stopped before naming every index.
        const bool cortado = mensajes->size() >= kHallazgosDelChequeo;
        for (const QString &indice : indices) {
            // A finding names its index at the end after " index ". The leading space keeps an
            // index "ix" from matching a finding about "myix".
            const QString nombrado = QStringLiteral(" index ") + indice;
            if (cortado
                || std::any_of(mensajes->begin(), mensajes->end(), [&](const QString &m) { return m.endsWith(nombrado); }))
                out << indice;
        }
    }
    return out;
}

// Runs `sentencias` as one write transaction (waiting for the file as any write
// waits); rolled back when one fails.
bool escribir(const EjecutarEnArchivo &exec, const QStringList &sentencias, QString &error)
{
    // BEGIN IMMEDIATE takes the write lock at the start, so the statements never wait for it
    // midway.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    for (const QString &s : sentencias) {
        if (!exec(s, error)) {
            QString ignorado;
            // The rollback's own error goes to a throwaway string, so error keeps the failure that
            // caused it.
            exec(QStringLiteral("ROLLBACK"), ignorado);
            return false;
        }
    }
    if (exec(QStringLiteral("COMMIT"), error))
        return true;
    // A failed COMMIT is also rolled back, and false is returned.
    QString ignorado;
    exec(QStringLiteral("ROLLBACK"), ignorado);
    return false;
}

} // namespace

// Returns empty text on success, otherwise a message. soloLectura forbids any write, and the
// file's user_version chooses among marking, checking and reindexing.
QString reindexForCollation(const EjecutarEnArchivo &exec, bool soloLectura)
{
    QString error;
    const QString marca = QStringLiteral("PRAGMA user_version");
    const auto version = exec(marca, error);
    // An empty result counts as a failure to read the version.
    if (!version || version->isEmpty())
        return QStringLiteral("no se pudo leer su versión de usuario (%1)").arg(error);
    // Already marked as in the collation's order, so there is nothing to check.
    if (version->first() == kOrdenActual)
        return {};
    // A file of this family not yet marked: indexed again whole, once, and marked.
    if (version->first() == QLatin1String("0") && !soloLectura) {
        // REINDEX by the collation's name rebuilds every index that uses it. The mark is written
        // in the same transaction, so a failure leaves neither.
        const QStringList sentencias = {QStringLiteral("REINDEX ") + QLatin1String(kCollation),
                                        QStringLiteral("PRAGMA user_version = ") + kOrdenActual};
        if (!escribir(exec, sentencias, error))
            return QStringLiteral("no se pudo indexar de nuevo en el orden de la intercalación %1 (%2)")
                .arg(QLatin1String(kCollation), error);
        return {};
    }
    // A file that cannot be written, or whose user version another program keeps (it
    // is left as it is): its SQLSRV indexes are looked at, at every open, and those
    // out of the collation's order are indexed again.
    const auto desordenados = indicesDesordenados(exec, error);
    // A failure of any query while looking gives a message, and nothing is written.
    if (!desordenados)
        return QStringLiteral("no se pudo ver el orden de sus índices (%1)").arg(error);
    if (desordenados->isEmpty())
        return {};
    // Indexes out of order on a file that cannot be written are reported rather than fixed.
    if (soloLectura)
        return QStringLiteral("sus índices %1 están en otro orden que el de la intercalación %2, y el archivo es de "
                              "solo lectura")
            .arg(desordenados->join(QStringLiteral(", ")), QLatin1String(kCollation));
    // Each by its schema and name: a bare name that is also a collation's (an index
    // named NOCASE) would index again that collation's indexes instead.
    QStringList sentencias;
    // Only the indexes found out of order are rebuilt, all in one transaction.
    for (const QString &indice : *desordenados)
        sentencias << QStringLiteral("REINDEX main.") + sqliteName(indice);
    // On failure, the transaction was rolled back, so every index stays as it was and the message
    // lists them.
    if (!escribir(exec, sentencias, error))
        return QStringLiteral("no se pudieron indexar de nuevo %1 en el orden de la intercalación %2 (%3)")
            .arg(desordenados->join(QStringLiteral(", ")), QLatin1String(kCollation), error);
    return {};
}

} // namespace ado::tsql
