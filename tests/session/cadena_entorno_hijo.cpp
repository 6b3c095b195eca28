// A program that takes its session string from the environment and stays alive
// until its input closes, for the test that reads its environment block from outside.
#include "session/cadena_sesion.h"

#include <cstdio>

int main()
{
    const std::optional<QString> cadena = session::TomarCadenaSesionDelEntorno();
    std::printf("%s\n", cadena && cadena->contains(QLatin1String("@Password=")) ? "TOMADA" : "SIN CADENA");
    std::fflush(stdout);
    char resto[64];
    while (std::fread(resto, 1, sizeof resto, stdin) > 0) {
    }
    return 0;
}
