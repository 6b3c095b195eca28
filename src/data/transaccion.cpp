#include "data/transaccion.h"

#include "data/db_dll.h"
#include "data/db_internal.h"
#include "platform/runtime/errcontract.h"

#include <QScopeGuard>

#include <optional>
#include <utility>
#include <vector>

namespace data {

using detail::comoErrorDeConexion;

namespace {
const QString kCommit = QStringLiteral("COMMIT TRANSACTION");
const QString kRollback = QStringLiteral("ROLLBACK TRANSACTION");
} // namespace

LoteTransaccion::~LoteTransaccion()
{
    if (!abierta_)
        return;
    try {
        deshacer();
    } catch (...) {   // the end of the program met in a destructor: nothing more to do here
    }
}

// The data layer learns that its connection holds the transaction.
void LoteTransaccion::marcar(bool abierta)
{
    if (abierta == abierta_)
        return;
    abierta_ = abierta;
    if (abierta) {
        desde_ = db_.SentenciasFallidas();
        db_.abrirTransaccion();
    } else {
        db_.cerrarTransaccion();
    }
}

void LoteTransaccion::enviar(const QString &lote, long *afectadas)
{
    marcar(true);
    db_.EjecutaConsultaSQL(lote, afectadas);
}

bool LoteTransaccion::confirmar()
{
    // Something was read (or written) from a statement that failed; or the engine
    // ended the transaction, and a COMMIT would find nothing of it.
    if (const std::optional<vb::ErrObject> f = abierta_ ? db_.fallaDeTransaccion(desde_) : std::nullopt) {
        deshacer();
        db_.cnn()->errors().Add(comoErrorDeConexion(*f));
        return false;
    }
    const std::uint64_t antes = db_.SentenciasFallidas();
    db_.EjecutaConsultaSQL(kCommit);
    if (db_.FallaEnPieDesde(antes))
        return false;
    marcar(false);
    return true;
}

// A ROLLBACK that fails is never taken as done: while the engine still holds the
// transaction, the connection is opened anew. When the engine had ended it already,
// there was nothing left to undo: the refusal is no failure, and the connection's
// error list stays as it was (the failure that led here is the one told).
void LoteTransaccion::deshacer()
{
    if (!abierta_)
        return;
    const ado::Errors lista = db_.cnn()->errors();
    const std::uint64_t antes = db_.SentenciasFallidas();
    {
        const bool terminando = std::exchange(db_.terminando_, true);
        const auto volver = qScopeGuard([&] { db_.terminando_ = terminando; });
        vb::resumeNext([&] { db_.EjecutaConsultaSQL(kRollback); });
    }
    if (db_.FallaEnPieDesde(antes) && !db_.reabrirSiTransaccionEnPie()) {
        db_.retirarFallas(antes, db_.SentenciasFallidas());
        db_.cnn()->errors() = lista;
    }
    marcar(false);
}

TransaccionConexion::~TransaccionConexion()
{
    if (!abierta_)
        return;
    try {
        ado::Errors &errs = cn_->errors();
        const ado::Errors kept = errs;
        revertir();
        errs = kept;
    } catch (...) {
    }
    try {
        marcar(false);
    } catch (...) {
    }
}

void TransaccionConexion::marcar(bool abierta)
{
    abierta_ = abierta;
    if (abierta && !db_ && cn_ && cn_ == gDB().gCnn) {
        db_ = &gDB();
        desde_ = db_->SentenciasFallidas();
        db_->abrirTransaccion();
    } else if (!abierta && db_) {
        std::exchange(db_, nullptr)->cerrarTransaccion();
    }
}

void TransaccionConexion::comenzar()
{
    cn_->BeginTrans();
    marcar(true);
}

void TransaccionConexion::confirmar()
{
    if (const std::optional<vb::ErrObject> falla = db_ ? db_->fallaDeTransaccion(desde_) : std::nullopt) {
        deshacer();
        throw vb::VbError(*falla);
    }
    cn_->CommitTrans();
    marcar(false);
}

void TransaccionConexion::deshacer()
{
    if (const std::optional<vb::VbError> falla = revertir()) {
        marcar(false);
        throw *falla;
    }
    marcar(false);
}

// RollbackTrans, whose failure is never taken as done: while the engine still holds
// the transaction the connection is opened anew (the shared one) or closed, which ends
// it in the engine, and the failure goes on. When the engine had ended it already,
// nothing was left to undo.
std::optional<vb::VbError> TransaccionConexion::revertir()
{
    const std::optional<vb::VbError> falla = vb::attempt([&] { cn_->RollbackTrans(); });
    if (!falla)
        return std::nullopt;
    if (db_)
        return db_->reabrirSiTransaccionEnPie() ? falla : std::nullopt;
    bool enPie = false;
    vb::attempt([&] { enPie = cn_->transactionStands(); });
    if (!enPie)
        return std::nullopt;
    vb::attempt([&] { cn_->Close(); });
    return falla;
}

void TransaccionConexion::soltar() { marcar(false); }

EscrituraEnCurso::EscrituraEnCurso(DB_Dll &db) : db_(db), desde_(db.SentenciasFallidas())
{
    if (db_.escrituras_++ == 0)
        db_.escrituraDesde_ = desde_;
}

EscrituraEnCurso::~EscrituraEnCurso() { --db_.escrituras_; }

bool EscrituraEnCurso::fallida() const { return db_.FallaEnPieDesde(desde_); }

DB_Dll::Falla EscrituraEnCurso::falla() const { return db_.FallaDesde(desde_); }

FallaTolerada::FallaTolerada(DB_Dll &db) : db_(db) { ++db_.toleradas_; }

FallaTolerada::~FallaTolerada() { --db_.toleradas_; }

Reintentos::Reintentos(DB_Dll &db) : db_(db), primero_(db.SentenciasFallidas()), ultimo_(primero_) {}

void Reintentos::otraVez() { ultimo_ = db_.SentenciasFallidas(); }

void Reintentos::logrado()
{
    db_.retirarFallas(primero_, ultimo_);
    primero_ = ultimo_ = db_.SentenciasFallidas();
}

} // namespace data
