#pragma once
// ClsDialogoArchivo: the file-open dialog, through the UI services.
#include <QString>

namespace dorvzel2 {

class ClsDialogoArchivo {
public:
    QString Titulo;
    QString FiltroArchivos;   // "Text|*.txt|All|*.*"
    QString CarpetaInicial;
    QString NombreArchivo;    // the chosen file's full path
    bool Cancelado = false;   // true after a cancel

    // Shows the dialog modally; sets NombreArchivo (emptied on cancel) and Cancelado.
    void MostrarAbrir();
};

} // namespace dorvzel2
