#include "dorvzel2/clsreporte.h"

#include "platform/ui/ui_services.h"

namespace dorvzel2 {

namespace {

ClsReporteTabla::Viewer &viewerStore()
{
    static ClsReporteTabla::Viewer viewer;
    return viewer;
}

} // namespace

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
