// A program that takes its session string as the family's programs do, from the
// environment or, started by hand, from its arguments (as their main() takes them),
// and stays alive until its input closes, for the tests that read its environment
// block and its command line from outside. It prints "TOMADA" when the string it took
// holds a password entry, then the database the action bar reads from the command line.
#include "actionbar/modutilzelbar.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::optional<QString> cadena = session::TomarCadenaSesionDelEntorno();
    if (!cadena) {
        session::TomarLineaDeComandos(argc, argv);
        cadena = session::commandLine();
    }
    std::printf("%s\nBASE %s\n", cadena->contains(QLatin1String("@Password=")) ? "TOMADA" : "SIN CADENA",
                qPrintable(actionbar::NombreBaseActual()));
    std::fflush(stdout);
    char resto[64];
    while (std::fread(resto, 1, sizeof resto, stdin) > 0) {
    }
    return 0;
}
