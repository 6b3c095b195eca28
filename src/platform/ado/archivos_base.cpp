// The files of an embedded database that the engine opens by name: the database and
// the side files it keeps beside it.
#include "platform/ado/backend.h"
#include "platform/runtime/archivo_comun.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <map>
#include <utility>
#include <vector>
#include <mutex>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ado::detail {

QString refusedDatabaseFile(const QString &file)
{
    const QString database = vb::rechazoNoComun(file);
    if (!database.isEmpty())
        return database + QLatin1Char('.');
    struct stat db;
    if (::stat(QFile::encodeName(file).constData(), &db) != 0)
        return {};
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = file + QLatin1String(suffix);
        struct stat st;
        if (::lstat(QFile::encodeName(side).constData(), &st) != 0)
            continue;   // none: the engine makes its own
        if (!S_ISREG(st.st_mode))
            return vb::mensajeNoEsArchivo(side, vb::loQueNoEsArchivo(st.st_mode))
                   + QStringLiteral(" del motor de la base de datos \"%1\".").arg(file);
        if (st.st_uid != db.st_uid && st.st_uid != ::geteuid())
            return QStringLiteral("No se usa el archivo \"%1\": pertenece a otro usuario que la base de datos \"%2\".")
                .arg(side, file);
    }
    return {};
}

// A database file as the process holds it beside its connections: the file, and its
// wal-index once it was looked at. A name whose file was replaced keeps the
// descriptor of the file that stood there before: closing it could drop locks.
struct ArchivoRetenido {
    int fd = -1;
    int usos = 0;
    QString ruta;                 // its real name, as the engine names its side files
    int shm = -1;
    dev_t shmDev = 0;
    ino_t shmIno = 0;
    std::vector<int> retirados;   // wal-indexes that stood at its name before
};

namespace {

// The descriptors the connections of this process hold, by file. Never destroyed: a
// connection kept in a static object lets go of its files after them at exit.
std::map<std::pair<dev_t, ino_t>, ArchivoRetenido> &abiertos()
{
    static auto *m = new std::map<std::pair<dev_t, ino_t>, ArchivoRetenido>;
    return *m;
}

std::mutex &guardaAbiertos()
{
    static auto *m = new std::mutex;
    return *m;
}

// A path made absolute through its folder's real name (the file itself may be missing
// or a link): two names of one place compare equal.
QString rutaReal(const QString &ruta)
{
    const QFileInfo fi(ruta);
    const QString carpeta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? fi.absoluteFilePath() : carpeta + QLatin1Char('/') + fi.fileName();
}

constexpr const char *kArchivosLaterales[] = {"-journal", "-wal", "-shm"};

} // namespace

int DescriptorCompartido::tomar(const QString &file)
{
    soltar();
    const std::lock_guard<std::mutex> guarda(guardaAbiertos());
    auto &m = abiertos();
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (const auto it = m.find({st.st_dev, st.st_ino}); it != m.end()) {
            ++it->second.usos;
            entrada_ = &it->second;
            clave_ = it->first;
            return fd_ = it->second.fd;
        }
    }
    const int fd = vb::abrirArchivoComun(file, O_RDONLY).fd;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return -1;   // (a failed fstat leaves the descriptor open: closing it could drop locks)
    const auto [it, nuevo] = m.try_emplace({st.st_dev, st.st_ino});
    if (nuevo) {
        it->second.fd = fd;
        // The name the engine derives its side files from: links followed.
        const QString real = QFileInfo(file).canonicalFilePath();
        it->second.ruta = real.isEmpty() ? rutaReal(file) : real;
    }
    // A file put in place between the look and the open that is held already: the
    // new descriptor stays open for good, since closing it would drop the locks.
    ++it->second.usos;
    entrada_ = &it->second;
    clave_ = it->first;
    return fd_ = it->second.fd;
}

void DescriptorCompartido::soltar()
{
    if (fd_ < 0)
        return;
    fd_ = -1;
    const std::lock_guard<std::mutex> guarda(guardaAbiertos());
    ArchivoRetenido *a = std::exchange(entrada_, nullptr);
    if (--a->usos > 0)
        return;
    // The last connection of the process to the file closed before: nothing of the
    // process holds a lock on it or on its wal-index any more.
    for (const int fd : a->retirados)
        ::close(fd);
    if (a->shm >= 0)
        ::close(a->shm);
    ::close(a->fd);
    abiertos().erase(clave_);
}

int DescriptorCompartido::indiceWal(bool deNuevo)
{
    if (fd_ < 0)
        return -1;
    const std::lock_guard<std::mutex> guarda(guardaAbiertos());
    ArchivoRetenido &a = *entrada_;
    const QString ruta = a.ruta + QStringLiteral("-shm");
    if (a.shm >= 0 && deNuevo) {
        struct stat st;
        if (::stat(QFile::encodeName(ruta).constData(), &st) == 0 && (st.st_dev != a.shmDev || st.st_ino != a.shmIno)) {
            a.retirados.push_back(a.shm);
            a.shm = -1;
        }
    }
    if (a.shm < 0) {
        const int fd = vb::abrirArchivoComun(ruta, O_RDONLY).fd;
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            a.shm = fd;
            a.shmDev = st.st_dev;
            a.shmIno = st.st_ino;
        } else if (fd >= 0) {
            a.retirados.push_back(fd);
        }
    }
    return a.shm;
}

