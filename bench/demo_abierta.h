#pragma once
// A benchmark's database: the demo database made at a path and opened as the
// program's shared connection, for the user DEMO.
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "state/session_state.h"

#include <QString>
#include <QTextStream>

// False, with the reason written to `out`, when it cannot be made or opened.
inline bool abrirDemo(const QString &ruta, int ordenes, QTextStream &out)
{
    demodb::Options options;
    options.orders = ordenes;
    QString error;
    if (!demodb::create(ruta, options, &error)) {
        out << "cannot create the database: " << error << '\n';
        return false;
    }
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    data::DB_Dll &db = data::gDB();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = ruta;
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag) {
        out << "cannot open the database\n";
        return false;
    }
    return true;
}
