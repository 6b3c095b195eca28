/*
 * Lists every statement the requests-for-quotation program can run. Each one is built by the same
 * function the window uses, fed sample values so that every branch of their SQL appears at least
 * once.
 */
#include "quotations/sentencias_programa.h"

#include "numbering/avance.h"
#include "quotations/impresora.h"
#include "quotations/sentencias.h"

namespace quotations {

QStringList SentenciasDelPrograma()
{
    const QString id = QStringLiteral("0001000000001X");
    FuenteLinea fuente;
    fuente.nroSolicitud = QStringLiteral("1");
    fuente.lineas << LineaLeida{1, 1.0};   // a line taken by its id and the quantity read
    // The copy with a NULL unit covers the IS NULL branch of the group condition.
    FuenteLinea sinUnidad = fuente;
    sinUnidad.uniMedNula = true;
    LineaCotizacion linea;
    linea.cantidadSQL = QStringLiteral("1");
    Cotizacion cotizacion;
    cotizacion.id = id;
    cotizacion.fechaSQL = QStringLiteral("NULL");
    cotizacion.lineas << linea;

    QStringList s;
    // Both shapes of the article read and both shapes of the article's open lines, with an empty
    // unit and with a given unit, are listed.
    s << SentenciaArticulos() << SentenciaArticulos(QStringLiteral("1"), true) << SentenciaSolicitudes()
      << SentenciaSolicitudesDeArticulo(QString(), QString()) << SentenciaPendientes() << SentenciaAnuladas()
      << SentenciaLineasCotizacion(id) << SentenciaLineasAbiertasDeSolicitud(QStringLiteral("1"))
      << SentenciaLineasAbiertasDeArticulo(QString(), QString(), QString())
      << SentenciaLineasAbiertasDeArticulo(QString(), QString(), QStringLiteral("UN"));
    // Next come the save, both taking forms, the group read, the audit delete, the annulment and
    // the guard; SentenciaAnulacion is called in its non-NULL account form.
    s << SentenciasGrabacion(cotizacion) << SentenciaTomaLineas(id, fuente) << SentenciaTomaLineas(id, sinUnidad)
      << SentenciaLineasAbiertasDeGrupo(fuente) << SentenciaBorraAuditoria(id) << SentenciaAnulacion(id, QString())
      << SentenciaGuardaCotizacion(id);
    // The condition is always true, so only the position view and its columns are exercised.
    s << SentenciaPosiciones(QStringLiteral("1 = 1"), 4, QStringLiteral("0001"))
      << SentenciaRegistroActivo(QString::fromLatin1(kTablaActiva));
    // Each key read the window makes is listed with its table, columns and key column.
    for (const LecturaPorClave &l : {kRazonSocialProveedor, kProveedorDelArticulo, kMarcaDelTipo, kCuentaDelProveedor,
                                     kCentroDeCosto, kArticuloDePosiciones})
        s << SentenciaLecturaPorClave(l);
    s << SentenciasReportes();
    // The request's number book: its advance and the number-control row.
    s << numbering::SentenciaAvanceTalonario(QStringLiteral("V_TA_CPTE"), QStringLiteral("X"), 1, QStringLiteral("SCOT"),
                                             QString(), 1)
      << numbering::SentenciaControlNumero(QStringLiteral("SCOT"), QStringLiteral("1"), 1, QStringLiteral("X"));
    return s;
}

} // namespace quotations
