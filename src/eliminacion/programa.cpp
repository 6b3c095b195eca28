#include "eliminacion/programa.h"

#include "eliminacion/form1.h"
#include "platform/ui/ui_services.h"
#include "session/ajustes_programa.h"
#include "session/iniciar_sistema.h"

namespace voucherpicker {

void MainEliminacion(Form1 &ventana)
{
    session::CargarAjustesPrograma();
    QString conexion;
    session::IniciarSistema(false, QString(), conexion, 3);
    ventana.show();
    ventana.activateWindow();   // without a window manager nobody gives a new window the keyboard
    ventana.Form_Load();
    ui::setStartupComplete(true);
}

} // namespace voucherpicker
