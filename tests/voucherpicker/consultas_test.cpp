// The statements of the voucher picker's lists, byte for byte: every line of
// the selection of lists with its settings, the search clause of the two boxes,
// the caller's condition and the quotes' validity.
#include "voucherpicker/consultas.h"

#include "dorvzel2/settings.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

#include <map>

using namespace voucherpicker;

namespace {

// Builds the settings of a case from its map. Any setting the map leaves out becomes a single
// blank rather than an empty string, so a case names only what it changes. Values are copied as
// written. Spellings such as ' si ', 'si', 'Si' and 'SI' therefore reach SentenciaLista untouched,
// and the expected statements show each of them switching its setting on.
AjustesListas ajustes(const std::map<std::string, std::string> &m)
{
    AjustesListas a;
    // The key is looked up with count before at, so a missing key falls back to the blank instead
    // of throwing.
    const auto v = [&](const char *k) { return m.count(k) ? QString::fromStdString(m.at(k)) : QStringLiteral(" "); };
    a.UsaRemitoContado = v("UsaRemitoContado");
    a.EntregaParcialRemito = v("EntregaParcialRemito");
    a.FacturaNPPreparadas = v("FacturaNPPreparadas");
    a.VigenciaPresupuestos = v("VigenciaPresupuestos");
    a.NPSinAprobar = v("NPSinAprobar");
    return a;
}

} // namespace

