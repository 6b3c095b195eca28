/*
 * Runs the family start-up; the connection string it fills is discarded.
 */
#include "sheet/startup.h"

#include "session/iniciar_sistema.h"

namespace sheet {

void IniciarSesion()
{
    QString connString;
    session::IniciarSistema(false, QString(), connString, 3);
}

} // namespace sheet
