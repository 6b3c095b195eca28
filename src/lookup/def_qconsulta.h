#pragma once
// Table-lookup definitions: the description, key and extra display fields of
// a master or code table, derived from its name by fixed naming rules, and
// the lookup over them.
#include <QString>
#include <optional>

namespace lookup {

struct CamposTabla {
    QString descripcion;
    QString clave;
    QString extra;
};

// The fields of `tabla` by the naming rules (names compared ignoring case; a
// derived key keeps the letters of the name as written); nothing for a name
// no rule covers.
std::optional<CamposTabla> ReglasCamposTabla(const QString &tabla);

// Sets the three field names from the rules (a name no rule covers leaves
// them as they came). With Buscar, shows the list lookup "select description,
// key from Tabla Condicion" and leaves the chosen key in CampoClave (empty
// when cancelled). Failures reach the caller.
void ConsultaTabla(const QString &Tabla, QString &CampoDescripcion, QString &CampoClave, QString &CampoExtra,
                   bool Buscar, const QString &Condicion);

} // namespace lookup