// Each list kind's statement is checked byte for byte, including doubled blanks and places with no
// blank such as 'RM'AND, so any change of spacing fails here. The test also checks what the call
// leaves in the condition string it is handed.
TEST(PickerStatements, EveryListWithItsSettingsConditionAndSearch)
{
    // A case gives its trace name, the type code, the pending and transport flags of the kind, the
    // settings that differ from blank, and the caller's condition. It also gives that condition as
    // it must read after the call, and the whole expected statement.
    struct Caso {
        const char *nombre, *tc;
        bool pendientes, transporte;
        std::map<std::string, std::string> ajustes;
        const char *filtro, *filtroDespues, *sentencia;
    };
    // The cases follow the branches. Pending RMC, RM, OT, NP and PR lists come first, with the
    // five settings picking table and filters. T3 drops both condition and search; NCPE and NDPR
    // drop the search. Plain lists, OC, FP and transport follow, then the non-pending NP, RM, PR
    // and SCOT lists. A condition of only blanks yields a statement with no condition clause (R5)
    // and comes back unchanged. A condition can change the columns (O2 against O3, N3 against N4)
    // or add filters (D2 RM against D4).
    const Caso casos[] = {
        {"R1 condicion", "RMC", true, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes with(nolock) WHERE TC = 'RMC' AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC"},
        {"R1 sin", "RMC", true, false, {}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes with(nolock) WHERE TC = 'RMC' AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY IDCOMPROBANTE DESC"},
        {"R2", "RM", true, false, {{"UsaRemitoContado","si"}}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM' AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC"},
        {"R3", "RM", true, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS ,FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1')  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"R4", "RM", true, false, {{"UsaRemitoContado","SI"}, {"EntregaParcialRemito","NO"}}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY IDCOMPROBANTE DESC"},
        {"R5 parcial", "RM", true, false, {{"UsaRemitoContado","SI"}, {"EntregaParcialRemito","Si"}}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"R5", "RM", true, false, {}, "  ", "  ",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"T1", "T3", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO"},
        {"A1", "NCPE", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND (CUENTA = 'C1') ORDER BY SUCURSAL, NUMERO, LETRA DESC "},
        {"A2", "NDPR", false, false, {}, "", "",
         "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NDPR' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC"},
        {"B1", "FCC", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'FCC'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC "},
        {"B2", "RMC", false, false, {}, "", "",
         "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'RMC'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY IDCOMPROBANTE DESC"},
        {"O1 condicion", "OT", true, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC"},
        {"O1 sin", "OT", true, false, {}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY IDCOMPROBANTE DESC"},
        {"O2", "OT", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC"},
        {"O3", "OT", false, false, {}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'   ORDER BY IDCOMPROBANTE DESC"},
        {"N1", "NP", true, false, {{"FacturaNPPreparadas"," si "}}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado FROM V_MV_CPTE  with(nolock) WHERE TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') AND FINALIZADA = 0 and anulada = 0 ) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"},
        {"N2", "NP", true, false, {{"FacturaNPPreparadas","SI"}}, "", "",
         " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado FROM V_MV_CPTE  with(nolock)  WHERE TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND FINALIZADA = 0 and anulada = 0) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"},
        {"N3", "NP", true, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe, FechaPreparacion, fechahora_grabacion,IdPalm,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS ,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"N4", "NP", true, false, {}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS  FROM V_MV_CPTE with(nolock) WHERE TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"Q1", "PR", true, false, {{"VigenciaPresupuestos","30"}}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND   (CUENTA = 'C1') and fecha >= CONVERT(datetime, '2026-11-14 00:00:00', 120)  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"Q2", "PR", true, false, {{"NPSinAprobar","no"}, {"VigenciaPresupuestos","30"}}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND APROBADO = 1 AND (CUENTA = 'C1') and fecha >= CONVERT(datetime, '2026-11-14 00:00:00', 120)  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"Q3", "PR", true, false, {{"VigenciaPresupuestos","0"}}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY IDCOMPROBANTE DESC"},
        {"Q4", "PR", true, false, {{"NPSinAprobar","NO"}, {"VigenciaPresupuestos","30"}}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  and fecha >= CONVERT(datetime, '2026-11-14 00:00:00', 120)  AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC"},
        {"K1 condicion", "OC", false, false, {}, "WHERE CUENTA = 'C1'", " CUENTA = 'C1'",
         " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND (CUENTA = 'C1') ORDER BY IDCOMPROBANTE DESC"},
        {"K1 sin", "OC", false, false, {}, "", "",
         " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) ORDER BY IDCOMPROBANTE DESC"},
        {"F1 condicion", "FP", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'FP'  AND (CUENTA = 'C1') AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'   AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"F1 sin", "FP", false, false, {}, "", "",
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'FP'  AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'   AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {"M1 condicion", "RM", false, true, {}, "where CUENTA = 'C1'", " CUENTA = 'C1'",
         "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK')  AND (CUENTA = 'C1') GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO"},
        {"M1 sin", "RM", false, true, {}, "", "",
         "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK')  GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO"},
        {"D1", "NP", false, false, {{"FacturaNPPreparadas","SI"}}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado FROM V_MV_CPTE  with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') AND FINALIZADA = 0 AND BLOQUEADA = 0 ) as a WHERE preparado>0 ORDER BY  fecha DESC, idcomprobante desc "},
        {"D2 RM", "RM", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE  COMPLEMENTARIO = 0 AND TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') AND FINALIZADA = 0 AND BLOQUEADA = 0  ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D2 NP", "NP", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE  COMPLEMENTARIO = 0 AND TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') AND FINALIZADA = 0 AND BLOQUEADA = 0  ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D3", "SCOT", false, false, {}, "CUENTA = 'C1'", "CUENTA = 'C1'",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = 'SCOT'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  AND (CUENTA = 'C1') ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D4", "RM", false, false, {}, "", "",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = 'RM'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D5", "NP", false, false, {{"FacturaNPPreparadas","SI"}}, "", "",
         " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado FROM V_MV_CPTE  with(nolock) WHERE   TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ) as a WHERE preparado>0 ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D6 NP", "NP", false, false, {}, "", "",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'NP'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY  fecha DESC, idcomprobante desc  "},
        {"D6 PR", "PR", false, false, {{"VigenciaPresupuestos","30"}}, "", "",
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'PR'AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'  ORDER BY  fecha DESC, idcomprobante desc  "},
    };
    // One search clause serves every case: AND NOMBRE LIKE '%ab%' AND IDCOMPROBANTE LIKE '%12%'
    // with a trailing blank. It begins with AND and no blank, so where a statement appends it
    // straight after the type code the two run together, as in 'RM'AND. The T3, NCPE, NDPR and
    // transport lists never show it.
    const QString S = ClausulaBusqueda(QStringLiteral("ab"), QStringLiteral("12"));
    for (const Caso &c : casos) {
        // Each failure is reported under the case's name.
        SCOPED_TRACE(c.nombre);
        // A fresh request per case, so no field of an earlier case carries over.
        PedidoLista p;
        // The kind is filled by position as TC, Pendientes and Transporte. Only the two M1 cases
        // set the last.
        p.clase = {QString::fromLatin1(c.tc), c.pendientes, c.transporte};
        p.S = S;
        // Settings the case leaves out read as a blank, so a case with {} shows the default branch
        // of every setting.
        p.ajustes = ajustes(c.ajustes);
        // Today is fixed at 17:30 so the quote cutoff does not move. A validity of 30 days puts
        // the cutoff thirty days earlier at 00:00:00, with the time of day dropped, as Q1, Q2 and
        // Q4 expect. Q3's validity of 0 gives no cutoff at all.
        p.hoy = vb::makeDate(2026, 12, 14, 17, 30);
        // A local copy, because the call may change the condition it is given and the result is
        // checked below.
        QString filtro = QString::fromUtf8(c.filtro);
        // Comparing std::string values lets a failure print both statements in full.
        EXPECT_EQ(SentenciaLista(p, filtro).toStdString(), std::string(c.sentencia));
        // Only a condition opening with WHERE comes back changed. K1's 'WHERE CUENTA = ...' and
        // M1's 'where CUENTA = ...' both come back with the word dropped and the blank after it
        // kept. The statement itself shows (CUENTA = 'C1') with no leading blank.
        EXPECT_EQ(filtro.toStdString(), std::string(c.filtroDespues));
    }
}

// A validity longer than the server's dates reach back lists every pending quote:
// no day before 1753 reaches the statement (the server refuses it).
TEST(PickerStatements, AValidityBeyondTheFirstDayLimitsNothing)
{
    // A count of 100058 days before the fixed today reaches the server's first day exactly, and
    // that day stays as the cutoff. A count of 100059 would go before it, so the clause is left
    // out. The larger counts, up to the largest 32-bit int, must also leave it out without
    // throwing.
    const struct { const char *dias, *clausula; } casos[] = {
        {"100058", " and fecha >= CONVERT(datetime, '1753-01-01 00:00:00', 120) "},
        {"100059", ""}, {"99999999", ""}, {"2147483647", ""},
    };
    for (const auto &c : casos) {
        PedidoLista p;
        // The pending PR kind is the only one in these tests whose statement carries a validity
        // cutoff; the non-pending D6 PR case gets none.
        p.clase = {QStringLiteral("PR"), true, false};
        p.ajustes = ajustes({{"VigenciaPresupuestos", c.dias}, {"NPSinAprobar", "NO"}});
        p.hoy = vb::makeDate(2026, 12, 14, 17, 30);
        // With no condition and no search clause, nothing but the cutoff comes between 'PR' and
        // AND APROBADO.
        QString filtro;
        QString sentencia;
        // The statement is declared before the call so it can be checked after EXPECT_NO_THROW. A
        // throw would leave it empty, and the check below would fail as well.
        EXPECT_NO_THROW(sentencia = SentenciaLista(p, filtro)) << c.dias;
        // A fixed head and tail around the clause of the case, so only the cutoff part varies. AND
        // APROBADO = 1 at the end comes from NPSinAprobar being NO, as in Q4.
        EXPECT_EQ(sentencia.toStdString(), (QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                            "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR'")
                                 + QString::fromLatin1(c.clausula) + QStringLiteral(" AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC")).toStdString())
            << c.dias;
    }
}

TEST(PickerStatements, SearchClauseOfTheTwoBoxes)
{
    // Each case holds the name box text, the number box text and the exact clause they must give.
    struct Caso {
        const char *nombre, *numero, *clausula;
    };
    const Caso casos[] = {
        {"Buscar por nombre...", "Buscar por Numero...", ""},
        {"BUSCAR POR NOMBRE...", "", ""},
        {"", "", ""},
        {"  ab ", "", "AND NOMBRE LIKE '%ab%' "},
        {"", "12", "AND IDCOMPROBANTE LIKE '%12%' "},
        // A box of blanks is neither empty nor its prompt: every non-null value.
        {"   ", "Buscar por Numero...", "AND NOMBRE LIKE '%%' "},
        {"O'Brien", "0001'--", "AND NOMBRE LIKE '%O''Brien%' AND IDCOMPROBANTE LIKE '%0001''--%' "},
        {"a]; DROP TABLE V_MV_CPTE /*", "", "AND NOMBRE LIKE '%a]; DROP TABLE V_MV_CPTE /*%' "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The comparison is exact, so the trailing blank of each part must match too.
        EXPECT_EQ(ClausulaBusqueda(QString::fromUtf8(c.nombre), QString::fromUtf8(c.numero)),
                  QString::fromUtf8(c.clausula));
    }
}

// Covers ResolverTipo, DiasVigencia and QuitarWhere. A known alias of the form code/word yields
// the code in upper case with its flags, while a plain code goes through as written, so 'oc' stays
// lower case. DiasVigencia skips leading blanks (' 29.6' gives 30) and ignores text after the
// number ('7 dias' gives 7). It gives 0 for empty, blank, negative or non-numeric text.
// QuitarWhere keeps the blank that followed the word it drops.
TEST(PickerStatements, AliasesKindsAndSettings)
{
    // tc is the picker type as a caller writes it, and resuelto is the code it must become.
    struct Caso {
        const char *tc, *resuelto;
        bool pendientes, transporte;
    };
    // PENDIENTES_COMPRAS changes the code itself, turning RM into RMC. TRANSPORTE sets only the
    // transport flag. FC/ANTICIPOS and FP/PENDIENTES resolve to their code with neither flag set,
    // so FP does not count as a pending kind.
    const Caso casos[] = {
        {"rm/pendientes", "RM", true, false},   {"NP/PENDIENTES", "NP", true, false},
        {"OT/PENDIENTES", "OT", true, false},   {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},   {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM", false, true},   {"FP/PENDIENTES", "FP", false, false},
        {"oc", "oc", false, false},             {"SCOT", "SCOT", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc);
        // The lower-case alias 'rm/pendientes' resolving to RM shows aliases are matched in any
        // letter case.
        const ClaseLista k = ResolverTipo(QString::fromLatin1(c.tc));
        EXPECT_EQ(k.TC, QLatin1String(c.resuelto));
        EXPECT_EQ(k.Pendientes, c.pendientes);
        EXPECT_EQ(k.Transporte, c.transporte);
    }
    // The validity of quotes in whole days: its leading number, rounded.
    for (const auto &[texto, dias] : std::vector<std::pair<const char *, long>>{
             {"", 0}, {" ", 0}, {"0", 0}, {"-5", 0}, {"abc", 0}, {"30", 30}, {" 29.6", 30}, {"7 dias", 7}})
        EXPECT_EQ(DiasVigencia(QString::fromLatin1(texto)), dias) << texto;
    // WHERE goes as a word of the condition, never out of a literal or a name.
    EXPECT_EQ(QuitarWhere(QStringLiteral("where NOMBRE = 'Somewhere' AND [Where] = 1 AND IdWhereabouts = 2")),
              QStringLiteral(" NOMBRE = 'Somewhere' AND [Where] = 1 AND IdWhereabouts = 2"));
    // A sub-query keeps its own WHERE.
    EXPECT_EQ(QuitarWhere(QStringLiteral("WHERE CUENTA IN (SELECT CODIGO FROM MA_CUENTAS WHERE TIPOVISTA = 'PR')")),
              QStringLiteral(" CUENTA IN (SELECT CODIGO FROM MA_CUENTAS WHERE TIPOVISTA = 'PR')"));
}
