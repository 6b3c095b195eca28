#pragma once
// Transactions as objects: one opened here is rolled back when the object goes
// out of scope, unless it was committed or rolled back before, so that no path
// (a failure of its own, an early return) leaves it open on the shared connection.
// Destructors never throw: a failed rollback is passed over ("resume next").
#include "data/db_dll.h"
#include "platform/ado/ado.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace data {

// A batch sent as statement text that begins its own transaction
// ("BEGIN TRANSACTION ..."), ended by "COMMIT TRANSACTION" or
// "ROLLBACK TRANSACTION" through DB_Dll::EjecutaConsultaSQL. It notes the data
// layer's count of failed statements when it opens; a statement of the
// connection that fails while it is open (a read included) fails it.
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
    // rolled back at the end of the scope) and the failure goes on. After a
    // statement failed inside it, it refuses: it rolls back and leaves that
    // failure in the connection's error list, where a failed COMMIT leaves its own.
    // True when the transaction was committed.
    bool confirmar();
    // ROLLBACK TRANSACTION; nothing when none is open. A ROLLBACK that fails while the
    // engine still holds the transaction is not taken as done: the connection is opened
    // anew, whose closing ends it. One the engine ended already has nothing to undo.
    void deshacer();
    bool abierta() const { return abierta_; }

private:
    void marcar(bool abierta);
    DB_Dll &db_;
    bool abierta_ = false;
    std::uint64_t desde_ = 0;   // the failed statements counted when it opened
};

// A transaction of a connection (BeginTrans / CommitTrans / RollbackTrans). The
// rollback at the end of the scope leaves the connection's error list as it was,
// so that the failure that led there is the one reported. On the shared
// connection of gDB() it is the data layer's open transaction, as a
// LoteTransaccion is: a statement that fails while it is open fails it.
class TransaccionConexion {
public:
    explicit TransaccionConexion(ado::ConnectionPtr cn) : cn_(std::move(cn)) {}
    ~TransaccionConexion();
    TransaccionConexion(const TransaccionConexion &) = delete;
    TransaccionConexion &operator=(const TransaccionConexion &) = delete;

    void comenzar();
    // CommitTrans. After a statement of the shared connection failed inside it,
    // it refuses: it rolls back and raises that failure.
    void confirmar();
    // RollbackTrans. When it fails while the engine still holds the transaction, the
    // connection is opened anew (the shared one) or closed, which ends it, and the
    // failure goes on; when the engine had ended it already, nothing is left to undo.
    void deshacer();
    // Leaves the transaction open for the statements that follow: a batch's
    // COMMIT may come in a later call on the same connection.
    void soltar();
    bool abierta() const { return abierta_; }

private:
    void marcar(bool abierta);
    std::optional<vb::VbError> revertir();
    ado::ConnectionPtr cn_;   // the connection it began on, even if the shared one is replaced
    DB_Dll *db_ = nullptr;    // gDB() while it is open on that one's connection
    bool abierta_ = false;
    std::uint64_t desde_ = 0;
};

// A write under way on `db` (a stock posting, a save): while one lives, a
// statement that fails fails the write, whatever the mode (inside a transaction
// or building statements for a caller's batch). "Omitir" in a failure's box is
// no way on inside it, and once the user has been shown a failure of it, its
// consequences show no box of their own: the user gets one message for the
// write. The writer checks fallida() before it writes or hands back anything.
class EscrituraEnCurso {
public:
    explicit EscrituraEnCurso(DB_Dll &db);
    ~EscrituraEnCurso();
    EscrituraEnCurso(const EscrituraEnCurso &) = delete;
    EscrituraEnCurso &operator=(const EscrituraEnCurso &) = delete;

    bool fallida() const;
    // The first failure since it began (its message, and whether it was shown).
    DB_Dll::Falla falla() const;

private:
    DB_Dll &db_;
    std::uint64_t desde_;
};

// A step whose failure its caller passes over on purpose, going on knowingly
// without it (an audit row, a read with a fallback value): while one lives, a
// statement of `db` that fails shows no box and is not counted as a failure of
// the write under way. Keep it around that step alone: whatever fails inside
// it refuses nothing, unless the engine ended the write's transaction at it
// (DB_Dll::fallaDeTransaccion): that failure is the write's, as any other.
class FallaTolerada {
public:
    explicit FallaTolerada(DB_Dll &db);
    ~FallaTolerada();
    FallaTolerada(const FallaTolerada &) = delete;
    FallaTolerada &operator=(const FallaTolerada &) = delete;

private:
    DB_Dll &db_;
};

// The tries of a step that a loop of its own runs again when the user answers
// "Reintentar" (a save or a posting tried anew, a check asked again): a failure
// a try counted stands only until a later try succeeds, and then a write that
// began before the first try goes on as if it had not happened. What the
// successful try counted itself stands. (A procedure run under the error
// contract, vb::runSteps, tells the count of its retries itself.)
//
//     data::Reintentos reintentos(db);
//     for (;;) {
//         if (intentar()) { reintentos.logrado(); break; }
//         if (preguntar() != vb::AnswerRetry) break;
//         reintentos.otraVez();
//     }
class Reintentos {
public:
    // The first try begins.
    explicit Reintentos(DB_Dll &db);
    Reintentos(const Reintentos &) = delete;
    Reintentos &operator=(const Reintentos &) = delete;

    // Another try begins: what the tries before it counted is theirs.
    void otraVez();
    // The try begun last succeeded: the failures of the tries before it are
    // withdrawn. The next try of the same loop begins here.
    void logrado();

private:
    DB_Dll &db_;
    std::uint64_t primero_;   // the count when the first try began
    std::uint64_t ultimo_;    // the count when the last try began
};

} // namespace data
