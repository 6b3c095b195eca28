/*
 * Holds the library's shared objects in one structure that is never freed. Each object is created
 * by its accessor on first call and kept until releaseGlobals() replaces the whole structure with
 * an empty one.
 */
#include "dorvzel2/dorvzel2.h"
#include "dorvzel2/archivo_programa.h"

#include <memory>

namespace dorvzel2 {

namespace {

struct Globals {
    std::unique_ptr<ClsUtil> util;
    std::unique_ptr<ClsTeclado> teclado;
    std::unique_ptr<ClsSistema> sistema;
    std::unique_ptr<ClsIni> ini;
    std::unique_ptr<ClsEspera> splash;
    std::unique_ptr<ClsReporte> reporte;
    std::unique_ptr<ClsReporteTabla> reporteTabla;
};

Globals &globals()
{
    // Never destroyed: the progress window must not outlive the application
    // object in a static destructor; releaseGlobals() frees them in order.
    static auto *g = new Globals();
    return *g;
}

template <typename T>
T &created(std::unique_ptr<T> &slot)
{
    // An empty slot, at first use or after a release, gets a default-constructed object, and later
    // calls return that same object.
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}

} // namespace

ClsUtil &gUtil() { return created(globals().util); }
ClsTeclado &gTeclado() { return created(globals().teclado); }
ClsSistema &gSistema() { return created(globals().sistema); }
ClsIni &gIni() { return created(globals().ini); }
ClsEspera &gSplash() { return created(globals().splash); }
ClsReporte &gReporte() { return created(globals().reporte); }
ClsReporteTabla &gReporteTabla() { return created(globals().reporteTabla); }

void releaseGlobals()
{
    // Move-assigning an empty Globals deletes the held objects member by member in declaration
    // order, util first and reporteTabla last.
    globals() = Globals();
    olvidarAvisosDeArchivos();
}

} // namespace dorvzel2
