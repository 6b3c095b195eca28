#pragma once
// The session string: the command-line text with which the family's programs
// hand each other the server, database, login and program user of a run, e.g.
//
//   " ; @server=SRV; @dbname=VENTAS; @usuario=JUAN; @Password=x; @ParametroAdicional=;
//     dorv@ ; @UsuarioLogeado = JUAN; @Caja=1;"
//
// Each entry is a key beginning with "@", its value and ";". The layout, the
// keys and the stored-password marker are shared with the family's other
// programs and must stay exactly as they are.
#include <QString>
#include <functional>
#include <optional>

namespace session {

// The environment variable through which a launcher hands a started program
// its session string: the string carries a password, and a command line is
// readable by every user of the machine, an environment only by its owner. A
// program reads the session string from it when it is set (and clears it, so
// that the programs it starts in turn do not inherit it); started by hand, a
// program still takes the session string from its arguments.
inline constexpr const char *kVariableSesion = "ORB_CADENA_SESION";

// The environment entry ("NAME=value") that hands `cadena` to a started program.
QString EntradaEntornoSesion(const QString &cadena);

// The session string handed through kVariableSesion, when set; taken from the
// environment (so read once).
std::optional<QString> TomarCadenaSesionDelEntorno();

// The stored-password marker: the program password stands for the user's
// stored password (the session string carried the database login password).
inline const QString kMarcadorClave = QStringLiteral("* *");

// What the reader fills. The four login values stay inside the start-up; the
// others are the session globals of the same names. Fields keep their content
// where the reader's rules say that a value keeps what it held.
struct LecturaSesion {
    QString servidor;             // @Server
    QString dbName;               // @DbName
    QString usuario;              // @Usuario (login user)
    QString password;             // @Password (login password)
    QString gParametroAdicional;
    QString gMenu;
    QString gUsuarioLogeado;
    QString gPassword;
    QString gCaja;
};

// The database login password of a database name, when the installation names one.
using ClaveLoginBase = std::function<std::optional<QString>(const QString &dbName)>;

// Reads the session text into `io`. The keys are read in the order
// @ParametroAdicional, @Menu, @Server, @DbName, @Usuario, @UsuarioLogeado,
// @Password, @Caja; each is found at its first occurrence anywhere in the
// text, letter case ignored. A key without a following ";" cannot give a
// value (an invalid-argument failure, passed over): the destination keeps
// what it held. Returns the number of such failures.
//
// The password becomes the marker "* *" in gPassword only when the
// installation names a database login password for the database and the
// value equals it (letter case ignored).
int LeerCadenaSesion(const QString &texto, LecturaSesion &io, const ClaveLoginBase &claveLogin = {});

// The standard layout (the launcher and the purchase-voucher launchers):
// " ; @server=S; @dbname=D; @usuario=U; @Password=P; @ParametroAdicional=X; dorv@ ; @UsuarioLogeado = L; @Caja=K;"
QString CadenaSesionEstandar(const QString &servidor, const QString &dbName, const QString &usuario,
                             const QString &password, const QString &parametroAdicional,
                             const QString &usuarioLogeado, const QString &caja);

// Writer 1, the program launcher: the program user's own login from the
// session (gDB's server and database, gUsuarioLogeado, gPassword, gCaja).
QString CadenaSesionLanzador(const QString &parametroAdicional);

// Writer 2, the purchase-voucher launchers: the database login of gDB as login
// user and password, the program user as gUsuarioLogeado.
QString CadenaSesionComprobante(const QString &parametroAdicional);

// Writer 3, the login window's desktop shortcut: server, database and user of
// the window, everything else empty.
QString CadenaSesionAccesoDirecto(const QString &servidor, const QString &dbName, const QString &usuario);

// Writer 4, the start-up's INI case:
// "@server=S; @dbname= D; @usuario= U; @Password= P; @ParametroAdicional=; @Caja=1;dorv@"
QString CadenaSesionIni(const QString &servidor, const QString &dbName, const QString &usuario,
                        const QString &password);

} // namespace session
