// The purchase-requisition program's entry: the family's start-up with the
// session string (from the environment a launcher set, else the command line),
// then the requests-for-quotation window, filling the screen.
#include "platform/ui/ui_services.h"
#include "quotations/frm_solicitud_admin.h"
#include "quotations/programa.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    session::AplicarFuenteAplicacion();
    session::TomarLineaDeComandos(argc, argv);
    quotations::FrmSolicitudAdmin ventana;
    quotations::Main(ventana);
    return app.exec();
}
