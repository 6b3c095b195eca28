/*
 * Converts between numbers and their decimal text. DecimalText holds a Double or Currency as a
 * sign, a digit string and a point position, and toFixed rounds that form to a number of places.
 * parseNumberText reads the runtime's loose number texts, while parseTypedQuantity accepts only
 * strictly grouped amounts; both use the RegionalSettings passed in. The text writers fill stack
 * buffers right to left, treating Currency as an integer scaled by 10000.
 */
#include "platform/runtime/numtext.h"

#include "platform/runtime/celltext.h"

#include <cmath>
#include <utility>

namespace vb {

namespace {

// The value is kept. Each leading zero removed moves the point one place left, while trailing
// zeros never affect the point. Example: "00120" with point 3 (001.20) becomes "12" with point 1,
// that is 1.2. All zeros become the canonical zero, point 0 and not negative.
void stripZeros(DecimalText &d)
{
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == u'0') ++lead;
    d.digits.remove(0, lead);
    d.point -= int(lead);
    while (d.digits.endsWith(u'0')) d.digits.chop(1);
    if (d.digits.isEmpty()) { d.point = 0; d.negative = false; }
}

// Adds one unit in the last place of a digit string; returns false on carry out.
bool increment(QString &s)
{
    // Trailing 9s become 0s. An all-9 string such as "999" ends as "000", and an empty string is
    // unchanged; both return false so the caller can prepend a 1.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] == u'9') { s[i] = u'0'; continue; }
        s[i] = QChar(s[i].unicode() + 1);
        return true;
    }
    return false;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); }

bool parseRadix(const QString &s, double &out)
{
    const QChar kind = s[1].toUpper();
    const int base = kind == u'H' ? 16 : 8;
    const QString body = s.mid(2);
    // Expects s to start with & and H or O, as parseNumberText checks. At most 8 hex or 11 octal
    // digits are accepted.
    if (body.isEmpty() || body.size() > (base == 16 ? 8 : 11)) return false;
    bool ok = false;
    const qulonglong v = body.toULongLong(&ok, base);
    // Above 32 bits fails. Below that, the digit count picks the width: "&HFFFF" is the Integer
    // -1, "&H0000FFFF" is the Long 65535, and "&HFFFFFFFF" is the Long -1.
    if (!ok || v > 0xFFFFFFFFULL) return false;
    // Up to 16 bits is an Integer, up to 32 a Long: the top bit is the sign.
    if (v <= 0xFFFF && (base == 16 ? body.size() <= 4 : body.size() <= 6)) out = double(std::int16_t(std::uint16_t(v)));
    else out = double(std::int32_t(std::uint32_t(v)));
    return true;
}

} // namespace

// Zero, infinities and NaN all give the empty DecimalText. Otherwise Qt's 'e' form rounds the
// number to `significant` digits, and the exponent sets the point. Example: 1234.5 gives
// "1.23450000000000e+03", so the digits are "12345" and the point is 4.
DecimalText DecimalText::fromDouble(double v, int significant)
{
    DecimalText d;
    if (v == 0.0 || !std::isfinite(v)) return d;
    d.negative = v < 0;
    const QString e = QString::number(std::fabs(v), 'e', significant - 1); // d.ddde+xx
    const qsizetype ePos = e.indexOf(u'e');
    d.digits = e.left(ePos).remove(u'.');
    d.point = e.mid(ePos + 1).toInt() + 1;
    stripZeros(d);
    return d;
}

// The point sits four digits before the end. Example: scaled 12345 gives "12345" with point 1
// (1.2345), and scaled 5 gives "5" with point -3 (0.0005). Negating in unsigned arithmetic also
// covers the most negative scaled value.
DecimalText DecimalText::fromCurrency(Currency c)
{
    DecimalText d;
    if (c.scaled == 0) return d;
    d.negative = c.scaled < 0;
    const unsigned long long mag = c.scaled < 0 ? 0ULL - static_cast<unsigned long long>(c.scaled)
                                                : static_cast<unsigned long long>(c.scaled);
    d.digits = QString::number(mag);
    d.point = int(d.digits.size()) - 4;
    stripZeros(d);
    return d;
}

