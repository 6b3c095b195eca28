/*
 * Builds, as plain text, the SQL statements and interface strings of the requests-for-quotation
 * window. It covers the reads of open requisition lines for the list views, the reads of stored
 * requests, and the save that rewrites a request and takes the requisition lines it is made of. It
 * also builds the guard read and the verdict that can stop a save or an annulment, and the
 * parameter handed to the purchase-voucher program. Nothing here touches the database; callers run
 * the texts. Private helpers supply the shared requisition header read, the open-line read and the
 * group condition, so the variants differ only in their filters.
 */
#include "quotations/sentencias.h"

#include "data/literal_sql.h"
#include "platform/ado/tsql_text.h"

#include <QLocale>

#include <cmath>

namespace quotations {

using data::LiteralSQL;

const QString kCamposSolicitud = QStringLiteral(
    "SOLICITUDCPRA.NroSolicitud, SOLICITUDCPRA.FechaCarga,SOLICITUDCPRA.FechaComprometido,SOLICITUDCPRA.Usuario,"
    "SOLICITUDCPRA.comentario, SOLICITUDCPRA.FechaOrdenCpra,SOLICITUDCPRA.ProveedorSug,SOLICITUDCPRA.UNegocio");

// The key is compared with an empty text and TOP 1 caps the rows, so the statement exercises the
// table and column names rather than reading a value.
QString SentenciaLecturaPorClave(const LecturaPorClave &l)
{
    return QStringLiteral("SELECT TOP 1 ") + l.Columnas() + QStringLiteral(" FROM ") + l.Tabla() + QStringLiteral(" WHERE ")
           + l.Clave() + QStringLiteral(" = ''");
}

QString CondicionCuentaProveedor(const QString &codigo)
{
    return QStringLiteral("CODIGO = ") + LiteralSQL(codigo) + QStringLiteral(" AND TIPOVISTA = 'PR'");
}

QString SentenciaRegistroActivo(const QString &tabla) { return QStringLiteral("SELECT TOP 1 * FROM ") + tabla; }

// The right outer joins keep every open requisition line even when its article, or the article's
// type, is missing from the views; those columns then come back NULL. The quantities of lines that
// share all the grouped columns are summed.
QString SentenciaArticulos(const QString &nroSolicitud, bool conSolicitud)
{
    QString s = QStringLiteral("SELECT SolicitudCpraDet.IdArticulo, SolicitudCpraDet.Descripcion,"
                               "SUM(SolicitudCpraDet.Cantidad) AS CANTIDAD,UniMed,"
                               "V_MA_ARTICULOS.CODIGOBARRA, V_MA_ARTICULOS.IDTIPO,"
                               "V_MA_ARTICULOS.Presentacion,"
                               "V_TA_TipoArticulo.Descripcion AS Marca"
                               " FROM V_TA_TipoArticulo RIGHT OUTER JOIN"
                               " V_MA_ARTICULOS ON  V_TA_TipoArticulo.IdTipo = V_MA_ARTICULOS.IDTIPO RIGHT OUTER"
                               " Join    SolicitudCpraDet ON"
                               " V_MA_ARTICULOS.IdArticulo = SolicitudCpraDet.IdArticulo"
                               " Where (SolicitudCpraDet.Estado = 1) ");
    // Without conSolicitud the number is ignored, so the default call reads the open lines of
    // every requisition.
    if (conSolicitud)
        s += QStringLiteral(" AND NROSOLICITUD = ") + LiteralSQL(nroSolicitud);
    s += QStringLiteral(" GROUP BY SolicitudCpraDet.IdArticulo,"
                        "SolicitudCpraDet.Descripcion,SolicitudCpraDet.UniMed,"
                        "V_MA_ARTICULOS.CODIGOBARRA, V_MA_ARTICULOS.IDTIPO,"
                        "V_MA_ARTICULOS.Presentacion , V_TA_TipoArticulo.Descripcion");
    return s;
}

namespace {

// The description a list row shows: an empty one stands for lines whose
// description is empty or NULL (the list shows both alike).
QString descripcionDeFila(const QString &descripcion)
{
    return descripcion.isEmpty() ? QStringLiteral("(Descripcion IS NULL OR Descripcion = '')")
                                 : QStringLiteral("Descripcion = ") + LiteralSQL(descripcion);
}

QString cabeceraSolicitudes()
{
    // Only requisitions with no purchase-order date and at least one open line (ESTADO = 1)
    // qualify. The trailing space lets callers append more AND filters or the GROUP BY directly.
    return QStringLiteral("SELECT ") + kCamposSolicitud
           + QStringLiteral(", SUM(SOLICITUDCPRADET.CANTIDAD) AS CANTIDAD "
                            "FROM SOLICITUDCPRA INNER JOIN SOLICITUDCPRADET "
                            "ON SOLICITUDCPRA.NROSOLICITUD = SOLICITUDCPRADET.NROSOLICITUD "
                            "WHERE FECHAORDENCPRA IS NULL AND SOLICITUDCPRADET.ESTADO = 1 ");
}

} // namespace

QString SentenciaSolicitudes()
{
    return cabeceraSolicitudes()
           + QStringLiteral("GROUP BY SOLICITUDCPRA.USUARIO, SOLICITUDCPRA.NROSOLICITUD, SOLICITUDCPRA.FECHACARGA, "
                            "SOLICITUDCPRA.FECHACOMPROMETIDO, SOLICITUDCPRA.COMENTARIO, SOLICITUDCPRA.FECHAORDENCPRA, "
                            "SOLICITUDCPRA.ProveedorSug, SOLICITUDCPRA.Unegocio  ");
}

QString SentenciaSolicitudesDeArticulo(const QString &idArticuloGuardado, const QString &descripcion)
{
    // The article filters go after the shared WHERE and before the GROUP BY, as SQL requires.
    return cabeceraSolicitudes() + QStringLiteral(" AND IDARTICULO = ") + LiteralSQL(idArticuloGuardado)
           + QStringLiteral(" and ") + descripcionDeFila(descripcion)
           + QStringLiteral(" GROUP BY SOLICITUDCPRADET.NROSOLICITUD, SOLICITUDCPRA.NROSOLICITUD, "
                            "SOLICITUDCPRA.FECHACARGA, SOLICITUDCPRA.FECHACOMPROMETIDO, "
                            "SOLICITUDCPRA.USUARIO, SOLICITUDCPRA.COMENTARIO, SOLICITUDCPRA.FECHAORDENCPRA,"
                            "SOLICITUDCPRA.ProveedorSug, SOLICITUDCPRA.Unegocio ");
}

QString SentenciaPendientes()
{
    return QStringLiteral("SELECT * FROM C_MV_CPTE WHERE TC = 'SCOT' AND FINALIZADO = 0 AND ANULADA=0 ORDER BY IDCOMPROBANTE");
}

QString SentenciaAnuladas()
{
    return QStringLiteral("SELECT * FROM C_MV_CPTE WHERE TC = 'SCOT' AND ANULADA = 1 ORDER BY IDCOMPROBANTE");
}

QString SentenciaLineasCotizacion(const QString &id)
{
    return QStringLiteral("SELECT idarticulo,descripcion,sum(cantidad) as cantidad FROM c_mv_cpteinsumos "
                          "WHERE tc = 'scot' and idcomprobante = ")
           + LiteralSQL(id) + QStringLiteral(" GROUP BY IDARTICULO,DESCRIPCION");
}

QStringList SentenciasGrabacion(const Cotizacion &c)
{
    const QString id = LiteralSQL(c.id);
    const QString cuenta = LiteralSQL(c.cuenta);
    QStringList s;
    // Lines are deleted before their header, and both deletes reach every row of the id whatever
    // its account; the inserts then write the header before its lines.
    s << QStringLiteral("DELETE C_MV_CPTEINSUMOS WHERE TC = 'SCOT' AND IDCOMPROBANTE = ") + id;
    s << QStringLiteral("DELETE C_MV_CPTE WHERE TC = 'SCOT' AND IDCOMPROBANTE = ") + id;
    // fechaSQL and each cantidadSQL are already SQL text and enter unquoted; every other value
    // goes through LiteralSQL.
    s << QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES ('SCOT',") + id
             + QLatin1Char(',') + cuenta + QLatin1Char(',') + LiteralSQL(c.nombre) + QLatin1Char(',') + c.fechaSQL
             + QLatin1Char(',') + LiteralSQL(c.ccosto) + QLatin1Char(')');
    for (const LineaCotizacion &l : c.lineas)
        s << QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,CANTIDAD) "
                            "VALUES('SCOT',")
                 + id + QLatin1Char(',') + cuenta + QLatin1Char(',') + LiteralSQL(l.idArticulo) + QLatin1Char(',')
                 + LiteralSQL(l.descripcion.left(99)) + QLatin1Char(',') + l.cantidadSQL + QLatin1Char(')');
    return s;
}

