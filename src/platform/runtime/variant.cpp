/*
 * Implements the Variant conversions and comparison together with the Currency fixed-point
 * arithmetic they rely on. A Currency holds a 64-bit count of ten-thousandths. Its arithmetic
 * widens to __int128, rounds halves to even in divHalfEven, and raises ErrOverflow through
 * checkedCurrency when a result leaves the 64-bit range. Conversions to and from text read the
 * decimal separator and date patterns through regional(), while Val here always reads '.'. compare
 * is the central ordering: it raises on Null, orders strings through compareStrings, and converts
 * text to the other side's type where it can. It compares integral and Currency values exactly
 * before falling back to doubles, and equals builds on it.
 */
#include "platform/runtime/variant.h"

#include "platform/runtime/celltext.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/regional.h"

#include <cmath>
#include <limits>

namespace vb {

// Fails the build if the type grows past 56 bytes.
static_assert(sizeof(Variant) <= 56, "Variant is kept in large collections: keep it compact");

namespace {

constexpr std::int64_t kCurrencyMax = std::numeric_limits<std::int64_t>::max();
// Date serial bounds for toDate, lower inclusive and upper exclusive.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;

// Divides rounding a half to the even quotient (b > 0).
__int128 divHalfEven(__int128 a, __int128 b)
{
    __int128 q = a / b, r = a % b;
    // C++ division truncates toward zero, so a negative remainder is moved up to give floor
    // division.
    if (r < 0) { r += b; --q; }             // floor division, 0 <= r < b
    const __int128 twice = 2 * r;
    // A remainder over half rounds up, and exactly half rounds to the even quotient; e.g. 25/10
    // gives 2, 35/10 gives 4, and -25/10 gives floor -3 with half left over, so -2.
    if (twice > b || (twice == b && (q % 2 != 0))) ++q;
    return q;
}

Currency checkedCurrency(__int128 v)
{
    // Computed in 128 bits, so the check sees the true result before narrowing.
    if (v > kCurrencyMax || v < std::numeric_limits<std::int64_t>::min()) raise(ErrOverflow);
    return Currency::fromScaled(static_cast<std::int64_t>(v));
}

std::int64_t roundToRange(double d, double lo, double hi)
{
    // NaN and infinities raise instead of reaching a cast whose result would be undefined.
    if (!std::isfinite(d)) raise(ErrOverflow);
    const double r = roundHalfEven(d);
    // The range is checked after rounding, so the bounds apply to the whole number actually
    // returned.
    if (r < lo || r > hi) raise(ErrOverflow);
    return static_cast<std::int64_t>(r);
}

// Rounds the exact scaled value, not a double; e.g. scaled 25000 (2.5) gives 2 and 35000 (3.5)
// gives 4.
std::int64_t roundCurrencyToWhole(Currency c) { return static_cast<std::int64_t>(divHalfEven(c.scaled, 10000)); }

double parseTextNumber(const QString &s)
{
    double v = 0;
    // The regional separators decide how text such as "1,5" is read; unreadable text is a type
    // mismatch.
    if (!parseNumberText(s, regional(), v)) raise(ErrTypeMismatch);
    return v;
}

// Primary key of a character for text comparison: lower case, without accent.
QChar baseLetter(QChar c)
{
    // ASCII only needs lower-casing; other characters drop accents through their canonical
    // decomposition, e.g. 'É' decomposes to 'E' plus an accent and yields 'e'.
    if (c.unicode() < 128) return c.toLower();
    const QString dec = c.decomposition();
    const QChar base = (!dec.isEmpty() && c.decompositionTag() == QChar::Canonical) ? dec[0] : c;
    return base.toLower();
}

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool isIntegral(VarType t)
{
    // Boolean counts as integral, so True takes part in exact comparisons as -1.
    return t == VarType::Integer || t == VarType::Long || t == VarType::Byte || t == VarType::Boolean;
}

} // namespace

// ------------------------------------------------------------------ Currency

Currency Currency::fromDouble(double d)
{
    if (!std::isfinite(d)) raise(ErrOverflow);
    const double scaled = roundHalfEven(d * 10000.0);
    // ">=" is needed because 9223372036854775807.0 rounds to 2^63 as a double, which no longer
    // fits.
    if (scaled >= 9223372036854775807.0 || scaled < -9223372036854775808.0) raise(ErrOverflow);
    return fromScaled(static_cast<std::int64_t>(scaled));
}

Currency operator+(Currency a, Currency b) { return checkedCurrency(__int128(a.scaled) + b.scaled); }
Currency operator-(Currency a, Currency b) { return checkedCurrency(__int128(a.scaled) - b.scaled); }

Currency operator*(Currency a, Currency b)
{
    // The product of two scaled values has eight decimals and is cut back to four, e.g. 1.5 ×
    // 0.0001: 15000 × 1 / 10000 = 1.5, which rounds to 2, giving 0.0002.
    return checkedCurrency(divHalfEven(__int128(a.scaled) * b.scaled, 10000));
}

Currency operator/(Currency a, Currency b)
{
    if (b.scaled == 0) raise(ErrDivisionByZero);
    // The numerator is scaled so the quotient stays in ten-thousandths, and signs are moved to
    // keep the divisor positive for divHalfEven; e.g. 1/3: 10000×10000/30000 gives 3333, that is
    // 0.3333.
    __int128 num = __int128(a.scaled) * 10000, den = b.scaled;
    if (den < 0) { num = -num; den = -den; }
    return checkedCurrency(divHalfEven(num, den));
}

Currency roundCurrency(Currency c, int decimals)
{
    if (decimals < 0) raise(ErrInvalidProcedureCall);
    if (decimals >= 4) return c;
    static const std::int64_t pow10[] = {10000, 1000, 100, 10};
    const std::int64_t unit = pow10[decimals];
    // e.g. 1.2345 to 2 decimals: unit 100, 12345/100 rounds to 123, giving 12300, that is 1.23.
    return checkedCurrency(divHalfEven(c.scaled, unit) * unit);
}

// ------------------------------------------------------------------ Variant

Variant::Variant(bool b) : type_(VarType::Boolean), i_(b ? 1 : 0) {}
Variant::Variant(int v) : type_(VarType::Long), i_(v) {}

Variant::Variant(long v) : type_(VarType::Long), i_(v)
{
    // long may be 64 bits wide, so values outside 32 bits raise.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) raise(ErrOverflow);
}

Variant::Variant(long long v)
{
    // Out of 32-bit range the value becomes a Double instead of raising.
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        type_ = VarType::Long;
        i_ = v;
    } else {
        type_ = VarType::Double;
        d_ = double(v);
    }
}

