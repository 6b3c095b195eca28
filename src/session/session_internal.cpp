/*
 * Helpers the session files share: one ends the process through the UI services, the other gives
 * the workstation's current time as text.
 */
#include "session/session_internal.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/ui/ui_services.h"
#include "session/ayudas.h"

#include <exception>

namespace session::detail {

void terminarProceso()
{
    // EndProcess gets the exit status the UI layer keeps for a closed window.
    ui::services().EndProcess(ui::exitStatusOnClose());
    std::terminate();   // not reached: EndProcess does not return
}

// Now() formatted with the shared date-and-time pattern from FormatoFechaHora.
QString currentTimeText() { return vb::Format(vb::Now(), FormatoFechaHora()); }

} // namespace session::detail
