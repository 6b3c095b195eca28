// The purchase-order control sheet: the program's entry.
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"
#include "sheet/orbeliaoc.h"

#include <QApplication>

// Builds the QApplication before any widget exists, then sets translations, the application font
// and the command line. sheet::Main then builds the window, and the event loop runs until the
// process ends.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    session::AplicarFuenteAplicacion();
    session::TomarLineaDeComandos(argc, argv);
    // The command line is taken before sheet::Main, so the start-up can read it.
    sheet::Main();
    return app.exec();
}