namespace {

// The local file systems that keep a file's times to a fraction of a second and update
// them at every write (ext2 and ext3 share the ext4 number and keep whole seconds: the
// file's own times tell them apart). Any other (a network file system, which may
// cache a file's attributes) never has its times trusted.
bool tiemposLocales(int fd)
{
    struct statfs fs;
    if (fd < 0 || ::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:       // ext2, ext3, ext4
    case 0x58465342UL:   // xfs
    case 0x9123683EUL:   // btrfs
    case 0x01021994UL:   // tmpfs
    case 0xF2F52010UL:   // f2fs
    case 0x794C7630UL:   // overlay
        return true;
    default:
        return false;
    }
}

} // namespace

void SchemaWatch::watch(const QString &file)
{
    stop();
    header_.tomar(file);
    tiemposLocales_ = tiemposLocales(header_.fd());
}

void SchemaWatch::stop()
{
    header_.soltar();
    known_ = walKnown_ = wal_ = false;
    tiemposLocales_ = tiemposFinos_ = false;
}

namespace {

qint64 nanos(const struct timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

qint64 wallClock()
{
    struct timespec t;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return nanos(t);
}

// A file's times are the wall clock's at a write, to its own grain: a header read
// this long after the last write sees every later write move the times.
constexpr qint64 kGrain = 100 * 1000000LL;

} // namespace

bool SchemaWatch::changed(const std::function<std::optional<quint32>()> &cookie, const struct stat *file,
                          bool enTransaccion)
{
    if (header_.fd() < 0)
        return false;
    // The times are trusted only where every write moves them: on a local file system
    // that keeps them to a fraction of a second (this file's times have shown one),
    // whose kernel sets the change time at each write, and only when the header was
    // read well after the last write (two writes within the clock's grain may share
    // their times). Anywhere else (whole seconds, a network file system that caches
    // them, a grain not yet seen) the header is read at every look.
    const bool sinEscritura = file && known_ && !wal_ && nanos(file->st_mtim) == mtime_
                              && nanos(file->st_ctim) == ctime_ && qint64(file->st_size) == size_
                              && readAt_ - mtime_ > kGrain;
    if (sinEscritura && tiemposLocales_ && tiemposFinos_)
        return false;   // no write since the header was read
    if (file) {
        mtime_ = nanos(file->st_mtim);
        ctime_ = nanos(file->st_ctim);
        size_ = qint64(file->st_size);
        readAt_ = wallClock();
        if (file->st_mtim.tv_nsec != 0 || file->st_ctim.tv_nsec != 0)
            tiemposFinos_ = true;
    }
    // Bytes 18 and 19: 2 in a WAL file. Bytes 40 to 43: the schema cookie, big-endian.
    unsigned char h[26];
    if (::pread(header_.fd(), h, sizeof h, 18) != ssize_t(sizeof h))
        return false;   // not a database yet (an empty file): nothing kept can be stale
    std::optional<quint32> now;
    const bool eraWal = wal_;
    wal_ = h[0] == 2 || h[1] == 2;
    if (wal_) {
        // The header in the file lags behind the WAL: the wal-index's counter moves with
        // every transaction, and only then is the cookie read with a statement. A file
        // that has just become a WAL file may have a new wal-index.
        const int indice = header_.indiceWal(!eraWal);
        quint32 change = 0;
        unsigned char w[12];
        const bool leido = indice >= 0 && ::pread(indice, w, sizeof w, 0) == ssize_t(sizeof w);
        if (leido)
            std::memcpy(&change, w + 8, sizeof change);
        // A counter seen inside a transaction was seen by its snapshot only: outside
        // it the cookie is read again.
        if (leido && walKnown_ && change == walChange_ && (enTransaccion || !walEnTransaccion_))
            return false;
        now = cookie();
        walChange_ = change;
        walKnown_ = leido && now;
        walEnTransaccion_ = enTransaccion;
    } else {
        now = quint32(h[22]) << 24 | quint32(h[23]) << 16 | quint32(h[24]) << 8 | quint32(h[25]);
    }
    if (!now)
        return false;
    const bool otro = known_ && *now != cookie_;
    cookie_ = *now;
    known_ = true;
    return otro;
}

} // namespace ado::detail

namespace ado {

QString rechazoArchivoDeBase(const QString &ruta)
{
    if (ruta.isEmpty())
        return {};
    struct stat st;
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &st) == 0;
    const QString real = detail::rutaReal(ruta);
    const std::lock_guard<std::mutex> guarda(detail::guardaAbiertos());
    for (const auto &[clave, a] : detail::abiertos()) {
        if ((existe && clave == std::make_pair(st.st_dev, st.st_ino)) || real == a.ruta)
            return QStringLiteral("No se usa el archivo \"%1\": es la base de datos \"%2\", que el programa tiene "
                                  "abierta; abrirlo y cerrarlo soltaría los bloqueos de sus conexiones.")
                .arg(ruta, a.ruta);
        for (const char *sufijo : detail::kArchivosLaterales) {
            const QString lateral = a.ruta + QLatin1String(sufijo);
            struct stat sl;
            const bool mismo = existe && ::stat(QFile::encodeName(lateral).constData(), &sl) == 0
                               && sl.st_dev == st.st_dev && sl.st_ino == st.st_ino;
            if (mismo || real == lateral)
                return QStringLiteral("No se usa el archivo \"%1\": es el archivo \"%2\" del motor de la base de "
                                      "datos \"%3\", que el programa tiene abierta.")
                    .arg(ruta, lateral, a.ruta);
        }
    }
    return {};
}

} // namespace ado