namespace {

QString lineasAbiertas(const QString &condicion)
{
    // The caller's condition is wrapped in parentheses, so an OR inside it cannot escape the
    // Estado = 1 filter.
    return QStringLiteral("SELECT Id, NroSolicitud, IdArticulo, Descripcion, UniMed, Cantidad FROM SolicitudCpraDet "
                          "WHERE Estado = 1 AND (")
           + condicion + QStringLiteral(") ORDER BY NroSolicitud, Id");
}

// The requisition, article, description and unit of a group, NULL as NULL.
QString condicionGrupo(const FuenteLinea &f)
{
    // A NULL text needs IS NULL, because a comparison with NULL never matches; the flags choose
    // that form for each column.
    return QStringLiteral("NROSOLICITUD = ") + LiteralSQL(f.nroSolicitud) + QStringLiteral(" AND IDARTICULO = ")
           + LiteralSQL(f.idArticulo)
           + (f.descripcionNula ? QStringLiteral(" AND DESCRIPCION IS NULL")
                                : QStringLiteral(" AND DESCRIPCION = ") + LiteralSQL(f.descripcion))
           + (f.uniMedNula ? QStringLiteral(" AND UNIMED IS NULL") : QStringLiteral(" AND UNIMED = ") + LiteralSQL(f.uniMed));
}

} // namespace

