/*
 * Turns the table name a host asks for into a search configuration: the display and code fields,
 * the table actually queried, its extra condition, and flags for availability, date mode, vendor
 * restriction and a cut-short article search. Configurar runs two stages in order. The first
 * matches the name against fixed rows, then name lists, then prefix rules; the first match wins
 * and may rename the name or the table. The second, keyed on the resulting table, adds the
 * condition and replaces fields for a few tables. Fields that neither Configurar nor a stage sets
 * keep their values from the previous call.
 */
#include "codesearch/configuracion.h"

#include "data/literal_sql.h"

#include <QStringList>

namespace codesearch {

namespace {

// Case-insensitive equality against a Latin-1 literal, so name tests built on it ignore letter
// case.
bool igual(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// True when the name equals any of the listed literals; an empty list gives false.
bool unaDe(const QString &a, std::initializer_list<const char *> nombres)
{
    return std::any_of(nombres.begin(), nombres.end(), [&](const char *n) { return igual(a, n); });
}

// "ID" and the name after its prefix, a final "S" of either case dropped; the letters
// keep the case in which the host wrote them.
QString reglaId(const QString &nombre, qsizetype largoPrefijo, bool quitarS = true)
{
    // For "V_TA_Rubros" with prefix 5, resto is "Rubros", the final s goes, and the result is
    // "IDRubro". "P_TA_Areas" with quitarS false gives "IDAreas".
    QString resto = nombre.mid(largoPrefijo);
    if (quitarS && resto.endsWith(QLatin1Char('s'), Qt::CaseInsensitive))
        resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// The names served by their own display and code fields, tried before the prefix rules.
struct Fijo {
    const char *nombre;
    const char *descripcion;
    const char *codigo;
};
// Rows are matched case-insensitively, so "VT_CLIENTES" finds the first row.
constexpr Fijo kFijos[] = {
    {"vt_clientes", "Razon_Social", "Codigo"},
    {"vt_proveedores", "Razon_Social", "Codigo"},
    {"V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION"},
    {"V_TA_RETENCIONES", "DESCRIPCION", "IDRETENCION"},
    {"V_TA_UNIDADNEGOCIO", "DESCRIPCION", "CODIGO"},
    {"V_ta_PoliticaPrecios", "Descripcion", "codigo"},
    {"V_TA_CATEGORIAARTICULO", "DESCRIPCION", "idcategoria"},
};

// Code tables whose code column is "ID" and the name after the prefix.
struct Familia {
    const char *prefijo;
    std::initializer_list<const char *> nombres;
};

const QStringList kCodigoV_TA = {QStringLiteral("V_TA_ORIGEN"), QStringLiteral("V_TA_DESTINO"), QStringLiteral("V_TA_CATEGORIA"),
                                 QStringLiteral("V_TA_CPRA_VTA"), QStringLiteral("V_TA_MotivoStock"), QStringLiteral("V_TA_Rubros"),
                                 QStringLiteral("V_TA_TipoArticulo"), QStringLiteral("V_TA_Unidad"), QStringLiteral("V_TA_Tareas"),
                                 QStringLiteral("V_TA_Tecnicos"), QStringLiteral("V_TA_Deposito"), QStringLiteral("V_TA_MotivoCpra"),
                                 QStringLiteral("V_TA_MotivoVta"), QStringLiteral("V_TA_Bancos"), QStringLiteral("V_TA_Cajas")};
// P_MA_Empresas is in this list too; its prefix also has five characters, which gives "IDEmpresa".
const QStringList kCodigoP_TA = {QStringLiteral("P_TA_EstadoCivil"), QStringLiteral("P_TA_Parentesco"),
                                 QStringLiteral("P_TA_ESTADOPOSTULANTE"), QStringLiteral("P_TA_TITULOs"), QStringLiteral("P_TA_IDIOMAS"),
                                 QStringLiteral("P_TA_Areas"), QStringLiteral("P_TA_EstadoBusqueda"), QStringLiteral("P_TA_Grupos"),
                                 QStringLiteral("P_TA_MotivoEgreso"), QStringLiteral("P_TA_ObraSocial"),
                                 QStringLiteral("P_TA_ZONARESIDENCIA"), QStringLiteral("P_MA_Empresas"),
                                 QStringLiteral("P_TA_FormasDePago"), QStringLiteral("P_TA_CentroMedico"),
                                 QStringLiteral("P_TA_Categorizacion"), QStringLiteral("P_TA_CONOCIMIENTOS"),
                                 QStringLiteral("P_TA_NIVELESTUDIO")};
const QStringList kCodigoTA = {QStringLiteral("TA_Rubros"), QStringLiteral("TA_TipoArticulo"), QStringLiteral("TA_MotivoStock"),
                               QStringLiteral("TA_Deposito"), QStringLiteral("TA_Categoria")};

bool enLista(const QString &nombre, const QStringList &lista) { return lista.contains(nombre, Qt::CaseInsensitive); }

// The first stage: the display and code fields of the name. False: no row served it.
bool primeraEtapa(QString &nombre, Configuracion &c, bool deshabilitarArticulos, ResultadoConfiguracion &r)
{
    // Sets only the display and code fields; campoId keeps its old value unless the branch sets
    // it.
    const auto campos = [&](const QString &descripcion, const QString &codigo) {
        c.campoDescripcion = descripcion;
        c.campoCodigo = codigo;
    };
    for (const Fijo &f : kFijos)
        if (igual(nombre, f.nombre)) {
            campos(QString::fromLatin1(f.descripcion), QString::fromLatin1(f.codigo));
            return true;
        }
    // Both names are renamed to "VT_TA_Cpte" for the caller, while c.tabla keeps the trimmed name
    // as asked.
    if (unaDe(nombre, {"V_TA_Cpte", "TA_COMPROBANTES"})) {
        campos(QStringLiteral("Descripcion"), QStringLiteral("Codigo"));
        nombre = QStringLiteral("VT_TA_Cpte");
        return true;
    }
    if (enLista(nombre, kCodigoV_TA)) {
        // Three names have an irregular id column; the rest follow reglaId, e.g. "V_TA_Deposito"
        // gives "IDDeposito". The id is both campoId and the code field, and only V_TA_Tecnicos
        // shows NOMBRE.
        c.campoId = igual(nombre, "V_TA_CPRA_VTA") ? QStringLiteral("IDCOND_CPRA_VTA")
            : igual(nombre, "V_TA_TipoArticulo")   ? QStringLiteral("IDTIPO")
            : igual(nombre, "V_TA_Cajas")          ? QStringLiteral("IDCajas")
                                                   : reglaId(nombre, 5);
        campos(igual(nombre, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), c.campoId);
        return true;
    }
    if (enLista(nombre, kCodigoP_TA)) {
        // Only P_TA_Areas keeps its final s; "P_TA_TITULOs" gives "IDTITULO".
        c.campoId = reglaId(nombre, 5, !igual(nombre, "P_TA_Areas"));
        campos(igual(nombre, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"), c.campoId);
        return true;
    }
    if (igual(nombre, "P_SINDICATOS")) {
        campos(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"));
        return true;
    }
    if (igual(nombre, "P_TA_Funciones")) {
        // The final s is kept, which gives "IDFunciones".
        c.campoId = reglaId(nombre, 5, false);
        campos(QStringLiteral("DESCRIPCION"), c.campoId);
        return true;
    }
    if (enLista(nombre, kCodigoTA)) {
        // "TA_Categoria" has no final s to drop and gives "IDCategoria".
        c.campoId = igual(nombre, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : reglaId(nombre, 3);
        campos(QStringLiteral("DESCRIPCION"), c.campoId);
        return true;
    }
    const struct { const char *nombre, *descripcion, *codigo; } kFijosSegundos[] = {
        {"P_MA_Clientes", "RAZON_SOCIAL", "IDCLIENTE"},
        {"TA_Cpte", "DESCRIPCION", "CODIGO"},
        {"V_MA_MANTENIMIENTOS", "DESCRIPCION", "CODIGO"},
        {"V_TA_VENDEDORES", "NOMBRE", "idvendedor"},
    };
    for (const auto &f : kFijosSegundos)
        if (igual(nombre, f.nombre)) {
            campos(QString::fromLatin1(f.descripcion), QString::fromLatin1(f.codigo));
            return true;
        }
    // With the article switch on, the fields are still set, but r.cortada makes Configurar return
    // at once. The second stage does not run, filtroTabla is left as it was, and the name is
    // reported unserved.
    if (igual(nombre, "V_MA_ARTICULOS")) {
        c.campoId = reglaId(nombre, 5);
        campos(QStringLiteral("DESCRIPCION"), c.campoId);
        if (deshabilitarArticulos)
            r.cortada = true;
        return !deshabilitarArticulos;
    }
    // These rows are tried before the TA_ and MA_ prefix rules, which would otherwise give
    // TA_USUARIOS DESCRIPCION/CODIGO and the MA_ rows Descripcion/Codigo.
    const struct { const char *nombre, *descripcion, *codigo; } kFijosTerceros[] = {
        {"V_MV_COTIZAR", "COT_OBSERVACIONES", "IDARTICULO"},
        {"MA_ARTICULOS", "DESCRIPCION", nullptr},
        {"MA_MODELOS", "NOMBRE", "NOMBRE"},
        {"MA_CHOFERES", "APELLIDO", "CODIGO"},
        {"MA_DESTINATARIOS", "NOMBRE", "CODIGO"},
        // Vehicles are searched and shown by their plate.
        {"MA_VEHICULOS", "PATENTE", "PATENTE"},
        {"MV_EJERCICIOS", "DESCRIPCION", "PERIODO"},
        {"TA_USUARIOS", "NOMBRE", "NOMBRE"},
        {"MA_CUENTAS_CAJAYBANCO", "Descripcion", "CodigoOpcional"},
    };
    for (const auto &f : kFijosTerceros)
        if (igual(nombre, f.nombre)) {
            // A null code column means the id rule applies: MA_ARTICULOS gives "IDARTICULO",
            // stored also as campoId.
            if (!f.codigo)
                c.campoId = reglaId(nombre, 3);
            campos(QString::fromLatin1(f.descripcion), f.codigo ? QString::fromLatin1(f.codigo) : c.campoId);
            return true;
        }
    // Matches names starting "TA_" or having "TA_" after a four-character prefix, e.g. "FIS_TA_X".
    // A FIS_ prefix is dropped from both the name and the table, giving "TA_X", and
    // TA_COMPROBANTES_1 becomes TA_COMPROBANTES.
    if (nombre.left(3).compare(QLatin1String("TA_"), Qt::CaseInsensitive) == 0
        || nombre.mid(4, 3).compare(QLatin1String("TA_"), Qt::CaseInsensitive) == 0) {
        campos(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        if (nombre.left(4).compare(QLatin1String("FIS_"), Qt::CaseInsensitive) == 0) {
            nombre = nombre.mid(4);
            c.tabla = nombre;
        }
        if (igual(nombre, "TA_COMPROBANTES_1")) {
            nombre = QStringLiteral("TA_COMPROBANTES");
            c.tabla = nombre;
        }
        return true;
    }
    // The first six characters, uppercased, pick the variant within the MA_, [MA and MV_ families.
    // For example, "MA_CLIENTES" gives "MA_CLI", one of the six that show Razon_Social.
    const QString seis = nombre.left(6).toUpper();
    if (nombre.left(3).compare(QLatin1String("MA_"), Qt::CaseInsensitive) == 0) {
        const bool razon = QStringList{QStringLiteral("MA_PRO"), QStringLiteral("MA_VEN"), QStringLiteral("MA_TRA"),
                                       QStringLiteral("MA_CON"), QStringLiteral("MA_AGE"), QStringLiteral("MA_CLI")}
                               .contains(seis);
        campos(razon ? QStringLiteral("Razon_Social") : QStringLiteral("Descripcion"), QStringLiteral("Codigo"));
        return true;
    }
    // A name starting "[MA" is served whatever follows, but only "[MA_CA" sets fields; the rest
    // keep those of the previous configuration. The MV_ rule below works the same way with
    // "MV_PRO".
    if (nombre.left(3).compare(QLatin1String("[MA"), Qt::CaseInsensitive) == 0) {
        if (seis == QLatin1String("[MA_CA"))
            campos(QStringLiteral("nombre"), QStringLiteral("Codigo"));
        return true;
    }
    if (nombre.left(3).compare(QLatin1String("MV_"), Qt::CaseInsensitive) == 0) {
        if (seis == QLatin1String("MV_PRO"))
            campos(QStringLiteral("ASUNTO"), QStringLiteral("ID"));
        return true;
    }
    // Both names query VT_MP_PAGOS, while the caller's name stays as given.
    if (unaDe(nombre, {"SERIE", "MPAGO"})) {
        campos(QStringLiteral("Descripcion"), QStringLiteral("CodigoOpcional"));
        c.tabla = QStringLiteral("VT_MP_PAGOS");
        return true;
    }
    // TC is an alias: the name and the table both become TA_COMPROBANTES.
    if (igual(nombre, "TC")) {
        campos(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        nombre = QStringLiteral("TA_COMPROBANTES");
        c.tabla = nombre;
        return true;
    }
    if (igual(nombre, "V_TA_MOTIVOS")) {
        campos(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        return true;
    }
    // Date mode: the name is served but no fields are set.
    if (igual(nombre, "FECHA")) {
        r.fecha = true;
        return true;
    }
    // An unmatched name is unserved here, but the second stage may still serve it, as with
    // V_TA_FAMILIAS.
    return false;
}

// The second stage: the table's extra condition and the fields a few tables replace.
void segundaEtapa(const QString &nombre, Configuracion &c, ResultadoConfiguracion &r)
{
    // Keyed on c.tabla, which is trimmed and which the first stage may have changed, not on the
    // name the caller passed. Each condition begins with "and".
    const QString t = c.tabla;
    // MA_CUENTAS_CAJAYBANCO and "MA_CUENTAS/SOLOIMPUTABLES" both query MA_CUENTAS, each with its
    // own condition.
    if (igual(t, "MA_CUENTAS_CAJAYBANCO")) {
        c.tabla = QStringLiteral("MA_CUENTAS");
        c.filtroTabla = QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
        r.disponible = true;
    } else if (igual(t, "MA_CUENTAS")) {
        c.filtroTabla = QStringLiteral(" and Dada_De_Baja = 0 ");
        r.disponible = true;
    } else if (igual(t, "MA_CUENTAS/SOLOIMPUTABLES")) {
        c.tabla = QStringLiteral("MA_CUENTAS");
        c.filtroTabla = QStringLiteral(
            " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI'"
            " OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ");
        r.disponible = true;
    } else if (unaDe(t, {"VT_PROVEEDORES", "VT_CLIENTES"})) {
        c.filtroTabla = QStringLiteral("and Dada_De_Baja = 0");
        r.restringirVendedor = true;
    } else if (unaDe(t, {"V_MA_ARTICULOS", "VT_MA_ARTICULOS"})) {
        c.filtroTabla = QStringLiteral("and SUSPENDIDO = 0");
        r.disponible = true;
    } else if (igual(t, "MA_CONTACTOS")) {
        c.campoDescripcion = QStringLiteral("Nombre_y_Apellido");
        c.campoCodigo = QStringLiteral("IdContacto");
        r.disponible = true;
    } else if (igual(t, "V_TA_FAMILIAS")) {
        c.campoDescripcion = QStringLiteral("DESCRIPCION");
        c.campoCodigo = QStringLiteral("IDFAMILIA");
        // The table goes back to the name as passed, untrimmed.
        c.tabla = nombre;
        r.disponible = true;
    }
}

} // namespace

// c.tabla is set first so that first-stage renames can overwrite it. filtroTabla is cleared only
// after the cut-short check, so a cut article search keeps the old condition. Example: "TC" leaves
// nombre as "TA_COMPROBANTES" with DESCRIPCION/CODIGO, no condition, and disponible true.
ResultadoConfiguracion Configurar(QString &nombre, Configuracion &c, bool deshabilitarArticulos)
{
    ResultadoConfiguracion r;
    c.tabla = nombre.trimmed();
    r.disponible = primeraEtapa(nombre, c, deshabilitarArticulos, r);
    if (r.cortada)
        return r;
    c.filtroTabla.clear();
    segundaEtapa(nombre, c, r);
    return r;
}

// Builds a vendor condition: id "07" gives " and IDVENDEDOR = '07'", with the id passed through
// data::ApostrofesDoblados inside the quotes.
QString FiltroVendedor(const QString &idVendedor)
{
    return QStringLiteral(" and IDVENDEDOR = '") + data::ApostrofesDoblados(idVendedor) + QLatin1Char('\'');
}

} // namespace codesearch
