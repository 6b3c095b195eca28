/*
 * Builds the UPDATE text for one edited cell. ValorSQLGrabacion maps a blank text to 0 or NULL and
 * passes any other text to LiteralGrabacion, which quotes it when a quote is given and otherwise
 * demands a number. SentenciaGrabacion then joins the table, field, value and condition.
 */
#include "sheet/sentencia_grabacion.h"

#include "data/literal_sql.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

namespace sheet {

QString LiteralGrabacion(const QString &valor, const QString &comilla)
{
    if (!comilla.isEmpty())
        return data::LiteralSQL(valor);
    const vb::Variant v(vb::Trim(valor));
    if (!vb::IsNumeric(v))
        vb::Err().Raise(vb::ErrTypeMismatch);
    // Trimmed and formatted with 15 significant digits, so " 12.50 " becomes 12.5.
    return QString::number(vb::CDbl(v), 'g', 15);
}

QString ValorSQLGrabacion(const QString &valor, const QString &comilla, bool esNumero)
{
    if (vb::Trim(valor).isEmpty())
        return esNumero ? QStringLiteral("0") : QStringLiteral("NULL");
    return LiteralGrabacion(valor, comilla);
}

QString SentenciaGrabacion(const QString &tabla, const QString &campo, const QString &valorSQL,
                           const QString &condicion)
{
    return QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + campo + QStringLiteral(" = ") + valorSQL
           + QStringLiteral(" WHERE ") + condicion;
}

} // namespace sheet