QString NumeroLeidoSQL(double valor) { return data::CantidadSQL(valor); }

QString CondicionLeida(const QString &columna, double valor, int cifras)
{
    // Exact equality is used when every digit comes back (cifras 0), when 17 or more digits drop
    // nothing, for zero (whose logarithm is undefined), and for infinities and NaN.
    if (cifras <= 0 || cifras >= 17 || valor == 0 || !std::isfinite(valor))
        return columna + QStringLiteral(" = ") + NumeroLeidoSQL(valor);
    // Half a unit of the last digit handed back, and the few units of the last
    // place that reading the digits back may add on either side.
    const double magnitud = std::floor(std::log10(std::fabs(valor)));
    // Worked example: a value read as 123.5 with cifras 4 has magnitud 2 and medio 0.5 × 10^(2−3)
    // = 0.05, so the test becomes CANTIDAD BETWEEN about 123.45 and 123.55.
    const double medio = 0.5 * std::pow(10.0, magnitud - (cifras - 1));
    double desde = valor - medio, hasta = valor + medio;
    // Four steps to the next representable double on each side widen the range slightly beyond the
    // half unit.
    for (int i = 0; i < 4; ++i) {
        desde = std::nextafter(desde, -HUGE_VAL);
        hasta = std::nextafter(hasta, HUGE_VAL);
    }
    return columna + QStringLiteral(" BETWEEN ") + NumeroLeidoSQL(desde) + QStringLiteral(" AND ")
           + NumeroLeidoSQL(hasta);
}

