#include "data/literal_sql.h"

namespace data {

QString ApostrofesDoblados(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

QString LiteralSQL(const QString &texto) { return QLatin1Char('\'') + ApostrofesDoblados(texto) + QLatin1Char('\''); }

} // namespace data
