#pragma once
// What a request's article line is made of: groups of open requisition lines,
// each the lines of one requisition with one article, description and unit, as
// many as were counted when they were read and their summed quantity. A line's
// quantity is the sum of its groups, and the save takes exactly those lines: a
// group counted once is never counted again, and lines that another
// workstation took meanwhile show in the save as fewer lines taken.
#include "platform/runtime/variant.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace quotations {

struct FuenteLinea {
    QString nroSolicitud;
    QString idArticulo;       // stored form (25 wide)
    QString descripcion;      // whole
    QString uniMed;
    bool uniMedNula = false;  // the lines' unit is NULL (uniMed then empty)
    long lineas = 0;          // open lines counted
    vb::Currency cantidad;    // their summed quantity

    // The same requisition, article, description and unit (texts as stored).
    bool mismoGrupo(const FuenteLinea &o) const;
    // The same article and description as a request's line shows them (the code
    // without its blanks; letter case ignored).
    bool deLinea(const QString &codigo, const QString &descripcion) const;
};
using Fuentes = QList<FuenteLinea>;

// `a` with the groups of `b`: a group of `b` that `a` holds already replaces it.
Fuentes UnirFuentes(Fuentes a, const Fuentes &b);
// The groups of `a` that `b` does not hold.
Fuentes QuitarFuentes(const Fuentes &a, const Fuentes &b);
vb::Currency CantidadDe(const Fuentes &f);

} // namespace quotations

Q_DECLARE_METATYPE(quotations::Fuentes)
