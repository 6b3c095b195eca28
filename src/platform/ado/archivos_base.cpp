// The files of an embedded database that the engine opens by name: the database and
// the side files it keeps beside it.
#include "platform/ado/backend.h"
#include "platform/runtime/archivo_comun.h"

#include <QFile>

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

} // namespace ado::detail
