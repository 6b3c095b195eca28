/*
 * Runs a second process on a test's database file: the helper program with escribir, leer or
 * conexion, or a forked child that only asks the kernel about locks. Answers come back as exit
 * codes and standard output.
 */
#include "support/procesos_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString kHijo = QStringLiteral(PROCESO_HIJO_BASE);

} // namespace

int escribirDesdeOtroProceso(const QString &file, const QString &sql, QString *mensaje)
{
    QProcess p;
    p.start(kHijo, {QStringLiteral("escribir"), file, sql});
    // A helper still running after a minute fails the test and yields -1, as a crash does.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "the writing process did not end";
        return -1;
    }
    if (mensaje)
        *mensaje = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

LectorEnOtroProceso::LectorEnOtroProceso(const QString &file, int ms)
{
    proceso_.start(kHijo, {QStringLiteral("leer"), file, QString::number(ms)});
    QByteArray salida;
    // Each wait lasts up to 30 seconds; if the helper ends or stays silent first, leyendo() stays
    // false.
    while (!salida.contains("LISTO\n") && proceso_.waitForReadyRead(30000))
        salida += proceso_.readAllStandardOutput();
    leyendo_ = salida.contains("LISTO\n");
}

// Waits up to a minute for the helper to commit and end, so what follows runs with its read lock
// gone.
LectorEnOtroProceso::~LectorEnOtroProceso() { proceso_.waitForFinished(60000); }

bool otroProcesoVeBloqueo(const QString &file, off_t desde, off_t largo)
{
    const QByteArray ruta = QFile::encodeName(file);
    const pid_t hijo = ::fork();
    // F_GETLK reports only other processes' locks, so the check runs in a forked child: status 1
    // when the range meets a lock, 0 when it is free or the file does not open.
    if (hijo == 0) {
        const int fd = ::open(ruta.constData(), O_RDWR);
        struct flock f {};
        f.l_type = F_WRLCK;
        f.l_whence = SEEK_SET;
        f.l_start = desde;
        f.l_len = largo;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &f) == 0 && f.l_type != F_UNLCK ? 1 : 0);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 1;
}

QStringList conexionSoloLectura(const QString &file, const QString &cadena, const QStringList &sentencias,
                                bool *abrio)
{
    const bool raiz = ::geteuid() == 0;
    if (raiz) {
        // The folders down to the file let everyone pass (a test's own folder is its
        // owner's alone), and the file is read by everyone, written by its owner.
        for (QString carpeta = QFileInfo(file).absolutePath(); carpeta.size() > 1;
             carpeta = QFileInfo(carpeta).absolutePath()) {
            struct stat st;
            const QByteArray nativa = QFile::encodeName(carpeta);
            // Only folders lacking the others' search bit get it; the walk stops before "/".
            if (::stat(nativa.constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
                ::chmod(nativa.constData(), (st.st_mode & 07777) | S_IXOTH);
        }
        ::chmod(QFile::encodeName(file).constData(), 0644);
    } else {
        ::chmod(QFile::encodeName(file).constData(), 0444);
    }
    QProcess p;
    if (raiz)
        p.setChildProcessModifier([] {
            // Group first: once the user is not root, setgid would be refused. Status 70 tells the
            // caller the switch failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(70);
        });
    p.start(kHijo, QStringList{QStringLiteral("conexion"), cadena} + sentencias);
    const bool termino = p.waitForFinished(120000);
    EXPECT_TRUE(termino) << "the read-only connection's process did not end";
    EXPECT_NE(p.exitCode(), 70) << "the process could not take another user";
    *abrio = termino && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
