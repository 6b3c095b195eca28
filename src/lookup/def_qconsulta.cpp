/*
 * Maps a table name to the columns a lookup shows for it (description, key and an extra column)
 * through an ordered chain of name rules, and runs that lookup. ConsultaTabla takes the names from
 * ReglasCamposTabla and checks them and the table name. It then has the shared Lib_ClsCons3 engine
 * from gConsulta show the list and hand back the chosen key. The first rule that matches wins, so
 * exact names are tested before the prefix rules that would also cover them.
 */
#include "lookup/def_qconsulta.h"

#include "lookup/lib_clscons3.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/text.h"

#include <QStringList>

namespace lookup {

namespace {

// Membership is tested with vb::sameText, so the rule tables can list names in any case; an empty
// list never matches.
bool enLista(const QString &t, const QStringList &lista)
{
    for (const QString &n : lista)
        if (vb::sameText(t, n))
            return true;
    return false;
}

// Drops one trailing S or s to turn a plural table suffix into the key stem, so Bancos becomes
// Banco; a name without it comes back unchanged.
QString sinSFinal(QString s)
{
    if (s.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        s.chop(1);
    return s;
}

// Case-insensitive prefix test on the name as given, with no trimming, so a leading space makes
// every prefix rule miss.
bool empieza(const QString &t, const char *prefijo) { return t.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive); }

} // namespace

std::optional<CamposTabla> ReglasCamposTabla(const QString &t)
{
    const QString id = QStringLiteral("ID");
    if (vb::sameText(t, QStringLiteral("V_TA_RETENCIONES")))
        return CamposTabla{QStringLiteral("Descripcion"), QStringLiteral("IdRetencion"), {}};
    if (vb::sameText(t, QStringLiteral("V_TA_Cpte")))
        return CamposTabla{QStringLiteral("Descripcion"), QStringLiteral("Codigo"), {}};
    // Keys here are ID plus the part after the five-character V_TA_ prefix, less a final S:
    // V_TA_Bancos gives IDBanco, and V_TA_Tecnicos gives IDTecnico with NOMBRE as its description.
    // The two names below replace the derived key with a fixed one; V_TA_CPRA_VTA would otherwise
    // give IDCPRA_VTA.
    static const QStringList vta = {"V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos",
                                    "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock",
                                    "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"};
    if (enLista(t, vta)) {
        CamposTabla c{vb::sameText(t, QStringLiteral("V_TA_Tecnicos")) ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"),
                      id + sinSFinal(t.mid(5)), {}};
        if (vb::sameText(t, QStringLiteral("V_TA_CPRA_VTA")))
            c.clave = QStringLiteral("IDCOND_CPRA_VTA");
        if (vb::sameText(t, QStringLiteral("V_TA_TipoArticulo")))
            c.clave = QStringLiteral("IDTIPO");
        return c;
    }
    // Same scheme after P_TA_ or P_MA_: P_MA_Empresas gives IDEmpresa with NombreEmpresa, and
    // P_TA_TITULOs gives IDTITULO. P_TA_Areas keeps its S and gives IDAreas.
    static const QStringList pta = {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                                    "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                                    "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                                    "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"};
    if (enLista(t, pta))
        return CamposTabla{vb::sameText(t, QStringLiteral("P_MA_Empresas")) ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
                           id + (vb::sameText(t, QStringLiteral("P_TA_Areas")) ? t.mid(5) : sinSFinal(t.mid(5))), {}};
    if (vb::sameText(t, QStringLiteral("P_SINDICATOS")))
        return CamposTabla{QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), {}};
    // No S is dropped here, so the key is IDFunciones.
    if (vb::sameText(t, QStringLiteral("P_TA_Funciones")))
        return CamposTabla{QStringLiteral("DESCRIPCION"), id + t.mid(5), {}};
    // The prefix is three characters, so TA_Rubros gives IDRubro; TA_TipoArticulo takes the fixed
    // IDTIPO instead.
    static const QStringList ta = {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"};
    if (enLista(t, ta))
        return CamposTabla{QStringLiteral("DESCRIPCION"),
                           vb::sameText(t, QStringLiteral("TA_TipoArticulo")) ? QStringLiteral("IDTIPO") : id + sinSFinal(t.mid(3)), {}};
    if (vb::sameText(t, QStringLiteral("P_MA_Clientes")))
        return CamposTabla{QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), {}};
    if (vb::sameText(t, QStringLiteral("TA_Cpte")))
        return CamposTabla{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")};
    // Both article names derive IDARTICULO: the V_ form after five characters and the plain form
    // after three.
    if (vb::sameText(t, QStringLiteral("V_MA_ARTICULOS")))
        return CamposTabla{QStringLiteral("DESCRIPCION"), id + sinSFinal(t.mid(5)), QStringLiteral("DESCRIPCION")};
    if (vb::sameText(t, QStringLiteral("MA_ARTICULOS")))
        return CamposTabla{QStringLiteral("DESCRIPCION"), id + sinSFinal(t.mid(3)), QStringLiteral("DESCRIPCION")};
    struct Fija {
        const char *tabla, *descripcion, *clave, *extra;
    };
    // Exact names with fixed columns; an empty extra in this table becomes an empty QString.
    static const Fija fijas[] = {
        {"MA_MODELOS", "NOMBRE", "NOMBRE", "NOMBRE"},          {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
        {"MA_DESTINATARIOS", "NOMBRE", "CODIGO", "NOMBRE"},    {"MA_VEHICULOS", "PATENTE", "PATENTE", "MODELO"},
        {"MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"}, {"V_MV_REPARTO", "IDCOMPLEMENTO", "IDREPARTO", "FECHA"},
        {"TA_USUARIOS", "NOMBRE", "NOMBRE", ""},               {"V_MA_PRECIOSCAB", "NOMBRE", "IDLISTA", ""},
    };
    for (const Fija &f : fijas)
        if (vb::sameText(t, QLatin1String(f.tabla)))
            return CamposTabla{QLatin1String(f.descripcion), QLatin1String(f.clave), QLatin1String(f.extra)};
    // Prefix fallbacks for any name the exact rules missed. MA_CLI and the five party prefixes
    // must stay before the general MA_ rule, which would otherwise give them Descripcion.
    if (empieza(t, "TA_"))
        return CamposTabla{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")};
    if (empieza(t, "MA_PRO") || empieza(t, "MA_VEN") || empieza(t, "MA_TRA") || empieza(t, "MA_CON") || empieza(t, "MA_AGE"))
        return CamposTabla{QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social")};
    if (empieza(t, "MA_CLI"))
        return CamposTabla{QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal")};
    if (empieza(t, "MA_"))
        return CamposTabla{QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    if (empieza(t, "[MA_CA"))
        return CamposTabla{QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre")};
    if (empieza(t, "MV_PRO"))
        return CamposTabla{QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO")};
    // An unknown name returns nothing, and ConsultaTabla then keeps the caller's own field names.
    return std::nullopt;
}

void ConsultaTabla(const QString &Tabla, QString &CampoDescripcion, QString &CampoClave, QString &CampoExtra,
                   bool Buscar, const QString &Condicion)
{
    if (const std::optional<CamposTabla> c = ReglasCamposTabla(Tabla)) {
        CampoDescripcion = c->descripcion;
        CampoClave = c->clave;
        CampoExtra = c->extra;
    }
    // Without Buscar only the names are resolved: nothing is checked and no dialog opens.
    if (!Buscar)
        return;
    // The names go into the statement as written: each is one name or one column,
    // never text that ends the statement or reads another table.
    const QString campos = ado::tsql::notOneExpression(CampoDescripcion).isEmpty()
                               && ado::tsql::notOneExpression(CampoClave).isEmpty()
                           ? QString()
                           : QStringLiteral("sus columnas \"%1\" y \"%2\" no son una columna cada una")
                                 .arg(CampoDescripcion, CampoClave);
    // rechazarConsulta throws a vb::VbError, so a bad table or column stops here and reaches the
    // caller before any statement is built; the message names the trimmed table.
    if (!ado::tsql::isOneName(Tabla) || !campos.isEmpty())
        rechazarConsulta(QStringLiteral("\"%1\"").arg(vb::Trim(Tabla)),
                         (campos.isEmpty() ? QStringLiteral("no es el nombre de una tabla") : campos) + QLatin1Char('.'));
    Lib_ClsCons3 &consulta = gConsulta();
    // Tells the engine which column's value to return; ConsultaSearch clears it again when it
    // finishes.
    consulta.CampoDevuelto = CampoClave;
    // A fresh collection is used rather than the engine's own CmpsDevueltos; ConsultaSearch clears
    // it and sets this local pointer back to null after the dialog.
    CollectionPtr cmps = newCollection();
    // Condicion is appended after one space as written, so table V_TA_Bancos with condition "where
    // Activo = 1" gives "select DESCRIPCION,IDBanco from V_TA_Bancos where Activo = 1".
    consulta.ConsultaSearch(QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoClave
                                + QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Condicion,
                            &cmps);
    const vb::Variant v = consulta.ValorDevuelto;
    // A null, empty or object ValorDevuelto becomes an empty key, so a lookup that returns nothing
    // leaves CampoClave empty.
    CampoClave = v.isNull() || v.isEmpty() || v.isObject() ? QString() : v.toString();
}

} // namespace lookup
