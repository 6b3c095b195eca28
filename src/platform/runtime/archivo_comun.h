#pragma once
// The one rule for a file the program opens by name where others can put things (its
// own folder, the folder of its database): only a regular file is read or written. A
// pipe (FIFO), a device, a socket or a folder planted in a file's place is refused
// without ever being opened for a wait, so that no program hangs on it, with a message
// that names the file.
#include <QByteArray>
#include <QString>

#include <optional>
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

// What a file read whole holds, by which its reader takes its ceiling: a file far
// beyond what its kind can hold (a file of gigabytes planted or grown where a settings
// file goes) would stall the program and fill its memory. Ajustes: a settings or
// registry text read and rewritten line by line (an ini file, BASES.TXT,
// CONSULTASLEN.VML), up to 16 MiB, thousands of times what one holds (a malformed line of
// a megabyte is still read as the others). Definiciones: the
// query definitions (1202 bytes a record) and a text file whose lines a lookup lists,
// up to 64 MiB. Apariencia: an icon, a skin's style sheet or picture, up to 64 MiB.
enum class ClaseArchivo { Ajustes, Definiciones, Apariencia };

// The most bytes a file of `clase` may hold to be read.
constexpr qint64 limiteDeLectura(ClaseArchivo clase)
{
    switch (clase) {
    case ClaseArchivo::Ajustes: return qint64(16) << 20;
    case ClaseArchivo::Definiciones: return qint64(64) << 20;
    case ClaseArchivo::Apariencia: return qint64(64) << 20;
    }
    return 0;
}

// The whole content of the open file `fd`, read from where it stands, when it holds no
// more than `limite` bytes. Its size is looked at before anything is read, and a file that
// grows meanwhile is read no further than one byte past the ceiling: a file far beyond what
// its reader can hold never fills the memory nor stalls the program. Nothing in `bytes`
// when the file is beyond the ceiling (`error` EFBIG, `tamano` the size seen) or a read
// failed (`error` its errno).
struct Lectura {
    std::optional<QByteArray> bytes;
    qint64 tamano = 0;
    int error = 0;
};
Lectura leerHasta(int fd, qint64 limite);

// The one message of a file beyond what the program reads of its kind: "No se lee el
// archivo ...: mide ... bytes, más de los ... que puede tener un archivo de su clase".
QString mensajeDemasiadoGrande(const QString &ruta, qint64 tamano, qint64 limite);

} // namespace vb
