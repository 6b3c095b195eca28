#pragma once
// Transactions as objects: one opened here is rolled back when the object goes
// out of scope, unless it was committed or rolled back before, so that no path
// (a failure of its own, an early return) leaves it open on the shared connection.
// Destructors never throw: a failed rollback is passed over ("resume next").
#include "platform/ado/ado.h"

#include <QString>
#include <utility>

namespace data {

class DB_Dll;

// A batch sent as statement text that begins its own transaction
// ("BEGIN TRANSACTION ..."), ended by "COMMIT TRANSACTION" or
// "ROLLBACK TRANSACTION" through DB_Dll::EjecutaConsultaSQL.
class LoteTransaccion {
public:
    explicit LoteTransaccion(DB_Dll &db) : db_(db) {}
    ~LoteTransaccion();
    LoteTransaccion(const LoteTransaccion &) = delete;
    LoteTransaccion &operator=(const LoteTransaccion &) = delete;

    // Sends the batch (or the next part of it); the transaction counts as open
    // from here on, even when the batch fails part way. `afectadas`, when given,
    // receives the rows its statements changed (-1 when none did).
    void enviar(const QString &lote, long *afectadas = nullptr);
    // COMMIT TRANSACTION; when it fails the transaction stays open (and is
    // rolled back at the end of the scope) and the failure goes on.
    void confirmar();
    // ROLLBACK TRANSACTION, its failure passed over.
    void deshacer();
    bool abierta() const { return abierta_; }

private:
    void marcar(bool abierta);
    DB_Dll &db_;
    bool abierta_ = false;
};

// A transaction of a connection (BeginTrans / CommitTrans / RollbackTrans). The
// rollback at the end of the scope leaves the connection's error list as it was,
// so that the failure that led there is the one reported.
class TransaccionConexion {
public:
    explicit TransaccionConexion(ado::ConnectionPtr cn) : cn_(std::move(cn)) {}
    ~TransaccionConexion();
    TransaccionConexion(const TransaccionConexion &) = delete;
    TransaccionConexion &operator=(const TransaccionConexion &) = delete;

    void comenzar();
    void confirmar();
    // RollbackTrans; when it fails the transaction stays open and the failure goes on.
    void deshacer();
    // Leaves the transaction open for the statements that follow: a batch's
    // COMMIT may come in a later call on the same connection.
    void soltar() { abierta_ = false; }
    bool abierta() const { return abierta_; }

private:
    ado::ConnectionPtr cn_;   // the connection it began on, even if the shared one is replaced
    bool abierta_ = false;
};

} // namespace data
