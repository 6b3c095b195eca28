#include "numbering/stock.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "numbering/numbering_internal.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/ui/grid_control.h"
#include "state/session_state.h"

namespace numbering {

using namespace detail;

namespace {

QString articulo25(const QString &id) { return dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(id), 25); }

// The article's base unit as stored; false when the article has no row.
bool leerUnidadBase(const QString &IdArticulo, QString &unidad)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS  with(nolock)  WHERE IdArticulo = ")
                          + data::LiteralSQL(articulo25(IdArticulo)),
                      rs);
    const bool hay = !rs->EOF();
    unidad = hay ? texto(rs, QStringLiteral("IdUnidad")) : QString();
    db.CierraRecordset(rs);
    return hay;
}

// The coefficient of the first row of a statement, or nothing. A coefficient
// of 0 (or Null) is no equivalence: a quantity would be divided by it.
bool leerCoeficiente(Rutina &r, const QString &sql, double &c)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    double leido = 0;
    r([&] { db.AbrirRecordset(sql, rs); });
    r([&] {
        if (!rs->EOF())
            leido = numero(rs, QStringLiteral("Coeficiente"));
    });
    db.CierraRecordset(rs);
    if (leido == 0 || r.abandonada())
        return false;
    c = leido;
    return true;
}

} // namespace

QString detail::sentenciaEquivalencia(const QString &IdArticulo, const QString &Desde, const QString &Hacia)
{
    return QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = ")
           + data::LiteralSQL(articulo25(IdArticulo)) + QStringLiteral(" AND IDUNIDAD = ")
           + data::LiteralSQL(codigo4(Desde)) + QStringLiteral(" AND IDUNIDAD_EQUIV = ")
           + data::LiteralSQL(codigo4(Hacia));
}

QString ObtieneIdUnidadArticulo(const QString &IdArticulo)
{
    QString unidad;
    leerUnidadBase(IdArticulo, unidad);
    return vb::Trim(unidad);
}

bool IdArticuloTieneEquivalencias(const QString &IdArticulo, const QString &UnidadEquivalente, QString &Operador,
                                  QString &Unidad, double &Coeficiente, bool &SinUnidad)
{
    Coeficiente = 0;
    SinUnidad = false;
    // No stored equivalence has an empty unit: nothing to look up.
    if (vb::Trim(UnidadEquivalente).isEmpty())
        return false;
    Rutina r(QStringLiteral("IdArticuloTieneEquivalencias"));
    QString u = Unidad;
    const bool unidadDelArticulo = u.isEmpty();
    if (unidadDelArticulo)
        r([&] { u = ObtieneIdUnidadArticulo(IdArticulo); });
    if (r.abandonada())
        return false;
    SinUnidad = vb::Trim(u).isEmpty();
    if (SinUnidad)
        return false;
    Unidad = u;

    double c = 0;
    if (leerCoeficiente(r, sentenciaEquivalencia(IdArticulo, Unidad, UnidadEquivalente), c)) {
        Coeficiente = c;
        Operador = QStringLiteral("/");
        return true;
    }
    if (leerCoeficiente(r, sentenciaEquivalencia(IdArticulo, UnidadEquivalente, Unidad), c)) {
        Coeficiente = c;
        Operador = QStringLiteral("*");
        return true;
    }
    // A unit read from the article is its base unit: there is no way through it.
    if (r.abandonada() || unidadDelArticulo || !vb::igualEnBase(UnidadEquivalente, session::session().gUnidadMedidaKG))
        return false;

    // Through the base unit: q in Unidad is q x c1 in the base, b in the base is
    // b / c2 in the kilogram unit.
    bool hayArticulo = false;
    QString base;
    r([&] { hayArticulo = leerUnidadBase(IdArticulo, base); });
    if (!hayArticulo || r.abandonada() || vb::igualEnBase(base, Unidad))
        return false;
    double c1 = 0, c2 = 0;
    if (!leerCoeficiente(r, sentenciaEquivalencia(IdArticulo, Unidad, base), c1))
        return false;
    if (!leerCoeficiente(r, sentenciaEquivalencia(IdArticulo, UnidadEquivalente, base), c2))
        return false;
    Coeficiente = c1 / c2;
    Operador = QStringLiteral("/");
    return true;
}

double ConvierteCantidadUnidad(const QString &IdArticulo, QString &Unidad, double Cantidad,
                               const QString &UnidadEquivalente)
{
    if (Cantidad == 0)
        return 0;
    if (vb::igualEnBase(UnidadEquivalente, Unidad))
        return Cantidad;
    QString op;
    double c = 0;
    bool sinUnidad = false;
    if (!IdArticuloTieneEquivalencias(IdArticulo, UnidadEquivalente, op, Unidad, c, sinUnidad))
        return 0;
    double r = 0;
    if (op == QLatin1String("*"))
        r = Cantidad / c;
    else if (op == QLatin1String("/"))
        r = c * Cantidad;
    return vb::Currency::fromDouble(r).toDouble();
}

double ConvierteCantidadUnidadInversa(const QString &IdArticulo, QString &Unidad, double Cantidad,
                                      const QString &UnidadEquivalente)
{
    if (Cantidad == 0)
        return 0;
    QString op;
    double c = 0;
    bool sinUnidad = false;
    if (vb::igualEnBase(UnidadEquivalente, Unidad)
        || !IdArticuloTieneEquivalencias(IdArticulo, UnidadEquivalente, op, Unidad, c, sinUnidad))
        return Cantidad;
    if (op == QLatin1String("*"))
        return c * Cantidad;
    if (op == QLatin1String("/"))
        return Cantidad / c;
    return 0;
}

void CalculaCantidadesEquivalentesFila(ui::GridControl *g)
{
    const session::SessionState &s = session::session();
    const auto celda = [g](int col) { return g->TextMatrix(g->Row(), col); };
    const auto convertir = [&](const QString &hacia) {
        QString unidad = vb::Trim(celda(5));
        // The line's quantity as the posting reads it: the conversion rounds once.
        const double cantidad = dorvzel2::ClsUtil().ValorDoble(celda(8));
        return vb::CStr(vb::Variant(ConvierteCantidadUnidad(celda(0), unidad, cantidad, hacia)));
    };
    if (celda(97) != QLatin1String("-1"))
        g->setTextMatrix(g->Row(), 66, vb::igualEnBase(celda(11), s.gUnidadMedidaBL) ? celda(12) : convertir(s.gUnidadMedidaBL));
    // Cubic metres and kilograms: the line's own quantity when the line is in that
    // unit, the equivalent quantity when only the equivalent unit is.
    const struct { int col; QString unidad; } medidas[] = {{65, s.gUnidadMedidaM3}, {67, s.gUnidadMedidaKG}};
    for (const auto &m : medidas) {
        if (!vb::igualEnBase(celda(11), m.unidad))
            g->setTextMatrix(g->Row(), m.col, convertir(m.unidad));
        else
            g->setTextMatrix(g->Row(), m.col, vb::igualEnBase(celda(11), celda(5)) ? celda(8) : celda(12));
    }
}

} // namespace numbering
