/*
 * Runs the open-file dialog through the UI services and keeps the chosen path or the cancel.
 */
#include "dorvzel2/clsdialogoarchivo.h"

#include "platform/ui/ui_services.h"

namespace dorvzel2 {

void ClsDialogoArchivo::MostrarAbrir()
{
    const auto chosen = ui::services().OpenFileDialog({Titulo, FiltroArchivos, CarpetaInicial});
    Cancelado = !chosen;
    NombreArchivo = chosen.value_or(QString());
}

} // namespace dorvzel2
