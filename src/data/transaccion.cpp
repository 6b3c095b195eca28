#include "data/transaccion.h"

#include "data/db_dll.h"
#include "platform/runtime/errcontract.h"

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

// The data layer learns that its connection holds the transaction.
void LoteTransaccion::marcar(bool abierta)
{
    if (abierta == abierta_)
        return;
    abierta_ = abierta;
    db_.transacciones_ += abierta ? 1 : -1;
}

void LoteTransaccion::enviar(const QString &lote, long *afectadas)
{
    marcar(true);
    db_.EjecutaConsultaSQL(lote, afectadas);
}

void LoteTransaccion::confirmar()
{
    db_.EjecutaConsultaSQL(kCommit);
    marcar(false);
}

void LoteTransaccion::deshacer()
{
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
}

void TransaccionConexion::comenzar()
{
    cn_->BeginTrans();
    abierta_ = true;
}

void TransaccionConexion::confirmar()
{
    cn_->CommitTrans();
    abierta_ = false;
}

void TransaccionConexion::deshacer()
{
    cn_->RollbackTrans();
    abierta_ = false;
}

} // namespace data
