#include "dorvzel2/archivo_programa.h"

#include "platform/ado/ado.h"
#include "platform/runtime/archivo_comun.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/ui_services.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvzel2 {

namespace {

// The runtime's number for a failed write: 70 without the right to write there
// (a folder in the file's place included), 61 for a full disk, else 75.
long numeroDeErrno(int numero)
{
    switch (numero) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return 70;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return 61;
    default:
        return 75;
    }
}

[[noreturn]] void noEscrito(const QString &ruta, const QString &motivo, long numero = 75)
{
    throw vb::VbError(numero, QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(ruta, motivo));
}

QString textoDeErrno(int numero) { return vb::textoDeFallo(QString::fromLocal8Bit(std::strerror(numero))); }

[[noreturn]] void noEscritoPorErrno(const QString &ruta, int numero)
{
    noEscrito(ruta, textoDeErrno(numero), numeroDeErrno(numero));
}

bool escribirTodo(int fd, const QByteArray &bytes)
{
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + hecho, size_t(bytes.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

mode_t permisosPorOmision()
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

mode_t modoDe(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    // A desktop shortcut is started by the desktop only where it may be run.
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

} // namespace

namespace {

// The refusal of the rule, told for a file of the program folder.
QString noEsArchivoDe(const QString &rechazo)
{
    return rechazo + QStringLiteral(", y el programa solo lee y escribe archivos comunes en su carpeta.");
}

// The one message of a file of the program folder that is not a regular file.
QString noEsArchivo(const QString &ruta, const QString &loQueHay) { return noEsArchivoDe(vb::mensajeNoEsArchivo(ruta, loQueHay)); }

// The refusal of what `st` describes at `ruta` (a link only when not followed).
QString rechazoDe(const QString &ruta, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("No se escribe el archivo \"%1\": en su lugar hay un enlace simbólico, y el programa "
                              "nunca escribe a través de un enlace en su carpeta.").arg(ruta);
    const QString hay = vb::loQueNoEsArchivo(st.st_mode);
    return hay.isEmpty() ? QString() : noEsArchivo(ruta, hay);
}

// A refusal of reading is shown once in the run for each file.
QSet<QString> &avisados()
{
    static QSet<QString> rutas;
    return rutas;
}

} // namespace

QString rechazoDeEscritura(const QString &ruta)
{
    if (const QString base = ado::rechazoArchivoDeBase(ruta); !base.isEmpty())
        return base;
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return rechazoDe(ruta, st);
}

QString rechazoDeLectura(const QString &ruta)
{
    if (const QString base = ado::rechazoArchivoDeBase(ruta); !base.isEmpty())
        return base;
    const QString rechazo = vb::rechazoNoComun(ruta);
    return rechazo.isEmpty() ? rechazo : noEsArchivoDe(rechazo);
}

namespace {

[[noreturn]] void noLeido(const QString &ruta, int numero)
{
    throw vb::VbError(numero == EACCES || numero == EPERM ? 70 : 75,
                      QStringLiteral("No se puede leer el archivo \"%1\": %2.").arg(ruta, textoDeErrno(numero)));
}

} // namespace

std::optional<QByteArray> leerArchivoPrograma(const QString &ruta, ClaseArchivo clase)
{
    if (ruta.isEmpty())
        return std::nullopt;
    // Reading a database file the program has open would close a descriptor of it.
    if (const QString base = ado::rechazoArchivoDeBase(ruta); !base.isEmpty())
        throw vb::VbError(75, base);
    const vb::ArchivoAbierto abierto = vb::abrirArchivoComun(ruta, O_RDONLY);
    if (!abierto.rechazo.isEmpty())
        throw vb::VbError(75, noEsArchivoDe(abierto.rechazo));
    if (abierto.fd < 0) {
        if (abierto.error == ENOENT || abierto.error == ENOTDIR)
            return std::nullopt;   // nothing there
        noLeido(ruta, abierto.error);
    }
    const vb::Lectura leido = vb::leerHasta(abierto.fd, limiteDeLectura(clase));
    ::close(abierto.fd);
    if (leido.bytes)
        return leido.bytes;
    if (leido.error == EFBIG)
        throw vb::VbError(75, vb::mensajeDemasiadoGrande(ruta, leido.tamano, limiteDeLectura(clase)) + QLatin1Char('.'));
    noLeido(ruta, leido.error);
}

void avisarRechazo(const QString &ruta, const QString &mensaje)
{
    if (avisados().contains(ruta))
        return;
    avisados().insert(ruta);
    ui::services().MsgBox(mensaje, ui::vbExclamation);
}

std::optional<QByteArray> leerArchivoProgramaAvisando(const QString &ruta, ClaseArchivo clase)
{
    try {
        return leerArchivoPrograma(ruta, clase);
    } catch (const vb::VbError &e) {
        avisarRechazo(ruta, e.description());
        return std::nullopt;
    }
}

bool esArchivoComunAvisando(const QString &ruta)
{
    const QString rechazo = rechazoDeLectura(ruta);
    if (rechazo.isEmpty())
        return !ruta.isEmpty() && QFileInfo(ruta).isFile();
    if (!avisados().contains(ruta)) {
        avisados().insert(ruta);
        ui::services().MsgBox(rechazo, ui::vbExclamation);
    }
    return false;
}

void olvidarAvisosDeArchivos() { avisados().clear(); }

namespace {

// The work file: a new unique name of the writer's own beside the file, created new
// (never opened through a link), removed unless it took the file's name. Another
// writer's work file is never touched: each has its own name.
class ArchivoDeTrabajo {
public:
    ArchivoDeTrabajo(const QString &carpeta, const QString &base)
    {
        temporal_.setFileTemplate(carpeta + QStringLiteral("/.") + base + QStringLiteral(".XXXXXX"));
        if (!temporal_.open()) {
            error_ = vb::textoDeFallo(temporal_.errorString());
            return;
        }
        ruta_ = temporal_.fileName();
        fd_ = temporal_.handle();
    }
    ArchivoDeTrabajo(const ArchivoDeTrabajo &) = delete;
    ArchivoDeTrabajo &operator=(const ArchivoDeTrabajo &) = delete;

    int fd() const { return fd_; }
    QString error() const { return error_; }
    // The work file takes `ruta`'s name: whatever stands there (a link planted since
    // the check included) is replaced, never written into.
    bool tomarNombre(const QString &ruta)
    {
        if (::rename(QFile::encodeName(ruta_).constData(), QFile::encodeName(ruta).constData()) != 0)
            return false;
        temporal_.setAutoRemove(false);
        return true;
    }

private:
    QTemporaryFile temporal_;
    QString ruta_;
    QString error_;
    int fd_ = -1;
};

} // namespace

void escribirArchivoPrograma(const QString &ruta, const QByteArray &bytes, const OpcionesEscritura &opciones)
{
    struct stat hay;
    const bool existe = !ruta.isEmpty() && ::lstat(QFile::encodeName(ruta).constData(), &hay) == 0;
    if (ruta.isEmpty() || (existe && S_ISDIR(hay.st_mode)))
        noEscrito(ruta, QStringLiteral("en su lugar hay una carpeta"), 70);
    // A file put in the place of a database the program has open, or of one of its
    // side files, would take the database's place or be read by its engine.
    if (const QString base = ado::rechazoArchivoDeBase(ruta); !base.isEmpty())
        throw vb::VbError(75, base);
    if (existe) {
        const QString rechazo = rechazoDe(ruta, hay);
        if (!rechazo.isEmpty())
            throw vb::VbError(75, rechazo);
    }
    const QFileInfo info(ruta);
    if (!info.absoluteDir().exists())
        noEscrito(ruta, QStringLiteral("la carpeta no existe"));
    ArchivoDeTrabajo trabajo(info.absolutePath(), info.fileName());
    if (trabajo.fd() < 0)
        noEscrito(ruta, trabajo.error());
    mode_t modo = opciones.permisos ? modoDe(*opciones.permisos) : permisosPorOmision();
    struct stat actual;
    if (!opciones.permisos && ::lstat(QFile::encodeName(ruta).constData(), &actual) == 0 && S_ISREG(actual.st_mode))
        modo = actual.st_mode & 0777;
    // The permissions before the bytes and the name: the file is never seen under its
    // name with the work file's owner-only rights.
    if (::fchmod(trabajo.fd(), modo) != 0 || !escribirTodo(trabajo.fd(), bytes) || ::fsync(trabajo.fd()) != 0)
        noEscritoPorErrno(ruta, errno);
    if (!trabajo.tomarNombre(ruta))
        noEscritoPorErrno(ruta, errno);
}

QString archivoDeCerrojo(const QString &ruta)
{
    const QFileInfo info(ruta);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

CerrojoDeArchivo::CerrojoDeArchivo(const QString &ruta)
{
    const QString cerrojo = archivoDeCerrojo(ruta);
    const auto sinCerrojo = [&](const QString &motivo) {
        noEscrito(ruta, QStringLiteral("no se pudo tomar su cerrojo \"%1\" (%2)").arg(cerrojo, motivo));
    };
    // Read and write for everyone the umask allows, as the files it guards; a lock
    // file another user made and this one may only read locks all the same.
    vb::ArchivoAbierto abierto = vb::abrirArchivoComun(cerrojo, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    // No lock file, and none can be made (no such folder, or one this user cannot
    // write): the file cannot be replaced either, and its write fails on its own,
    // saying why.
    if (abierto.fd < 0 && abierto.rechazo.isEmpty() && (abierto.error == ENOENT || abierto.error == ENOTDIR))
        return;
    const bool sinEscritura = abierto.error == EACCES || abierto.error == EPERM || abierto.error == EROFS;
    if (abierto.fd < 0 && abierto.rechazo.isEmpty() && sinEscritura) {
        abierto = vb::abrirArchivoComun(cerrojo, O_RDONLY | O_NOFOLLOW);
        if (abierto.fd < 0 && abierto.rechazo.isEmpty() && abierto.error == ENOENT)
            return;
    }
    if (!abierto.rechazo.isEmpty())
        throw vb::VbError(75, noEsArchivoDe(abierto.rechazo));
    if (abierto.fd < 0) {
        if (const QString rechazo = rechazoDeEscritura(cerrojo); !rechazo.isEmpty())
            throw vb::VbError(75, rechazo);
        sinCerrojo(textoDeErrno(abierto.error));
    }
    fd_ = abierto.fd;
    // Whoever may rewrite the file may take its lock: a lock file this user made
    // gets the file's rights to read and write (a group's clerks share them), where
    // the umask alone would leave it readable only by the others, who cannot lock
    // it on a network file system.
    struct stat delCerrojo {}, delArchivo {};
    if (!sinEscritura && ::fstat(fd_, &delCerrojo) == 0 && delCerrojo.st_uid == ::geteuid()
        && ::stat(QFile::encodeName(ruta).constData(), &delArchivo) == 0 && S_ISREG(delArchivo.st_mode))
        ::fchmod(fd_, (delCerrojo.st_mode | delArchivo.st_mode) & 0666);
    int hecho;
    do
        hecho = ::flock(fd_, LOCK_EX);
    while (hecho != 0 && errno == EINTR);
    if (hecho != 0) {
        const int numero = errno;
        ::close(fd_);
        fd_ = -1;
        // A network file system locks only a file open for writing: a clerk who may
        // only read the lock file rewrites without it, as before there was one.
        if (sinEscritura && numero == EBADF)
            return;
        sinCerrojo(textoDeErrno(numero));
    }
}

CerrojoDeArchivo::~CerrojoDeArchivo()
{
    if (fd_ >= 0)
        ::close(fd_);   // the lock goes with the descriptor
}

LecturaParaReescribir leerParaReescribir(const QString &ruta, ClaseArchivo clase)
{
    // Looked at first: a file that is refused leaves nothing made beside it.
    leerArchivoPrograma(ruta, clase);
    if (const QString rechazo = rechazoDeEscritura(ruta); !rechazo.isEmpty())
        throw vb::VbError(75, rechazo);
    LecturaParaReescribir l;
    l.cerrojo = std::make_unique<CerrojoDeArchivo>(ruta);
    // Read again under the lock: what another writer saved meanwhile is in it.
    l.bytes = leerArchivoPrograma(ruta, clase);
    return l;
}

void agregarArchivoPrograma(const QString &ruta, const QByteArray &bytes)
{
    const QString antes = rechazoDeEscritura(ruta);
    if (!antes.isEmpty())
        throw vb::VbError(75, antes);
    // Never a wait: a pipe swapped in after the look is seen on the open file.
    const vb::ArchivoAbierto abierto = vb::abrirArchivoComun(ruta, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
    if (!abierto.rechazo.isEmpty())
        throw vb::VbError(75, noEsArchivoDe(abierto.rechazo));
    const int fd = abierto.fd;
    if (fd < 0) {
        const QString rechazo = rechazoDeEscritura(ruta);
        if (!rechazo.isEmpty())
            throw vb::VbError(75, rechazo);
        noEscritoPorErrno(ruta, abierto.error);
    }
    const bool escrito = escribirTodo(fd, bytes);
    const int numero = errno;
    ::close(fd);
    if (!escrito)
        noEscritoPorErrno(ruta, numero);
}

QString agregarArchivoProgramaSinCaja(const QString &ruta, const QByteArray &bytes)
{
    const QString rechazo = rechazoDeEscritura(ruta);
    if (!rechazo.isEmpty()) {
        if (avisados().contains(ruta))
            return {};
        avisados().insert(ruta);
        return rechazo;
    }
    try {
        agregarArchivoPrograma(ruta, bytes);
    } catch (const vb::VbError &) {
        // A pipe swapped in after the look is refused on the open file: still no wait.
    }
    return {};
}

void agregarArchivoProgramaAvisando(const QString &ruta, const QByteArray &bytes)
{
    const QString rechazo = agregarArchivoProgramaSinCaja(ruta, bytes);
    if (!rechazo.isEmpty())
        ui::services().MsgBox(rechazo, ui::vbExclamation);
}

} // namespace dorvzel2
