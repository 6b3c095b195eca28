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
    const int fd = ::open(nativo.constData(), banderas | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, modo);
    if (fd < 0) {
        a.error = errno;
        return a;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        a.error = errno;
        a.rechazo = mensajeNoEsArchivo(ruta, loQueNoEsArchivo(st.st_mode));
        ::close(fd);
        return a;
    }
    const int estado = ::fcntl(fd, F_GETFL);
    if (estado >= 0)
        ::fcntl(fd, F_SETFL, estado & ~O_NONBLOCK);
    a.fd = fd;
    return a;
}

} // namespace vb
