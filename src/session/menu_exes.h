#pragma once
// Starting the family's other programs with the run's session string, opening
// pages of the family's local web service, and opening files or addresses with
// their associated program.
//
// Programs start from an argument vector, never through a shell: the program
// file is the only thing the caller's target names, and the session string
// goes to it through the environment variable kVariableSesion (cadena_sesion.h),
// never on its command line. The target's forms, tried in this order:
//
//   contains "\"                the text from its seventh character on is the
//                               program's path (the first six characters are a
//                               prefix such as "SHELL:"); "\" reads as a folder
//                               separator, a relative path lies below the
//                               program folder
//   contains the local web      a page: every "shell:" is removed, the loopback
//   prefix (any case)           host becomes the database server's host, and the
//                               address is opened with AbrirURL
//   no "SHELL" (any case)       a program of the program folder
//   any other ("SHELL:name")    a program of the program folder, named by the
//                               text from the seventh character on
//
// A program's file is looked up without regard to letter case, as named and
// then without its ".exe" (or, for a name without one, with ".exe" added):
// "Compras.exe" starts the file "compras" of the program folder when there is
// no "compras.exe".
#include "platform/ui/ui_services.h"

#include <QString>
#include <QtGlobal>

namespace session {

struct LanzadorSettings {
    // The folder of the family's programs; empty: the program folder.
    QString carpetaProgramas;
    // The address of the family's local web service on this computer; a target
    // that holds it is a page of that service.
    QString prefijoWebLocal = QStringLiteral("http://localhost:5055/");
    // The loopback host name inside that address, replaced by the host of the
    // database server before the page is opened.
    QString hostLocal = QStringLiteral("localhost");
};

LanzadorSettings &lanzadorSettings();

// Starts the target (above) with the session string of the run, whose
// "@ParametroAdicional=" entry holds ParametroAdicional, or the text after its
// first blank when it has one (ParametroAdicional then receives that text).
// Does not wait for the program. IdProceso receives the started program's
// handle (ui::services().StartProcess), 1 for an opened page, 0 when nothing
// was started; with 0 the box "Opcion no Implementada!" follows. A program
// that cannot be started goes to the central error handler (routine
// "MenuExes") with a description naming it: Reintentar tries again, Ignorar
// goes on (to "Opcion no Implementada!"), anything else leaves.
void MenuExes(QString &Programa, QString &ParametroAdicional, qint32 &IdProceso);
// The same for callers that need none of the values back; the IdProceso.
qint32 MenuExes(const QString &Programa, const QString &ParametroAdicional = {});

// Starts the program file `programa` with no arguments, handing it the session
// string `cadena` through the environment (kVariableSesion).
ui::ProcessStart IniciarConSesion(const QString &programa, const QString &cadena);

// Waits for a started program to end: its exit code is read once a second, the
// windows' events running before and after each pause, so they stay usable. The
// code read before the pause decides: the wait lasts at least one pause.
void EsperarPrograma(qint64 handle);

// The launchers' message for a program that cannot start: it names the
// program (folders with "/") and the reason.
QString MensajeNoSeInicio(const QString &programa, const QString &motivo);

// Opens an address (or file) with its associated program. Blanks only: the box
// "URL vacía". A failure: the box "No se pudo abrir la URL: " url, a line
// break and "Código: " with the shell's code (2 for a local file that does not
// exist, 31 for anything else that could not be opened). Never fails.
void AbrirURL(const QString &url);

// Opens a file or address through the component library (ClsSistema
// EjecutarArchivo), with the display mode 6 when `opcion` is set, else 1. A
// text with a blank and without double quotes is put between double quotes.
void AbrirDocumento(const QString &archivo, bool opcion);

// The program file that a launch of `ruta` (a name or path, "\" as separator;
// relative below the folder) starts: the existing file as looked up above,
// or empty when there is none.
QString BuscarPrograma(const QString &carpeta, const QString &ruta);

} // namespace session
