/*
 * Converts stored SQLite-style values to and from vb::Variant according to a column's ADO type.
 * The typeFor* functions choose a type for a raw value. integerAs, realAs and textAs coerce a
 * value to a given type; when a value does not fit the target, it keeps its raw integer, double or
 * string form. Dates are serials, counting days since 1899-12-30, with the time as a fraction.
 * parseIso builds a serial from ISO text using daysFromCivil, and formatIsoDate turns a serial
 * back into text through civilFromDays.
 */
#include "platform/ado/sql_values.h"
#include "platform/runtime/regional.h"

#include <cmath>
#include <limits>

namespace ado::detail {

namespace {

constexpr long long kSerialOf1970 = 25569; // 1970-01-01 as a day number since 1899-12-30

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm) and back.
long long daysFromCivil(int y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the end of a year; 1970-01-01 yields 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Inverse of daysFromCivil: 0 gives 1970, month 1, day 1.
void civilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Reads exactly `digits` decimal digits and advances k past them. It fails on short input or any
// non-digit.
template <typename C>
bool readNumber(const C *p, qsizetype n, qsizetype &k, int digits, int &value)
{
    value = 0;
    for (int i = 0; i < digits; ++i, ++k) {
        if (k >= n || p[k] < '0' || p[k] > '9')
            return false;
        value = value * 10 + int(p[k] - '0');
    }
    return true;
}

// Accepts "YYYY-MM-DD", optionally followed by a space or 'T' and "HH:MM", then an optional ":SS"
// and an optional fraction of any length. The whole text must be consumed.
template <typename C>
bool parseIso(const C *p, qsizetype n, double &serial)
{
    qsizetype k = 0;
    int y, mo, d, h = 0, mi = 0, s = 0;
    double frac = 0.0;
    if (!readNumber(p, n, k, 4, y) || k >= n || p[k++] != '-' || !readNumber(p, n, k, 2, mo)
        || k >= n || p[k++] != '-' || !readNumber(p, n, k, 2, d))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    if (k < n && (p[k] == ' ' || p[k] == 'T')) {
        ++k;
        if (!readNumber(p, n, k, 2, h) || k >= n || p[k++] != ':' || !readNumber(p, n, k, 2, mi))
            return false;
        if (k < n && p[k] == ':') {
            ++k;
            if (!readNumber(p, n, k, 2, s))
                return false;
            if (k < n && p[k] == '.') {
                ++k;
                double scale = 0.1;
                while (k < n && p[k] >= '0' && p[k] <= '9') {
                    frac += scale * int(p[k] - '0');
                    scale /= 10;
                    ++k;
                }
            }
        }
        if (h > 23 || mi > 59 || s > 59)
            return false;
    }
    if (k != n)
        return false;
    const double day = double(daysFromCivil(y, unsigned(mo), unsigned(d)) + kSerialOf1970);
    // The fraction is rounded to whole milliseconds.
    const double time = (h * 3600.0 + mi * 60.0 + s + std::round(frac * 1000.0) / 1000.0) / 86400.0;
    // Before the epoch, the time moves the serial further from zero: 1899-12-29 12:00 is day -1
    // and time 0.5, giving -1.5.
    serial = day >= 0 ? day + time : day - time;
    return true;
}

} // namespace


DeclaredType typeForInteger(qint64 value)
{
    // Values in the 32-bit range become adInteger, and all others become adBigInt.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return DeclaredType{adInteger, 4, 10, 0};
    return DeclaredType{adBigInt, 8, 19, 0};
}

DeclaredType typeForReal() { return DeclaredType{adDouble, 8, 15, 0}; }
DeclaredType typeForText() { return DeclaredType{adVarWChar, 0, 0, 0}; }

vb::Variant integerAs(int type, qint64 v)
{
    switch (type) {
    case adBoolean: return vb::Variant(v != 0);
    case adSmallInt:
        if (v >= -32768 && v <= 32767)
            return vb::Variant::integer(std::int16_t(v));
        break;
    case adTinyInt:
    case adUnsignedTinyInt:
        if (v >= 0 && v <= 255)
            return vb::Variant::byte(std::uint8_t(v));
        break;
    case adCurrency:
        // This bound keeps v * 10000 inside 64 bits; 5 becomes scaled 50000.
        if (v > -922337203685477LL && v < 922337203685477LL)
            return vb::Variant(vb::Currency::fromScaled(v * 10000));
        break;
    case adDouble: return vb::Variant(double(v));
    case adSingle: return vb::Variant::single(float(v));
    default: break;
    }
    return vb::Variant((long long)v);
}

vb::Variant realAs(int type, double d)
{
    switch (type) {
    case adCurrency:
        if (std::fabs(d) < 922337203685477.0)
            return vb::Variant(vb::Currency::fromDouble(d));
        break;
    case adSingle: return vb::Variant::single(float(d));
    case adBoolean: return vb::Variant(d != 0.0);
    default: break;
    }
    return vb::Variant(d);
}

vb::Variant textAs(int type, const QString &text)
{
    if (isDateType(type)) {
        double serial;
        // Text that is not in ISO form stays a string even for a date column.
        if (parseIsoDate(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), serial))
            return vb::Variant(vb::DateValue{serial});
    }
    return vb::Variant(text);
}

QString valueText(const vb::Variant &v)
{
    // Booleans use the regional true/false text, and null gives a null QString.
    if (v.type() == vb::VarType::Boolean)
        return vb::regional().booleanText(v.rawBool());
    return v.isNull() ? QString() : v.toString();
}

bool parseIsoDate(const char16_t *p, qsizetype n, double &serial) { return parseIso(p, n, serial); }
bool parseIsoDate(const char *p, qsizetype n, double &serial) { return parseIso(p, n, serial); }

QString formatIsoDate(vb::DateValue d)
{
    // Truncating toward zero and taking the absolute fraction reverses the sign convention of
    // parseIso, so -1.5 gives 1899-12-29 12:00.
    double day = std::trunc(d.serial);
    double frac = std::fabs(d.serial - day);
    long long ms = std::llround(frac * 86400000.0);
    // A fraction that rounds to a full day is carried away from zero. For example,
    // 25569.9999999999 gives 1970-01-02 00:00:00.
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        day += d.serial >= 0 ? 1 : -1;
    }
    int y, m, dd;
    civilFromDays((long long)day - kSerialOf1970, y, m, dd);
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), s = int(ms / 1000 % 60), f = int(ms % 1000);
    QString out = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, dd, h, mi, s);
    // Milliseconds appear only when non-zero, so whole seconds print as "1970-01-01 00:00:00",
    // which parseIso reads back.
    if (f)
        out += QString::asprintf(".%03d", f);
    return out;
}

} // namespace ado::detail
