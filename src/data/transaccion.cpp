#include "data/transaccion.h"

#include "data/db_dll.h"
#include "platform/runtime/errcontract.h"

#include <utility>
#include <vector>

namespace data {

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

namespace {

ado::Error comoErrorDeConexion(const vb::ErrObject &e)
{
    ado::Error out;
    out.Number = e.Number;
    out.NativeError = e.NativeError;
    out.SQLState = e.SQLState;
    out.Description = e.Description;
    out.Source = e.Source;
    return out;
}

} // namespace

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
    if (abierta_ && db_.FallaEnPieDesde(desde_)) {
        // Something was read (or written) from a statement that failed.
        const DB_Dll::Falla f = db_.FallaDesde(desde_);
        deshacer();
        db_.cnn()->errors().Add(comoErrorDeConexion(f.error));
        return false;
    }
    const std::uint64_t antes = db_.SentenciasFallidas();
    db_.EjecutaConsultaSQL(kCommit);
    if (db_.FallaEnPieDesde(antes))
        return false;
    marcar(false);
    return true;
}

void LoteTransaccion::deshacer()
{
    if (!abierta_)
        return;
    vb::resumeNext([&] { db_.EjecutaConsultaSQL(kRollback); });
    marcar(false);
}

TransaccionConexion::~TransaccionConexion()
{
    if (!abierta_)
        return;
    try {
        ado::Errors &errs = cn_->errors();
        std::vector<ado::Error> kept;
        for (int i = 0; i < errs.Count(); ++i)
            kept.push_back(errs.Item(i));
        try {
            cn_->RollbackTrans();
        } catch (...) {
        }
        errs.Clear();
        for (const ado::Error &e : kept)
            errs.Add(e);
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
    if (db_ && db_->FallaEnPieDesde(desde_)) {
        const vb::ErrObject falla = db_->FallaDesde(desde_).error;
        deshacer();
        throw vb::VbError(falla);
    }
    cn_->CommitTrans();
    marcar(false);
}

void TransaccionConexion::deshacer()
{
    cn_->RollbackTrans();
    marcar(false);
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