QString SentenciaTomaLineas(const QString &id, const FuenteLinea &f, int cifras)
{
    QStringList leidas;
    // Each line read becomes one id-and-quantity test, with a quantity read as NULL tested by IS
    // NULL; the tests are joined by OR.
    for (const LineaLeida &l : f.lineas)
        leidas << QStringLiteral("(ID = %1 AND %2)")
                      .arg(l.id)
                      .arg(l.cantidad ? CondicionLeida(QStringLiteral("CANTIDAD"), *l.cantidad, cifras)
                                      : QStringLiteral("CANTIDAD IS NULL"));
    // A group read without lines takes none.
    const QString lineas = leidas.isEmpty() ? QStringLiteral("1 = 0") : leidas.join(QStringLiteral(" OR "));
    // Taking a line marks it closed (ESTADO 0) and records the request id in SCOT; the ESTADO = 1
    // guard keeps a line already taken from being taken twice.
    return QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = ") + LiteralSQL(id) + QStringLiteral(" WHERE ")
           + condicionGrupo(f) + QStringLiteral(" AND ESTADO = 1 AND (") + lineas + QLatin1Char(')');
}

QString SentenciaLineasAbiertasDeGrupo(const FuenteLinea &f) { return lineasAbiertas(condicionGrupo(f)); }

QString SentenciaLineasAbiertasDeSolicitud(const QString &nroSolicitud)
{
    return lineasAbiertas(QStringLiteral("NroSolicitud = ") + LiteralSQL(nroSolicitud));
}

QString SentenciaLineasAbiertasDeArticulo(const QString &idArticuloGuardado, const QString &descripcion,
                                          const QString &uniMed)
{
    // An empty description or unit matches both NULL and an empty text, just as the list rows
    // treat them.
    return lineasAbiertas(QStringLiteral("IdArticulo = ") + LiteralSQL(idArticuloGuardado) + QStringLiteral(" AND ")
                          + descripcionDeFila(descripcion)
                          + (uniMed.isEmpty() ? QStringLiteral(" AND (UniMed IS NULL OR UniMed = '')")
                                              : QStringLiteral(" AND UniMed = ") + LiteralSQL(uniMed)));
}

QString SentenciaBorraAuditoria(const QString &id)
{
    return QStringLiteral("DELETE V_MV_CPTEACCIONES WHERE TC = 'SCOT' AND IDCOMPROBANTE = ") + LiteralSQL(id);
}

QString SentenciaAnulacion(const QString &id, const QString &cuenta, bool cuentaNula)
{
    // The pending guard means the update changes no row once the header was annulled or finished
    // elsewhere.
    return QStringLiteral("UPDATE C_MV_CPTE SET ANULADA = 1 WHERE TC = 'SCOT' AND IDCOMPROBANTE = ") + LiteralSQL(id)
           + (cuentaNula ? QStringLiteral(" AND CUENTA IS NULL") : QStringLiteral(" AND CUENTA = ") + LiteralSQL(cuenta))
           + QStringLiteral(" AND ANULADA = 0 AND FINALIZADO = 0");
}

QString SentenciaGuardaCotizacion(const QString &id)
{
    // UNION ALL keeps one row per header and one per line; line rows carry 0 for both flags, and
    // the Tabla column tells the two kinds apart.
    return QStringLiteral("SELECT 'C' AS Tabla, CUENTA, ANULADA, FINALIZADO FROM C_MV_CPTE WHERE TC = 'SCOT' AND "
                          "IDCOMPROBANTE = ")
           + LiteralSQL(id)
           + QStringLiteral(" UNION ALL SELECT 'L', CUENTA, 0, 0 FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT' AND "
                            "IDCOMPROBANTE = ")
           + LiteralSQL(id);
}

