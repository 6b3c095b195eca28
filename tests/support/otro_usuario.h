#pragma once
// Other users of the machine for the tests of the program folder an office shares:
// a program run as another clerk (its user, primary group, supplementary groups and
// umask set in the child before it starts; numbers only: the machine's accounts are
// never touched, and where a test gives the clerks accounts, the child alone sees them,
// test-made files put over /etc/passwd and /etc/group in a mount namespace of its own), a
// file's owner, group and mode, and a lock of a file of the folder held by another
// process, as a clerk's program stopped mid-save holds it. Only the superuser may run
// programs as other users.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <ostream>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A clerk: the user, the primary group, the other groups it belongs to, its umask.
struct Empleado {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> grupos;
    mode_t mascara = 022;
};

// Who owns a file, its group and its mode (lstat: a link is not followed).
struct Identidad {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t modo = 0;
    bool operator==(const Identidad &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Identidad &i)
{
    return os << i.uid << ':' << i.gid << " 0" << std::oct << i.modo << std::dec;
}

inline Identidad identidad(const QString &ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

// Whether this process may run programs as other users.
inline bool puedeCambiarDeUsuario() { return ::geteuid() == 0; }

// The accounts a clerk's program sees: the files at `passwd` and `group`, written as
// /etc/passwd and /etc/group are, put over those two in a mount namespace of the
// program's own (made private first, so that nothing reaches the machine's). Empty: the
// machine's accounts.
struct Cuentas {
    QByteArray passwd;
    QByteArray group;
    bool vacias() const { return passwd.isEmpty(); }
};

// The exit status of a child that could not be given the accounts (the machine allows
// no mount namespace, or no mount in one).
constexpr int kSinCuentas = 71;

// What a program run as a clerk printed (standard output, then standard error), and
// whether it started at all as that clerk (`comoEmpleado` false when the user could
// not be taken, `arranco` false when the program could not be started as that user:
// a folder on its path that other users may not pass; `conCuentas` false when the
// accounts asked for could not be given it).
struct CorridaComo {
    bool comoEmpleado = false;
    bool conCuentas = false;
    bool arranco = false;
    int estado = -1;
    QString salida;
};

inline CorridaComo correrComo(const Empleado &e, const QString &programa, const QStringList &args,
                              const QProcessEnvironment &entorno = QProcessEnvironment::systemEnvironment(),
                              const Cuentas &cuentas = {})
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setChildProcessModifier([e, cuentas] {
        if (!cuentas.vacias()
            && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(cuentas.passwd.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0
                || ::mount(cuentas.group.constData(), "/etc/group", nullptr, MS_BIND, nullptr) != 0))
            ::_exit(kSinCuentas);
        if (::setgroups(e.grupos.size(), e.grupos.data()) != 0 || ::setgid(e.gid) != 0 || ::setuid(e.uid) != 0)
            ::_exit(70);
        ::umask(e.mascara);
    });
    p.start(programa, args);
    CorridaComo c;
    c.arranco = p.waitForStarted(30000);
    if (c.arranco)
        p.waitForFinished(120000);
    c.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.comoEmpleado = c.estado != 70;
    c.conCuentas = cuentas.vacias() || c.estado != kSinCuentas;
    c.salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return c;
}

// Another process holding the lock file `cerrojo` (flock, exclusive) through a
// read-only descriptor while this lives, or until soltar(); the lock file is made
// when missing. tomado() is false when the process could not take it.
class CerrojoAjeno {
public:
    explicit CerrojoAjeno(const QString &cerrojo)
    {
        const QByteArray ruta = QFile::encodeName(cerrojo);
        proceso_.setChildProcessModifier([ruta] {
            const int fd = ::open(ruta.constData(), O_RDONLY | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(71);
        });
        // The lock goes with the process: `sleep` keeps the descriptor it inherited.
        proceso_.start(QStringLiteral("sleep"), {QStringLiteral("3600")});
        if (!proceso_.waitForStarted(30000))
            return;
        // Seen from here: a lock this process cannot take while the other one runs.
        for (int i = 0; i < 3000 && !tomado_ && proceso_.state() == QProcess::Running; ++i) {
            const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
            tomado_ = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (fd >= 0)
                ::close(fd);
            if (!tomado_)
                proceso_.waitForFinished(10);
        }
    }
    ~CerrojoAjeno() { soltar(); }
    CerrojoAjeno(const CerrojoAjeno &) = delete;
    CerrojoAjeno &operator=(const CerrojoAjeno &) = delete;

    bool tomado() const { return tomado_; }
    void soltar()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(30000);
        }
        tomado_ = false;
    }

private:
    QProcess proceso_;
    bool tomado_ = false;
};

} // namespace testsupport
