/*
 * Decides whether the running program is a given one, holds the voucher program settings read once
 * into a lazily built static, and loads a ClsCmnCptes object's settings from the configuration
 * table. LeerAjustes reads its keys in a fixed order and stops at the first failed read, leaving
 * ajustesLeidos false; ObjetoConAjustes creates the object or retries that read before a write
 * goes on.
 */
#include "voucher/cls_cmn_cptes.h"

#include "dorvzel2/dorvzel2.h"
#include "numbering/talonarios.h"
#include "platform/runtime/text.h"
#include "session/ajustes_programa.h"
#include "session/configuracion.h"
#include "voucher/voucher_internal.h"
#include "voucher/voucher_settings.h"

#include <cmath>
#include <functional>
#include <limits>

namespace voucher {

bool corriendoPrograma(const QString &programa)
{
    // An empty name never matches, so a program setting left blank is never taken for the running
    // program.
    return !programa.isEmpty() && vb::sameText(dorvzel2::gSistema().NombreArchivoPrograma(), programa);
}

bool corriendoProgramaStock() { return corriendoPrograma(numbering::numeracionSettings().programaComprobantesStock); }

namespace {

VoucherSettings leerAjustes()
{
    VoucherSettings s;
    const QString seccion = QStringLiteral("Comprobantes");
    s.programaEntregas = vb::Trim(session::AjustePrograma(seccion, QStringLiteral("ProgramaEntregas"), {}));
    s.programaVentasSoloEntrega =
        vb::Trim(session::AjustePrograma(seccion, QStringLiteral("ProgramaVentasSoloEntrega"), {}));
    s.programaPedidosAFacturas =
        vb::Trim(session::AjustePrograma(seccion, QStringLiteral("ProgramaPedidosAFacturas"), {}));
    s.programaOrdenesProduccion =
        vb::Trim(session::AjustePrograma(seccion, QStringLiteral("ProgramaOrdenesProduccion"), {}));
    return s;
}

VoucherSettings &ajustes()
{
    // Function-local static: the settings are read on the first call only, and later changes to
    // them are not seen by this process.
    static VoucherSettings s = leerAjustes();
    return s;
}

} // namespace

VoucherSettings &voucherSettings() { return ajustes(); }

namespace detail {

// Anything but "SI" reads as off, an empty value included.
bool flagActivo(const QString &valor) { return vb::sameText(valor, QStringLiteral("SI")); }

std::int16_t largoDescripcion(const QString &valor)
{
    // The leading number, rounded half to even. A value that is no 16-bit whole
    // number cannot be a description length: it reads as the default, like 0.
    const double n = vb::Val(valor);
    const double r = std::nearbyint(n);   // the default rounding mode: half to even
    // The negated test also sends NaN to the default. Worked cases: "2.5" gives 2, "40000" is out
    // of range and gives 100, and a value whose leading number is 0 gives 100.
    if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max()) || r == 0)
        return 100;
    return std::int16_t(r);
}

} // namespace detail

ClsCmnCptes::ClsCmnCptes() { LeerAjustes(); }

bool ClsCmnCptes::LeerAjustes()
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    struct Ajuste {
        const char *clave;
        std::function<void(const QString &)> poner;
    };
    const Ajuste ajustes[] = {
        {"PIVA", [&](const QString &v) { piva_ = util.ValorMoneda(v).toDouble(); }},
        {"PIVARec", [&](const QString &v) { pivaRec_ = util.ValorMoneda(v).toDouble(); }},
        {"AsientosXStock", [&](const QString &v) { asientosXStock_ = detail::flagActivo(v); }},
        {"entregado_mostrador", [&](const QString &v) { entregadoMostrador_ = detail::flagActivo(v); }},
        {"LenDescripcion", [&](const QString &v) { gLenDesc = detail::largoDescripcion(v); }},
    };
    // One failure is shown once: the reads after it would only show it again.
    const std::uint64_t fallidas = session::LecturasCfgFallidas();
    // Cleared first so that a read stopping midway leaves the object marked unread, while the
    // values set before the failure stay in place.
    ajustesLeidos_ = false;
    for (const Ajuste &a : ajustes) {
        const QString valor = session::Cfg(QString::fromLatin1(a.clave));
        // Cfg still returns a value on failure, so only a change in the failure counter taken
        // before the loop reveals a failed read.
        if (session::LecturasCfgFallidas() != fallidas)
            return false;
        a.poner(valor);
    }
    ajustesLeidos_ = true;
    return true;
}

bool ObjetoConAjustes(std::unique_ptr<ClsCmnCptes> &objeto)
{
    // A new object reads its settings in its constructor. An existing one reads them again only
    // when its last read failed.
    if (!objeto)
        objeto = std::make_unique<ClsCmnCptes>();
    else if (!objeto->ajustesLeidos())
        objeto->LeerAjustes();
    return objeto->ajustesLeidos();
}

} // namespace voucher
