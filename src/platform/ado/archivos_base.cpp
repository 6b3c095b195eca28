// The files of an embedded database that the engine opens by name: the database and
// the side files it keeps beside it.
#include "platform/ado/backend.h"
#include "platform/runtime/archivo_comun.h"

#include <QFile>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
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

void SchemaWatch::watch(const QString &file)
{
    stop();
    file_ = file;
    header_ = vb::abrirArchivoComun(file, O_RDONLY).fd;
}

void SchemaWatch::stop()
{
    if (header_ >= 0)
        ::close(header_);
    if (walIndex_ >= 0)
        ::close(walIndex_);
    header_ = walIndex_ = -1;
    known_ = walKnown_ = false;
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

bool SchemaWatch::changed(const std::function<std::optional<quint32>()> &cookie, const struct stat *file)
{
    if (header_ < 0)
        return false;
    if (file && known_ && !wal_ && nanos(file->st_mtim) == mtime_ && nanos(file->st_ctim) == ctime_
        && qint64(file->st_size) == size_ && readAt_ - mtime_ > kGrain)
        return false;   // no write since the header was read
    if (file) {
        mtime_ = nanos(file->st_mtim);
        ctime_ = nanos(file->st_ctim);
        size_ = qint64(file->st_size);
        readAt_ = wallClock();
    }
    // Bytes 18 and 19: 2 in a WAL file. Bytes 40 to 43: the schema cookie, big-endian.
    unsigned char h[26];
    if (::pread(header_, h, sizeof h, 18) != ssize_t(sizeof h))
        return false;   // not a database yet (an empty file): nothing kept can be stale
    std::optional<quint32> now;
    wal_ = h[0] == 2 || h[1] == 2;
    if (wal_) {
        // The header in the file lags behind the WAL: the wal-index's counter moves with
        // every transaction, and only then is the cookie read with a statement.
        if (walIndex_ < 0)
            walIndex_ = vb::abrirArchivoComun(file_ + QStringLiteral("-shm"), O_RDONLY).fd;
        quint32 change = 0;
        unsigned char w[12];
        const bool leido = walIndex_ >= 0 && ::pread(walIndex_, w, sizeof w, 0) == ssize_t(sizeof w);
        if (leido)
            std::memcpy(&change, w + 8, sizeof change);
        if (leido && walKnown_ && change == walChange_)
            return false;
        walChange_ = change;
        walKnown_ = leido;
        now = cookie();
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