// Only the magnitude is rounded; the caller applies d.negative. Negative decimals count as 0.
void toFixed(const DecimalText &d, int decimals, RoundMode mode, QString &intPart, QString &fracPart)
{
    if (decimals < 0) decimals = 0;
    QString all = d.digits;
    int point = d.point;
    if (point < 0) { all.prepend(QString(-point, u'0')); point = 0; }
    if (point > all.size()) all.append(QString(point - all.size(), u'0'));
    QString ip = all.left(point);
    QString fp = all.mid(point);
    if (fp.size() <= decimals) {
        fp.append(QString(decimals - fp.size(), u'0'));
    } else {
        const QChar next = fp[decimals];
        const bool restZero = fp.mid(decimals + 1).count(u'0') == fp.size() - decimals - 1;
        fp.truncate(decimals);
        QString kept = ip + fp;
        bool up = next > u'5' || (next == u'5' && !restZero);
        // On an exact half (a 5 followed only by zeros), HalfAwayFromZero always rounds up and
        // HalfEven only when the last kept digit is odd. With nothing kept, as for 0.5 to 0
        // places, HalfEven gives 0 and HalfAwayFromZero gives 1.
        if (next == u'5' && restZero) {
            const bool lastOdd = !kept.isEmpty() && (kept.back().unicode() - u'0') % 2 == 1;
            up = mode == RoundMode::HalfAwayFromZero || lastOdd;
        }
        // The integer and fraction digits are rounded together so that a carry crosses the point.
        // Example: 99.96 to 1 place turns "999" into "000", a 1 is prepended, and the split gives
        // "100" and "0".
        if (up && !increment(kept)) kept.prepend(u'1');
        ip = kept.left(kept.size() - decimals);
        fp = kept.right(decimals);
    }
    qsizetype lead = 0;
    while (lead < ip.size() && ip[lead] == u'0') ++lead;
    intPart = ip.mid(lead);
    fracPart = fp;
}

bool parseNumberText(const QString &text, const RegionalSettings &rs, double &out)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const QString s = text.mid(b, e - b);
    if (s.isEmpty()) return false;
    if (s.size() >= 2 && s[0] == u'&' && (s[1].toUpper() == u'H' || s[1].toUpper() == u'O')) return parseRadix(s, out);

    const QString &cur = rs.currencySymbol;
    qsizetype i = 0;
    bool negative = false, paren = false, signSeen = false;
    const auto skipBlanks = [&] { while (i < s.size() && isBlank(s[i])) ++i; };
    const auto skipCurrency = [&] {
        if (!cur.isEmpty() && s.mid(i).startsWith(cur)) { i += cur.size(); skipBlanks(); }
    };
    if (s[i] == u'(') { paren = true; ++i; skipBlanks(); }
    skipCurrency();
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) { negative = s[i] == u'-'; signSeen = true; ++i; skipBlanks(); }
    skipCurrency();

    QString ascii;
    bool anyDigit = false, inFraction = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) { ascii += c; anyDigit = true; continue; }
        if (c == rs.decimalSeparator && !inFraction) { ascii += u'.'; inFraction = true; continue; }
        if (c == rs.thousandsSeparator && !inFraction && anyDigit && i + 1 < s.size() && s[i + 1].isDigit()) continue;
        break;
    }
    if (!anyDigit) return false;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += s[j++];
        const qsizetype digitsFrom = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) exp += s[j++];
        if (j == digitsFrom) return false;
        ascii += exp;
        i = j;
    }
    skipBlanks();
    skipCurrency();
    // A trailing sign counts only when no leading one was read. A number in parentheses must have
    // no sign and becomes negative.
    if (!signSeen && i < s.size() && (s[i] == u'-' || s[i] == u'+')) { negative = s[i] == u'-'; signSeen = true; ++i; skipBlanks(); }
    if (paren) {
        if (i >= s.size() || s[i] != u')' || signSeen) return false;
        negative = true;
        ++i;
        skipBlanks();
    }
    // Any unread rest fails. Example under es-AR: "$ 1.234,5-" skips "$ ", reads 1234.5 and takes
    // the trailing minus, giving -1234.5.
    if (i != s.size()) return false;
    bool ok = false;
    double v = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

// Unlike parseNumberText, it accepts no currency, exponent, parentheses, trailing sign or inner
// blank. Example under a decimal comma: "1.234.567,5" reads "1", the groups "234" and "567", then
// ",5", giving 1234567.5.
std::optional<double> parseTypedQuantity(const QString &text, const RegionalSettings &rs)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString ascii;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ascii += t[i++];
    const auto digito = [&](qsizetype k) { return k < t.size() && t[k].unicode() >= '0' && t[k].unicode() <= '9'; };
    // The whole part: its groups as typed.
    qsizetype primero = 0;
    while (digito(i + primero))
        ++primero;
    ascii += t.mid(i, primero);
    i += primero;
    // When the two separators are the same character, grouping is skipped and that character is
    // read as the decimal separator.
    if (i < t.size() && t[i] == rs.thousandsSeparator && rs.thousandsSeparator != rs.decimalSeparator) {
        if (primero < 1 || primero > 3 || t[i - primero] == u'0')
            return std::nullopt;
        while (i < t.size() && t[i] == rs.thousandsSeparator) {
            if (!(digito(i + 1) && digito(i + 2) && digito(i + 3)) || digito(i + 4))
                return std::nullopt;
            ascii += t.mid(i + 1, 3);
            i += 4;
        }
    }
    bool fraccion = false;
    if (i < t.size() && t[i] == rs.decimalSeparator) {
        ascii += u'.';
        ++i;
        while (digito(i)) {
            ascii += t[i++];
            fraccion = true;
        }
    }
    // The text needs whole digits or fraction digits: "-" or "," alone fails, while ",5" gives
    // 0.5.
    if (i != t.size() || (primero == 0 && !fraccion))
        return std::nullopt;
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Negative zero compares equal to 0.0, so it is also written "0". Qt's 'G' form drops trailing
// zeros and writes a capital E; only the point is replaced by `decimal`.
QString doubleToText(double v, int significant, QChar decimal)
{
    if (v == 0.0) return QStringLiteral("0");
    QString s = QString::number(v, 'G', significant);
    if (decimal != u'.') s.replace(u'.', decimal);
    return s;
}

