#pragma once
// The connection registry BASES.TXT in the program folder: the connections
// registered on this computer, one record per line:
//
//     DEMO / SRV01,Demo,,,SRV01:1500
//
// name ("DATABASE / SERVER"), database, login user, login password (stored
// form), server field ("#" for Oracle, the server, an optional "/second:port"
// or ":port"). Values are separated by commas; blanks around a value are
// dropped; a value in double quotes may hold commas (a doubled quote stands
// for a quote). Lines end in CR LF, CR or LF.
//
// The database login of a connection is kept by the data layer's login store
// (data/database_logins.h), never here: records written by this program leave
// the user and password values empty. Records of older files that carry them
// are read, but nothing uses those values.
#include <QList>
#include <QString>
#include <QStringList>

namespace session {

struct RegistroBase {
    QString nombre;
    QString dbName;
    QString usuario;
    QString password;   // the stored form, as in the file
    QString servidor;   // the server field
    int linea = 0;      // the line of the file, from 1
};

struct LecturaBases {
    bool existe = false;              // the file exists and could be read
    QList<RegistroBase> registros;    // the well-formed records, in file order
    QStringList problemas;            // one clear message per malformed line
};

// The registry file's full path in the program folder.
QString archivoBases();

// Reads the file (UTF-8 or ANSI, a UTF-8 byte-order mark skipped). A line that
// does not hold five values (or whose quotes do not close) is left out and
// reported in `problemas` with the file and the line number (the first eight
// such lines; any further ones in one closing message with their count and the
// last line number); blank lines are skipped. A file that exists but cannot be
// read raises error 75 naming the file.
LecturaBases LeerBasesTxt(const QString &ruta);

// The values of one line by the rules above; false when a quote does not close.
bool valoresDeLinea(const QString &linea, QStringList &valores);

// The port that the writer adds to the server field (empty: none).
QString &gPuerto();

// Appends one record to the registry: the name, the database, the database
// login user, an empty password (the password is never written: the database
// logins are kept by the installation) and the server field (with "#" in front for Oracle, and "/" second
// server ":" port, or ":" port, when given). The file is rewritten through a
// temporary file and a rename, so a failure never leaves it shorter; a file
// that exists but cannot be read is not touched. Failures raise a VbError
// naming the file.
void GrabaBaseEnBasesTxt(const QString &Nombre, const QString &Base, const QString &Usuario,
                         const QString &Servidor, const QString &SegundoServidor = {}, bool EsOracle = false);

} // namespace session
