#include "dorvzel2/archivo_programa.h"

#include "dorvzel2/derechos_archivo.h"

#include "platform/ado/ado.h"
#include "platform/runtime/archivo_comun.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/ui_services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

bool escribirTodo(int fd, const char *datos, qsizetype largo)
{
    qsizetype hecho = 0;
    while (hecho < largo) {
        const ssize_t n = ::write(fd, datos + hecho, size_t(largo - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

bool escribirTodo(int fd, const QByteArray &bytes) { return escribirTodo(fd, bytes.constData(), bytes.size()); }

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

QByteArray nativa(const QString &ruta) { return QFile::encodeName(ruta); }

bool mismoArchivo(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name `ruta` itself (no link there followed) is the file `st` describes,
// a file open here: nothing was put in its place meanwhile.
bool sigueEnSuNombre(const QString &ruta, const struct stat &st)
{
    struct stat ahora;
    return ::lstat(nativa(ruta).constData(), &ahora) == 0 && mismoArchivo(ahora, st);
}

// The refusal of a file that has other names (hard links): writing into it would
// write into a file of another place, whatever its name there.
QString rechazoDeOtroNombre(const QString &ruta, nlink_t nombres)
{
    return QStringLiteral("No se escribe el archivo \"%1\": en su lugar hay un enlace duro (el mismo archivo tiene %2 "
                          "nombres), y el programa nunca escribe a través de un enlace en su carpeta.")
        .arg(ruta)
        .arg(qulonglong(nombres));
}

// Gives the file open at `fd`, one that every writer of the folder `carpeta` shares (a
// data file, a lock file, a log, a copy kept beside), read and write for every class of
// users that may write the folder (its owner, its group's members, everyone) besides
// what it has and `ademas`, and the folder's group where that group may write the
// folder (in a folder everyone may write, its group as much as everyone): made under a
// clerk's narrow umask, or by a clerk whose own group is another, it still serves the
// others. Never narrower than it was. In a folder that hands a list of rights down, the
// file keeps the rights the list gave it (a mode set here would change the list, its
// mask, and add what the umask left), and where it cannot take the folder's group it
// takes a group of its maker's that the list names rather than the maker's own.
void compartirConLaCarpeta(int fd, const QString &carpeta, mode_t ademas)
{
    struct stat c, st;
    if (::stat(nativa(carpeta).constData(), &c) != 0 || ::fstat(fd, &st) != 0)
        return;
    mode_t modo = (st.st_mode & 0666) | (ademas & 0666) | S_IRUSR | S_IWUSR;
    if (c.st_mode & S_IWGRP) {
        if (st.st_gid != c.st_gid && ::fchown(fd, uid_t(-1), c.st_gid) == 0)
            st.st_gid = c.st_gid;
        if (st.st_gid == c.st_gid)
            modo |= S_IRGRP | S_IWGRP;
    }
    // Everyone may write the folder: the file's group too, never less than everyone.
    if (c.st_mode & S_IWOTH)
        modo |= S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    const bool heredada = daListaDeDerechos(carpeta);
    // The folder's group cannot be given (its owner's, say, in a folder whose list
    // names the office's group): a group of this user's that the list names takes the
    // file, never the user's own group, which the list does not name.
    if (heredada && st.st_gid != c.st_gid)
        if (const std::optional<Derechos> d = derechosDe(fd)) {
            const std::vector<gid_t> propios = gruposPropios();
            for (const DerechoNombrado &g : d->grupos)
                if (std::find(propios.begin(), propios.end(), gid_t(g.id)) != propios.end()
                    && ::fchown(fd, uid_t(-1), gid_t(g.id)) == 0)
                    break;
        }
    if (modo != (st.st_mode & 0666) && !heredada)
        ::fchmod(fd, modo);
}

// A file every writer of the folder shares (a lock file, a log), open: `fd` -1 when it
// was not, with `rechazo` when something stands there that is not written into (a
// link, anything but a regular file, a file with other names), else `error` (errno),
// and `ninguno` when there is none and none can be made (no such folder, or one this
// user may not write). `nuevo`: made by this open; `soloLectura`: open for reading only.
struct Compartido {
    int fd = -1;
    QString rechazo;
    int error = 0;
    bool ninguno = false;
    bool nuevo = false;
    bool soloLectura = false;
};

bool sinDerecho(int numero) { return numero == EACCES || numero == EPERM || numero == EROFS; }

// Opens the shared file `ruta` with `acceso` (O_RDWR, O_WRONLY | O_APPEND), making it
// for every writer of its folder when missing. `leerBasta`: one this user may only read
// is opened for reading. Never through a link, never into anything but a regular file
// of one name, never waiting on it.
Compartido abrirCompartido(const QString &ruta, int acceso, bool leerBasta)
{
    for (int intento = 0; intento < 5; ++intento) {
        Compartido c;
        vb::ArchivoAbierto a = vb::abrirArchivoComun(ruta, acceso | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        const int alHacerlo = a.error;
        c.nuevo = a.fd >= 0;
        if (a.fd < 0 && a.rechazo.isEmpty() && alHacerlo != ENOENT && alHacerlo != ENOTDIR) {
            // There already, or not to be made here by this user: the one there is opened.
            a = vb::abrirArchivoComun(ruta, acceso | O_NOFOLLOW);
            if (a.fd < 0 && a.rechazo.isEmpty() && leerBasta && sinDerecho(a.error)) {
                a = vb::abrirArchivoComun(ruta, O_RDONLY | O_NOFOLLOW);
                c.soloLectura = a.fd >= 0;
            }
            if (a.fd < 0 && a.rechazo.isEmpty() && a.error == ENOENT) {
                if (alHacerlo == EEXIST)
                    continue;   // removed meanwhile: made again
                a.error = alHacerlo;
                c.ninguno = true;
            }
        } else if (a.fd < 0 && a.rechazo.isEmpty()) {
            c.ninguno = true;   // no such folder
        }
        if (!a.rechazo.isEmpty()) {
            c.rechazo = noEsArchivoDe(a.rechazo);
            return c;
        }
        if (a.fd < 0) {
            c.rechazo = a.error == ELOOP ? rechazoDeEscritura(ruta) : QString();
            c.error = a.error;
            return c;
        }
        struct stat st {};
        if (::fstat(a.fd, &st) != 0 || st.st_nlink != 1) {
            c.rechazo = rechazoDeOtroNombre(ruta, st.st_nlink);
            ::close(a.fd);
            return c;
        }
        if (c.nuevo)
            compartirConLaCarpeta(a.fd, QFileInfo(ruta).absolutePath(), 0);
        c.fd = a.fd;
        return c;
    }
    Compartido c;
    c.error = ENOENT;
    return c;
}

// The locks of files this process holds (their lock files), so that a save that must
// hold the lock its caller already holds does not wait on itself.
std::mutex &guardaCerrojos()
{
    static std::mutex m;
    return m;
}

std::vector<std::pair<dev_t, ino_t>> &cerrojosTomados()
{
    static std::vector<std::pair<dev_t, ino_t>> tomados;
    return tomados;
}

std::pair<dev_t, ino_t> claveDe(const struct stat &st) { return {st.st_dev, st.st_ino}; }

bool tomadoAqui(const struct stat &st)
{
    const std::lock_guard<std::mutex> g(guardaCerrojos());
    const auto &t = cerrojosTomados();
    return std::find(t.begin(), t.end(), claveDe(st)) != t.end();
}

// How long a save waits for a lock another writer holds before it asks the clerk: a
// save holds it for as long as it takes to read and write one file, milliseconds.
constexpr int kEsperaCerrojoMs = 5000;

// Takes the lock of the lock file open at `fd`, waiting for another writer at most
// kEsperaCerrojoMs; then a box naming `ruta` lets the clerk wait again or give up.
// 0 once taken; errno when the lock cannot be taken at all. Giving up throws VbError
// 75 naming the file, for the caller to tell what it did not do (the widths not saved,
// the start-up ended).
int esperarCerrojo(int fd, const QString &ruta, const QString &cerrojo)
{
    QElapsedTimer desde;
    desde.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int numero = errno;
        if (numero == EINTR)
            continue;
        if (numero != EWOULDBLOCK)
            return numero;
        if (desde.elapsed() < kEsperaCerrojoMs) {
            QThread::msleep(20);
            continue;
        }
        const int respuesta = ui::services().MsgBox(
            QStringLiteral("El archivo \"%1\" lo está guardando otro programa u otro usuario: su cerrojo \"%2\" sigue "
                           "tomado después de %3 segundos de espera.\n\nReintentar espera otra vez; Cancelar deja de "
                           "esperar.")
                .arg(ruta, cerrojo)
                .arg(kEsperaCerrojoMs / 1000),
            ui::vbRetryCancel | ui::vbExclamation);
        if (respuesta != ui::vbRetry)
            noEscrito(ruta, QStringLiteral("su cerrojo \"%1\" lo tiene tomado otro programa u otro usuario, y se dejó de "
                                           "esperar")
                                .arg(cerrojo));
        desde.restart();
    }
}

// The file a save replaces, open as a write into it opens it (for reading too where
// it may be read: its list of rights is read through it), and what it was then.
struct Reemplazado {
    int fd = -1;
    struct stat st {};
    Reemplazado() = default;
    Reemplazado(const Reemplazado &) = delete;
    Reemplazado &operator=(const Reemplazado &) = delete;
    ~Reemplazado()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens the file at `ruta` that a save will replace: nothing when there is none. A file
// this user may not write into is refused as writing into it is (70, naming the file):
// a new file put in its place would take it from the administrator and the other
// clerks, whatever its rights said.
std::unique_ptr<Reemplazado> abrirReemplazado(const QString &ruta)
{
    auto r = std::make_unique<Reemplazado>();
    vb::ArchivoAbierto a = vb::abrirArchivoComun(ruta, O_RDWR | O_NOFOLLOW);
    if (a.fd < 0 && a.rechazo.isEmpty() && sinDerecho(a.error))
        a = vb::abrirArchivoComun(ruta, O_WRONLY | O_NOFOLLOW);
    if (!a.rechazo.isEmpty())
        throw vb::VbError(75, noEsArchivoDe(a.rechazo));
    if (a.fd < 0) {
        if (a.error == ENOENT)
            return nullptr;
        if (const QString rechazo = rechazoDeEscritura(ruta); !rechazo.isEmpty())
            throw vb::VbError(75, rechazo);
        noEscritoPorErrno(ruta, a.error);
    }
    r->fd = a.fd;
    if (::fstat(r->fd, &r->st) != 0)
        noEscritoPorErrno(ruta, errno);
    return r;
}

// The work files of a file: `.`, the file's name, `.orbeliaoc-guardado-`, the number
// the file system gave the work file (its inode), `-` and six letters or digits. No
// other program makes such a name, and only a file at it that bears that number is
// taken for the program's own: a file another program or the administrator put beside
// (a copy, a backup, another tool's temporary file), whatever its name, is never one.
QString prefijoDeTrabajo(const QString &base) { return QStringLiteral(".") + base + QStringLiteral(".orbeliaoc-guardado-"); }

// The number a work file's name bears, when `nombre` is the name of a work file of
// the file whose work files begin with `prefijo`.
std::optional<ino_t> numeroDeTrabajo(const QByteArray &nombre, const QByteArray &prefijo)
{
    if (!nombre.startsWith(prefijo))
        return std::nullopt;
    const QByteArray resto = nombre.mid(prefijo.size());
    const qsizetype guion = resto.indexOf('-');
    if (guion < 1 || resto.size() - guion - 1 != 6)
        return std::nullopt;
    for (const char c : resto.left(guion))
        if (c < '0' || c > '9')
            return std::nullopt;
    for (const char c : resto.mid(guion + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    bool ok = false;
    const qulonglong numero = resto.left(guion).toULongLong(&ok);
    return ok ? std::optional<ino_t>(ino_t(numero)) : std::nullopt;
}

QString seisAlAzar()
{
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString sufijo;
    for (int i = 0; i < 6; ++i)
        sufijo += QLatin1Char(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))]);
    return sufijo;
}

// Removes the work files of the file `base` in `carpeta` whose writers are gone: a
// writer holds its work file's lock from before the file has its name, so one whose
// lock is free was left by a program killed, or a machine lost, mid-save. Only a work
// file of the program's, proven by its name and number, is removed; a work file in
// use, anything else at such a name (a link, a pipe, a file with other names, one
// this user may not read) and every other file are left as they stand, and nothing is
// opened for a wait.
void quitarTrabajosAbandonados(const QString &carpeta, const QString &base)
{
    DIR *d = ::opendir(nativa(carpeta).constData());
    if (!d)
        return;
    const QByteArray prefijo = nativa(prefijoDeTrabajo(base));
    while (const dirent *e = ::readdir(d)) {
        const QByteArray nombre(e->d_name);
        const std::optional<ino_t> numero = numeroDeTrabajo(nombre, prefijo);
        if (!numero)
            continue;
        const QString ruta = carpeta + QLatin1Char('/') + QFile::decodeName(nombre);
        struct stat hay;
        if (::lstat(nativa(ruta).constData(), &hay) != 0 || !S_ISREG(hay.st_mode) || hay.st_ino != *numero
            || hay.st_nlink != 1)
            continue;
        // Open for writing where it may be (a network file system locks only such a
        // file), else for reading.
        vb::ArchivoAbierto a = vb::abrirArchivoComun(ruta, O_RDWR | O_NOFOLLOW);
        if (a.fd < 0 && a.rechazo.isEmpty() && sinDerecho(a.error))
            a = vb::abrirArchivoComun(ruta, O_RDONLY | O_NOFOLLOW);
        if (a.fd < 0)
            continue;
        struct stat st;
        if (::fstat(a.fd, &st) == 0 && mismoArchivo(st, hay) && st.st_nlink == 1
            && ::flock(a.fd, LOCK_EX | LOCK_NB) == 0 && sigueEnSuNombre(ruta, st))
            ::unlink(nativa(ruta).constData());
        ::close(a.fd);
    }
    ::closedir(d);
}

// Each step of a save, for a program that watches it (one that defines this: the
// tests that kill a writer at each step). The program itself does not define it, and
// nothing is called.
void pasoDelGuardado(const char *paso)
{
    if (alPasoDelGuardado)
        alPasoDelGuardado(paso);
}

// Whether `numero`, failing to make a file without a name, says the file system makes
// none (a network share), rather than that this user may not.
bool sinArchivosSinNombre(int numero) { return numero == EOPNOTSUPP || numero == EISDIR || numero == EINVAL; }

// The work file: made in the file's folder without a name (O_TMPFILE), or, on a file
// system that makes none, under a name of its own (`.`, the file's name,
// `.orbeliaoc-nuevo-` and six letters or digits) that no save takes for a work file
// left; locked at once while its writer lives. It takes its work file's name (see
// prefijoDeTrabajo) only when whole and on the disk, then the file's; a save stopped
// before leaves nothing on a file system that makes files without a name. Removed
// unless it took the file's name. Another writer's work file is never touched.
class ArchivoDeTrabajo {
public:
    ArchivoDeTrabajo(const QString &carpeta, const QString &base, mode_t modo) : carpeta_(carpeta), base_(base)
    {
        const int fd = ::open(nativa(carpeta).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, modo);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            fd_ = fd;
            return;
        }
        if (!sinArchivosSinNombre(errno)) {
            error_ = errno;
            return;
        }
        for (int intento = 0; intento < 64; ++intento) {
            const QString ruta = carpeta + QStringLiteral("/.") + base + QStringLiteral(".orbeliaoc-nuevo-") + seisAlAzar();
            const int con = ::open(nativa(ruta).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
            if (con < 0) {
                error_ = errno;
                if (errno == EEXIST)
                    continue;
                return;
            }
            ::flock(con, LOCK_EX);
            if (::fstat(con, &st_) != 0) {
                error_ = errno;
                ::unlink(nativa(ruta).constData());
                ::close(con);
                return;
            }
            fd_ = con;
            ruta_ = ruta;
            return;
        }
    }
    ~ArchivoDeTrabajo() { descartar(); }
    ArchivoDeTrabajo(const ArchivoDeTrabajo &) = delete;
    ArchivoDeTrabajo &operator=(const ArchivoDeTrabajo &) = delete;

    int fd() const { return fd_; }
    // errno of the failure to make it.
    int error() const { return error_; }

    // The work file takes its work file's name, which bears its number. 0, or errno.
    int nombrar()
    {
        struct stat st;
        if (::fstat(fd_, &st) != 0)
            return errno;
        for (int intento = 0; intento < 64; ++intento) {
            const QString nombre = carpeta_ + QLatin1Char('/') + prefijoDeTrabajo(base_) + QString::number(qulonglong(st.st_ino))
                                   + QLatin1Char('-') + seisAlAzar();
            int hecho = -1;
            if (ruta_.isEmpty()) {
                const QByteArray propio = "/proc/self/fd/" + QByteArray::number(fd_);
                hecho = ::linkat(AT_FDCWD, propio.constData(), AT_FDCWD, nativa(nombre).constData(), AT_SYMLINK_FOLLOW);
                if (hecho != 0 && errno == ENOENT)   // no /proc: the superuser names it from its descriptor
                    hecho = ::linkat(fd_, "", AT_FDCWD, nativa(nombre).constData(), AT_EMPTY_PATH);
            } else {
                hecho = ::link(nativa(ruta_).constData(), nativa(nombre).constData());
            }
            if (hecho != 0 && errno == EEXIST)
                continue;
            if (hecho != 0)
                return errno;
            if (!ruta_.isEmpty())
                ::unlink(nativa(ruta_).constData());
            ruta_ = nombre;
            st_ = st;
            return 0;
        }
        return EEXIST;
    }

    // The work file takes `ruta`'s name: whatever stands there (a link planted since
    // the check included) is replaced, never written into.
    bool tomarNombre(const QString &ruta)
    {
        if (::rename(nativa(ruta_).constData(), nativa(ruta).constData()) != 0)
            return false;
        renombrado_ = true;
        return true;
    }

    // Removes the work file, unless it took the file's name.
    void descartar()
    {
        if (fd_ < 0)
            return;
        if (!renombrado_ && !ruta_.isEmpty() && sigueEnSuNombre(ruta_, st_))
            ::unlink(nativa(ruta_).constData());
        ::close(fd_);
        fd_ = -1;
    }

private:
    QString carpeta_;
    QString base_;
    QString ruta_;   // its name, while it has one
    int error_ = 0;
    struct stat st_ {};
    int fd_ = -1;
    bool renombrado_ = false;
};

// The refusal of a save in `carpeta`, a folder where this user may not make a file: a
// save makes the new file there before it takes the old one's place.
QString rechazoDeCarpeta(const QString &carpeta)
{
    return QStringLiteral("este usuario no puede crear archivos en su carpeta \"%1\", y cada guardado hace allí el "
                          "archivo nuevo que toma su lugar; la carpeta necesita que todo empleado que guarda pueda "
                          "escribir en ella (su grupo, con derecho de escritura)")
        .arg(carpeta);
}

// The refusal of a save in `carpeta`, a folder with the sticky bit, of a file whose
// owner (`dueno`) is another user: there only a file's owner may replace it.
QString rechazoDePermanencia(const QString &carpeta, uid_t dueno)
{
    return QStringLiteral("su carpeta \"%1\" tiene el bit de permanencia (sticky bit), con el que solo el dueño de un "
                          "archivo (aquí el usuario %2) puede reemplazarlo, y cada guardado pone un archivo nuevo en su "
                          "lugar; la carpeta de un programa compartido no debe tenerlo (chmod -t)")
        .arg(carpeta)
        .arg(qulonglong(dueno));
}

// Whether a folder with `carpeta`'s state lets this user replace a file owned by `dueno`.
bool dejaReemplazar(const struct stat &carpeta, uid_t dueno)
{
    const uid_t yo = ::geteuid();
    return !(carpeta.st_mode & S_ISVTX) || yo == 0 || yo == dueno || yo == carpeta.st_uid;
}

// Why the rights `d` could not be given to a new file in `carpeta` (errno `numero`).
QString sinDerechosDados(const Derechos &d, int numero, const QString &carpeta)
{
    if ((numero == EOPNOTSUPP || numero == ENOTSUP) && d.conLista()) {
        QStringList nombrados;
        for (const DerechoNombrado &u : d.usuarios)
            nombrados << QStringLiteral("el usuario %1").arg(u.id);
        for (const DerechoNombrado &g : d.grupos)
            nombrados << QStringLiteral("el grupo %1").arg(g.id);
        return QStringLiteral("para que cada uno conserve lo que puede leer y escribir en él, un archivo nuevo en su "
                              "lugar necesita una lista de derechos (ACL) que nombre a %1, y el sistema de archivos de "
                              "su carpeta \"%2\" no las guarda; la carpeta necesita un sistema de archivos con listas "
                              "de derechos")
            .arg(nombrados.join(QStringLiteral(", ")), carpeta);
    }
    return QStringLiteral("no se le pudieron dar a un archivo nuevo en su lugar el grupo, el modo y la lista de "
                          "derechos que tiene (%1)")
        .arg(textoDeErrno(numero));
}

// Takes the room of `largo` bytes for the work file first, so that a full disk refuses
// the save at once. A file system that takes no room ahead (many network shares) lets
// the save go on: a write that finds no room fails on the work file, never on the file.
void tomarLugar(const QString &ruta, int fd, qsizetype largo)
{
    if (largo > 0 && ::fallocate(fd, 0, 0, off_t(largo)) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        noEscritoPorErrno(ruta, errno);
}

// The folder's own record of the new name, on the disk: a machine lost after the save
// finds the new file under the name, not the old one.
void asentarCarpeta(const QString &carpeta)
{
    const int fd = ::open(nativa(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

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
    const std::unique_ptr<Reemplazado> viejo = abrirReemplazado(ruta);
    // A file with other names: a new file under this one would leave the others with
    // the old bytes, whoever saves.
    if (viejo && viejo->st.st_nlink != 1)
        throw vb::VbError(75, rechazoDeOtroNombre(ruta, viejo->st.st_nlink));
    const QString carpeta = info.absolutePath();
    // A folder with the sticky bit lets no one but its owner replace another's file:
    // refused before anything is made, naming the folder.
    struct stat laCarpeta {};
    const bool carpetaVista = ::stat(nativa(carpeta).constData(), &laCarpeta) == 0;
    if (viejo && carpetaVista && !dejaReemplazar(laCarpeta, viejo->st.st_uid))
        noEscrito(ruta, rechazoDePermanencia(carpeta, viejo->st.st_uid) + QStringLiteral("; queda como estaba"), 70);
    quitarTrabajosAbandonados(carpeta, info.fileName());
    // A file that replaces another is made for its writer alone until it has the old
    // one's rights; a new one is made as the umask, or the list of rights the folder
    // hands down, makes it, then for every writer of the folder.
    ArchivoDeTrabajo trabajo(carpeta, info.fileName(), viejo ? 0600 : 0666);
    // This user may not make a file in the folder: refused naming the folder.
    const auto siLaCarpetaNoDeja = [&](int numero) {
        if (sinDerecho(numero) && numero != EROFS)
            noEscrito(ruta, rechazoDeCarpeta(carpeta) + (viejo ? QStringLiteral("; queda como estaba") : QString()), 70);
    };
    if (trabajo.fd() < 0) {
        siLaCarpetaNoDeja(trabajo.error());
        noEscrito(ruta, QStringLiteral("no se pudo hacer un archivo de trabajo propio en su carpeta (%1)")
                            .arg(textoDeErrno(trabajo.error())),
                  numeroDeErrno(trabajo.error()));
    }
    pasoDelGuardado("hecho");
    // Who may read and write it before the bytes and the name: the file is never seen
    // under its name with rights it did not have. Every person keeps what they could
    // do with it; only the owner becomes the clerk who saved, where the superuser
    // does not save.
    if (viejo) {
        const std::optional<Derechos> antes = derechosDe(viejo->fd);
        if (!antes)
            noEscritoPorErrno(ruta, errno);
        Derechos objetivo = *antes;
        if (::geteuid() != 0) {
            struct stat hecho {};
            ::fstat(trabajo.fd(), &hecho);
            // The former owner's account says which groups carry his rights.
            const auto losDelDueno = antes->dueno != ::geteuid() ? gruposDeLaCuenta(antes->dueno) : std::nullopt;
            objetivo = derechosParaQuienGuarda(*antes, ::geteuid(), gruposPropios(), hecho.st_gid, losDelDueno);
        }
        if (opciones.permisos) {
            const mode_t m = modoDe(*opciones.permisos);
            objetivo.delDueno = quint16((m >> 6) & 7);
            (objetivo.mascara ? *objetivo.mascara : objetivo.delGrupo) = quint16((m >> 3) & 7);
            objetivo.otros = quint16(m & 7);
        }
        if (const int numero = darDerechos(trabajo.fd(), objetivo); numero != 0)
            noEscrito(ruta, sinDerechosDados(objetivo, numero, carpeta) + QStringLiteral("; queda como estaba"), 70);
    } else if (opciones.permisos) {
        if (::fchmod(trabajo.fd(), modoDe(*opciones.permisos)) != 0)
            noEscritoPorErrno(ruta, errno);
    } else {
        compartirConLaCarpeta(trabajo.fd(), carpeta, 0);
    }
    pasoDelGuardado("derechos");
    tomarLugar(ruta, trabajo.fd(), bytes.size());
    if (!escribirTodo(trabajo.fd(), bytes) || ::fsync(trabajo.fd()) != 0)
        noEscritoPorErrno(ruta, errno);
    pasoDelGuardado("escrito");
    if (const int numero = trabajo.nombrar(); numero != 0) {
        siLaCarpetaNoDeja(numero);
        noEscritoPorErrno(ruta, numero);
    }
    pasoDelGuardado("nombrado");
    if (!trabajo.tomarNombre(ruta)) {
        const int numero = errno;
        // The folder took the sticky bit, or the file another owner, since the look.
        struct stat ahora {}, otro {};
        if (sinDerecho(numero) && ::stat(nativa(carpeta).constData(), &ahora) == 0
            && ::lstat(nativa(ruta).constData(), &otro) == 0 && !dejaReemplazar(ahora, otro.st_uid))
            noEscrito(ruta, rechazoDePermanencia(carpeta, otro.st_uid) + QStringLiteral("; queda como estaba"), 70);
        noEscritoPorErrno(ruta, numero);
    }
    pasoDelGuardado("renombrado");
    asentarCarpeta(info.absolutePath());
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
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        const Compartido abierto = abrirCompartido(cerrojo, O_RDWR, true);
        if (!abierto.rechazo.isEmpty())
            throw vb::VbError(75, abierto.rechazo);
        // No lock file, and none can be made (no such folder, or one this user cannot
        // write): the file cannot be replaced either, and its write fails on its own,
        // saying why.
        if (abierto.fd < 0 && abierto.ninguno)
            return;
        if (abierto.fd < 0)
            sinCerrojo(textoDeErrno(abierto.error));
        struct stat st;
        if (::fstat(abierto.fd, &st) != 0 || tomadoAqui(st)) {
            ::close(abierto.fd);   // held by this process already (its caller): held on
            return;
        }
        const int numero = [&] {
            try {
                return esperarCerrojo(abierto.fd, ruta, cerrojo);
            } catch (...) {
                ::close(abierto.fd);
                throw;
            }
        }();
        if (numero != 0) {
            ::close(abierto.fd);
            // A network file system locks only a file open for writing: a clerk who may
            // only read the lock file rewrites without it, as before there was one.
            if (abierto.soloLectura && numero == EBADF)
                return;
            sinCerrojo(textoDeErrno(numero));
        }
        // Held: the lock file is still the one at its name (another writer may have
        // replaced it while this one waited, and locks that one), and has no other name.
        if (::fstat(abierto.fd, &st) != 0 || !sigueEnSuNombre(cerrojo, st) || st.st_nlink != 1) {
            ::close(abierto.fd);
            continue;
        }
        fd_ = abierto.fd;
        {
            const std::lock_guard<std::mutex> g(guardaCerrojos());
            cerrojosTomados().push_back(claveDe(st));
        }
        // Whoever may rewrite the file may take its lock: the lock file's owner gives it
        // the file's rights to read and write and those of every writer of the folder
        // at each use, where a clerk's umask alone would leave it readable only by the
        // others, who cannot lock it on a network file system.
        struct stat delArchivo {};
        if (!abierto.soloLectura && (st.st_uid == ::geteuid() || ::geteuid() == 0)) {
            const bool hayArchivo = ::stat(nativa(ruta).constData(), &delArchivo) == 0 && S_ISREG(delArchivo.st_mode);
            compartirConLaCarpeta(fd_, QFileInfo(cerrojo).absolutePath(), hayArchivo ? delArchivo.st_mode : 0);
            // Those the file's list lets write it (a person, a group, the former owner
            // a clerk's save named) take the lock too; where lists are not kept, the
            // mode is all there is.
            const std::optional<Derechos> delCerrojo = derechosDe(fd_);
            const std::optional<Derechos> suyos = hayArchivo ? derechosDe(ruta) : std::nullopt;
            if (delCerrojo && suyos)
                if (const std::optional<Derechos> mas = derechosDelCerrojo(*delCerrojo, *suyos))
                    darDerechos(fd_, *mas);
        }
        return;
    }
    sinCerrojo(QStringLiteral("otro programa lo reemplaza una y otra vez"));
}

CerrojoDeArchivo::~CerrojoDeArchivo()
{
    if (fd_ < 0)
        return;
    struct stat st;
    if (::fstat(fd_, &st) == 0) {
        const std::lock_guard<std::mutex> g(guardaCerrojos());
        auto &t = cerrojosTomados();
        const auto i = std::find(t.begin(), t.end(), claveDe(st));
        if (i != t.end())
            t.erase(i);
    }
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

namespace {

// A line added to a log: `rechazo` when something stands in its place that is never
// written into (a link, anything but a regular file, a file with other names), else
// `error` (errno) when the line could not be added, 0 when it was.
struct Agregado {
    QString rechazo;
    int error = 0;
    bool sinCarpeta = false;   // no log, and none may be made: the folder refuses this user
};

Agregado agregar(const QString &ruta, const QByteArray &bytes)
{
    if (const QString antes = rechazoDeEscritura(ruta); !antes.isEmpty())
        return {antes, 0};
    // Never a wait: a pipe swapped in after the look is seen on the open file.
    const Compartido abierto = abrirCompartido(ruta, O_WRONLY | O_APPEND, false);
    if (!abierto.rechazo.isEmpty())
        return {abierto.rechazo, 0};
    if (abierto.fd < 0)
        return {{}, abierto.error, abierto.ninguno && sinDerecho(abierto.error) && abierto.error != EROFS};
    struct stat st;
    if (::fstat(abierto.fd, &st) != 0 || !sigueEnSuNombre(ruta, st)) {
        ::close(abierto.fd);
        return {rechazoDeEscritura(ruta), ENOENT};
    }
    const bool escrito = escribirTodo(abierto.fd, bytes);
    const int numero = errno;
    ::close(abierto.fd);
    return {{}, escrito ? 0 : numero};
}

} // namespace

void agregarArchivoPrograma(const QString &ruta, const QByteArray &bytes)
{
    const Agregado a = agregar(ruta, bytes);
    if (!a.rechazo.isEmpty())
        throw vb::VbError(75, a.rechazo);
    if (a.sinCarpeta)
        noEscrito(ruta, rechazoDeCarpeta(QFileInfo(ruta).absolutePath()), 70);
    if (a.error != 0)
        noEscritoPorErrno(ruta, a.error);
}

QString agregarArchivoProgramaSinCaja(const QString &ruta, const QByteArray &bytes)
{
    const Agregado a = agregar(ruta, bytes);
    if (a.rechazo.isEmpty() || avisados().contains(ruta))
        return {};
    avisados().insert(ruta);
    return a.rechazo;
}

void agregarArchivoProgramaAvisando(const QString &ruta, const QByteArray &bytes)
{
    const QString rechazo = agregarArchivoProgramaSinCaja(ruta, bytes);
    if (!rechazo.isEmpty())
        ui::services().MsgBox(rechazo, ui::vbExclamation);
}

} // namespace dorvzel2
