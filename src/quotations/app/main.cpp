// The purchase-requisition program's entry: the family's start-up with the
// session string (from the environment a launcher set, else the command line),
// then the requests-for-quotation window, filling the screen.
#include "platform/ui/ui_services.h"
#include "quotations/frm_solicitud_admin.h"
#include "quotations/impresora.h"
#include "quotations/sentencias.h"
#include "quotations/visor_tabla.h"
#include "session/ajustes_programa.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    QStringList argumentos = app.arguments();
    if (!argumentos.isEmpty())
        argumentos.removeFirst();
    session::AplicarFuenteAplicacion();
    session::setCommandLine(argumentos.join(QLatin1Char(' ')));
    session::CargarAjustesPrograma();
    QString conexion;
    session::IniciarSistema(false, QString(), conexion, 3);
    session::VerificarTablasPrograma(quotations::TablasDelPrograma());
    quotations::InstalarImpresora();
    quotations::InstalarVisorTabla();
    quotations::FrmSolicitudAdmin ventana;
    // Where no window manager keeps a maximized state the screen's size is given.
    if (QScreen *pantalla = QGuiApplication::primaryScreen())
        ventana.setGeometry(pantalla->availableGeometry());
    ventana.showMaximized();
    ventana.activateWindow();   // without a window manager nobody gives a new window the keyboard
    ventana.Form_Load();
    ui::setStartupComplete(true);
    return app.exec();
}
