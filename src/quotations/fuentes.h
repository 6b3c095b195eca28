#pragma once
// What a request's article line is made of: groups of open requisition lines,
// each the lines of one requisition with one article, description and unit
// (texts compared as the database compares them), every line with the id and
// the quantity it had when it was read. A line's quantity is the sum of its
// groups, and the save takes exactly those lines with those quantities: a group
// counted once is never counted again, and lines that another workstation took
// or changed meanwhile show in the save as fewer lines taken.
#include "platform/runtime/variant.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quotations {

// One open requisition line as it was read.
struct LineaLeida {
    qint64 id = 0;
    std::optional<double> cantidad;   // nothing: NULL
    bool operator==(const LineaLeida &) const = default;
};

struct FuenteLinea {
    QString nroSolicitud;
    QString idArticulo;       // stored form (25 wide)
    QString descripcion;      // whole
    bool descripcionNula = false;   // the lines' description is NULL (descripcion then empty)
    QString uniMed;
    bool uniMedNula = false;  // the lines' unit is NULL (uniMed then empty)
    QList<LineaLeida> lineas; // the open lines read, by id

    // The same requisition, article, description and unit, as the database
    // compares them (case and trailing blanks aside; NULL apart from every text).
    bool mismoGrupo(const FuenteLinea &o) const;
    // The same article and description as a request's line shows them (the code
    // without its blanks), compared as the database compares them.
    bool deLinea(const QString &codigo, const QString &descripcion) const;
    // Whether one of its lines is one of `o`'s.
    bool compartenLineas(const FuenteLinea &o) const;
};
using Fuentes = QList<FuenteLinea>;

// `a` with the groups of `b`: a group of `b` that `a` holds already replaces it.
Fuentes UnirFuentes(Fuentes a, const Fuentes &b);
// The groups of `a` that `b` does not hold.
Fuentes QuitarFuentes(const Fuentes &a, const Fuentes &b);
// The quantity of lines as their column holds it (a float): their exact sum, a
// NULL line counting nothing, never rounded to an amount's four places.
double SumaDeLineas(const QList<LineaLeida> &lineas);
// A request's line quantity: the exact sum of every line its groups hold.
double CantidadDe(const Fuentes &f);

// Open requisition lines read one by one, gathered into their groups in the
// order they come: one group per requisition, article, description and unit as
// the database tells them apart.
Fuentes AgruparLineas(const QList<std::pair<FuenteLinea, LineaLeida>> &lineas);

} // namespace quotations

Q_DECLARE_METATYPE(quotations::Fuentes)
