#include "quotations/programa.h"

#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "quotations/frm_solicitud_admin.h"
#include "quotations/impresora.h"
#include "quotations/sentencias_programa.h"
#include "quotations/visor_tabla.h"
#include "session/ajustes_programa.h"
#include "session/iniciar_sistema.h"

namespace quotations {

void Main(FrmSolicitudAdmin &ventana)
{
    session::CargarAjustesPrograma();
    QString conexion;
    session::IniciarSistema(false, QString(), conexion, 3);
    session::VerificarSentenciasPrograma(SentenciasDelPrograma());
    InstalarImpresora();
    InstalarVisorTabla();
    // Maximized also where no window manager keeps the state; restored, it has its
    // designed place and size, its caption on the screen.
    ui::showMaximizedOnScreen(&ventana);
    ventana.activateWindow();   // without a window manager nobody gives a new window the keyboard
    ventana.Form_Load();
    ui::setStartupComplete(true);
}

} // namespace quotations