namespace {

// Room for any Currency's text: a sign, 15 whole digits, the separator, 4 decimals.
constexpr int kCurrencyChars = 24;

// Writes the text of `c` right to left, ending just before `end`, and returns
// where it starts: four decimals exactly, the whole part, then the fraction
// without its trailing zeros (and without the separator when nothing is left).
char16_t *currencyChars(char16_t *end, Currency c, QChar decimal)
{
    const bool negative = c.scaled < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(c.scaled) : quint64(c.scaled);
    char16_t *p = end;
    // The last four digits are the fraction, and its trailing zeros are cut first. Example: scaled
    // 12500 writes only "25", giving "1.25", and scaled 5000 gives "0.5" because the do-while
    // always writes a whole digit.
    int fraction = int(magnitude % 10000);
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places, fraction /= 10)
            *--p = char16_t(u'0' + fraction % 10);
        *--p = decimal.unicode();
    }
    quint64 whole = magnitude / 10000;
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--p = u'-';
    return p;
}

} // namespace

QString currencyToText(Currency c, QChar decimal)
{
    // Made in a local buffer: one string of the exact length.
    char16_t text[kCurrencyChars];
    const char16_t *p = currencyChars(text + kCurrencyChars, c, decimal);
    return QString(reinterpret_cast<const QChar *>(p), text + kCurrencyChars - p);
}

void appendNumber(QString &out, qint64 v, int width)
{
    // Made right to left in a local buffer, appended at once.
    char16_t text[24];
    char16_t *p = text + 24;
    const bool negative = v < 0;
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);   // INT64_MIN too
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        out += u'-';
    // Padding goes after the sign and counts digits only. Example: v = -5 with width 3 appends
    // "-005"; a width at or below the digit count adds nothing.
    for (qsizetype k = text + 24 - p; k < width; ++k)
        out += u'0';
    out.append(QStringView(p, text + 24 - p));
}

void appendCurrencyText(QString &out, Currency c, QChar decimal)
{
    char16_t text[kCurrencyChars];
    const char16_t *p = currencyChars(text + kCurrencyChars, c, decimal);
    out.append(QStringView(p, text + kCurrencyChars - p));
}

QString invariantText(const Variant &v)
{
    switch (v.type()) {
    case VarType::Integer: case VarType::Long: case VarType::Byte: return QString::number(v.rawLong());
    case VarType::Single: return doubleToText(v.rawDouble(), 7, u'.');
    case VarType::Double: return doubleToText(v.rawDouble(), 15, u'.');
    case VarType::Currency: return currencyToText(v.rawCurrency(), u'.');
    default: return CStr(v);
    }
}

// std::round breaks ties away from zero, so an exact .5 is instead halved, rounded and doubled to
// reach the even neighbour. Examples: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
double roundHalfEven(double v)
{
    const double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

double exactSum(const std::vector<double> &values)
{
    // The partial sums, without overlap and in increasing magnitude, hold the
    // exact sum of what was added so far (Shewchuk's algorithm).
    std::vector<double> parciales;
    // Each step swaps so that |x| >= |y|, which makes alto + bajo exactly x + y. Nonzero low parts
    // are packed to the front, and i never passes the element being read.
    for (double x : values) {
        size_t i = 0;
        for (double y : parciales) {
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double alto = x + y;
            const double bajo = y - (alto - x);
            if (bajo != 0.0)
                parciales[i++] = bajo;
            x = alto;
        }
        parciales.resize(i);
        parciales.push_back(x);
    }
    // Added from the largest down until a rounding shows, then that rounding
    // made to the nearest value, a tie to the even one.
    size_t n = parciales.size();
    if (n == 0)
        return 0.0;
    double alto = parciales[--n];
    double bajo = 0.0;
    while (n > 0) {
        const double x = alto;
        const double y = parciales[--n];
        alto = x + y;
        bajo = y - (alto - x);
        if (bajo != 0.0)
            break;
    }
    // Here bajo may be an exact half-unit tie that alto broke to even while the smaller partials
    // push the same way, so the true sum lies past halfway. When alto + 2*bajo is exact, that
    // value is the nearer one and is taken.
    if (n > 0 && ((bajo < 0.0 && parciales[n - 1] < 0.0) || (bajo > 0.0 && parciales[n - 1] > 0.0))) {
        const double y = bajo * 2.0;
        const double x = alto + y;
        if (y == x - alto)
            alto = x;
    }
    return alto;
}

} // namespace vb
