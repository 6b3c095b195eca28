/*
 * Opens and reads files by path only when a regular file stands there. rechazoNoComun looks with
 * stat before anything is opened, abrirArchivoComun opens without waiting and checks the open
 * descriptor again before making it blocking, and leerHasta reads that descriptor in 64 KiB steps
 * up to a ceiling. The two message helpers give the texts callers show for a refused or oversized
 * file.
 */
#include "platform/runtime/archivo_comun.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

QString loQueNoEsArchivo(mode_t modo)
{
    if (S_ISREG(modo))
        return {};
    if (S_ISDIR(modo))
        return QStringLiteral("una carpeta");
    if (S_ISFIFO(modo))
        return QStringLiteral("una tubería (FIFO)");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("un dispositivo");
    if (S_ISSOCK(modo))
        return QStringLiteral("un socket");
    if (S_ISLNK(modo))
        return QStringLiteral("un enlace simbólico");
    return QStringLiteral("algo que no es un archivo");
}

QString mensajeNoEsArchivo(const QString &ruta, const QString &loQueHay)
{
    return QStringLiteral("No se usa el archivo \"%1\": en su lugar hay %2, no un archivo común").arg(ruta, loQueHay);
}

QString rechazoNoComun(const QString &ruta)
{
    struct stat st;
    // An empty path or a failed stat (nothing there, no access) gives no refusal, so open()
    // reports the errno instead.
    if (ruta.isEmpty() || ::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    const QString hay = loQueNoEsArchivo(st.st_mode);
    return hay.isEmpty() ? QString() : mensajeNoEsArchivo(ruta, hay);
}

ArchivoAbierto abrirArchivoComun(const QString &ruta, int banderas, mode_t modo)
{
    ArchivoAbierto a;
    // Looked at before it is opened: a device is never opened at all.
    a.rechazo = rechazoNoComun(ruta);
    if (!a.rechazo.isEmpty())
        return a;
    const QByteArray nativo = QFile::encodeName(ruta);
    // O_NONBLOCK keeps open() from waiting on a FIFO with no writer; O_NOCTTY keeps a terminal
    // swapped in after the stat from becoming the controlling one.
    const int fd = ::open(nativo.constData(), banderas | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, modo);
    if (fd < 0) {
        a.error = errno;
        return a;
    }
    struct stat st {};
    // Checking the descriptor itself catches something swapped in between the stat and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        a.error = errno;
        a.rechazo = mensajeNoEsArchivo(ruta, loQueNoEsArchivo(st.st_mode));
        ::close(fd);
        return a;
    }
    const int estado = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor stays non-blocking rather than the open failing.
    if (estado >= 0)
        ::fcntl(fd, F_SETFL, estado & ~O_NONBLOCK);
    a.fd = fd;
    return a;
}

Lectura leerHasta(int fd, qint64 limite)
{
    Lectura l;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        l.error = errno;
        return l;
    }
    l.tamano = st.st_size;
    if (l.tamano > limite) {
        l.error = EFBIG;
        return l;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(l.tamano));
    constexpr qsizetype kTramo = 64 * 1024;
    for (;;) {
        // Never more than one byte past the ceiling: enough to know the file grew beyond it.
        const qsizetype cabe = qsizetype(qMin<qint64>(kTramo, limite + 1 - bytes.size()));
        if (cabe <= 0) {
            // Keeps the larger of the size seen first and the bytes read, for the message.
            l.tamano = qMax<qint64>(l.tamano, bytes.size());
            l.error = EFBIG;
            return l;
        }
        const qsizetype antes = bytes.size();
        bytes.resize(antes + cabe);
        const ssize_t n = ::read(fd, bytes.data() + antes, size_t(cabe));
        // A read cut short by a signal is retried after the buffer is put back to its length.
        if (n < 0 && errno == EINTR) {
            bytes.resize(antes);
            continue;
        }
        if (n < 0) {
            l.error = errno;
            return l;
        }
        bytes.resize(antes + n);
        if (n == 0)
            break;
    }
    l.bytes = std::move(bytes);
    return l;
}

QString mensajeDemasiadoGrande(const QString &ruta, qint64 tamano, qint64 limite)
{
    return QStringLiteral("No se lee el archivo \"%1\": mide %2 bytes, más de los %3 que puede tener un archivo de "
                          "su clase")
        .arg(ruta)
        .arg(tamano)
        .arg(limite);
}

} // namespace vb
