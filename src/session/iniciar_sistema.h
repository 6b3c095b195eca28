#pragma once
// The start-up every program of the family runs before its first window: the
// session string, the shared connection gDB, the statistics connection, the
// shared services, the settings, the program-user check and the access record.
#include <QList>
#include <QString>
#include <QStringList>

namespace session {

// The process command line as the session string sees it: main() passes its
// arguments after the program name joined with blanks (a launcher may pass
// the whole session string as one argument).
void setCommandLine(const QString &commandLine);
QString commandLine();

// main()'s arguments after the program's path (argv[1] to argv[argc - 1], as left by
// the application object) become the command line of the start-up and of the action
// bar, joined with blanks; then their bytes are overwritten in place. A command line
// stays readable by every user of the machine for the whole run (/proc/<pid>/cmdline,
// "ps"), and a session string given there carries a password: once taken it is no
// longer there, as the environment's value is cleared once taken
// (TomarCadenaSesionDelEntorno).
void TomarLineaDeComandos(int argc, char **argv);

// UsarIni: build the session string from the INI file when there is none.
// LineaComando: a session string to use instead of the command line.
// ConnString: a ready connection string for the shared connection (may
// receive the Oracle string). lCursor: the cursor location (3 client-side).
// Returns when the connection is open, the settings are loaded, the program
// user is accepted and the run is recorded; every way of failing ends the
// process (ui::services().EndProcess(0)). An invalid-argument failure (a
// session key without its ";") is passed over.
void IniciarSistema(bool UsarIni, const QString &LineaComando, QString &ConnString, long lCursor);

// For a program whose window runs statements of its own: each of `sentencias` is run
// as a read that returns no row (ado::tsql::readingOf: a write reads the columns it
// writes), so that a database without a table or a column one of them names ends the
// start-up as a database without the family's tables does (one message naming what is
// missing, failure status) before the window opens and every statement reports its
// own failure. The list is the statements the program runs, so none can be left out.
void VerificarSentenciasPrograma(const QStringList &sentencias);

// (Re)opens gDBEstadisticas on the shared server and sets gTimeOut from its
// configuration key "TimeOut" (45 when missing, 0 or unreachable).
void ConectarEstadisticas();

// The server name inside a server text "[alias/]server[:port]".
QString LimpiarServidor(const QString &Servidor);

} // namespace session