Variant::Variant(double v) : type_(VarType::Double), d_(v) {}
Variant::Variant(Currency c) : type_(VarType::Currency), i_(c.scaled) {}
Variant::Variant(DateValue d) : type_(VarType::Date), d_(d.serial) {}
Variant::Variant(const QString &s) : type_(VarType::String), s_(s) {}
Variant::Variant(const char *s) : type_(VarType::String), s_(QString::fromUtf8(s)) {}
Variant::Variant(ObjectRef o) : type_(VarType::Object), o_(std::move(o)) {}

Variant Variant::null()
{
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::integer(std::int16_t x)
{
    Variant v;
    v.type_ = VarType::Integer;
    v.i_ = x;
    return v;
}

Variant Variant::single(float x)
{
    Variant v;
    v.type_ = VarType::Single;
    v.d_ = x;
    return v;
}

Variant Variant::byte(std::uint8_t x)
{
    Variant v;
    v.type_ = VarType::Byte;
    v.i_ = x;
    return v;
}

Variant Variant::error(long number)
{
    Variant v;
    v.type_ = VarType::Error;
    v.i_ = number;
    return v;
}

// Boolean counts as numeric here; Date, String and Empty do not.
bool Variant::isNumericType() const
{
    switch (type_) {
    case VarType::Integer: case VarType::Long: case VarType::Single: case VarType::Double:
    case VarType::Currency: case VarType::Byte: case VarType::Boolean:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const
{
    // The regional settings are read (under their lock) only by the types that use them.
    switch (type_) {
    case VarType::Empty: return {};
    case VarType::Null: raise(ErrInvalidUseOfNull);
    // Always English, whatever the regional language.
    case VarType::Boolean: return rawBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer: case VarType::Long: case VarType::Byte: return QString::number(i_);
    // Unlike Str, these use the regional decimal separator.
    case VarType::Single: return doubleToText(d_, 7, regional().decimalSeparator);
    case VarType::Double: return doubleToText(d_, 15, regional().decimalSeparator);
    case VarType::Currency: return currencyToText(rawCurrency(), regional().decimalSeparator);
    case VarType::Date: return generalDate(rawDate(), regional());
    case VarType::String: return s_;
    case VarType::Error: return QStringLiteral("Error %1").arg(i_);
    case VarType::Object: break;
    }
    // Object is the only type that reaches this.
    raise(ErrTypeMismatch);
}

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty: return 0.0;
    case VarType::Null: raise(ErrInvalidUseOfNull);
    // True is -1.
    case VarType::Boolean: return rawBool() ? -1.0 : 0.0;
    case VarType::Integer: case VarType::Long: case VarType::Byte: return double(i_);
    case VarType::Single: case VarType::Double: case VarType::Date: return d_;
    case VarType::Currency: return rawCurrency().toDouble();
    case VarType::String: return parseTextNumber(s_);
    default: break;
    }
    raise(ErrTypeMismatch);
}

std::int32_t Variant::toLong() const
{
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    switch (type_) {
    case VarType::Integer: case VarType::Long: case VarType::Byte: return std::int32_t(i_);
    case VarType::Currency: {
        const std::int64_t w = roundCurrencyToWhole(rawCurrency());
        if (w < lo || w > hi) raise(ErrOverflow);
        return std::int32_t(w);
    }
    default: return std::int32_t(roundToRange(toDouble(), lo, hi));
    }
}

std::int16_t Variant::toInteger() const
{
    constexpr double lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
    if (type_ == VarType::Currency) {
        const std::int64_t w = roundCurrencyToWhole(rawCurrency());
        if (w < lo || w > hi) raise(ErrOverflow);
        return std::int16_t(w);
    }
    // Currency is rounded on its exact value; everything else follows toLong's path with 16-bit
    // bounds.
    return std::int16_t(roundToRange(toDouble(), lo, hi));
}

bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Empty: return false;
    case VarType::Null: raise(ErrInvalidUseOfNull);
    case VarType::Boolean: return rawBool();
    // For Currency, i_ is the scaled amount, so any nonzero cents count as true.
    case VarType::Integer: case VarType::Long: case VarType::Byte: case VarType::Currency: return i_ != 0;
    case VarType::Single: case VarType::Double: case VarType::Date: return d_ != 0.0;
    case VarType::String: {
        // trimmed() removes all white space, not only blanks; text other than True or False must
        // parse as a number or raise ErrTypeMismatch.
        const QString t = s_.trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
        return parseTextNumber(s_) != 0.0;
    }
    default: break;
    }
    raise(ErrTypeMismatch);
}