QString RechazoPorGuardadas(const QString &id, const GuardadasDeId &g, UsoDeId uso)
{
    const QString que = uso == UsoDeId::Anulacion ? QStringLiteral("no se anuló") : QStringLiteral("no se guardó");
    const QString solicitud = QStringLiteral("La solicitud de cotización ") + id;
    // A new number is rejected over any stored row, whether a header or a line.
    if (uso == UsoDeId::Nueva) {
        if (g.cabeceras.isEmpty() && g.lineas == 0)
            return {};
        return QStringLiteral("El número ") + id
               + QStringLiteral(" ya es de otra solicitud de cotización guardada: ") + que
               + QStringLiteral(". Revise la numeración del comprobante SCOT.");
    }
    // With no header, a repeated save goes on, since the request is written anew, while an
    // annulment is rejected; stored lines alone do not count here.
    if (g.cabeceras.isEmpty())
        return uso == UsoDeId::Guardada ? QString() : solicitud + QStringLiteral(" no está guardada: ") + que + QLatin1Char('.');
    // Two or more headers under one id are refused for both remaining uses, before any flag is
    // looked at.
    if (g.cabeceras.size() > 1)
        return solicitud + QStringLiteral(" está guardada para más de un proveedor: ") + que + QLatin1Char('.');
    const CabeceraGuardada &c = g.cabeceras.first();
    if (c.anulada)
        return solicitud + QStringLiteral(" fue anulada en otra estación de trabajo: ") + que + QLatin1Char('.');
    if (c.finalizada)
        return solicitud + QStringLiteral(" ya fue finalizada en otra estación de trabajo: ") + que + QLatin1Char('.');
    return {};
}

QString ParametroSCOT(const QString &id, const QString &cuenta, const QList<ArticuloParametro> &articulos)
{
    // Worked example: id 7, account P1 and one article A, Tornillo, 2 give
    // "SCOT7|P1|A|Tornillo|2|". Article fields are trimmed; the id and the account are not.
    QString p = QStringLiteral("SCOT") + id + QLatin1Char('|') + cuenta;
    for (const ArticuloParametro &a : articulos)
        p += QLatin1Char('|') + a.codigo.trimmed() + QLatin1Char('|') + a.descripcion.trimmed() + QLatin1Char('|')
             + a.cantidad.trimmed();
    return p + QLatin1Char('|');
}

int ArticuloConSeparador(const QString &cuenta, const QList<ArticuloParametro> &articulos, bool *enCuenta)
{
    const auto corta = [](const QString &t) {
        // These are the characters that would shift the fields the other program splits.
        return t.contains(QLatin1Char('|')) || t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('\r'))
               || t.contains(QLatin1Char('\n'));
    };
    if (enCuenta)
        *enCuenta = corta(cuenta);
    for (int i = 0; i < articulos.size(); ++i)
        if (corta(articulos[i].codigo) || corta(articulos[i].descripcion) || corta(articulos[i].cantidad))
            return i;
    return -1;
}

QString FormulaIgual(const QString &campo, const QString &valor, bool espaciado)
{
    // Worked example: field Nro and value O'Brien give {Nro}='O''Brien'.
    return QLatin1Char('{') + campo + (espaciado ? QStringLiteral("} = '") : QStringLiteral("}='"))
           + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString NumeroSolicitud(const QString &sucursal, const QString &numero, const QString &letra)
{
    const auto relleno = [](const QString &t, int ancho) {
        bool esNumero = false;
        // A part that parses, after trimming, as a non-negative whole number is padded; a number
        // longer than its width is never cut. Worked example: branch 1, number 25 and letter A
        // give 000100000025A.
        const qlonglong n = t.trimmed().toLongLong(&esNumero);
        return esNumero && n >= 0 ? QString::number(n).rightJustified(ancho, QLatin1Char('0')) : t;
    };
    return relleno(sucursal, 4) + relleno(numero, 8) + letra;
}

QString SentenciaPosiciones(const QString &condicion, int largoDeposito, const QString &deposito)
{
    // Only positions with a capacity above zero qualify, and only those whose code starts with the
    // trimmed deposit code over largoDeposito characters. For example, deposit 01 with length 2
    // compares SUBSTRING(IDPOSICION,1,2) with 01.
    return QStringLiteral("SELECT * FROM V_MA_POSIC WHERE ")
           + ado::tsql::bothConditions(condicion, QStringLiteral("Capacidad > 0 AND SUBSTRING(IDPOSICION,1,")
                                                      + QString::number(largoDeposito) + QStringLiteral(") = ")
                                                      + LiteralSQL(deposito.trimmed()));
}

} // namespace quotations
