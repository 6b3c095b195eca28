/*
 * Maps a declared SQL type name onto an ADO type code with width, precision and scale, and sorts
 * ADO type codes into text and date groups. mapDeclaredType lowercases and trims the name, removes
 * square brackets and a leading "dbo.", and splits off the parenthesised arguments. It then tries,
 * in order, the width-taking names, the decimal family, the fixed-name table, and finally
 * substring rules for any other name. The tables hold lowercase names only, because lookups
 * compare against the lowered input.
 */
#include "platform/ado/sql_types.h"

#include <QString>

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
    {"time", {adDBTime, 16, 16, 7}},
    {"sysname", {adVarWChar, 128, 0, 0}},
    {"text", {adLongVarChar, 2147483647, 0, 0}},
    {"ntext", {adLongVarWChar, 1073741823, 0, 0}},
    {"image", {adLongVarBinary, 2147483647, 0, 0}},
    {"blob", {adLongVarBinary, 2147483647, 0, 0}},
    {"uniqueidentifier", {adGUID, 16, 0, 0}},
    {"clob", {adLongVarChar, 2147483647, 0, 0}},
};

// The width is taken from the declaration's argument; defaultSize is used when there is no
// argument, or the argument is not a positive number.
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


} // namespace

bool mapDeclaredType(QStringView declared, DeclaredType &out)
{
    QString t = declared.trimmed().toString().toLower();
    if (t.isEmpty())
        return false;
    // Strip a schema-qualified or bracketed name.
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Only the "dbo." schema is stripped, so a name such as "sales.money" keeps its prefix and
    // falls through to the substring rules.
    if (t.startsWith(QLatin1String("dbo.")))
        t = t.mid(4);
    QString base = t;
    QString args;
    // "varchar(50)" gives base "varchar" and args "50". Without a closing parenthesis, args runs
    // to the end of the text.
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        base = t.left(paren).trimmed();
        const qsizetype close = t.indexOf(QLatin1Char(')'), paren);
        args = t.mid(paren + 1, (close < 0 ? t.size() : close) - paren - 1).trimmed();
    }
    // Collapsing inner whitespace lets "double   precision" match the two-word table entry.
    base = base.simplified();
    for (const SizedType &st : kSizedTypes) {
        if (base == QLatin1String(st.name)) {
            out = DeclaredType{st.type, st.defaultSize, 0, 0};
            // "max" turns nvarchar into adLongVarWChar and varbinary into adLongVarBinary. Every
            // other name becomes adLongVarChar, and all take the 2147483647 width.
            if (args == QLatin1String("max")) {
                out.type = st.type == adVarWChar ? adLongVarWChar : st.type == adVarBinary ? adLongVarBinary : adLongVarChar;
                out.definedSize = 2147483647;
            } else if (!args.isEmpty()) {
                bool ok = false;
                const long n = args.toLong(&ok);
                // An argument such as "abc" or "0" leaves the default width of 1.
                if (ok && n > 0)
                    out.definedSize = n;
            }
            return true;
        }
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("number")) {
        // Without arguments the result is precision 18, scale 0. For "decimal(10,2)" it is 10 and
        // 2; a missing or unreadable scale reads as 0.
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
    // Reached for every non-empty declaration, so only empty input returns false.
    return true;
}

// adBSTR counts as text; the binary codes do not.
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

bool isDateType(int type)
{
    return type == adDBTimeStamp || type == adDate || type == adDBDate || type == adDBTime;
}

} // namespace ado::detail
