#pragma once
// ClsSistema: the workstation (computer name, login name, system folder), the
// running program (file name, folder) and opening documents.
#include <QString>

namespace dorvzel2 {

class ClsSistema {
public:
    // The computer's host name.
    QString NombrePC() const;
    // The login name of the workstation user.
    QString NombreUsuario() const;
    // The system folder: the folder for temporary files (TMPDIR, else /tmp),
    // with no trailing separator.
    QString CarpetaSistema() const;
    // The running program's file name without folder and extension.
    QString NombreArchivoPrograma() const;
    // The program folder (settings.h).
    QString CarpetaPrograma() const;

    // Opens `file` (a file or an address) with its associated program through
    // the UI services. The window, operation, parameters and folder are not
    // used; `mode` (the show mode) neither. True when it was opened.
    bool EjecutarArchivo(long window, const QString &operation, const QString &file,
                         const QString &parameters, const QString &folder, int mode) const;
};

// The running program's file name that NombreArchivoPrograma reports; tests
// and launchers may set it (empty: the executable's name).
void setProgramFileName(const QString &name);

} // namespace dorvzel2
