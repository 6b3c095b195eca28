#include "platform/ado/sql_values.h"

#include <cmath>
#include <limits>

namespace ado::detail {

namespace {

struct NamedType {
    const char *name;
    DeclaredType info;
};

// Types without a width of their own.
const NamedType kFixedTypes[] = {
    {"int", {adInteger, 4, 10, 0}},
    {"integer", {adInteger, 4, 10, 0}},
    {"smallint", {adSmallInt, 2, 5, 0}},
    {"tinyint", {adUnsignedTinyInt, 1, 3, 0}},
    {"bigint", {adBigInt, 8, 19, 0}},
    {"bit", {adBoolean, 2, 1, 0}},
    {"boolean", {adBoolean, 2, 1, 0}},
    {"money", {adCurrency, 8, 19, 4}},
    {"smallmoney", {adCurrency, 8, 10, 4}},
    {"float", {adDouble, 8, 15, 0}},
    {"double", {adDouble, 8, 15, 0}},
    {"double precision", {adDouble, 8, 15, 0}},
    {"real", {adSingle, 4, 7, 0}},
    {"datetime", {adDBTimeStamp, 16, 23, 3}},
    {"datetime2", {adDBTimeStamp, 16, 27, 7}},
    {"smalldatetime", {adDBTimeStamp, 16, 16, 0}},
    {"date", {adDBTimeStamp, 16, 10, 0}},
    {"timestamp", {adDBTimeStamp, 16, 23, 3}},
    {"text", {adLongVarChar, 2147483647, 0, 0}},
    {"ntext", {adLongVarWChar, 1073741823, 0, 0}},
    {"image", {adLongVarBinary, 2147483647, 0, 0}},
    {"blob", {adLongVarBinary, 2147483647, 0, 0}},
    {"uniqueidentifier", {adGUID, 16, 0, 0}},
    {"clob", {adLongVarChar, 2147483647, 0, 0}},
};

struct SizedType {
    const char *name;
    int type;
    long defaultSize;
};

// Types that take a width: "varchar(50)".
const SizedType kSizedTypes[] = {
    {"varchar", adVarChar, 1},
    {"nvarchar", adVarWChar, 1},
    {"char", adChar, 1},
    {"nchar", adWChar, 1},
    {"character", adChar, 1},
    {"varying character", adVarChar, 1},
    {"binary", adBinary, 1},
    {"varbinary", adVarBinary, 1},
};

constexpr long long kSerialOf1970 = 25569; // 1970-01-01 as a day number since 1899-12-30

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm) and back.
long long daysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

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
    const double time = (h * 3600.0 + mi * 60.0 + s + std::round(frac * 1000.0) / 1000.0) / 86400.0;
    serial = day >= 0 ? day + time : day - time;
    return true;
}

} // namespace

bool mapDeclaredType(QStringView declared, DeclaredType &out)
{
    QString t = declared.trimmed().toString().toLower();
    if (t.isEmpty())
        return false;
    // Strip a schema-qualified or bracketed name.
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (t.startsWith(QLatin1String("dbo.")))
        t = t.mid(4);
    QString base = t;
    QString args;
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        base = t.left(paren).trimmed();
        const qsizetype close = t.indexOf(QLatin1Char(')'), paren);
        args = t.mid(paren + 1, (close < 0 ? t.size() : close) - paren - 1).trimmed();
    }
    base = base.simplified();
    for (const SizedType &st : kSizedTypes) {
        if (base == QLatin1String(st.name)) {
            out = DeclaredType{st.type, st.defaultSize, 0, 0};
            if (args == QLatin1String("max")) {
                out.type = st.type == adVarWChar ? adLongVarWChar : st.type == adVarBinary ? adLongVarBinary : adLongVarChar;
                out.definedSize = 2147483647;
            } else if (!args.isEmpty()) {
                bool ok = false;
                const long n = args.toLong(&ok);
                if (ok && n > 0)
                    out.definedSize = n;
            }
            return true;
        }
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("number")) {
        out = DeclaredType{adNumeric, 19, 18, 0};
        if (!args.isEmpty()) {
            const QStringList parts = args.split(QLatin1Char(','));
            out.precision = parts.value(0).trimmed().toInt();
            out.scale = parts.value(1).trimmed().toInt();
            if (out.precision <= 0)
                out.precision = 18;
        }
        return true;
    }
    for (const NamedType &nt : kFixedTypes) {
        if (base == QLatin1String(nt.name)) {
            out = nt.info;
            return true;
        }
    }
    // SQLite's affinity rules for other names.
    if (base.contains(QLatin1String("int")))
        out = DeclaredType{adInteger, 4, 10, 0};
    else if (base.contains(QLatin1String("char")) || base.contains(QLatin1String("clob")) || base.contains(QLatin1String("text")))
        out = DeclaredType{adVarWChar, args.toLong() > 0 ? args.toLong() : 255, 0, 0};
    else if (base.contains(QLatin1String("real")) || base.contains(QLatin1String("floa")) || base.contains(QLatin1String("doub")))
        out = DeclaredType{adDouble, 8, 15, 0};
    else
        out = DeclaredType{adNumeric, 19, 18, 0};
    return true;
}

DeclaredType typeForInteger(qint64 value)
{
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
        if (parseIsoDate(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), serial))
            return vb::Variant(vb::DateValue{serial});
    }
    return vb::Variant(text);
}

bool parseIsoDate(const char16_t *p, qsizetype n, double &serial) { return parseIso(p, n, serial); }
bool parseIsoDate(const char *p, qsizetype n, double &serial) { return parseIso(p, n, serial); }

QString formatIsoDate(vb::DateValue d)
{
    double day = std::trunc(d.serial);
    double frac = std::fabs(d.serial - day);
    long long ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        day += d.serial >= 0 ? 1 : -1;
    }
    int y, m, dd;
    civilFromDays((long long)day - kSerialOf1970, y, m, dd);
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), s = int(ms / 1000 % 60), f = int(ms % 1000);
    QString out = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, dd, h, mi, s);
    if (f)
        out += QString::asprintf(".%03d", f);
    return out;
}

bool isTextType(int type)
{
    switch (type) {
    case adChar: case adWChar: case adVarChar: case adVarWChar: case adLongVarChar:
    case adLongVarWChar: case adBSTR:
        return true;
    default:
        return false;
    }
}

bool isDateType(int type) { return type == adDBTimeStamp || type == adDate || type == adDBDate; }

} // namespace ado::detail
