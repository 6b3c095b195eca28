#pragma once
// The database of the test programs that open a window to try it by hand: a
// demo database generated at a path, and opened as the program's shared
// connection for the demo user.
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "state/session_state.h"

#include <QString>
#include <cstdio>

namespace testsupport {

// Generates the demo database at `ruta` with `pedidos` purchase orders; false,
// with the reason printed, when it cannot.
inline bool crearBaseGenerada(const QString &ruta, int pedidos)
{
    QString error;
    demodb::Options opciones;
    opciones.orders = pedidos;
    if (demodb::create(ruta, opciones, &error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

// Generates it and opens it as the shared connection, the demo user logged in.
inline bool abrirBaseGenerada(const QString &ruta, int pedidos)
{
    if (!crearBaseGenerada(ruta, pedidos))
        return false;
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    data::DB_Dll &db = data::gDB();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = ruta;
    db.OpenServerADODB(false, 3, QString(), false, false);
    return db.gOpenFlag;
}

} // namespace testsupport
