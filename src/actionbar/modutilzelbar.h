#pragma once
// The action bar's module: its user and database context, its reading of the
// INI file vq318kt.ini and the search for the colour style that the bar wears
// for that context. Everything here only reads; nothing is cached, so every
// evaluation sees the file as it is now.
#include <QString>
#include <QStringList>
#include <functional>

namespace actionbar {

// The INI file every action bar reads (in the program folder).
inline const QString kIniFile = QStringLiteral("vq318kt.ini");

// The two services of the component library that the style search calls:
// the workstation user name and the INI reader (file, section, key, default).
// An empty function means the component library's ClsSistema and ClsIni.
struct StyleLibrary {
    std::function<QString()> nombreUsuario;
    std::function<QString(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue)> leerIni;
};
// Installs the library services; a default-constructed value restores the bar's own.
void setStyleLibrary(StyleLibrary library);

// The program folder (where vq318kt.ini and img_menu lie): the component
// library's setting (dorvzel2::programFolder).
QString programFolder();

// The folder of the module that holds the action bar: the executable's folder.
// A test may set another; a null text restores it.
QString moduleFolder();
void setModuleFolder(const QString &folder);

// The program's command line (its arguments joined by blanks). A host or a test
// may set it explicitly; a null text restores the real one.
QString commandLine();
void setCommandLine(const QString &line);

// Trimmed; empty stays empty; a separator is appended unless the text already
// ends with "/" or "\".
QString NormalizarCarpeta(const QString &text);
// The workstation user: USERNAME, else the login name, trimmed; "DEFAULT"
// when empty.
QString UsuarioWindows();
// The database whose style the bar wears: "@dbname=" of the command line, else
// KPL_DBNAME, GDBNAME, DBNAME of the environment, else "DEFAULT".
QString NombreBaseActual();
// The value after `key` and "=" on the command line, up to ";", trimmed and
// without surrounding double quotes; "" when the key or its "=" is missing.
QString ValorParametroLinea(const QString &key);
QString ValorParametroLinea(const QString &key, const QString &line);
// A bare file name becomes the program folder's file (its letter case may
// differ); a path stays as it is.
QString RutaIni(const QString &file);
// One key of one section (both compared ignoring case); the value read, or
// `defaultValue` when nothing is there.
QString LeerValorIni(const QString &file, const QString &section, const QString &key,
                     const QString &defaultValue);
// The stored style value (0..99) of the key "Styles" of `section`, -1 when
// the section does not hold a valid one.
int EstiloDeSeccion(const QString &file, const QString &section);
// The first section of the file whose name ends in "STYLES" (any case); "" when none.
QString PrimeraSeccionStyles(const QString &file);
// The candidate style sections for the user and the database, in the order they
// are tried.
QStringList CandidatasStyles(const QString &user, const QString &db);
// The first candidate holding a valid stored style, else the file's first
// "...STYLES" section, else "".
QString SeccionStyles(const QString &file, const QString &user, const QString &db);
// The colour style (1..5) of a user and database (empty: the workstation user
// and the current database). Never fails.
int EstiloParaContexto(const QString &user, const QString &db);
// Stored style value -> colour style: 0->1, 2->3, 3->4, 4->5, any other -> 2.
int MapearEstilo(int n);

} // namespace actionbar
