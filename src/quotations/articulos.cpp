/*
 * Reads article data from the master through the shared database connection. Codes are put in
 * their stored 25-wide form before lookup. Provider and brand each come from a single-column table
 * read described by a statement constant. BuscarDatosArticulo runs the article look-up and, on a
 * hit, reads presentation and type from the recordset that look-up filled.
 */
#include "quotations/articulos.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/buscar_articulo.h"
#include "quotations/lectura.h"
#include "quotations/sentencias.h"

namespace quotations {

QString CodigoGuardado(const QString &codigo) { return dorvzel2::gUtil().FormatoCodigo(codigo, 25); }

QString ProveedorDe(const QString &codigo)
{
    return data::gDB()
        .DatosTabla(kProveedorDelArticulo.Tabla(), CodigoGuardado(codigo), kProveedorDelArticulo.Columnas(),
                    kProveedorDelArticulo.Clave())
        .toString();
}

QString MarcaDe(const QString &idTipo)
{
    return data::gDB()
        .DatosTabla(kMarcaDelTipo.Tabla(), idTipo, kMarcaDelTipo.Columnas(), kMarcaDelTipo.Clave())
        .toString();
}

std::optional<DatosArticulo> BuscarDatosArticulo(const QString &codigo)
{
    QString c = codigo, descripcion, udBase, lote;
    bool esCodigoBarra = false;
    double cant = 0, precio = 0;
    std::int16_t modo = 0;
    ado::RecordsetPtr rs = ado::Recordset::create();
    std::optional<DatosArticulo> datos;
    if (lookup::BuscarArticulo(c, rs, true, esCodigoBarra, descripcion, QString(), udBase, QString(), cant, precio, lote,
                               QString(), modo)) {
        // The brand needs a second read, keyed by the type id found in the article's row.
        datos = DatosArticulo{Texto(rs, "Presentacion"), MarcaDe(Texto(rs, "idTipo"))};
    }
    // The recordset is closed whether or not the article was found.
    data::gDB().CierraRecordset(rs);
    return datos;
}

} // namespace quotations
