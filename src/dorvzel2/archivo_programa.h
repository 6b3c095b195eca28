#pragma once
// The one way to write a file in the program folder, where every clerk can write:
// a file is never written, replaced, copied or created through a symbolic link
// planted in its place (the link could name any file the user may write, another
// user's data included), and a reader never meets a half-written file.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace dorvzel2 {

// Why `ruta` must not be written, as a message naming the file: a symbolic link
// stands in its place (pointing anywhere, or nowhere). Empty when it may be written.
QString rechazoDeEscritura(const QString &ruta);

// How a file is written: `permisos` when given (owner-only for a copy of another
// user's data), else the permissions of the file it replaces, else read and write
// for everyone the umask allows; `trabajo`, the work file's own name in the same
// folder when the file has one (a stale one, or a link in its place, is removed
// first), else a new unique name.
struct OpcionesEscritura {
    std::optional<QFileDevice::Permissions> permisos;
    QString trabajo;
};

// Writes `bytes` as the whole content of `ruta`: to a work file beside it (always
// created new, never through a link), which takes the file's name in one step
// once complete. A refusal or a failed write throws VbError 75 with a message
// naming the file, and leaves the old file as it was.
void escribirArchivoPrograma(const QString &ruta, const QByteArray &bytes, const OpcionesEscritura &opciones = {});

// Appends `bytes` to `ruta` (created when absent), never through a link; throws as
// escribirArchivoPrograma does.
void agregarArchivoPrograma(const QString &ruta, const QByteArray &bytes);

} // namespace dorvzel2
