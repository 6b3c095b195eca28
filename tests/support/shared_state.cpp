/*
 * Puts the program's shared objects back in a fixed order: each module's globals are released or
 * given fresh default values, its hooks emptied, and the session state and startup flag cleared
 * last.
 */
#include "support/shared_state.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lookup_hooks.h"
#include "numbering/talonarios.h"
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"
#include "session/menu_exes.h"
#include "session/sentencias.h"
#include "session/session_settings.h"
#include "sheet/frm_orbeliaoc.h"
#include "sheet/orbeliaoc.h"
#include "sheet/sheet_settings.h"
#include "state/session_state.h"
#include "voucher/auditoria.h"
#include "voucher/voucher_settings.h"

namespace testsupport {

void resetSharedState()
{
    // Top down: the window goes first, while what it uses still exists.
    sheet::releaseGlobals();
    voucher::voucherSettings() = voucher::VoucherSettings();
    voucher::fuentesBuchon() = voucher::FuentesBuchon();
    sheet::gPlanilla() = sheet::DefPlanilla();
    sheet::sheetSettings() = sheet::SheetSettings();

    numbering::TalonarioActual() = 0;
    numbering::numeracionSettings() = numbering::NumeracionSettings();

    session::sessionSettings() = session::SessionSettings();
    session::lanzadorSettings() = session::LanzadorSettings();
    session::aparienciaSettings() = session::AparienciaSettings();
    session::gEstilo() = 0;
    session::gListaCampos().clear();
    // An empty command line, so no session string carries into the next test.
    session::setCommandLine(QString());

    lookup::releaseGlobals();
    // Empty function objects: the next test starts with no hook left from the last one.
    lookup::setConfigReader({});
    lookup::setErrorHandler({});
    lookup::setProgramLauncher({});
    lookup::lookupSettings() = lookup::LookupSettings();

    data::releaseGlobals();
    data::DB_Dll::setLoginWindowHook({});
    data::dataSettings() = data::DataSettings();
    // Set after the assignment above, which would otherwise put the default back.
    data::dataSettings().reconnectSleepMs = 0;   // tests never wait between attempts

    session::session() = session::SessionState();
    dorvzel2::releaseGlobals();
    // The startup flag goes back to false, as a fresh run has it.
    ui::setStartupComplete(false);
}

} // namespace testsupport
