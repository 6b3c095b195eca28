#pragma once
// Another process on a test's database file: the engine's locks are a process's, so
// only another process sees whether this one still holds them.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

namespace testsupport {

// Runs `sql` (raw SQLite statements) on `file` from another process, at once, without
// waiting for a lock: 0 when it ran, 5 when the file was busy or locked, 1 on any
// other failure; `mensaje` gets the engine's word.
int escribirDesdeOtroProceso(const QString &file, const QString &sql, QString *mensaje = nullptr);

// Another process holding a read transaction of `file` (a shared lock in a
// rollback-journal file) for `ms` milliseconds from the moment it is made; the
// constructor returns once the process reads.
class LectorEnOtroProceso {
public:
    LectorEnOtroProceso(const QString &file, int ms);
    ~LectorEnOtroProceso();
    LectorEnOtroProceso(const LectorEnOtroProceso &) = delete;
    LectorEnOtroProceso &operator=(const LectorEnOtroProceso &) = delete;
    bool leyendo() const { return leyendo_; }

private:
    QProcess proceso_;
    bool leyendo_ = false;
};

// Whether another process finds a lock of this one on `largo` bytes of `file` from
// `desde` (a lock of any kind: it asks for a write lock), without opening the file
// through the engine.
bool otroProcesoVeBloqueo(const QString &file, off_t desde, off_t largo);

// A connection of the program opened with `cadena` in another process, as a user who
// may not write `file` (nobody, when this process runs as root; this user with the
// file made read-only otherwise): each statement's first value, or "<error> " and its
// message; with the open's error alone when the open failed (`abrio` false).
QStringList conexionSoloLectura(const QString &file, const QString &cadena, const QStringList &sentencias,
                                bool *abrio);

} // namespace testsupport
