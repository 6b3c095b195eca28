/*
 * Hands print requests and table views to hooks kept in function-local statics, so one printer and
 * one viewer serve every ClsReporte and ClsReporteTabla object until replaced. Imprimir packs its
 * arguments and the object's three options into a PedidoImpresion. Each call shows an information
 * box instead when its hook is empty.
 */
#include "dorvzel2/clsreporte.h"

#include "platform/ui/ui_services.h"

namespace dorvzel2 {

namespace {

ClsReporteTabla::Viewer &viewerStore()
{
    static ClsReporteTabla::Viewer viewer;
    return viewer;
}

ClsReporte::Impresora &impresoraStore()
{
    static ClsReporte::Impresora impresora;
    return impresora;
}

} // namespace

void ClsReporte::setImpresora(Impresora impresora) { impresoraStore() = std::move(impresora); }

void ClsReporte::Imprimir(const QString &reporte, const QStringList &textos, const QString &seleccion,
                          const QStringList &formulas) const
{
    PedidoImpresion p;
    p.reporte = reporte;
    // Only the count of the caller's texts travels; their contents are not passed on.
    p.textos = int(textos.size());
    p.seleccion = seleccion;
    p.formulas = formulas;
    // The options are copied as they stand at this call.
    for (int i = 0; i < 3; ++i)
        p.opciones[i] = opciones_[i];
    if (impresoraStore()) {
        impresoraStore()(p);
        return;
    }
    ui::services().MsgBox(QStringLiteral("No hay una impresora de reportes disponible para ") + reporte,
                          ui::vbInformation, reporte);
}

void ClsReporteTabla::setViewer(Viewer viewer) { viewerStore() = std::move(viewer); }

void ClsReporteTabla::VerTabla(const QString &table, const QString &connection, const QString &title) const
{
    if (viewerStore()) {
        viewerStore()(table, connection, title);
        return;
    }
    ui::services().MsgBox(QStringLiteral("No hay un visor de tablas disponible para ") + table,
                          ui::vbInformation, title);
}

} // namespace dorvzel2
