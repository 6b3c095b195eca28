#pragma once
// Which columns serve a table name of the code-search control: the display field
// (searched, shown, the order of the list), the code field (handed back), the table
// really searched and the extra condition of every search. Pure: no connection.
#include <QString>

namespace codesearch {

struct Configuracion {
    QString tabla;              // the table or view searched
    QString campoDescripcion;
    QString campoCodigo;
    QString campoId;            // the last code name derived from a table name
    QString filtroTabla;        // appended to every search; begins with its own "and"
};

struct ResultadoConfiguracion {
    bool disponible = false;    // the control serves the name
    bool fecha = false;         // "FECHA": the date mode
    bool cortada = false;       // refused at once (articles disabled): no further step
    bool restringirVendedor = false;  // customers and suppliers: the user's seller applies
};

// Configures `c` for `nombre`, which may change (an alias gives the name the caller
// keeps). Fields a rule leaves alone keep the previous configuration's values. Names
// compare ignoring letter case; the first stage takes the name as passed, blanks
// included, the second the table after the first stage's rewrites.
ResultadoConfiguracion Configurar(QString &nombre, Configuracion &c, bool deshabilitarArticulos);

// " and IDVENDEDOR = '<seller>'": the seller restriction of a user's customers and suppliers.
QString FiltroVendedor(const QString &idVendedor);

} // namespace codesearch