Currency Variant::toCurrency() const
{
    switch (type_) {
    case VarType::Currency: return rawCurrency();
    // A 32-bit value times 10000 always fits in 64 bits; Boolean takes the default path and gives
    // -1.0000.
    case VarType::Integer: case VarType::Long: case VarType::Byte: return Currency::fromScaled(i_ * 10000);
    default: return Currency::fromDouble(toDouble());
    }
}

DateValue Variant::toDate() const
{
    switch (type_) {
    case VarType::Date: return rawDate();
    case VarType::Null: raise(ErrInvalidUseOfNull);
    case VarType::String: {
        DateValue d;
        if (!parseDateText(s_, d, regional())) raise(ErrTypeMismatch);
        return d;
    }
    case VarType::Object: case VarType::Error: raise(ErrTypeMismatch);
    default: {
        const double d = toDouble();
        // Written as a negated range test so that NaN also raises.
        if (!(d >= kMinDate && d < kMaxDate)) raise(ErrOverflow);
        return DateValue{d};
    }
    }
}

bool Variant::equals(const Variant &other) const
{
    // Null never equals anything, not even Null; Text comparison ignores case and accents, and a
    // conversion error counts as unequal instead of propagating.
    if (isNull() || other.isNull()) return false;
    try {
        return compare(*this, other, CompareMethod::Text) == 0;
    } catch (const VbError &) {
        return false;
    }
}

// ------------------------------------------------------------------ free functions

QString CStr(const Variant &v) { return v.toString(); }

void appendCStr(QString &out, const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty: return;
    // Frequent types append in place without a temporary string; the rest go through toString, so
    // Null still raises.
    case VarType::Currency: appendCurrencyText(out, v.rawCurrency(), regional().decimalSeparator); return;
    case VarType::Date: appendGeneralDate(out, v.rawDate(), regional()); return;
    case VarType::String: out += v.rawString(); return;
    case VarType::Integer: case VarType::Long: case VarType::Byte: appendNumber(out, v.rawLong()); return;
    default: out += v.toString(); return;
    }
}
double CDbl(const Variant &v) { return v.toDouble(); }
std::int32_t CLng(const Variant &v) { return v.toLong(); }
std::int16_t CInt(const Variant &v) { return v.toInteger(); }
bool CBool(const Variant &v) { return v.toBool(); }
Currency CCur(const Variant &v) { return v.toCurrency(); }
DateValue CDate(const Variant &v) { return v.toDate(); }

