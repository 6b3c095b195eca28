#pragma once
// The suppliers (and customers, the same rows) the tables of joined conditions are
// checked on, and the conditions a statement or a definition may already hold: plain,
// with an OR of its own, with a comment at its end, with a final ";", with a sub-query
// (one of them reading its rows by OFFSET and FETCH), and beside an ORDER BY. Each lists
// the codes of the rows it allows.
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

struct ProveedorDePrueba {
    const char *codigo, *nombre;
    int baja;
};
inline constexpr ProveedorDePrueba kProveedoresDePrueba[] = {
    {"P01", "DISTRIBUIDORA NORTE", 0}, {"P02", "DISTRIBUIDORA SUR", 1}, {"P03", "DISTRIBUCIONES ESTE", 0},
    {"P04", "ELECTRICIDAD OESTE", 0},  {"P05", "ELECTRONICA CENTRO", 1}, {"P06", "FERRETERIA LOPEZ", 0},
    {"P07", "DISTRIBUIDORA O'BRIEN", 0}, {"P08", "METALURGICA DISTRIB", 1},
};

// The statements that leave exactly those rows in `tabla` (VT_PROVEEDORES or VT_CLIENTES).
inline QStringList filasDePrueba(const QString &tabla)
{
    QStringList s{QStringLiteral("DELETE FROM ") + tabla};
    for (const ProveedorDePrueba &p : kProveedoresDePrueba)
        s << QStringLiteral("INSERT INTO %1 (CODIGO, RAZON_SOCIAL, NUMERO_DOCUMENTO, Dada_De_Baja) VALUES ('%2', '%3', '', %4)")
                 .arg(tabla, QLatin1String(p.codigo), QString::fromLatin1(p.nombre).replace(QLatin1Char('\''), QStringLiteral("''")))
                 .arg(p.baja);
    return s;
}

struct CondicionExistente {
    const char *nombre;
    const char *condicion;
    QStringList admite;     // the codes of the rows it allows
    bool ordenada;          // the statement that holds it ends with ORDER BY RAZON_SOCIAL
};

inline const QList<CondicionExistente> &condicionesExistentes()
{
    static const QStringList activos = {"P01", "P03", "P04", "P06", "P07"};
    static const QList<CondicionExistente> c = {
        {"plain", "Dada_De_Baja = 0", activos, false},
        {"top-level OR", "Dada_De_Baja = 0 OR RAZON_SOCIAL LIKE 'ELEC%'", {"P01", "P03", "P04", "P05", "P06", "P07"}, false},
        {"trailing comment", "Dada_De_Baja = 0 -- activos", activos, false},
        {"final ;", "Dada_De_Baja = 0;", activos, false},
        {"sub-query", "CODIGO IN (SELECT CODIGO FROM VT_PROVEEDORES WHERE Dada_De_Baja = 0 OR CODIGO = 'P08')",
         {"P01", "P03", "P04", "P06", "P07", "P08"}, false},
        {"ORDER BY", "RAZON_SOCIAL LIKE '%ORDER BY%' OR Dada_De_Baja = 0", activos, true},
        // FETCH after OFFSET ... ROWS is the sub-query's, not a statement of its own.
        {"sub-query's rows by OFFSET and FETCH",
         "CODIGO IN (SELECT CODIGO FROM VT_PROVEEDORES WHERE Dada_De_Baja = 0 ORDER BY CODIGO "
         "OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY)",
         {"P03", "P04"}, false},
    };
    return c;
}

// The statement that holds the condition: its rows' name and code.
inline QString sentenciaCon(const CondicionExistente &c, const QString &tabla = QStringLiteral("VT_PROVEEDORES"))
{
    return QStringLiteral("SELECT RAZON_SOCIAL, CODIGO FROM ") + tabla + QStringLiteral(" WHERE ")
           + QString::fromLatin1(c.condicion) + (c.ordenada ? QStringLiteral(" ORDER BY RAZON_SOCIAL") : QString());
}

// The codes of the test rows whose name `coincide` (a name's test), allowed by `c`, sorted.
template <typename F>
QStringList admitidas(const CondicionExistente &c, F &&coincide)
{
    QStringList out;
    for (const ProveedorDePrueba &p : kProveedoresDePrueba)
        if (c.admite.contains(QLatin1String(p.codigo)) && coincide(QString::fromLatin1(p.nombre), p.baja))
            out << QString::fromLatin1(p.codigo);
    out.sort();
    return out;
}

inline QStringList ordenadas(QStringList l)
{
    l.sort();
    return l;
}

} // namespace testsupport
