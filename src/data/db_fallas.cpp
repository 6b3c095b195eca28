// The failed statements of the data-access object: their count, which a write
// notes when it starts and checks before it writes anything read since, where a
// failure shows a box and where it is only counted, and the messages of a write
// that cannot be shown while its transaction is open.
#include "data/db_dll.h"
#include "data/db_internal.h"
#include "platform/runtime/errcontract.h"
#include "platform/ui/ui_services.h"

#include <algorithm>
#include <utility>

namespace data {

using namespace detail;

namespace {

// The failures kept for their messages; a write needs only its first.
constexpr size_t kFallasGuardadas = 32;

} // namespace

ado::Error detail::comoErrorDeConexion(const vb::ErrObject &e)
{
    ado::Error out;
    out.Number = e.Number;
    out.NativeError = e.NativeError;
    out.SQLState = e.SQLState;
    out.Description = e.Description;
    out.Source = e.Source;
    return out;
}

std::optional<vb::ErrObject> DB_Dll::fallaDeTransaccion(std::uint64_t desde) const
{
    if (FallaEnPieDesde(desde))
        return FallaDesde(desde).error;
    if (transaccionTerminada_)
        return finDeTransaccion_;
    return std::nullopt;
}

bool DB_Dll::retirada(std::uint64_t numero) const
{
    for (const auto &[desde, hasta] : retiradas_) {
        if (numero <= desde)
            return false;
        if (numero <= hasta)
            return true;
    }
    return false;
}

bool DB_Dll::FallaEnPieDesde(std::uint64_t desde) const
{
    // The last failure known withdrawn or noted before the mark: a range that
    // takes over from it covers on, and the ranges are apart, so one at most does.
    std::uint64_t cubierta = desde;
    for (const auto &[de, hasta] : retiradas_) {
        if (hasta <= cubierta)
            continue;
        if (de <= cubierta)
            cubierta = hasta;
        break;
    }
    return fallidas_ > cubierta;
}

void DB_Dll::retirarFallas(std::uint64_t desde, std::uint64_t hasta)
{
    hasta = std::min(hasta, fallidas_);
    if (desde >= hasta)
        return;
    // One range for all it meets or touches; the rest stay as they were, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> nuevas;
    nuevas.reserve(retiradas_.size() + 1);
    bool puesta = false;
    for (const auto &r : retiradas_) {
        if (r.second < desde) {
            nuevas.push_back(r);
        } else if (r.first > hasta) {
            if (!std::exchange(puesta, true))
                nuevas.emplace_back(desde, hasta);
            nuevas.push_back(r);
        } else {
            desde = std::min(desde, r.first);
            hasta = std::max(hasta, r.second);
        }
    }
    if (!puesta)
        nuevas.emplace_back(desde, hasta);
    retiradas_ = std::move(nuevas);
}

bool DB_Dll::mostradaDesde(std::uint64_t desde) const
{
    for (const auto &[numero, falla] : fallas_)
        if (numero > desde && falla.mostrada && !retirada(numero))
            return true;
    return false;
}

bool DB_Dll::fallaSinCaja() const
{
    return transacciones_ > 0 || toleradas_ > 0 || (escrituras_ > 0 && mostradaDesde(escrituraDesde_));
}

bool DB_Dll::transaccionTerminadaPor(const vb::ErrObject &e)
{
    if (transacciones_ == 0 || transaccionTerminada_)
        return transaccionTerminada_;
    bool enPie = false;
    attempt([&] { enPie = gCnn && gCnn->transactionStands(); });
    if (!enPie) {
        transaccionTerminada_ = true;
        finDeTransaccion_ = e;
    }
    return transaccionTerminada_;
}

void DB_Dll::exigirTransaccion() const
{
    if (transaccionTerminada_ && !terminando_)
        throw vb::VbError(finDeTransaccion_);
}

bool DB_Dll::reabrirSiTransaccionEnPie()
{
    bool enPie = false;
    attempt([&] { enPie = gCnn && gCnn->transactionStands(); });
    if (enPie)
        ReintentaConectar();
    return enPie;
}

void DB_Dll::contarFalla(const vb::ErrObject &e, bool mostrada)
{
    // A tolerance covers a failure that leaves the transaction standing, never one
    // after which the rest of the write would run on its own.
    if (!transaccionTerminadaPor(e) && toleradas_ > 0)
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
        if (numero > desde && !retirada(numero))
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

void DB_Dll::instalarReintentos()
{
    // The shared connection's count, where every write runs; none before it exists.
    vb::setRetryLedger({[]() -> std::uint64_t {
                            const DB_Dll *db = compartidaSiExiste();
                            return db ? db->fallidas_ : 0;
                        },
                        [](std::uint64_t desde, std::uint64_t hasta) {
                            if (DB_Dll *db = compartidaSiExiste())
                                db->retirarFallas(desde, hasta);
                        }});
}

void DB_Dll::abrirTransaccion() { ++transacciones_; }

void DB_Dll::cerrarTransaccion()
{
    if (transacciones_ > 0)
        --transacciones_;
    if (transacciones_ > 0)
        return;
    transaccionTerminada_ = false;
    const QList<AvisoPendiente> avisos = std::exchange(avisos_, {});
    for (const AvisoPendiente &a : avisos)
        attempt([&] { ui::MsgBox(a.texto, a.botones, a.titulo); });
}

} // namespace data
