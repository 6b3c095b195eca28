#include "sheet/where_planilla.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"


namespace sheet {

// "LIKE '%text%'": names that contain the text. The text's own % and _ stay
// LIKE's wildcards (a clerk types "COMPRAS_" for any one character after it);
// its apostrophes are doubled, so the text stays one literal.
QString LikeContiene(const QString &texto)
{
    return QStringLiteral("LIKE ") + LiteralSQL(QLatin1Char('%') + texto + QLatin1Char('%'));
}

QString FormatoNumero(const QString &texto, int digitos)
{
    return vb::Format(vb::Variant(texto), QString(digitos, QLatin1Char('0')));
}

QString ArmarWhere(const FiltroPlanilla &f)
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QString w = QStringLiteral("WHERE tc = 'OC'");
    if (!f.fechaDesde.isEmpty())
        w += QStringLiteral(" AND Fecha >= ") + util.FechaSQL(f.fechaDesde);
    if (!f.fechaHasta.isEmpty())
        w += QStringLiteral(" AND Fecha <= ") + util.FechaSQL(f.fechaHasta);
    if (!f.cuentaDesde.isEmpty())
        w += QStringLiteral(" AND Cuenta >= ") + LiteralSQL(f.cuentaDesde);
    if (!f.cuentaHasta.isEmpty())
        w += QStringLiteral(" AND Cuenta <= ") + LiteralSQL(f.cuentaHasta);
    if (!f.usuario.isEmpty())
        w += QStringLiteral(" AND USUARIO ") + LikeContiene(f.usuario);
    if (!f.unegocio.isEmpty())
        w += QStringLiteral(" AND UNEGOCIO = ") + LiteralSQL(util.FormatoCodigo(f.unegocio, 4));
    // The voucher id is branch (4), number (8) and letter (1): each box filters its
    // own part, so an empty branch cannot shift the number range and a letter
    // admits no other letter.
    if (!f.sucursal.isEmpty())
        w += QStringLiteral(" AND SUBSTRING(idcomprobante,1,4) = ") + LiteralSQL(f.sucursal);
    w += QStringLiteral(" AND SUBSTRING(idcomprobante,5,8) BETWEEN ") + LiteralSQL(f.ocDesde)
         + QStringLiteral(" AND ") + LiteralSQL(f.ocHasta);
    if (!f.letra.isEmpty())
        w += QStringLiteral(" AND SUBSTRING(idcomprobante,13,1) = ") + LiteralSQL(f.letra);
    return w;
}

} // namespace sheet
