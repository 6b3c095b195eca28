// The physical-deletion program's entry: the family's start-up with the session
// string of the command line, then the deletion window. With "--hash-clave" it
// only reads a deletion password from its standard input and prints the value an
// administrator stores for it (README), touching no database.
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"
#include "eliminacion/eliminacion.h"
#include "eliminacion/form1.h"
#include "eliminacion/programa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

namespace {

// "--hash-clave": the hash of the password read from standard input. It needs no
// window, so it runs without a display (an administrator on a console).
int hashClave(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream entrada(stdin);
    const QString clave = entrada.readLine();
    if (clave.isEmpty()) {
        QTextStream(stderr) << "orbeliaelim: no password was read from standard input\n";
        return 1;
    }
    QTextStream(stdout) << voucherpicker::HashClaveEliminacion(clave) << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--hash-clave") == 0) {
        // The password never comes on the command line, where every user can read it:
        // anything after the switch is a mistake, said without needing a display.
        if (argc > 2) {
            QTextStream(stderr) << "orbeliaelim: --hash-clave takes no argument; the password is read from "
                                   "standard input\n";
            return 1;
        }
        return hashClave(argc, argv);
    }
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    session::AplicarFuenteAplicacion();
    session::TomarLineaDeComandos(argc, argv);
    voucherpicker::Form1 ventana;
    voucherpicker::MainEliminacion(ventana);
    return app.exec();
}
