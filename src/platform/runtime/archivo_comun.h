#pragma once
// The one rule for a file the program opens by name where others can put things (its
// own folder, the folder of its database): only a regular file is read or written. A
// pipe (FIFO), a device, a socket or a folder planted in a file's place is refused
// without ever being opened for a wait, so that no program hangs on it, with a message
// that names the file.
#include <QString>

#include <sys/types.h>

namespace vb {

// What stands at a path when it is not a regular file, in the words of the message
// ("una carpeta", "una tubería (FIFO)"...); empty for a regular file.
QString loQueNoEsArchivo(mode_t modo);

// The one message of a file that is not a regular file: "No se usa el archivo ...: en
// su lugar hay ..., no un archivo común".
QString mensajeNoEsArchivo(const QString &ruta, const QString &loQueHay);

// Why `ruta` is refused: something other than a regular file stands there (a link is
// followed to what it names). Empty when a regular file or nothing stands there.
QString rechazoNoComun(const QString &ruta);

// An open file of the rule: `fd` is -1 when it was not opened, with `rechazo` (the
// message) when something other than a regular file stood there, else `error` (errno:
// ENOENT when there is nothing).
struct ArchivoAbierto {
    int fd = -1;
    QString rechazo;
    int error = 0;
};

// Opens `ruta` with `banderas` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT ...) and
// `modo`, never waiting on it (the look before and the open file itself are checked:
// what was swapped in meanwhile is seen); the descriptor is blocking again once it is
// known to be a regular file, and is closed on exec.
ArchivoAbierto abrirArchivoComun(const QString &ruta, int banderas, mode_t modo = 0666);

} // namespace vb
