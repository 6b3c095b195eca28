#pragma once
// What the article master tells of a request's article lines: the article's
// provider, its type's description (shown as the brand) and its presentation.
// Read on the shared connection; no window needed.
#include <QString>
#include <optional>

namespace quotations {

// An article code as the requisition lines and the article master store it
// (25 wide; a numeric code right-aligned).
QString CodigoGuardado(const QString &codigo);

// The provider account of an article (its code as the lists show it); empty
// text when the article has none or is not in the master.
QString ProveedorDe(const QString &codigo);

// The description of an article type; empty text when no type matches.
QString MarcaDe(const QString &idTipo);

// The presentation and the brand of an article found in the master; nothing
// when the code no longer names an article.
struct DatosArticulo {
    QString presentacion, marca;
};
std::optional<DatosArticulo> BuscarDatosArticulo(const QString &codigo);

} // namespace quotations
