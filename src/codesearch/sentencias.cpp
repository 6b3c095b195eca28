#include "codesearch/sentencias.h"

#include "codesearch/busqueda_codigo.h"
#include "data/literal_sql.h"

namespace codesearch {

QString SentenciaBusqueda(const Configuracion &c, const QString &buscar, const QString &idLista)
{
    QString texto = buscar;
    texto.replace(QLatin1Char(' '), QLatin1Char('%'));
    const QString patron = data::LiteralSQL(QLatin1Char('%') + texto + QLatin1Char('%'));
    if (!idLista.trimmed().isEmpty())
        return QStringLiteral("SELECT TOP 100 DESCRIPCION, v_ma_articulos.IDarticulo FROM v_ma_articulos"
                              " INNER JOIN v_ma_precios ON v_ma_articulos.idarticulo = v_ma_precios.idarticulo AND idlista = ")
            + data::LiteralSQL(FmtLeerCodigo(idLista, 4)) + QStringLiteral(" WHERE (v_ma_articulos.idarticulo LIKE ") + patron
            + QStringLiteral(" OR Descripcion LIKE ") + patron + QStringLiteral(") ") + c.filtroTabla
            + QStringLiteral(" ORDER BY DESCRIPCION");
    if (c.tabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT TOP 100 NOMBRE FROM MA_MODELOS WHERE NOMBRE LIKE ") + patron
            + QStringLiteral(" GROUP BY NOMBRE");
    return QStringLiteral("SELECT TOP 100 ") + c.campoDescripcion + QStringLiteral(", ") + c.campoCodigo
        + QStringLiteral(" FROM ") + c.tabla + QStringLiteral(" WHERE (") + c.campoDescripcion + QStringLiteral(" LIKE ")
        + patron + QStringLiteral(" OR ") + c.campoCodigo + QStringLiteral(" LIKE ") + patron + QStringLiteral(") ")
        + c.filtroTabla + QStringLiteral(" ORDER BY ") + c.campoDescripcion;
}

} // namespace codesearch
