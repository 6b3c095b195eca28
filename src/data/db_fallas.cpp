// The failed statements of the data-access object: their count, which a write
// notes when it starts and checks before it writes anything read since, where a
// failure shows a box and where it is only counted, and the messages of a write
// that cannot be shown while its transaction is open.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "platform/runtime/errcontract.h"
#include "platform/ui/ui_services.h"

#include <utility>

namespace data {

using namespace detail;

namespace {

// The failures kept for their messages; a write needs only its first.
constexpr size_t kFallasGuardadas = 32;

} // namespace

bool DB_Dll::mostradaDesde(std::uint64_t desde) const
{
    for (const auto &[numero, falla] : fallas_)
        if (numero > desde && falla.mostrada)
            return true;
    return false;
}

bool DB_Dll::fallaSinCaja() const
{
    return transacciones_ > 0 || toleradas_ > 0 || (escrituras_ > 0 && mostradaDesde(escrituraDesde_));
}

void DB_Dll::contarFalla(const vb::ErrObject &e, bool mostrada)
{
    if (toleradas_ > 0)
        return;
    ++fallidas_;
    fallas_.push_back({fallidas_, Falla{e, mostrada}});
    if (fallas_.size() > kFallasGuardadas)
        fallas_.pop_front();
}

int DB_Dll::respuestaAFalla(const vb::ErrObject &e, int respuesta)
{
    if (respuesta == vb::AnswerRetry)
        return respuesta;
    contarFalla(e, true);
    if (respuesta == vb::AnswerIgnore && escrituras_ == 0)
        return respuesta;
    return vb::AnswerAbort;
}

DB_Dll::Falla DB_Dll::FallaDesde(std::uint64_t desde) const
{
    for (const auto &[numero, falla] : fallas_)
        if (numero > desde)
            return {falla.error, mostradaDesde(desde)};
    return {};
}

void DB_Dll::AvisoDeFalla(const QString &texto, int botones, const QString &titulo)
{
    vb::ErrObject e;
    e.Number = vb::ErrInvalidProcedureCall;
    e.Description = texto;
    e.Source = titulo;
    if (fallaSinCaja()) {
        contarFalla(e, false);
        return;
    }
    attempt([&] { ui::MsgBox(texto, botones, titulo); });
    contarFalla(e, true);
}

void DB_Dll::Aviso(const QString &texto, int botones, const QString &titulo)
{
    if (transacciones_ > 0) {
        avisos_.append({texto, botones, titulo});
        return;
    }
    attempt([&] { ui::MsgBox(texto, botones, titulo); });
}

void DB_Dll::abrirTransaccion() { ++transacciones_; }

void DB_Dll::cerrarTransaccion()
{
    if (transacciones_ > 0)
        --transacciones_;
    if (transacciones_ > 0)
        return;
    const QList<AvisoPendiente> avisos = std::exchange(avisos_, {});
    for (const AvisoPendiente &a : avisos)
        attempt([&] { ui::MsgBox(a.texto, a.botones, a.titulo); });
}

} // namespace data