double Val(const QString &text)
{
    // Blanks, tabs and line feeds are skipped anywhere; reading stops at the first
    // character that cannot continue the number.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    if (s.size() >= 2 && s[0] == u'&' && (s[1].toUpper() == u'H' || s[1].toUpper() == u'O')) {
        // The allowed digits are the first `base` characters of the hex digit list, so octal takes
        // 0 to 7.
        const int base = s[1].toUpper() == u'H' ? 16 : 8;
        qsizetype n = 2;
        while (n < s.size() && QStringLiteral("0123456789ABCDEF").left(base).contains(s[n].toUpper())) ++n;
        double v = 0;
        // No digit after the prefix gives 0; otherwise the prefix and its digits are read with
        // fixed en-US settings.
        if (n == 2 || !parseNumberText(s.left(n), RegionalSettings::englishUS(), v)) return 0.0;
        return v;
    }
    QString ascii;
    qsizetype i = 0;
    // At most one leading sign is taken.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ascii += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // A second '.' or any other character ends the number, so "1,5" gives 1 and "12abc" gives
        // 12; blanks were already removed, so " 1 2.5" gives 12.5.
        if (c >= u'0' && c <= u'9') { ascii += c; digits = true; }
        else if (c == u'.' && !point) { ascii += c; point = true; }
        else break;
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) exp += s[j++];
        const qsizetype from = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') exp += s[j++];
        // The exponent is kept only if digits follow, so "1e" gives 1.
        if (j > from) ascii += exp;
    }
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    // Out-of-range text such as "1e400" raises.
    if (!ok || !std::isfinite(v)) raise(ErrOverflow);
    return v;
}

bool IsNumeric(const Variant &v)
{
    switch (v.type()) {
    // Empty counts as numeric; Null and Date fall to isNumericType and do not.
    case VarType::Empty: return true;
    case VarType::String: {
        double d;
        return parseNumberText(v.rawString(), regional(), d);
    }
    default: return v.isNumericType();
    }
}

bool IsDate(const Variant &v)
{
    if (v.type() == VarType::Date) return true;
    // Only Date and String values can be dates; numbers are not.
    if (v.type() != VarType::String) return false;
    DateValue d;
    return parseDateText(v.rawString(), d, regional());
}

QString TypeName(const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Long: return QStringLiteral("Long");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::String: return QStringLiteral("String");
    case VarType::Object: return v.rawObject() ? v.rawObject()->typeName() : QStringLiteral("Nothing");
    case VarType::Error: return QStringLiteral("Error");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Byte: return QStringLiteral("Byte");
    }
    return {};
}

int VarTypeOf(const Variant &v) { return static_cast<int>(v.type()); }

int compareText(const QString &a, const QString &b)
{
    // Base letters decide first, then length, then a case-blind comparison as tie-break, so accent
    // differences order only otherwise equal texts.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = baseLetter(a[i]), y = baseLetter(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int second = QString::compare(a, b, Qt::CaseInsensitive);
    return second < 0 ? -1 : (second > 0 ? 1 : 0);
}

int compareStrings(const QString &a, const QString &b, CompareMethod method)
{
    if (method == CompareMethod::Text) return compareText(a, b);
    // Binary ordering is by UTF-16 code unit.
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare(const Variant &a, const Variant &b, CompareMethod method)
{
    if (a.isNull() || b.isNull()) raise(ErrInvalidUseOfNull);
    if (a.isObject() || b.isObject()) {
        // Objects compare by identity; different objects give 1 in either order.
        if (a.isObject() && b.isObject()) return a.rawObject() == b.rawObject() ? 0 : 1;
        raise(ErrTypeMismatch);
    }
    // Empty beside a String acts as an empty string.
    const bool as = a.isString() || (a.isEmpty() && b.isString());
    const bool bs = b.isString() || (b.isEmpty() && a.isString());
    if (as && bs) return compareStrings(a.isEmpty() ? QString() : a.rawString(), b.isEmpty() ? QString() : b.rawString(), method);
    if (as || bs) {
        const Variant &text = as ? a : b;
        const Variant &other = as ? b : a;
        const int flip = as ? 1 : -1;
        try {
            // The text is converted to the other side's type (Date or number); flip restores the
            // argument order, e.g. "10" against Long 9 gives 1.
            const Variant converted = other.type() == VarType::Date ? Variant(text.toDate()) : Variant(text.toDouble());
            return flip * compare(converted, other, method);
        } catch (const VbError &) {
            // Text that cannot convert is compared with the other value's text, e.g. "abc" against
            // 9 compares "abc" with "9".
            return flip * compareStrings(text.rawString(), other.toString(), method);
        }
    }
    const bool ac = a.type() == VarType::Currency, bc = b.type() == VarType::Currency;
    const bool ai = isIntegral(a.type()) || a.isEmpty(), bi = isIntegral(b.type()) || b.isEmpty();
    if ((ac || ai) && (bc || bi)) {
        // The subtraction is done in 64 bits, so 32-bit operands cannot overflow.
        if (ai && bi) return sign((long long)a.toLong() - (long long)b.toLong());
        const Currency x = a.toCurrency(), y = b.toCurrency();   // exact for these types
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    // A NaN difference gives 0.
    return sign(a.toDouble() - b.toDouble());
}

} // namespace vb
