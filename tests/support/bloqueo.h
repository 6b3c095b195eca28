#pragma once
// A lock met at a chosen statement of the shared connection, as another
// workstation would place it.
//
// Outside a transaction of the connection, the first statement that holds the
// chosen text finds the database file taken whole by a second connection of
// its own (BEGIN EXCLUSIVE, taken just before the statement is sent): it waits
// out its command time-out and fails as locked, as often as it is run, until
// soltar(). Inside a transaction the embedded engine holds the write lock from
// the BEGIN on, so no other connection can take the file then; on a server the
// statement would wait on another's row lock instead. There the statement
// fails once with the engine's own "locked" error, from a back end over the
// engine (as LostLinkBackends does): connections opened while the object lives
// run over it.
#include "platform/ado/backend.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace testsupport {

class BloqueoEnSentencia {
public:
    // `archivo`: the database file; `marca`: a text the chosen statement holds.
    BloqueoEnSentencia(QString archivo, QString marca);
    ~BloqueoEnSentencia();
    BloqueoEnSentencia(const BloqueoEnSentencia &) = delete;
    BloqueoEnSentencia &operator=(const BloqueoEnSentencia &) = delete;

    // Lets go of the file (the workstation ends its transaction).
    void soltar();
    // The chosen statement was sent (and met the lock).
    bool alcanzado() const { return alcanzado_; }
    // The lock was met inside a transaction (the back end failed the statement).
    bool dentroDeTransaccion() const { return enTransaccion_; }

private:
    void enSentencia(const QString &sql);

    QString archivo_, marca_;
    sqlite3 *otro_ = nullptr;
    bool alcanzado_ = false;
    bool enTransaccion_ = false;
    ado::detail::BackendFactory anterior_;
};

} // namespace testsupport
