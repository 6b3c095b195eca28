// A save stopped at one of its steps, for the tests that kill a writer (kill -9) at
// each: linked into a clerk's test program, it ends that program at the step named in
// ORB_GUARDADO_MUERE_EN ("hecho", "derechos", "escrito", "nombrado", "renombrado"). The
// program the clerks run defines no such watcher.
#include "dorvzel2/archivo_programa.h"

#include <QByteArray>
#include <csignal>

namespace dorvzel2 {

void alPasoDelGuardado(const char *paso)
{
    static const QByteArray muereEn = qgetenv("ORB_GUARDADO_MUERE_EN");
    if (!muereEn.isEmpty() && muereEn == paso)
        ::raise(SIGKILL);
}

} // namespace dorvzel2
