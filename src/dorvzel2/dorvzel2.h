#pragma once
// The component library's global objects, created on first use and released
// by releaseGlobals() (the program's shutdown; tests between cases).
#include "dorvzel2/clsdialogoarchivo.h"
#include "dorvzel2/clsespera.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/clsreporte.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/clsteclado.h"
#include "dorvzel2/clsutil.h"
#include "dorvzel2/settings.h"

namespace dorvzel2 {

ClsUtil &gUtil();
ClsTeclado &gTeclado();
ClsSistema &gSistema();
ClsIni &gIni();
ClsEspera &gSplash();
ClsReporte &gReporte();
ClsReporteTabla &gReporteTabla();

// Releases every global object (closing the progress window); the next use
// creates a fresh one.
void releaseGlobals();

} // namespace dorvzel2
