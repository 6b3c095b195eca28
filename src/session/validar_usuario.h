#pragma once
// The program-user login check of the start-up: the stored-password marker,
// the check of user and password against TA_USUARIOS, and the login window
// offered after a failure.
#include <QString>

namespace session {

// When gPassword is the marker "* *": the stored (decoded) password of the
// first TA_USUARIOS row named gUsuarioLogeado replaces it; without a row it
// stays the marker.
void ResolverMarcadorClave();

// True when the user is accepted: the database name with the database login
// password, or a TA_USUARIOS row of an accepted product line whose stored
// password equals Clave (letter case ignored). On acceptance through the table
// gUsuarioLogeado becomes the row's Nombre (the name as stored, whatever blanks
// or letter case were typed) and gDB.gEsAdmin the row's administrator flag; a refused user leaves gUsuarioLogeado alone and clears gDB.gEsAdmin.
// A failure of the query reaches the caller.
bool ValidarUsuario(const QString &Usuario, const QString &Clave);

// The login step of the start-up. Returns Aceptado when the user is accepted
// on the current connection; OtraBase when the user, accepted, named another
// database or server in the login window (dbName and servidor receive them).
// Cancelling the window, or three failed attempts, end the process.
enum class ResultadoIngreso { Aceptado, OtraBase };
ResultadoIngreso PasoDeIngreso(QString &dbName, QString &servidor);

} // namespace session
