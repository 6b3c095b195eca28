/*
 * Builds the SQL text behind the voucher picker's lists. ResolverTipo first turns the requested
 * name into a ClaseLista: a base type plus pending and transport flags. SentenciaLista then
 * chooses one statement from that class, the settings read by LeerAjustesListas and the caller's
 * condition, through a chain of type tests in which the first match returns. ClausulaBusqueda
 * builds a name and number search condition, and clausulaVigencia a date limit for pending quotes.
 * Types are compared through vb::igualEnBase, so the database's comparison rules apply.
 */
#include "voucherpicker/consultas.h"

#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "session/configuracion.h"

#include <QStringList>

namespace voucherpicker {

namespace {

bool igual(const QString &a, const char *b) { return vb::igualEnBase(a, QString::fromLatin1(b)); }

// Returns on the first match; an empty list gives false.
bool unoDe(const QString &TC, std::initializer_list<const char *> tipos)
{
    for (const char *t : tipos)
        if (igual(TC, t))
            return true;
    return false;
}

// The head of the prepared-quantity query: for each order, the quantity still
// to invoice of its first article of a finished preparation ("preparado").
const QString kPreparado = QStringLiteral(
    " SELECT * FROM ( SELECT *  ,"
    " (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on "
    "mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion "
    "is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and "
    "mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = "
    "v_mv_cpteinsumos.IdArticulo"
    " LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and "
    "mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and "
    "ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  "
    "v_mv_cpteinsumos.cantidadafacturar > 0"
    " and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and "
    "v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado");

// A shared column list for delivery notes, quotes and FP; each caller continues it with a comma or
// FROM.
const QString kCamposRemitos = QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe");
// Both aliases carry OBSERVACIONES, or COMENTARIOS when it is null, so the list finds the same
// text under either name.
const QString kObservaciones =
    QStringLiteral("CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,"
                   "CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS ");
// Newest number first; kPorFecha orders by date, with the number breaking ties.
const QString kPorId = QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
const QString kPorFecha = QStringLiteral(" ORDER BY  fecha DESC, idcomprobante desc  ");

// The validity clause of the pending quotes: from the server's day less the
// setting's days, as a date literal of the connected database.
QString clausulaVigencia(const PedidoLista &p)
{
    // DiasVigencia gives 0 for anything below 1, so a missing or zero setting adds no limit.
    const long dias = DiasVigencia(p.ajustes.VigenciaPresupuestos);
    if (dias <= 0)
        return {};
    // A validity that reaches back before the first day the server holds (1753)
    // leaves out no quote: no clause, never a day the server refuses.
    const vb::DateValue hoy = vb::datePart(p.hoy);
    if (!dorvzel2::FechaAdmitidaSQL(hoy) || double(dias) > double(vb::DateDiff(QStringLiteral("d"), vb::makeDate(1753, 1, 1), hoy)))
        return {};
    // desde is built from the date part of p.hoy, so the limit starts at the beginning of that
    // day.
    const vb::DateValue desde = vb::DateAdd(QStringLiteral("d"), -double(dias), hoy);
    // The clause opens with " and " so it can follow the type test directly.
    return QStringLiteral(" and fecha >= ") + dorvzel2::ClsUtil().FechaHoraSQL(desde) + QLatin1Char(' ');
}

} // namespace

// An alias maps to its base type and flags; any other name comes back unchanged with both flags
// off. For example, "RM/TRANSPORTE" gives RM with only the transport flag, while "FC/ANTICIPOS"
// and "FP/PENDIENTES" set neither flag and list like plain FC and FP.
ClaseLista ResolverTipo(const QString &TC)
{
    struct Alias {
        const char *alias, *tc;
        bool pendientes, transporte;
    };
    static const Alias kAlias[] = {
        {"RM/PENDIENTES", "RM", true, false},   {"NP/PENDIENTES", "NP", true, false},
        {"OT/PENDIENTES", "OT", true, false},   {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},   {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM", false, true},   {"FP/PENDIENTES", "FP", false, false},
    };
    for (const Alias &a : kAlias)
        if (igual(TC, a.alias))
            return {QLatin1String(a.tc), a.pendientes, a.transporte};
    return {TC, false, false};
}

bool EsGrupoVentas(const QString &TC)
{
    // RM belongs to this sales group, and RMC to the purchase group below.
    return unoDe(TC, {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"});
}

bool EsGrupoCompras(const QString &TC) { return unoDe(TC, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"}); }

bool EsAsiento(const QString &TC) { return unoDe(TC, {"NCPE", "NDPR"}); }

AjustesListas LeerAjustesListas()
{
    // Each key is read through session::Cfg with a scratch string; values stay as raw text and are
    // compared later by SentenciaLista.
    const auto leer = [](const char *clave) {
        QString aux;
        return session::Cfg(QLatin1String(clave), &aux);
    };
    return {leer("UsaRemitoContado"), leer("EntregaParcialRemito"), leer("FacturaNPPreparadas"),
            leer("VigenciaPresupuestos"), leer("NPSinAprobar")};
}

// A field that is empty or still holds its prompt text adds nothing. An applied value is trimmed,
// wrapped in % and quoted by data::LiteralSQL, so " gomas " matches any name containing "gomas".
QString ClausulaBusqueda(const QString &nombre, const QString &numero)
{
    const auto aplica = [](const QString &texto, const char *prompt) {
        return !texto.isEmpty() && !igual(texto, prompt);
    };
    const auto patron = [](const QString &texto) {
        return data::LiteralSQL(QLatin1Char('%') + vb::Trim(texto) + QLatin1Char('%'));
    };
    QString s;
    if (aplica(nombre, kPromptNombre))
        s += QStringLiteral("AND NOMBRE LIKE ") + patron(nombre) + QLatin1Char(' ');
    if (aplica(numero, kPromptNumero))
        s += QStringLiteral("AND IDCOMPROBANTE LIKE ") + patron(numero) + QLatin1Char(' ');
    // Each part opens with AND, so the result follows an existing WHERE; it is empty when neither
    // field applies.
    return s;
}

// Only a top-level WHERE is removed; a WHERE inside brackets or a subquery stays.
QString QuitarWhere(const QString &filtro) { return ado::tsql::withoutTopLevelWord(filtro, "WHERE"); }

long DiasVigencia(const QString &valor)
{
    const double n = vb::Val(valor);
    // vb::Val reads the leading number, so "1.4" gives 1, while "0.9" and text with no number give
    // 0.
    return n >= 1.0 ? long(vb::CLng(vb::Variant(n))) : 0;
}

// Filtro is changed in place: when W() runs (OC, FP and RM transport), a top-level WHERE is
// stripped from the caller's text.
QString SentenciaLista(const PedidoLista &p, QString &Filtro)
{
    const ClaseLista &c = p.clase;
    const QString &TC = c.TC;
    // The trimmed type in its 4-character code form, quoted; T3 and RM transport never use it.
    const QString t4 = data::LiteralSQL(dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(TC), 4));
    // In most branches S is joined straight after the type literal, with no separator added.
    const QString &S = p.S;
    // A filter of blanks only counts as no condition.
    const bool conCondicion = !vb::Trim(Filtro).isEmpty();
    // The caller's condition joins the list's own as a condition: in brackets, so that
    // an OR of its own never widens the list to other types or removed vouchers.
    const QString filtro = conCondicion ? ado::tsql::asCondition(Filtro) : QString();
    // Only used when conCondicion holds; otherwise it would be a bare " AND ".
    const QString yFiltro = QStringLiteral(" AND ") + filtro;
    // This setting is compared trimmed, unlike UsaRemitoContado and EntregaParcialRemito below.
    const bool preparadas = igual(vb::Trim(p.ajustes.FacturaNPPreparadas), "SI");
    // W() rereads Filtro after stripping its WHERE, so it sees the caller's text as changed, not
    // the bracketed filtro taken earlier.
    const auto W = [&] {
        if (ado::tsql::topLevelWord(Filtro, "WHERE") >= 0)
            Filtro = QuitarWhere(Filtro);
        return vb::Trim(Filtro).isEmpty() ? QString() : QStringLiteral(" AND ") + ado::tsql::asCondition(Filtro);
    };

    // Pending purchase delivery notes come from their own view, with the condition optional.
    if (igual(TC, "RMC") && c.Pendientes)
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                              "C_RemitosPendientes with(nolock) WHERE TC = ")
               + t4 + QLatin1Char(' ') + S + (conCondicion ? yFiltro : QString()) + kPorId;
    if (igual(TC, "RM") && c.Pendientes) {
        const bool contado = igual(p.ajustes.UsaRemitoContado, "SI");
        // With both a condition and cash notes, the pending view supplies an empty OBSERVACIONES
        // column to keep the list's column set.
        if (conCondicion && contado)
            return kCamposRemitos + QStringLiteral(", '' AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = ")
                   + t4 + QLatin1Char(' ') + S + yFiltro + kPorId;
        // A condition without cash notes lists non-complementary, unfinished and unblocked rows of
        // V_MV_CPTE.
        if (conCondicion)
            return kCamposRemitos + QStringLiteral(", ") + kObservaciones
                   + QStringLiteral(",FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = ")
                   + t4 + S + yFiltro + QStringLiteral("  AND FINALIZADA = 0 AND BLOQUEADA = 0") + kPorId;
        // Without a condition, cash notes use the pending view unless EntregaParcialRemito is
        // "SI", which falls through to V_MV_CPTE.
        if (contado && !igual(p.ajustes.EntregaParcialRemito, "SI"))
            return kCamposRemitos + QStringLiteral(" FROM V_RemitosPendientes with(nolock) WHERE TC = ") + t4 + S + kPorId;
        return kCamposRemitos
               + QStringLiteral(",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
                                "COMPLEMENTARIO = 0 AND TC = ")
               + t4 + S + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0") + kPorId;
    }
    // T3 ignores the type literal, S and the caller's condition.
    if (igual(TC, "T3"))
        return QStringLiteral("SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    if (EsAsiento(TC)) {
        // With a condition every row of an entry is listed; without one, only rows with SECUENCIA
        // = 1.
        if (conCondicion)
            return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ") + t4 + yFiltro
                   + QStringLiteral(" ORDER BY SUCURSAL, NUMERO, LETRA DESC ");
        return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ") + t4
               + QStringLiteral(" AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC");
    }
    if (EsGrupoCompras(TC))
        return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = ") + t4 + S
               + (conCondicion ? yFiltro + kPorId + QLatin1Char(' ') : kPorId);
    // OT reads V_OT_Pendientes whether or not the class is pending; only the plain list without a
    // condition leaves out the timestamps.
    if (igual(TC, "OT")) {
        const QString cabeza = QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento");
        if (c.Pendientes)
            return cabeza
                   + QStringLiteral(",ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes "
                                    "with(nolock) WHERE TC = ")
                   + t4 + S + (conCondicion ? yFiltro : QString()) + kPorId;
        if (conCondicion)
            return cabeza
                   + QStringLiteral(" , ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes "
                                    "with(nolock) WHERE TC = ")
                   + t4 + S + yFiltro + kPorId;
        return cabeza + QStringLiteral(" , ID,FECHA, Importe FROM V_OT_Pendientes with(nolock) WHERE TC = ") + t4 + S
               + QStringLiteral(" ") + kPorId;
    }
    // With FacturaNPPreparadas on, kPreparado wraps V_MV_CPTE as the subquery "a", closed here,
    // and the outer WHERE keeps orders whose "preparado" quantity is above zero.
    if (igual(TC, "NP") && c.Pendientes) {
        if (preparadas && conCondicion)
            return kPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE TC = ") + t4 + S + yFiltro
                   + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ) as a WHERE preparado>0") + kPorId;
        if (preparadas)
            return kPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock)  WHERE TC = ") + t4 + S
                   + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0) as a WHERE preparado>0") + kPorId;
        const QString cabeza = QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe");
        if (conCondicion)
            return cabeza + QStringLiteral(", FechaPreparacion, fechahora_grabacion,IdPalm,") + kObservaciones
                   + QStringLiteral(",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = ")
                   + t4 + S + yFiltro + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0") + kPorId;
        // Without a condition, Observaciones is selected both raw and through kObservaciones.
        return cabeza
               + QStringLiteral(",FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
                                "fechahora_modificacion,")
               + kObservaciones + QStringLiteral(" FROM V_MV_CPTE with(nolock) WHERE TC = ") + t4 + S
               + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0") + kPorId;
    }
    if (igual(TC, "PR") && c.Pendientes) {
        // Empty when the validity setting gives no days or reaches too far back.
        const QString V = clausulaVigencia(p);
        // Any NPSinAprobar value other than "NO", empty included, also lists unapproved quotes.
        const bool todas = !igual(p.ajustes.NPSinAprobar, "NO");
        // With a condition, filtro follows AND directly, and the validity limit comes after it.
        if (conCondicion)
            return kCamposRemitos
                   + QStringLiteral(", comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
                                    "WHERE TC = ")
                   + t4 + S + (todas ? QStringLiteral(" AND   ") : QStringLiteral(" AND APROBADO = 1 AND ")) + filtro + V
                   + QStringLiteral(" AND FINALIZADA = 0") + kPorId;
        return kCamposRemitos + QStringLiteral(", comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = ") + t4 + S
               + V + (todas ? QString() : QStringLiteral(" AND APROBADO = 1")) + kPorId;
    }
    // OC lists only approved, unfinished and not voided orders; Garantia is selected for the row
    // icon.
    if (igual(TC, "OC"))
        return QStringLiteral(" SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
                              "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = ")
               + t4 + S + QStringLiteral(" AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)") + W() + kPorId;
    // Here W()'s condition comes before S, right after the type literal.
    if (igual(TC, "FP"))
        return kCamposRemitos
               + QStringLiteral(",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = ")
               + t4 + QLatin1Char(' ') + W() + QLatin1Char(' ') + S + QStringLiteral("  AND FINALIZADA = 0") + kPorId;
    // Transport notes use fixed RM, TTE and FC/TKFC/TK tests, ignore t4 and S, and GROUP BY gives
    // one row per note even when it was applied more than once.
    if (igual(TC, "RM") && c.Transporte)
        return QStringLiteral(
                   "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
                   "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR "
                   " FROM         dbo.V_MV_Stock LEFT OUTER JOIN"
                   " dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND"
                   " dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen"
                   " WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
                   "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' "
                   "OR dbo.MV_APLICACION.TC = N'TK') ")
               + W()
               + QStringLiteral(" GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,"
                                "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,"
                                "dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO");

    // Every remaining case, including non-pending RM and NP, reads V_MV_CPTE by date.
    const bool esRM = igual(TC, "RM"), esNP = igual(TC, "NP");
    if (conCondicion) {
        // Non-pending orders with prepared quantities invoiced use kPreparado, ordered by date
        // inline.
        if (esNP && preparadas)
            return kPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = ") + t4
                   + S + yFiltro
                   + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0 ) as a WHERE preparado>0 ORDER BY  fecha DESC, "
                                    "idcomprobante desc ");
        if (esRM || esNP)
            return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE  COMPLEMENTARIO = 0 AND TC = ") + t4 + S
                   + yFiltro + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0 ") + kPorFecha;
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = ") + t4 + S + yFiltro + kPorFecha;
    }
    // Without a condition, RM is not filtered on FINALIZADA, and NP with preparadas below is
    // filtered on neither FINALIZADA nor BLOQUEADA.
    if (esRM)
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = ")
               + t4 + S + kPorFecha;
    if (esNP && preparadas)
        return kPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE   TC = ") + t4 + S
               + QStringLiteral(" ) as a WHERE preparado>0") + kPorFecha;
    // Any other type, with no condition, lists every row of its type in V_MV_CPTE.
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = ") + t4 + S + kPorFecha;
}

} // namespace voucherpicker
