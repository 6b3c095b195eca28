/*
 * Turns texts, four-decimal amounts and doubles into the text they take inside a SQL statement.
 */
#include "data/literal_sql.h"

#include "platform/ado/sqlite_functions.h"

#include <QLocale>
#include <QStringBuilder>
#include <cmath>

namespace data {

QString ApostrofesDoblados(const QString &texto)
{
    if (!texto.contains(QLatin1Char('\'')))
        return texto;   // most texts: the same text, nothing searched for again
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

// Made in one piece: a list looks a value up for each of its rows.
QString LiteralSQL(const QString &texto) { return QLatin1Char('\'') % ApostrofesDoblados(texto) % QLatin1Char('\''); }

QString ImporteSQL(vb::Currency importe)
{
    const bool negative = importe.scaled < 0;
    // The negation is done unsigned, so even the most negative scaled value gets its magnitude
    // without signed overflow.
    const unsigned long long abs = negative ? 0ULL - static_cast<unsigned long long>(importe.scaled)
                                            : static_cast<unsigned long long>(importe.scaled);
    QString out = QString::number(abs / 10000ULL);
    unsigned long long frac = abs % 10000ULL;
    if (frac != 0) {
        int digits = 4;
        // Trailing zeros are cut. For example, scaled -12345 gives 1 and 2345, so "-1.2345", and
        // scaled 5000 gives 0 and 5 with one digit, so "0.5".
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        out += QLatin1Char('.') + QStringLiteral("%1").arg(frac, digits, 10, QLatin1Char('0'));
    }
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString CantidadSQL(double cantidad)
{
    // NaN, infinities and both zeros, -0.0 included, all give "0".
    if (!std::isfinite(cantidad) || cantidad == 0)
        return QStringLiteral("0");
    return ado::tsql::textoDeReal(cantidad);
}

} // namespace data
