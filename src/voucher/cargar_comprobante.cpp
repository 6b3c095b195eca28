// Loading a stored voucher into the voucher grids: the frame (settings, sources,
// hand-back), the task lines, and the article lines column group by column group,
// with the pending quantities, the lots and the timber merge.
//
// The load is one procedure under the error contract: every phase, every row and
// every column group is a list of steps, so that retry repeats the failed step,
// ignore goes on with the next one (the next column of the same line) and any
// other answer leaves with the rows written so far.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "listapipe/lectura_linea.h"
#include "listapipe/lista_pipe.h"
#include "lookup/buscar_articulo.h"
#include "lookup/modlookup.h"
#include "numbering/identidad.h"
#include "numbering/numbering_internal.h"
#include "numbering/stock.h"
#include "platform/ado/ado.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "session/ayudas.h"
#include "session/cargar_configuracion.h"
#include "session/configuracion.h"
#include "session/tratar_error.h"
#include "state/session_state.h"
#include "voucher/voucher_internal.h"
#include "voucher/voucher_settings.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace voucher {

// ---------------------------------------------------------------- statements

namespace detail {

namespace {
QString lit(const QString &t) { return data::LiteralSQL(t); }
QString articulo25(const QString &codigo) { return dorvzel2::gUtil().FormatoCodigo(vb::Trim(codigo), 25); }
} // namespace

QString filtroComprobante(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento, bool compras,
                          const QString &proveedor)
{
    const QString base = QStringLiteral(" WHERE TC = ") + lit(dorvzel2::gUtil().FormatoCodigo(vb::Trim(TC), 4))
                         + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(vb::Trim(SucNroLetra));
    if (compras)
        return base + QStringLiteral(" AND CUENTA = ") + lit(proveedor);
    // The complement is a number: only its whole-number value reaches the text.
    return base + QStringLiteral(" AND IdComplemento = ") + QString::number(vb::CLng(vb::Variant(vb::Val(IdComplemento))));
}

QString sentenciaInsumos(const QString &prefijo, const QString &whrCpte, const QString &whrInsumos,
                         bool pedidoPreparado, bool ordenaPorCodigo)
{
    const QString base = QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTEINSUMOS  ") + whrCpte;
    if (pedidoPreparado)
        return base + QStringLiteral(" ORDER BY  ID");
    return base + whrInsumos + (ordenaPorCodigo ? QStringLiteral(" ORDER BY IDARTICULO ") : QStringLiteral(" ORDER BY ID "));
}

QString sentenciaInsumosAFacturar(const QString &prefijo, const QString &whrCpte, bool facturaNPPreparadas,
                                  bool ordenaPorCodigo)
{
    const QString base = QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTEINSUMOS  ") + whrCpte;
    if (facturaNPPreparadas)
        return base + QStringLiteral(" AND ((Cantidad >= 0 AND CANTIDADAFACTURAR  > 0 )) ORDER BY ID ");
    return base + (ordenaPorCodigo ? QStringLiteral(" ORDER BY IDARTICULO") : QStringLiteral(" ORDER BY ID"));
}

namespace {
QString claveArticulo(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo)
{
    return QStringLiteral("(TC = ") + lit(TC) + QStringLiteral(") AND IDCOMPROBANTE = ") + lit(vb::Trim(SucNroLetra))
           + QStringLiteral(" AND IDARTICULO = ") + lit(articulo25(IdArticulo));
}
} // namespace

QString sentenciaCantidadPedida(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo)
{
    return QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE ")
           + claveArticulo(TC, SucNroLetra, IdArticulo);
}

QString sentenciaCantidadEntregada(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo)
{
    return QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE ")
           + claveArticulo(TC, SucNroLetra, IdArticulo);
}

QString sentenciaCantidadAplicada(const QString &SucNroLetra, const QString &IdArticulo)
{
    return QStringLiteral("SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE (TCO_ORIGEN = 'RM' or "
                          "TCO_ORIGEN = 'NP') AND IDCOMPROBANTEORIGEN = ")
           + lit(vb::Trim(SucNroLetra)) + QStringLiteral(" AND IDARTICULO = ") + lit(articulo25(IdArticulo));
}

QString sentenciaListaConIva(const QString &IdArticulo, const QString &IdLista)
{
    return QStringLiteral("SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ") + lit(IdArticulo)
           + QStringLiteral(" AND IDLISTA = ") + lit(dorvzel2::gUtil().FormatoCodigo(IdLista, 4))
           + QStringLiteral(" AND TIPOLISTA = 'V'");
}

QString condicionMovimientosComprobante(const QString &TC, const QString &SucNroLetra)
{
    return QStringLiteral(" TC = ") + lit(TC) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(SucNroLetra);
}

QList<qsizetype> FilasDeCadaLinea(const QList<double> &cantidadesDeLineas, const QList<double> &unidadesDeFilas)
{
    QList<qsizetype> out;
    qsizetype siguiente = 0;
    for (qsizetype k = 0; k < cantidadesDeLineas.size(); ++k) {
        const qsizetype desde = siguiente;
        if (k + 1 == cantidadesDeLineas.size()) {
            siguiente = unidadesDeFilas.size();
        } else {
            const double propias = std::abs(cantidadesDeLineas[k]);
            double tomadas = 0;
            while (siguiente < unidadesDeFilas.size() && tomadas < propias
                   && !listapipe::MismasUnidades(tomadas, propias))
                tomadas += std::abs(unidadesDeFilas[siguiente++]);
        }
        out.append(siguiente - desde);
    }
    return out;
}

QString sentenciaLineasDelComprobante(const QString &prefijo, const QString &whrCpte)
{
    return QStringLiteral("SELECT ID, IDARTICULO, Cantidad FROM ") + prefijo + QStringLiteral("MV_CPTEINSUMOS ")
           + whrCpte + QStringLiteral(" ORDER BY ID");
}

QString sentenciaMovimientosDelComprobante(const QString &TC, const QString &SucNroLetra)
{
    return QStringLiteral("SELECT idarticulo, NROLOTE, NroSerie, Cantidad FROM V_MV_STOCK WHERE")
           + condicionMovimientosComprobante(TC, SucNroLetra) + QStringLiteral(" ORDER BY Secuencia");
}

QString sentenciaCorreccionPedido(const QString &prefijo, const QString &asignacion, const QString &whrCpte, long id)
{
    // The line id numbers the lines of one voucher: the voucher's key goes with it.
    return QStringLiteral("update ") + prefijo + QStringLiteral("mv_cpteinsumos set ") + asignacion + whrCpte
           + QStringLiteral(" AND id = ") + QString::number(id);
}

QString sentenciaPreparacion(const QString &TC, const QString &IdComprobante, const QString &IdArticulo)
{
    return QStringLiteral("select * from MV_PREPARACION_DETALLES  where tc = ") + lit(TC)
           + QStringLiteral(" and idcomprobante = ") + lit(IdComprobante) + QStringLiteral(" and idarticulo = ")
           + lit(IdArticulo);
}

} // namespace detail

// ---------------------------------------------------------------- values

namespace {

const dorvzel2::ClsUtil &util() { return dorvzel2::gUtil(); }

// Columns of the articles grid that several steps address.
enum ColArt : int {
    cCodigo = 0, cDescripcion = 1, cLista = 2, cEspesor = 3, cAncho = 4, cUD = 5, cDeposito = 6, cCantidad = 8,
    cEntregado = 9, cCoeficiente = 10, cUDEquiv = 11, cCantEquiv = 12, cDto = 14, cUDP = 15, cImporteUd = 16,
    cImporte = 17, cTotal = 18, cExento = 19, cPrecioSinIva = 20, cTotalConImp = 21, cPideSerie = 22,
    cPideLote = 23, cNroLote = 24, cNroSerie = 25, cRestoPorAplicar = 26, cListaConIva = 29, cPrecioConIva = 30,
    cTipoCoeficiente = 33, cIva = 36, cLoteOrigen = 39, cLoteAduana = 40, cCosto = 41, cCuentaContable = 42,
    cImpuestos = 43, cUDBase = 44, cPerecedero = 49, cTipoArticulo = 62, cPresentacion = 63, cPideTalle = 64, cMetrosCubicos = 65, cBultos = 66, cKilos = 67,
    cUnidadLinea = 70, cIdComprobante = 72, cCodigoProveedorCompra = 78, cPesable = 79, cCodigoBarra = 80,
    cPrecioSinIvaGuardado = 81, cPrecioLista = 82, cPideMedidas = 86, cLargoAnt = 87, cEnComodato = 91,
    cItc = 96, cPideEquivalencia = 97, cSecuenciaOrigen = 98, cCodProveedor = 100, cTotImpInt = 117,
    cTotSinImpInt = 118,
};

constexpr long kBlanco = 0xFFFFFF;

// A number in the plain text form of the regional settings.
QString plano(double n) { return vb::CStr(vb::Variant(n)); }
QString plano(vb::Currency c) { return vb::CStr(vb::Variant(c)); }

// The value of a field as stored (Null included).
vb::Variant crudo(const ado::RecordsetPtr &rs, const char *campo)
{
    return rs->fields().Item(QString::fromLatin1(campo)).Value();
}
// The value without Null (an empty text).
vb::Variant valor(const ado::RecordsetPtr &rs, const char *campo) { return util().ValorSinNulo(crudo(rs, campo)); }
QString texto(const ado::RecordsetPtr &rs, const char *campo) { return vb::CStr(valor(rs, campo)); }
QString recortado(const ado::RecordsetPtr &rs, const char *campo) { return vb::Trim(texto(rs, campo)); }
// A value in arithmetic: empty counts 0.
double numero(const vb::Variant &v)
{
    return v.isEmpty() || (v.isString() && vb::Trim(v.rawString()).isEmpty()) ? 0.0 : vb::CDbl(v);
}
double numero(const ado::RecordsetPtr &rs, const char *campo) { return numero(valor(rs, campo)); }
// A quantity of the line as the row shows it: a Null or empty one is 0, as in
// every other step of the load.
QString cantidadTexto(const ado::RecordsetPtr &rs, const char *campo)
{
    const QString t = recortado(rs, campo);
    return t.isEmpty() ? QStringLiteral("0") : t;
}
// A condition on a raw flag: Null counts as false.
bool verdadero(const vb::Variant &v) { return !v.isNull() && !v.isEmpty() && vb::CBool(v); }
QString bandera(const vb::Variant &v) { return verdadero(v) ? QStringLiteral("-1") : QStringLiteral("0"); }

vb::Currency moneda(const QString &t) { return util().ValorMoneda(t); }

bool corriendoEntregas() { return corriendoPrograma(voucherSettings().programaEntregas); }
bool corriendoVentasSoloEntrega() { return corriendoPrograma(voucherSettings().programaVentasSoloEntrega); }
bool corriendoPedidosAFacturas() { return corriendoPrograma(voucherSettings().programaPedidosAFacturas); }

using detail::cfgSi;
using detail::objeto;

using numbering::detail::enLista;

// ---------------------------------------------------------------- the load

struct Carga {
    // Parameters.
    ClsCmnCptes &cpte;
    QString TC, SucNroLetra, IdComplemento;
    ui::GridControl *grid1, *grid2, *grid3;
    ado::RecordsetPtr *LrcsCpte;
    bool Compras;
    QString Proveedor;
    std::int16_t *IdRepartoRM;
    bool ConvertirMoneda;
    QString WhrTareas, CpteDestino;
    QString *LetraDestino;
    bool esModificacion;
    QString WhrInsumos;

    // Settings of the call.
    bool pideBultosAPP = false, noConvertirBLaKG = false, facturaNPPreparadas = false, preciosFinales = false;
    bool descargaStockRemitos = false, entregaParcialRemito = true, ordenaPorCodigo = false;
    bool pideDeposito = false;         // settings read once per load, not per line
    QString condicionIvaEmpresa{};
    int cantLineas = 9999;
    bool negarCantidades = false;
    bool esCompras = false;
    QString prefijo{}, whrCpte{};
    QString letraDestino{};

    ado::RecordsetPtr rsCab = ado::Recordset::create(), rsTareas = ado::Recordset::create(),
                      rsIns = ado::Recordset::create(), rsObs = ado::Recordset::create(),
                      rsAux = ado::Recordset::create(), rsArticulo = ado::Recordset::create(),
                      rsPrecios = ado::Recordset::create();

    // The article loop.
    int lineasCargadas = 0;
    bool primeraFila = true;
    int avisoUnidadNegocio = 0;
    QString listaArticulosCargados{};
    bool finDeLineas = false;

    // The line being loaded.
    struct Linea {
        bool saltada = false;        // not loaded, not counted
        bool descartada = false;     // its row steps end here
        double cantPendiente = 0;
        double cantAplicada = 0;
        bool articuloEncontrado = false;
        QString descripAbrev, procedencia;
        // The article's Costo and PIDEMEDIDAS as the master's lookup by the line's
        // code gives them, kept from the found row when that row is the line's own
        // code; without a value the lookup runs itself.
        std::optional<QString> costo, pideMedidas;
        bool unida = false;          // folded into an earlier row by the timber merge
    } linea{};

    // The kinds of the lists a line holds in the stored voucher and in the
    // voucher made from it, when the two go different ways: each line's lists
    // are converted from the first kind into the second.
    struct CambioDeClase {
        listapipe::ClaseDeListas de, a;
    };
    std::optional<CambioDeClase> cambioDeClase{};

    // Set when the user's answer leaves the load.
    bool salir = false;

    data::DB_Dll &db() { return data::gDB(); }
    ui::GridControl &g1() { return objeto(grid1); }
    ui::GridControl &g2() { return objeto(grid2); }
    ui::GridControl &g3() { return objeto(grid3); }
    int fila() { return g2().Rows() - 1; }
    QString celda(int col) { return g2().TextMatrix(fila(), col); }
    void poner(int col, const QString &t) { g2().setTextMatrix(fila(), col, t); }
    double cotizacion() { return numero(rsCab, "Cotizacion"); }
    // A field times the header's rate (Null counting 0), trimmed.
    QString convertido(const char *campo) { return vb::Trim(plano(numero(rsIns, campo) * cotizacion())); }

    // Runs steps under the error contract; false once an answer left the load.
    bool correr(const std::vector<vb::Step> &pasos)
    {
        if (salir)
            return false;
        const int respuesta = vb::runSteps(pasos, [](const vb::VbError &e) {
            return int(session::TratarError(e, std::nullopt, QStringLiteral("AsignarDatosPresupuesto")));
        });
        if (respuesta != 0)
            salir = true;
        return !salir;
    }

    void ejecutar();

    // ---- frame
    void leerAjustes();
    void leerLineasPorHoja();
    void abrirFuentes();
    void abrirCabecera();
    void cabeceraExiste();
    void abrirInsumos(bool pedidoAFactura);
    void devolverReparto();
    void devolverYCerrar();

    // ---- mobile-app orders
    void corregirPedidoApp();
    std::vector<vb::Step> pasosCorreccion(bool letraA);
    void correccion(const QString &asignacion);

    // ---- task lines and other concepts
    void cargarFilas(const ado::RecordsetPtr &rs, ui::GridControl *grid, std::vector<vb::Step> pasos);
    QString importe(const ado::RecordsetPtr &rs, const char *campo);
    void cargarTareas();
    std::vector<vb::Step> pasosTarea();
    void cargarOtrosConceptos();
    std::vector<vb::Step> pasosConcepto();
    void cuentaConcepto();

    // ---- article lines
    void cargarArticulos();
    void avisoDeHojas();
    void avisoDeLineasFuera();
    std::vector<vb::Step> pasosLinea();
    bool sigue() const { return !linea.saltada && !linea.descartada && !finDeLineas; }
    void filaParaLinea();
    bool controlaDuplicados();
    void repetidosDistintos();
    // The stored line under the recordset as the article loop takes it: a
    // received line of an order invoiced in sheets is skipped, and the lines
    // past the sheet's last are out (`tomadasEnHoja` counts those taken).
    enum class EnHoja { Tomada, Saltada, Fuera };
    EnHoja lineaEnHoja(long &tomadasEnHoja);
    // A check made over the stored lines before any article row is written:
    // its refusal (when not empty) is shown and leaves the load; else the
    // lines are read again from the first.
    void rechazarCarga(const QString &rechazo);
    void clasesDeListas();
    // A stock row of the stored voucher: its lot as stored, and its item.
    struct MovimientoGuardado {
        QString nroLote;
        listapipe::ItemDeLinea item;
    };
    std::optional<QHash<QString, QList<MovimientoGuardado>>> movimientosPorLinea{};
    std::optional<std::int16_t> sentidoDelOrigen{};
    void lotesDelPosteo();
    QList<MovimientoGuardado> movimientosDeLaLinea();
    static QString claveDeLinea(const QString &articulo, double id);
    QHash<QString, QList<MovimientoGuardado>> leerMovimientosPorLinea();
    void listasQueNoPasan();
    QString listasNoPasan(long nroLinea, const QString &codigo, const QString &motivo) const;
    void listasDelDestino();
    void controlDuplicado();
    void asegurarFilaVacia();
    void cantidades();
    double cantidadAplicadaConsultada();
    void controlUnidadNegocio();
    void columnasIniciales(std::vector<vb::Step> &p);
    bool reglaKilos();
    void cantidadFila();
    void equivalenciasYPrecios(std::vector<vb::Step> &p);
    void atributosArticulo(std::vector<vb::Step> &p);
    void importes(std::vector<vb::Step> &p);
    void reglaListaPrecios();
    void lotes(std::vector<vb::Step> &p);
    void totales(std::vector<vb::Step> &p);
    void cierre(std::vector<vb::Step> &p);
    void completar(std::vector<vb::Step> &p);
    void pintarBlanco(int col);
    void unirMadera();
    QString campoArticulo(const std::optional<QString> &guardado, const char *campo, const char *clave);
};

// ---------------------------------------------------------------- frame

void Carga::leerAjustes()
{
    pideBultosAPP = cfgSi("PideBultosAPP");
    noConvertirBLaKG = cfgSi("NoConvertirBLaKG");
    facturaNPPreparadas = cfgSi("FacturaNPPreparadas");
    ordenaPorCodigo = cfgSi("OrdenaPorCodigo");
    preciosFinales = cfgSi("PreciosFinales");
    descargaStockRemitos = cfgSi("DescargaStockRemitos");
    pideDeposito = cfgSi("PideDepositoEnCptes");
    condicionIvaEmpresa = session::Cfg(QStringLiteral("CONDIVA"));
    negarCantidades = IdRepartoRM && *IdRepartoRM == -98;
}

void Carga::leerLineasPorHoja()
{
    // The letter as the caller gave it: an order becomes an "A" invoice only later.
    db().AbrirRecordset(detail::sentenciaCantLineas(CpteDestino, letraDestino), rsAux);
}

void Carga::abrirFuentes()
{
    prefijo = Compras ? QStringLiteral("C_") : QStringLiteral("V_");
    whrCpte = detail::filtroComprobante(TC, SucNroLetra, IdComplemento, Compras, Proveedor);
}

void Carga::abrirCabecera()
{
    db().AbrirRecordset(QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTE  ") + whrCpte
                            + QStringLiteral(" ORDER BY ID "),
                        rsCab);
}

// The article lines: an order loaded into an invoice reads only what it has to
// invoice; any other voucher the lines the caller asked for.
void Carga::abrirInsumos(bool pedidoAFactura)
{
    if (pedidoAFactura) {
        db().AbrirRecordset(detail::sentenciaInsumosAFacturar(prefijo, whrCpte, facturaNPPreparadas,
                                                              !facturaNPPreparadas && ordenaPorCodigo),
                            rsIns);
        return;
    }
    const bool pedidoPreparado = facturaNPPreparadas && vb::igualEnBase(TC, QStringLiteral("NP")) && !esCompras;
    db().AbrirRecordset(
        detail::sentenciaInsumos(prefijo, whrCpte, WhrInsumos, pedidoPreparado, !pedidoPreparado && ordenaPorCodigo),
        rsIns);
}

// Lines whose header was deleted belong to no voucher: the user is told, and
// nothing is loaded.
void Carga::cabeceraExiste()
{
    if (!rsCab->BOF() || !rsCab->EOF())
        return;
    ui::services().MsgBox(QStringLiteral("El comprobante ") + vb::Trim(TC) + QLatin1Char(' ') + vb::Trim(SucNroLetra)
                              + QStringLiteral(" ya no existe."),
                          ui::vbExclamation, QStringLiteral("Aviso al operador"));
    salir = true;
}

void Carga::devolverReparto()
{
    if (esCompras || !IdRepartoRM)
        return;
    const double n = std::nearbyint(vb::Val(texto(rsCab, "IdReparto")));
    *IdRepartoRM = std::int16_t(std::clamp(n, double(std::numeric_limits<std::int16_t>::min()),
                                           double(std::numeric_limits<std::int16_t>::max())));
}

void Carga::devolverYCerrar()
{
    if (LrcsCpte && *LrcsCpte)
        *LrcsCpte = rsCab;
    db().CierraRecordset(rsTareas);
    db().CierraRecordset(rsIns);
    db().CierraRecordset(rsObs);
}

void Carga::ejecutar()
{
    letraDestino = LetraDestino ? *LetraDestino : QString();
    const bool pedidoAFactura = enLista(CpteDestino, {"FC", "FP"}) && vb::igualEnBase(TC, QStringLiteral("NP"));
    correr({
        [&] { leerAjustes(); },
        [&] { leerLineasPorHoja(); },
        [&] {
            cantLineas = rsAux->EOF() ? 9999
                                      : vb::CInt(vb::Variant(moneda(texto(rsAux, "CANTLINEAS"))));
        },
        [&] { db().CierraRecordset(rsAux); },
        [&] {
            QString t = session::Cfg(QStringLiteral("EntregaParcialRemito"));
            entregaParcialRemito = session::TextoABoolean(t, true);
        },
        [&] { abrirFuentes(); },
        [&] { abrirCabecera(); },
        [&] { cabeceraExiste(); },
    });
    corregirPedidoApp();
    correr({
        [&] {
            esCompras = vb::igualEnBase(db().DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("SISTEMA"),
                                                   QStringLiteral("Codigo"), 8, QString(), true, false)
                                       .toString(),
                                   QStringLiteral("COMPRAS"));
        },
        [&] {
            db().AbrirRecordset(QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTETAREAS  ") + whrCpte
                                    + WhrTareas + QStringLiteral(" ORDER BY ID "),
                                rsTareas);
        },
        [&] {
            if (pedidoAFactura && letraDestino.isEmpty())
                letraDestino = QStringLiteral("A");
        },
        [&] { abrirInsumos(pedidoAFactura); },
        [&] {
            db().AbrirRecordset(QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTE_Observ  ") + whrCpte
                                    + QStringLiteral(" AND TIPO_OBS ='OC' ") + QStringLiteral(" ORDER BY ID "),
                                rsObs);
        },
        [&] { devolverReparto(); },
    });
    if (LetraDestino)
        *LetraDestino = letraDestino;
    cargarTareas();
    cargarArticulos();
    cargarOtrosConceptos();
    if (!salir)
        correr({[&] { devolverYCerrar(); }});
}

// ---------------------------------------------------------------- mobile-app orders

// Runs one correction of the current line and shows the first database error.
void Carga::correccion(const QString &asignacion)
{
    db().EjecutaConsultaSQL(detail::sentenciaCorreccionPedido(prefijo, asignacion, whrCpte,
                                                              vb::CLng(crudo(rsIns, "id"))));
    const ado::Errors &errores = db().cnn()->errors();
    if (errores.Count() > 0)
        ui::services().MsgBox(errores.Item(0).Description, ui::vbOKOnly);
}

std::vector<vb::Step> Carga::pasosCorreccion(bool letraA)
{
    // Every condition reads the line as it was read: the recordset keeps its rows.
    return {
        // The article's internal taxes where the line has a stored 0.
        [this] {
            QString codigo = util().FormatoCodigo(recortado(rsIns, "IdArticulo"), 25);
            bool esCodigoBarra = false;
            QString descripcion, udBase, lote;
            double cantidad = 0, precio = 0;
            std::int16_t aviso = 1;
            const bool existe = lookup::BuscarArticulo(codigo, rsArticulo, true, esCodigoBarra, descripcion, QString(),
                                                       udBase, QString(), cantidad, precio, lote, QString(), aviso);
            const vb::Variant impuestos = existe ? valor(rsArticulo, "Impuestos") : vb::Variant();
            db().CierraRecordset(rsArticulo);
            const vb::Variant deLinea = crudo(rsIns, "Impuestos");
            if (existe && numero(impuestos) > 0 && !deLinea.isNull() && vb::CDbl(deLinea) == 0)
                correccion(QStringLiteral("impuestos = ") + db().SQLValue(impuestos, QStringLiteral("@")).toString());
        },
        // Net prices grossed up by the VAT rate for a customer of letter A.
        [this, letraA] {
            const vb::Variant exento = crudo(rsIns, "Exento");
            const vb::Variant sinIva = crudo(rsIns, "Importe_S_IVA"), importe = crudo(rsIns, "Importe");
            if (!preciosFinales || exento.isNull() || vb::CBool(exento) || !letraA || sinIva.isNull()
                || importe.isNull() || vb::compare(sinIva, importe) != 0)
                return;
            const double p = vb::CDbl(sinIva) * (1 + numero(rsIns, "AlicIVA") / 100);
            correccion(QStringLiteral("IMPORTE = ") + db().SQLValue(plano(p), QStringLiteral("@")).toString()
                       + QStringLiteral(", TOTAL = ")
                       + db().SQLValue(plano(p * numero(rsIns, "Cantidad")), QStringLiteral("@")).toString());
        },
        // The quantity to invoice lowered to what the warehouse prepared.
        [this] {
            if (!facturaNPPreparadas || !vb::igualEnBase(recortado(rsIns, "TC"), QStringLiteral("NP")) || esModificacion)
                return;
            db().AbrirRecordset(detail::sentenciaPreparacion(texto(rsIns, "TC"), texto(rsIns, "IdComprobante"),
                                                             texto(rsIns, "IdArticulo")),
                                rsAux);
            const vb::Variant preparada = rsAux->EOF() ? vb::Variant() : crudo(rsAux, "Cantidadpreparada");
            db().CierraRecordset(rsAux);
            const vb::Variant aFacturar = crudo(rsIns, "CANTIDADAFACTURAR");
            if (!preparada.isNull() && !preparada.isEmpty() && !aFacturar.isNull()
                && vb::CDbl(preparada) < vb::CDbl(aFacturar))
                correccion(QStringLiteral("cantidadafacturar = ")
                           + db().SQLValue(preparada, QStringLiteral("@")).toString());
        },
        [this] { rsIns->MoveNext(); },
    };
}

// An order taken by the mobile sales application (branch 9999) is corrected in
// the database before it is loaded: the article's internal taxes, prices with VAT
// for customers of letter A when prices are final, and the quantity to invoice
// lowered to the prepared one. Each correction leaves nothing for the next load
// to change.
void Carga::corregirPedidoApp()
{
    if (salir || !vb::igualEnBase(SucNroLetra.left(4), QStringLiteral("9999")) || !vb::igualEnBase(TC, QStringLiteral("NP")))
        return;
    bool vacio = true;
    bool letraA = false;
    // The header is open already: the letter comes from its VAT condition.
    if (!correr({
            [&] {
                db().AbrirRecordset(QStringLiteral("SELECT * FROM ") + prefijo + QStringLiteral("MV_CPTEINSUMOS  ")
                                        + whrCpte,
                                    rsIns);
            },
            [&] { vacio = rsIns->EOF(); },
            [&] {
                letraA = numbering::ObtieneLetraComprobante(condicionIvaEmpresa, texto(rsCab, "CondicionIva"))
                         == QStringLiteral("A");
            },
        })
        || vacio)
        return;
    const std::vector<vb::Step> pasos = pasosCorreccion(letraA);
    bool alFinal = false;
    while (!salir) {
        if (!correr({[&] { alFinal = rsIns->EOF(); }}) || alFinal)
            break;
        correr(pasos);
    }
}

// ---------------------------------------------------------------- task lines and other concepts

// An amount of a task or concept: converted at the header's rate when asked,
// in the configured money format.
QString Carga::importe(const ado::RecordsetPtr &rs, const char *campo)
{
    const QString t = ConvertirMoneda ? vb::Trim(plano(numero(rs, campo) * cotizacion())) : recortado(rs, campo);
    return session::FmtMoneda(t, session::kDecimalesConfigurados, false);
}

// The rows of `rs` into `grid`: each row's steps write the grid's last row (a new
// row for every row but the first), and one empty row follows the last.
void Carga::cargarFilas(const ado::RecordsetPtr &rs, ui::GridControl *grid, std::vector<vb::Step> pasos)
{
    bool vacio = true;
    if (!correr({[&] { vacio = rs->BOF(); }}) || vacio)
        return;
    bool primera = true;
    std::vector<vb::Step> fila;
    fila.push_back([&] {
        if (!primera)
            objeto(grid).setRows(objeto(grid).Rows() + 1);
        primera = false;
    });
    for (vb::Step &s : pasos)
        fila.push_back(std::move(s));
    fila.push_back([&] { rs->MoveNext(); });
    bool alFinal = false;
    while (!salir) {
        if (!correr({[&] { alFinal = rs->EOF(); }}) || alFinal)
            break;
        correr(fila);
    }
    correr({[&] { objeto(grid).setRows(objeto(grid).Rows() + 1); }});
}

std::vector<vb::Step> Carga::pasosTarea()
{
    auto poner = [this](int col, const QString &t) { g1().setTextMatrix(g1().Rows() - 1, col, t); };
    std::vector<vb::Step> p = {
        [=, this] { poner(0, recortado(rsTareas, "IDTAREA")); },
        [=, this] { poner(11, recortado(rsTareas, "IDTAREA")); },
        [=, this] { poner(1, recortado(rsTareas, "Descripcion")); },
        [=, this] {
            // A task without hours keeps its column empty: there is no time to show.
            const QString horas = recortado(rsTareas, "Horas");
            if (horas.isEmpty())
                return;
            long h = 0, m = 0;
            poner(2, session::FormatoHoras(vb::Variant(horas), h, m, false));
        },
        [=, this] { poner(3, importe(rsTareas, "ValorHora")); },
        [=, this] { poner(6, importe(rsTareas, "valorHora_S_Iva")); },
        [=, this] { poner(4, importe(rsTareas, "Total")); },
    };
    if (Compras)
        return p;
    const struct { int col; const char *campo; } recortados[] = {
        {7, "descripcionadicional"}, {8, "FechaEstInicio"}, {9, "FechaEstFin"},
        {10, "IdTecnico"}, {12, "FechaREALInicio"}, {13, "FechaREALFin"},
    };
    for (const auto &c : recortados)
        p.push_back([=, this] { poner(c.col, recortado(rsTareas, c.campo)); });
    for (const auto &c : {std::pair{15, "Prioridad"}, std::pair{16, "Usuario"}})
        p.push_back([=, this] { poner(c.first, plano(vb::Val(texto(rsTareas, c.second)))); });
    const struct { int col; const char *campo; } talCual[] = {
        {17, "FHPRESENTACION"}, {18, "FhEmision"}, {19, "NroExp"}, {20, "FhEntrega"},
    };
    for (const auto &c : talCual)
        p.push_back([=, this] { poner(c.col, texto(rsTareas, c.campo)); });
    return p;
}

void Carga::cargarTareas() { cargarFilas(rsTareas, grid1, pasosTarea()); }

// A concept whose text begins with a ledger account's code (or its optional code)
// and a blank is charged to that account; a title account takes no charges.
void Carga::cuentaConcepto()
{
    const int r = g3().Rows() - 1;
    const QString t = vb::Trim(g3().TextMatrix(r, 0));
    const long blanco = vb::InStr(1, t, QStringLiteral(" "), vb::CompareMethod::Text);
    if (blanco < 2)
        return;
    QString cuenta = t.left(int(blanco));
    ado::RecordsetPtr rsCuenta = ado::Recordset::create();
    const bool existe = lookup::ExisteCuenta(cuenta, &rsCuenta, true);
    // A title whose mark is Null is not known to take charges either.
    const bool imputable = existe && !crudo(rsCuenta, "Titulo").isNull() && !verdadero(crudo(rsCuenta, "Titulo"));
    db().CierraRecordset(rsCuenta);
    if (imputable)
        g3().setTextMatrix(r, 3, vb::Trim(cuenta));
}

std::vector<vb::Step> Carga::pasosConcepto()
{
    auto poner = [this](int col, const QString &t) { g3().setTextMatrix(g3().Rows() - 1, col, t); };
    return {
        [=, this] { poner(0, recortado(rsObs, "Observacion")); },
        [=, this] { poner(2, importe(rsObs, "Importe")); },
        [=, this] { poner(1, importe(rsObs, "Importe_S_IVA")); },
        [this] { cuentaConcepto(); },
    };
}

void Carga::cargarOtrosConceptos()
{
    // The delivery-only program leaves a delivery note's cattle-lot concepts out:
    // their row stays as it is.
    bool saltar = false;
    std::vector<vb::Step> p = {[&] {
        saltar = corriendoVentasSoloEntrega() && vb::igualEnBase(TC, QStringLiteral("RM"))
                 && vb::igualEnBase(recortado(rsObs, "NroViaje"), QStringLiteral("TROPA"));
    }};
    for (vb::Step &s : pasosConcepto())
        p.push_back([&saltar, s = std::move(s)] {
            if (!saltar)
                s();
        });
    cargarFilas(rsObs, grid3, std::move(p));
}

// ---------------------------------------------------------------- article lines

void Carga::avisoDeHojas()
{
    ClsCmnCptes &o = cpte;
    const long lineas = rsIns->RecordCount();
    if (vb::igualEnBase(TC, QStringLiteral("NP")) && enLista(CpteDestino, {"FC", "FP"}) && cantLineas < lineas
        && cantLineas != 9999 && cantLineas != 0) {
        o.NPP_Cliente = texto(rsCab, "Cuenta");
        o.NPP_IDCpte = texto(rsCab, "IdComprobante");
        const long hojas = lineas / cantLineas + (lineas % cantLineas != 0 ? 1 : 0);
        ui::services().MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita ")
                                  + QString::number(hojas) + QStringLiteral(" Hojas (El sistema tiene configurado ")
                                  + QString::number(cantLineas) + QStringLiteral(" por hoja)"),
                              ui::vbInformation, QStringLiteral("Aviso al operador"));
    } else {
        o.NPP_Cliente.clear();
        o.NPP_IDCpte.clear();
    }
}

void Carga::filaParaLinea()
{
    if (primeraFila) {
        primeraFila = false;
        return;
    }
    if (corriendoEntregas() && cpte.ExisteEnGrid(grid2, texto(rsIns, "IdArticulo"))) {
        linea.saltada = true;
        return;
    }
    g2().setRows(g2().Rows() + 1);
}

// A routed order loads one row per article (its rows show the article's
// pending quantity): a later line of an article already taken is dropped.
bool Carga::controlaDuplicados()
{
    return !corriendoVentasSoloEntrega() && numero(rsCab, "IdReparto") == -1
           && !vb::igualEnBase(texto(rsCab, "TC"), QStringLiteral("PR"));
}

namespace {

// The fields of a stored line that reach what the posting or the totals read
// of its row, besides its quantities and amounts: a later line of an article
// that differs from the one taken in any of them is not the same line again.
struct CampoDeLinea {
    const char *campo;
    const char *nombre;   // as the clerk is told
    enum Clase { Codigo, Numero, Lista } clase;
    enum Cuando { Siempre, ConLotes, ConDeposito, ConMedidas } cuando;
};
constexpr CampoDeLinea kCamposDeLinea[] = {
    {"Descripcion", "descripción", CampoDeLinea::Codigo, CampoDeLinea::Siempre},
    {"IdUnidad", "unidad", CampoDeLinea::Codigo, CampoDeLinea::Siempre},
    {"IdUnidadBase", "unidad base", CampoDeLinea::Codigo, CampoDeLinea::Siempre},
    {"AlicIVA", "alícuota de IVA", CampoDeLinea::Numero, CampoDeLinea::Siempre},
    {"PorcDto", "descuento", CampoDeLinea::Numero, CampoDeLinea::Siempre},
    {"Exento", "exención", CampoDeLinea::Numero, CampoDeLinea::Siempre},
    {"IdDeposito", "depósito", CampoDeLinea::Codigo, CampoDeLinea::ConDeposito},
    {"Nro_Lote", "lote", CampoDeLinea::Lista, CampoDeLinea::ConLotes},
    {"Nro_Serie", "serie", CampoDeLinea::Lista, CampoDeLinea::ConLotes},
    {"IdOrigen", "origen", CampoDeLinea::Codigo, CampoDeLinea::ConLotes},
    {"ControladoPor", "despacho", CampoDeLinea::Codigo, CampoDeLinea::ConLotes},
    // In timber mode an article asked by measures loads them, its width the row's
    // position in the posting.
    {"Espesor", "espesor", CampoDeLinea::Codigo, CampoDeLinea::ConMedidas},
    {"Ancho", "ancho", CampoDeLinea::Codigo, CampoDeLinea::ConMedidas},
};

bool mismoValor(CampoDeLinea::Clase clase, const vb::Variant &a, const vb::Variant &b)
{
    const QString ta = vb::Trim(vb::CStr(util().ValorSinNulo(a))), tb = vb::Trim(vb::CStr(util().ValorSinNulo(b)));
    switch (clase) {
    case CampoDeLinea::Codigo:
        return vb::igualEnBase(ta, tb);
    case CampoDeLinea::Numero:
        return numero(util().ValorSinNulo(a)) == numero(util().ValorSinNulo(b));
    case CampoDeLinea::Lista:
        return listapipe::MismosItems(ta, tb);
    }
    return false;
}

} // namespace

// Before any article line is written: a later line of an article that the
// duplicate check would drop is dropped only when it is the line taken again;
// one that differs (another lot, deposit, rate, description...) refuses the
// load with a message naming the article and both lines, since dropping it
// would lose its units and its lot without a word.
void Carga::repetidosDistintos()
{
    // The delivery program skips a repeated article before the check.
    if (!controlaDuplicados() || corriendoEntregas() || rsIns->EOF())
        return;
    const bool conLotes = !vb::igualEnBase(vb::Trim(TC), QStringLiteral("NP"));
    const bool conDeposito = pideDeposito && !esCompras;
    const bool maderera = !esCompras && session::session().gMaderera;
    // Whether the article loads its measures (timber mode, an article asked by
    // measures): looked up once per article, in timber mode only.
    QHash<QString, bool> medidas;
    const auto conMedidas = [&](const QString &codigo) {
        if (!maderera)
            return false;
        const QString clave = vb::claveEnBase(codigo);
        if (const auto leida = medidas.constFind(clave); leida != medidas.cend())
            return *leida;
        QString s = vb::Trim(db().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("PIDEMEDIDAS"),
                                             QStringLiteral("IDARTICULO"), 8, QString(), true, false)
                                 .toString());
        if (s.isEmpty())
            s = QStringLiteral("FALSO");
        return *medidas.insert(clave, session::TextoABoolean(s, true));
    };
    // A field is read only where the load reads it: a lines table without the
    // measures loads outside timber mode, one without the lots loads an order.
    const auto seLee = [&](const CampoDeLinea &c, const QString &codigo) {
        switch (c.cuando) {
        case CampoDeLinea::Siempre:
            return true;
        case CampoDeLinea::ConLotes:
            return conLotes;
        case CampoDeLinea::ConDeposito:
            return conDeposito;
        case CampoDeLinea::ConMedidas:
            return conMedidas(codigo);
        }
        return false;
    };
    struct Tomada {
        QString codigo;
        long linea;
        std::vector<vb::Variant> valores;
    };
    QList<Tomada> tomadas;
    QString rechazo;
    long linea = 0, tomadasEnHoja = 0;
    for (; !rsIns->EOF() && rechazo.isEmpty(); rsIns->MoveNext()) {
        ++linea;
        const EnHoja enHoja = lineaEnHoja(tomadasEnHoja);
        if (enHoja == EnHoja::Saltada)
            continue;
        if (enHoja == EnHoja::Fuera)
            break;
        const QString codigo = recortado(rsIns, "IdArticulo");
        std::vector<vb::Variant> valores;
        for (const CampoDeLinea &c : kCamposDeLinea)
            valores.push_back(seLee(c, codigo) ? crudo(rsIns, c.campo) : vb::Variant());
        const auto tomada = std::find_if(tomadas.cbegin(), tomadas.cend(),
                                         [&](const Tomada &t) { return vb::igualEnBase(t.codigo, codigo); });
        if (tomada == tomadas.cend()) {
            tomadas.append({codigo, linea, std::move(valores)});
            continue;
        }
        QStringList distintos;
        for (size_t k = 0; k < std::size(kCamposDeLinea); ++k) {
            const CampoDeLinea &c = kCamposDeLinea[k];
            if (seLee(c, codigo) && !mismoValor(c.clase, tomada->valores[k], valores[k]))
                distintos << QString::fromUtf8(c.nombre);
        }
        if (!distintos.isEmpty())
            rechazo = QStringLiteral("El comprobante %1 %2 tiene el artículo %3 en las líneas %4 y %5 con distinto %6: "
                                     "se carga una sola línea por artículo y la otra se perdería. No se cargó el "
                                     "comprobante.")
                          .arg(vb::Trim(TC), vb::Trim(SucNroLetra), codigo, QString::number(tomada->linea),
                               QString::number(linea), distintos.join(QStringLiteral(", ")));
    }
    rechazarCarga(rechazo);
}

Carga::EnHoja Carga::lineaEnHoja(long &tomadasEnHoja)
{
    if (vb::igualEnBase(texto(rsIns, "Recepcion"), QStringLiteral("-999")) && !cpte.NPP_Cliente.isEmpty())
        return EnHoja::Saltada;
    // Lines past the sheet's last are left out, and the clerk told.
    return ++tomadasEnHoja > cantLineas && cantLineas > 0 ? EnHoja::Fuera : EnHoja::Tomada;
}

void Carga::rechazarCarga(const QString &rechazo)
{
    if (rechazo.isEmpty()) {
        rsIns->MoveFirst();
        return;
    }
    ui::services().MsgBox(rechazo, ui::vbExclamation, QStringLiteral("Aviso al operador"));
    salir = true;
}

void Carga::controlDuplicado()
{
    if (!controlaDuplicados())
        return;
    const QString codigo = recortado(rsIns, "IdArticulo");
    for (const QString &e : vb::Split(listaArticulosCargados, QStringLiteral(","), -1, vb::CompareMethod::Text))
        if (vb::igualEnBase(vb::Trim(e), codigo)) {
            g2().setRows(g2().Rows() - 1);
            linea.descartada = true;
            return;
        }
    listaArticulosCargados += QStringLiteral(",") + codigo;
}

void Carga::asegurarFilaVacia()
{
    if (!vb::Trim(celda(cCodigo)).isEmpty())
        g2().setRows(g2().Rows() + 1);
}

double Carga::cantidadAplicadaConsultada()
{
    // Nothing applied yet gives no row: the applied quantity is then 0.
    db().AbrirRecordset(detail::sentenciaCantidadAplicada(SucNroLetra, texto(rsIns, "IdArticulo")), rsAux);
    const double aplicada = rsAux->EOF() ? 0.0 : moneda(texto(rsAux, "CantidadAplicada")).toDouble();
    db().CierraRecordset(rsAux);
    return aplicada;
}

void Carga::cantidades()
{
    double &pend = linea.cantPendiente;
    double &apl = linea.cantAplicada;
    const QString tc = vb::Trim(TC);
    const double reparto = numero(rsCab, "IdReparto");
    auto Q = [this] { return numero(rsIns, "Cantidad"); };
    auto pendienteReparto = [this](double *entregado) {
        return cpte.CantRepartoPend(TC, SucNroLetra, texto(rsIns, "IdArticulo"), entregado);
    };
    if (!descargaStockRemitos && !Compras && entregaParcialRemito && enLista(tc, {"NP", "RM"})) {
        if (reparto == -1) {
            double entregado = 0;
            pend = pendienteReparto(&entregado);
            if (Q() < 0 && vb::igualEnBase(TC, QStringLiteral("RM")) && pend == 0) {
                apl = 0;
                pend = Q();
            } else if (corriendoEntregas()) {
                apl = entregado;
            } else {
                if (pend > Q())
                    pend = Q();
                apl = Q() - pend;
            }
        } else {
            apl = cantidadAplicadaConsultada();
        }
    } else if (!Compras && enLista(tc, {"FP", "FC"})) {
        pend = Q();
        if (reparto == -1) {
            pend = pendienteReparto(nullptr);
            if (pend > Q())
                pend = Q();
            apl = Q() - pend;
        }
    } else if (!Compras) {
        const vb::Variant preparada = crudo(rsIns, "Cantidadpreparada");
        if (reparto == -1 && !descargaStockRemitos) {
            // One row per article here: the row shows the article's pending quantity.
            pend = pendienteReparto(nullptr);
            apl = Q() - pend;
        } else if (reparto == -1 && vb::igualEnBase(TC, QStringLiteral("PR"))) {
            if (!preparada.isNull()) {
                pend = Q() - vb::CDbl(preparada);
                if (pend > Q())
                    pend = Q();
                apl = vb::CDbl(preparada);
            } else {
                pend = Q();
            }
        } else if (reparto == 0) {
            if (!preparada.isNull() && moneda(texto(rsIns, "CANTIDADAFACTURAR")) > vb::Currency()) {
                apl = Q() - numero(rsIns, "CANTIDADAFACTURAR");
                pend = Q() - vb::CDbl(preparada);
            } else if (!preparada.isNull()) {
                pend = Q() - vb::CDbl(preparada);
                if (pend > Q())
                    pend = Q();
                apl = vb::CDbl(preparada);
            } else {
                pend = Q();
                apl = 0;
            }
        }
    }
    if (corriendoVentasSoloEntrega() && vb::igualEnBase(TC, QStringLiteral("RM")) && vb::igualEnBase(CpteDestino, QStringLiteral("FC")))
        apl = cantidadAplicadaConsultada();
}

void Carga::controlUnidadNegocio()
{
    linea.descripAbrev.clear();
    linea.procedencia.clear();
    QString codigo = util().FormatoCodigo(recortado(rsIns, "IdArticulo"), 25);
    bool esCodigoBarra = false;
    QString descripcion, udBase, lote;
    double cantidad = 0, precio = 0;
    std::int16_t aviso = 1;
    avisoUnidadNegocio = aviso;
    linea.articuloEncontrado = lookup::BuscarArticulo(codigo, rsArticulo, true, esCodigoBarra, descripcion, QString(),
                                                      udBase, QString(), cantidad, precio, lote, QString(), aviso);
    avisoUnidadNegocio = aviso;
    if (linea.articuloEncontrado && !enLista(CpteDestino, {"FP", "NCFP"}) && avisoUnidadNegocio == 2) {
        if (lineasCargadas != 0)
            --lineasCargadas;
        linea.descartada = true;
    }
}

bool Carga::reglaKilos()
{
    const QString kg = vb::Trim(session::session().gUnidadMedidaKG);
    return vb::igualEnBase(recortado(rsIns, "TC"), QStringLiteral("NP")) && vb::igualEnBase(recortado(rsIns, "IdUnidadBase"), kg)
           && !vb::igualEnBase(recortado(rsIns, "IdUnidad"), kg) && !esModificacion && !noConvertirBLaKG;
}

void Carga::cantidadFila()
{
    double &apl = linea.cantAplicada;
    if (negarCantidades) {
        apl = -apl;
        poner(cCantidad, plano(numero(rsIns, "Cantidad") * -1 - apl));
        return;
    }
    if (corriendoEntregas())
        poner(cCantidad, plano(linea.cantPendiente));
    else if (reglaKilos()) {
        poner(cCantidad, cantidadTexto(rsIns, "CANT_KG"));
        poner(cCantEquiv, cantidadTexto(rsIns, "CANT_KG"));
    } else if (util().EstaEnArreglo(TC, {QStringLiteral("FC"), QStringLiteral("FP"), QStringLiteral("TK"),
                                         QStringLiteral("TKFC")}))
        poner(cCantidad, cantidadTexto(rsIns, "Cantidad"));
    else if (vb::igualEnBase(recortado(rsIns, "TC"), QStringLiteral("NP")) && facturaNPPreparadas && !esModificacion)
        poner(cCantidad, cantidadTexto(rsIns, "CANTIDADAFACTURAR"));
    else
        poner(cCantidad, plano(numero(rsIns, "Cantidad") - apl));
    // No negative quantity, but for the return line of a delivery note with nothing applied.
    if (moneda(celda(cCantidad)) < vb::Currency()
        && !(numero(rsIns, "Cantidad") < 0 && vb::igualEnBase(TC, QStringLiteral("RM")) && apl == 0))
        poner(cCantidad, QStringLiteral("0"));
}

void Carga::columnasIniciales(std::vector<vb::Step> &p)
{
    p.push_back([this] { poner(cCodigo, recortado(rsIns, "IdArticulo")); });
    p.push_back([this] { poner(cDescripcion, recortado(rsIns, "Descripcion")); });
    p.push_back([this] { poner(cUD, recortado(rsIns, reglaKilos() ? "IdUnidadBase" : "IdUnidad")); });
    p.push_back([this] { poner(cUnidadLinea, recortado(rsIns, "IdUnidad")); });
    p.push_back([this] { poner(cSecuenciaOrigen, recortado(rsIns, "Secuencia")); });
    p.push_back([this] {
        if (cpte.entregadoMostrador() && !esCompras)
            poner(cEntregado, recortado(rsIns, "EntregadoMOstrador"));
    });
    p.push_back([this] {
        if (vb::igualEnBase(TC, QStringLiteral("RM")) && enLista(CpteDestino, {"NC", "NCFP"}))
            negarCantidades = true;
    });
    p.push_back([this] { cantidadFila(); });
}

void Carga::atributosArticulo(std::vector<vb::Step> &p)
{
    auto si = [this](auto f) { return [this, f] { if (linea.articuloEncontrado) f(); }; };
    p.push_back(si([this] {
        poner(cTipoArticulo, vb::CStr(util().ValorSinNulo(db().DatosTabla(
                                 QStringLiteral("V_TA_TipoArticulo"), texto(rsArticulo, "idTipo"),
                                 QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8, QString(), true, false))));
    }));
    p.push_back(si([this] { poner(cPresentacion, recortado(rsArticulo, "Presentacion")); }));
    p.push_back(si([this] { poner(cPideSerie, bandera(crudo(rsArticulo, "UsaSerie"))); }));
    p.push_back(si([this] {
        poner(cPideLote, bandera(crudo(rsArticulo, "UsaLote")));
        const session::SessionState &s = session::session();
        if (s.gAsignacionAutomaticaDeLoteING || s.gAsignacionAutomaticaDeLoteINGOP)
            poner(cPideLote, QStringLiteral("-1"));
    }));
    p.push_back(si([this] { poner(cPerecedero, bandera(crudo(rsArticulo, "Perecedero"))); }));
    p.push_back(si([this] { poner(cCoeficiente, QStringLiteral("1")); }));
    p.push_back(si([this] { poner(cTipoCoeficiente, QStringLiteral("*")); }));
    p.push_back(si([this] { poner(cPideTalle, bandera(crudo(rsArticulo, "UsaTalle"))); }));
    p.push_back(si([this] { poner(cPideEquivalencia, bandera(crudo(rsArticulo, "PIDEEQUIVALENCIA"))); }));
    p.push_back(si([this] { poner(cPesable, bandera(crudo(rsArticulo, "pesable"))); }));
    p.push_back(si([this] { poner(cCodigoBarra, recortado(rsArticulo, "codigobarra")); }));
    p.push_back(si([this] { poner(cCuentaContable, recortado(rsArticulo, "CuentaContable")); }));
    p.push_back(si([this] { poner(cCodProveedor, recortado(rsArticulo, "CodigoArtProveedor")); }));
    p.push_back(si([this] {
        poner(cIva, texto(rsIns, "AlicIVA"));
        // An empty rate reads as 0 and takes the general rate too.
        if (moneda(celda(cIva)) == vb::Currency()) {
            if (vb::igualEnBase(TC, QStringLiteral("NP")) && corriendoPedidosAFacturas())
                poner(cIva, texto(rsArticulo, "TasaIVA"));
            else
                poner(cIva, plano(cpte.piva()));
        }
        if (vb::igualEnBase(TC, QStringLiteral("FP")) && vb::igualEnBase(CpteDestino, QStringLiteral("NCFP")))
            poner(cIva, texto(rsIns, "AlicIVA"));
    }));
    p.push_back(si([this] { poner(cPrecioSinIvaGuardado, recortado(rsIns, "Importe_S_IVA")); }));
    p.push_back(si([this] {
        linea.descripAbrev = texto(rsArticulo, "Descripabrev");
        linea.procedencia = texto(rsArticulo, "procedencia");
    }));
    // The lookup by the line's code matches the stored code trimmed: the found row
    // answers it only when it was found by that code, not by a barcode, a
    // supplier's code or a scale label.
    p.push_back(si([this] {
        if (!vb::igualEnBase(vb::Trim(texto(rsArticulo, "IDARTICULO")), vb::Trim(crudo(rsIns, "IdArticulo").toString())))
            return;
        linea.costo = util().ValorSinNulo(crudo(rsArticulo, "Costo")).toString();
        if (!esCompras && session::session().gMaderera)
            linea.pideMedidas = util().ValorSinNulo(crudo(rsArticulo, "PIDEMEDIDAS")).toString();
    }));
    p.push_back([this] { db().CierraRecordset(rsArticulo); });
}

void Carga::equivalenciasYPrecios(std::vector<vb::Step> &p)
{
    p.push_back([this] { poner(cUDEquiv, recortado(rsIns, "IdUnidadBase")); });
    p.push_back([this] {
        if (corriendoEntregas())
            poner(cCantEquiv, plano(linea.cantPendiente));
        else if (corriendoVentasSoloEntrega())
            poner(cCantEquiv, celda(cCantidad));
        else if (moneda(celda(cCantEquiv)) == vb::Currency())
            poner(cCantEquiv, recortado(rsIns, vb::igualEnBase(vb::Trim(celda(cUD)), vb::Trim(celda(cUDEquiv)))
                                                   ? "Cantidad" : "CantidadUD"));
    });
    p.push_back([this] {
        if (ConvertirMoneda) {
            poner(cImporte, convertido("Importe"));
            return;
        }
        const vb::Variant importe = crudo(rsIns, "Importe"), sinIva = crudo(rsIns, "Importe_S_IVA");
        const bool sinIvaDiscriminado = vb::igualEnBase(recortado(rsCab, "CondicionIva"), QStringLiteral("1"))
                                        && !importe.isNull() && !sinIva.isNull()
                                        && vb::compare(importe, sinIva) > 0 && !preciosFinales;
        poner(cImporte, recortado(rsIns, sinIvaDiscriminado ? "Importe_S_IVA" : "Importe"));
    });
    p.push_back([this] {
        if (!(crudo(rsIns, "Exento").isNull() == false && !verdadero(crudo(rsIns, "Exento"))))
            return;
        if (!(preciosFinales
              || numbering::ObtieneLetraComprobante(condicionIvaEmpresa, texto(rsCab, "CondicionIva"))
                     == QStringLiteral("B")))
            return;
        if (ConvertirMoneda)
            poner(cPrecioConIva, convertido("Importe"));
        else if (preciosFinales) {
            const vb::Variant importe = crudo(rsIns, "Importe"), impuestos = crudo(rsIns, "Impuestos");
            poner(cPrecioConIva, importe.isNull() || impuestos.isNull()
                                     ? QString()
                                     : vb::Trim(plano(vb::CDbl(importe) - vb::CDbl(impuestos))));
        } else
            poner(cPrecioConIva, recortado(rsIns, "Importe"));
    });
    if (!esCompras) {
        p.push_back([this] { poner(cDto, recortado(rsIns, "PorcDto")); });
        p.push_back([this] { poner(cLista, recortado(rsIns, "idLista")); });
        p.push_back([this] { poner(cEnComodato, texto(rsCab, "EnComodato") == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0")); });
        p.push_back([this] {
            if (pideDeposito)
                poner(cDeposito, recortado(rsIns, "IdDeposito"));
        });
    }
    atributosArticulo(p);
    // The coefficient of a line in another unit than the article's base unit.
    auto otraUnidad = [this] {
        const vb::Variant base = crudo(rsIns, "IdUnidadBase"), unidad = crudo(rsIns, "IdUnidad");
        return !base.isNull() && !unidad.isNull() && !vb::igualEnBase(base.toString(), unidad.toString());
    };
    if (esCompras) {
        p.push_back([this] {
            if (!crudo(rsIns, "PorcDto").isNull())
                poner(cDto, recortado(rsIns, "PorcDto"));
        });
        p.push_back([this, otraUnidad] {
            if (crudo(rsIns, "Equiv_UDBase").isNull())
                poner(cCoeficiente, QStringLiteral("1"));
            else if (otraUnidad())
                poner(cCoeficiente, recortado(rsIns, "Equiv_UDBase"));
        });
    } else {
        p.push_back([this, otraUnidad] {
            if (crudo(rsIns, "CantidadUD").isNull())
                poner(cCoeficiente, QStringLiteral("1"));
            else if (otraUnidad())
                poner(cCoeficiente, recortado(rsIns, "CantidadUD"));
        });
    }
    p.push_back([this] {
        poner(cUDBase, crudo(rsIns, "IdUnidadBase").isNull() ? celda(cUD) : recortado(rsIns, "IdUnidadBase"));
    });
    p.push_back([this] {
        if (!crudo(rsIns, "Presentacion").isNull())
            poner(cPresentacion, recortado(rsIns, "Presentacion"));
    });
    if (ConvertirMoneda) {
        p.push_back([this] { poner(cCosto, convertido("Costo")); });
        p.push_back([this] { poner(cPrecioSinIva, convertido("Importe_S_IVA")); });
        p.push_back([this] { poner(cImpuestos, convertido("Impuestos")); });
        p.push_back([this] {
            poner(cItc, vb::Trim(plano(moneda(texto(rsIns, "iTc")).toDouble() * cotizacion())));
        });
        p.push_back([this] {
            if (!vb::Trim(celda(cPrecioConIva)).isEmpty())
                poner(cTotal, plano(vb::CDbl(vb::Variant(celda(cCantidad))) * vb::CDbl(vb::Variant(celda(cPrecioConIva)))));
            else
                poner(cTotal, convertido("Total"));
        });
    }
}

// A field of the line's article in V_MA_ARTICULOS by the line's code, compared
// trimmed: the value kept from the line's article row, or the lookup itself.
QString Carga::campoArticulo(const std::optional<QString> &guardado, const char *campo, const char *clave)
{
    if (guardado)
        return *guardado;
    return db()
        .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), crudo(rsIns, "IdArticulo").toString(), QString::fromLatin1(campo),
                    QString::fromLatin1(clave), 8, QString(), true, false)
        .toString();
}

void Carga::reglaListaPrecios()
{
    const vb::Variant idLista = crudo(rsIns, "idLista");
    const vb::Variant cantidad = crudo(rsIns, "Cantidad");
    // A quotient by a quantity of 0 has no value: the unit price stays as it was.
    auto cociente = [&](const vb::Variant &dividendo) -> std::optional<QString> {
        if (cantidad.isNull() || dividendo.isNull() || vb::CDbl(cantidad) == 0)
            return std::nullopt;
        return vb::Trim(plano(vb::CDbl(dividendo) / vb::CDbl(cantidad)));
    };
    auto precio = [&](const std::optional<QString> &q) {
        if (q)
            poner(cImporte, session::FmtMoneda(*q, session::kDecimalesConfigurados, false));
    };
    const vb::Variant total = crudo(rsIns, "Total"), totalFinal = crudo(rsIns, "TotalFinal");
    if (!idLista.isNull()) {
        db().AbrirRecordset(detail::sentenciaListaConIva(crudo(rsIns, "IdArticulo").toString(), idLista.toString()),
                            rsPrecios);
        poner(cListaConIva, rsPrecios->EOF() ? QStringLiteral("0") : bandera(crudo(rsPrecios, "CONIVA")));
        if (vb::igualEnBase(vb::Trim(CpteDestino), QStringLiteral("NC")) && vb::igualEnBase(vb::Trim(TC), QStringLiteral("FC")))
            return;
        const vb::Variant importe = crudo(rsIns, "Importe"), sinIva = crudo(rsIns, "Importe_S_IVA");
        if (preciosFinales && !importe.isNull() && !sinIva.isNull() && vb::compare(sinIva, importe) == 0
            && !total.isNull() && !totalFinal.isNull()
            && std::abs(vb::CDbl(totalFinal)) > std::abs(vb::CDbl(total))) {
            poner(cTotal, recortado(rsIns, "TotalFinal"));
            precio(cociente(totalFinal));
        }
        return;
    }
    if (!preciosFinales)
        return;
    if (!recortado(rsIns, "TotalFinal").isEmpty()) {
        poner(cTotal, recortado(rsIns, "TotalFinal"));
        if (!total.isNull() && vb::CDbl(total) > 0) {
            const vb::Variant dto = crudo(rsIns, "PorcDto");
            if (!(!dto.isNull() && vb::CDbl(dto) > 0))
                precio(cociente(total));
        } else if (!cantidad.isNull() && vb::CDbl(cantidad) > 0) {
            precio(cociente(totalFinal));
        } else {
            precio(recortado(rsIns, "TotalFinal"));
        }
    } else if (recortado(rsIns, "Total").isEmpty() && vb::igualEnBase(TC, QStringLiteral("NP"))) {
        poner(cTotal, session::FmtMoneda(vb::Trim(plano(numero(rsIns, "Importe") * numero(rsIns, "Cantidad"))),
                                         session::kDecimalesConfigurados, false));
    }
}

void Carga::importes(std::vector<vb::Step> &p)
{
    if (ConvertirMoneda)
        return;
    p.push_back([this] {
        if (esCompras)
            poner(cCosto, campoArticulo(linea.costo, "Costo", "IdArticulo"));
        else
            poner(cCosto, recortado(rsIns, "Costo"));
    });
    p.push_back([this] { poner(cPrecioSinIva, recortado(rsIns, "Importe_S_IVA")); });
    p.push_back([this] { poner(cImpuestos, recortado(rsIns, "Impuestos")); });
    p.push_back([this] { poner(cItc, recortado(rsIns, "iTc")); });
    p.push_back([this] {
        if (!vb::Trim(celda(cPrecioConIva)).isEmpty())
            poner(cTotal, plano(vb::CDbl(vb::Variant(celda(cCantidad))) * vb::CDbl(vb::Variant(celda(cPrecioConIva)))));
        else
            poner(cTotal, recortado(rsIns, "Total"));
    });
    if (!esCompras)
        p.push_back([this] { reglaListaPrecios(); });
}

void Carga::lotes(std::vector<vb::Step> &p)
{
    if (vb::igualEnBase(vb::Trim(TC), QStringLiteral("NP")))
        return;
    p.push_back([this] { poner(cNroLote, recortado(rsIns, "Nro_Lote")); });
    p.push_back([this] { poner(cNroSerie, recortado(rsIns, "Nro_Serie")); });
    p.push_back([this] { lotesDelPosteo(); });
    p.push_back([this] { listasDelDestino(); });
    p.push_back([this] { poner(cLoteAduana, recortado(rsIns, "ControladoPor")); });
    p.push_back([this] { poner(cLoteOrigen, recortado(rsIns, "IdOrigen")); });
}

// An incoming line's item stored without a lot went into the lot the posting
// assigned itself, which only the line's own stock rows name: a voucher made
// of it takes those units back from that lot, never from none nor from a lot
// another line of the article got. What the posting did decides it, whatever
// the settings say now. A perishable line stored without a lot takes its own
// first row's lot, as it was stored.
void Carga::lotesDelPosteo()
{
    const bool perecedera = celda(cPerecedero) == QStringLiteral("-1");
    if (perecedera) {
        if (!vb::Trim(celda(cNroLote)).isEmpty())
            return;
        const QList<MovimientoGuardado> filas = movimientosDeLaLinea();
        poner(cNroLote, filas.isEmpty() ? QString() : filas.first().nroLote);
        return;
    }
    if (!sentidoDelOrigen)
        sentidoDelOrigen = detail::sentidoDeStock(TC);
    if (*sentidoDelOrigen == 0)
        return;
    const listapipe::ClaseDeListas propia = listapipe::ClaseDeLinea(*sentidoDelOrigen, false);
    listapipe::LineaConListas l = detail::lineaConListas(g2(), fila());
    l.cantidad = numero(rsIns, "Cantidad");
    // Only an item that names no lot can have got one from the posting.
    const listapipe::LecturaGuardada leida = listapipe::LeerLineaGuardada(propia, l);
    if (!leida.rechazo.isEmpty()
        || std::none_of(leida.lectura.items.cbegin(), leida.lectura.items.cend(),
                        [](const listapipe::ItemDeLinea &it) { return it.lote.isEmpty(); }))
        return;
    QList<listapipe::ItemDeLinea> filas;
    for (const MovimientoGuardado &m : movimientosDeLaLinea())
        filas.append(m.item);
    const listapipe::ListasConvertidas c = listapipe::ConLotesDelPosteo(propia, l, filas);
    poner(cNroLote, c.lotes);
    poner(cNroSerie, c.segunda);
}

// The stock rows the stored voucher's posting wrote for the line under the
// recordset, read once a load.
QList<Carga::MovimientoGuardado> Carga::movimientosDeLaLinea()
{
    if (!movimientosPorLinea)
        movimientosPorLinea = leerMovimientosPorLinea();
    return movimientosPorLinea->value(claveDeLinea(recortado(rsIns, "IdArticulo"), numero(rsIns, "ID")));
}

QString Carga::claveDeLinea(const QString &articulo, double id)
{
    return vb::claveEnBase(vb::Trim(articulo)) + QLatin1Char('|') + QString::number(id, 'g', 17);
}

QHash<QString, QList<Carga::MovimientoGuardado>> Carga::leerMovimientosPorLinea()
{
    struct Linea {
        QString clave;
        double cantidad;
    };
    QHash<QString, QList<Linea>> lineas;       // by article, in the order of their ID
    QHash<QString, QList<MovimientoGuardado>> filas;   // by article, in the posting's order
    QHash<QString, int> claves;
    ado::RecordsetPtr rs = ado::Recordset::create();
    db().AbrirRecordset(detail::sentenciaLineasDelComprobante(prefijo, whrCpte), rs);
    for (; !rs->EOF(); rs->MoveNext()) {
        const QString articulo = recortado(rs, "IDARTICULO");
        const QString clave = claveDeLinea(articulo, numero(rs, "ID"));
        ++claves[clave];
        lineas[vb::claveEnBase(articulo)].append({clave, numero(rs, "Cantidad")});
    }
    db().CierraRecordset(rs);
    db().AbrirRecordset(detail::sentenciaMovimientosDelComprobante(TC, SucNroLetra), rs);
    for (; !rs->EOF(); rs->MoveNext()) {
        MovimientoGuardado m;
        m.nroLote = texto(rs, "NROLOTE");
        m.item = {vb::Trim(m.nroLote), recortado(rs, "NroSerie"), numero(rs, "Cantidad")};
        filas[vb::claveEnBase(recortado(rs, "idarticulo"))].append(m);
    }
    db().CierraRecordset(rs);
    QHash<QString, QList<MovimientoGuardado>> out;
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it) {
        const QList<MovimientoGuardado> deArticulo = filas.value(it.key());
        QList<double> cantidades, unidades;
        for (const Linea &l : *it)
            cantidades.append(l.cantidad);
        for (const MovimientoGuardado &m : deArticulo)
            unidades.append(m.item.cantidad);
        const QList<qsizetype> cuantas = detail::FilasDeCadaLinea(cantidades, unidades);
        qsizetype desde = 0;
        for (qsizetype k = 0; k < it->size(); ++k) {
            const Linea &l = (*it)[k];
            // Two lines of one article under one ID cannot be told apart: neither is given rows.
            if (claves.value(l.clave) == 1)
                out.insert(l.clave, deArticulo.mid(desde, cuantas[k]));
            desde += cuantas[k];
        }
    }
    return out;
}

void Carga::clasesDeListas()
{
    cambioDeClase.reset();
    // An order's lists are not loaded; a voucher loaded as itself keeps its way.
    if (vb::Trim(CpteDestino).isEmpty() || vb::igualEnBase(vb::Trim(TC), QStringLiteral("NP"))
        || vb::igualEnBase(vb::Trim(TC), vb::Trim(CpteDestino)))
        return;
    const std::int16_t de = detail::sentidoDeStock(TC), a = detail::sentidoDeStock(CpteDestino);
    // A type the table lacks goes no known way: the posting refuses it.
    if (de == 0 || a == 0)
        return;
    const listapipe::ClaseDeListas claseDe = listapipe::ClaseDeLinea(de, false);
    const listapipe::ClaseDeListas claseA = listapipe::ClaseDeLinea(a, false);
    if (claseDe != claseA)
        cambioDeClase = CambioDeClase{claseDe, claseA};
}

QString Carga::listasNoPasan(long nroLinea, const QString &codigo, const QString &motivo) const
{
    return QStringLiteral("El comprobante %1 %2 no se puede pasar a %3: la línea %4 (%5) %6. No se cargó el "
                          "comprobante.")
        .arg(vb::Trim(TC), vb::Trim(SucNroLetra), vb::Trim(CpteDestino), QString::number(nroLinea), codigo, motivo);
}

// Before any article row is written: a line whose lists the voucher made
// cannot say as the stored voucher says them refuses the load, with one
// message naming the voucher, the line and why; loaded, the line would post
// other units than its source, or on lots its source never named. The
// article's flags are read as the row takes them from the article.
void Carga::listasQueNoPasan()
{
    if (!cambioDeClase || rsIns->EOF())
        return;
    struct Banderas {
        bool serie = false, lote = false, perecedera = false, talle = false;
    };
    QHash<QString, Banderas> leidas;
    const auto banderasDe = [&](const QString &codigo) {
        const QString clave = vb::claveEnBase(codigo);
        if (const auto b = leidas.constFind(clave); b != leidas.cend())
            return *b;
        Banderas b;
        db().AbrirRecordset(QStringLiteral("SELECT UsaSerie, UsaLote, Perecedero, UsaTalle FROM V_MA_ARTICULOS WHERE "
                                           "IDARTICULO = ")
                                + data::LiteralSQL(util().FormatoCodigo(codigo, 25)),
                            rsAux);
        if (!rsAux->EOF()) {
            const session::SessionState &s = session::session();
            b.serie = verdadero(crudo(rsAux, "UsaSerie"));
            b.lote = verdadero(crudo(rsAux, "UsaLote")) || s.gAsignacionAutomaticaDeLoteING
                     || s.gAsignacionAutomaticaDeLoteINGOP;
            b.perecedera = verdadero(crudo(rsAux, "Perecedero"));
            b.talle = verdadero(crudo(rsAux, "UsaTalle"));
        }
        db().CierraRecordset(rsAux);
        return *leidas.insert(clave, b);
    };
    QString rechazo;
    long nroLinea = 0, tomadasEnHoja = 0;
    for (; !rsIns->EOF() && rechazo.isEmpty(); rsIns->MoveNext()) {
        ++nroLinea;
        const EnHoja enHoja = lineaEnHoja(tomadasEnHoja);
        if (enHoja == EnHoja::Saltada)
            continue;
        if (enHoja == EnHoja::Fuera)
            break;
        listapipe::LineaConListas l;
        l.lotes = recortado(rsIns, "Nro_Lote");
        l.segunda = recortado(rsIns, "Nro_Serie");
        if (listapipe::ItemsDeLinea(l.lotes).isEmpty() && listapipe::ItemsDeLinea(l.segunda).isEmpty())
            continue;
        const QString codigo = recortado(rsIns, "IdArticulo");
        const Banderas b = banderasDe(codigo);
        l.cantidad = numero(rsIns, "Cantidad");
        l.serie = b.serie;
        l.lote = b.lote;
        l.perecedera = b.perecedera;
        l.talle = b.talle;
        const listapipe::ListasConvertidas c = listapipe::ConvertirListas(cambioDeClase->de, cambioDeClase->a, l);
        if (!c.rechazo.isEmpty())
            rechazo = listasNoPasan(nroLinea, codigo, c.rechazo);
    }
    rechazarCarga(rechazo);
}

// The row's lists in the kind the voucher made reads them, once: read with
// the line's stored quantity and the row's flags, as the stored voucher read
// them. The load was refused before any row for a line whose lists do not
// pass; one that does not pass here after all (its article changed in
// between) loses its lists to the error dialog, never reaches the posting in
// the other kind.
void Carga::listasDelDestino()
{
    if (!cambioDeClase)
        return;
    listapipe::LineaConListas l = detail::lineaConListas(g2(), fila());
    l.cantidad = numero(rsIns, "Cantidad");
    const listapipe::ListasConvertidas c = listapipe::ConvertirListas(cambioDeClase->de, cambioDeClase->a, l);
    poner(cNroLote, c.lotes);
    poner(cNroSerie, c.segunda);
    if (!c.rechazo.isEmpty())
        throw vb::VbError(vb::ErrInvalidArgument,
                          listasNoPasan(fila(), recortado(rsIns, "IdArticulo"), c.rechazo));
}

void Carga::totales(std::vector<vb::Step> &p)
{
    p.push_back([this] { poner(cExento, bandera(crudo(rsIns, "Exento"))); });
    auto v = [this](int col) { return moneda(celda(col)); };
    auto cantidad = [this] { return vb::Currency::fromDouble(vb::CDbl(vb::Variant(celda(cCantidad)))); };
    auto sumaConImpuestos = [=, this] {
        return v(cTotal) + cantidad() * v(cImpuestos) + cantidad() * v(cItc);
    };
    if (!esCompras) {
        p.push_back([this] {
            if (cpte.entregadoMostrador())
                poner(cEntregado, texto(rsIns, "EntregadoMOstrador"));
        });
        p.push_back([this] {
            if (moneda(recortado(rsIns, "AlicIVA")) > vb::Currency())
                poner(cIva, recortado(rsIns, "AlicIVA"));
        });
        p.push_back([=, this] { poner(cTotalConImp, preciosFinales ? plano(v(cTotal)) : plano(sumaConImpuestos())); });
        return;
    }
    p.push_back([this] {
        const vb::Variant lista = crudo(rsIns, "Precio_Lista");
        if (lista.isNull())
            return;
        poner(cPrecioLista, ConvertirMoneda ? plano(vb::CDbl(lista) * cotizacion()) : vb::CStr(lista));
    });
    p.push_back([=, this] {
        poner(cTotalConImp, vb::igualEnBase(TC, QStringLiteral("FCC")) ? texto(rsIns, "Total") : plano(sumaConImpuestos()));
    });
    p.push_back([this] { poner(cCodigoProveedorCompra, texto(rsIns, "CodigoArtProveedor")); });
    p.push_back([=, this] { poner(cTotImpInt, plano(v(cCantidad) * v(cImpuestos))); });
    p.push_back([=, this] { poner(cTotSinImpInt, plano(v(cTotalConImp) - v(cTotImpInt))); });
}

void Carga::pintarBlanco(int col)
{
    g2().setCol(col);
    g2().setRow(fila());
    g2().setCellForeColor(kBlanco);
}

void Carga::cierre(std::vector<vb::Step> &p)
{
    p.push_back([this] {
        poner(cRestoPorAplicar, corriendoEntregas() ? plano(linea.cantPendiente)
                                                    : plano(numero(rsIns, "Cantidad") - linea.cantAplicada));
    });
    p.push_back([this] { poner(cIdComprobante, vb::Trim(SucNroLetra)); });
    if (esCompras || !session::session().gMaderera)
        return;
    auto porMedidas = std::make_shared<bool>(false);
    p.push_back([this, porMedidas] {
        QString s = vb::Trim(campoArticulo(linea.pideMedidas, "PIDEMEDIDAS", "IDARTICULO"));
        if (s.isEmpty())
            s = QStringLiteral("FALSO");
        *porMedidas = session::TextoABoolean(s, true);
    });
    p.push_back([this, porMedidas] { poner(cPideMedidas, *porMedidas ? QStringLiteral("1") : QStringLiteral("0")); });
    p.push_back([this, porMedidas] {
        if (!*porMedidas)
            return;
        poner(cEspesor, recortado(rsIns, "Espesor"));
        poner(cAncho, recortado(rsIns, "Ancho"));
        poner(cUnidadLinea, recortado(rsIns, "IdUnidad"));
    });
    p.push_back([this, porMedidas] {
        if (!*porMedidas)
            return;
        if (vb::igualEnBase(celda(cUD), session::session().gMadTiras))
            poner(cCoeficiente, recortado(rsIns, "Equiv_UDBase"));
        else
            pintarBlanco(cCoeficiente);
    });
    p.push_back([this, porMedidas] {
        if (*porMedidas)
            return;
        pintarBlanco(cEspesor);
        pintarBlanco(cAncho);
        pintarBlanco(cCoeficiente);
    });
    p.push_back([this] { poner(cUDP, recortado(rsIns, "Ud_Pr")); });
    p.push_back([this] {
        poner(cImporteUd, ConvertirMoneda ? convertido("Importe_Ud") : recortado(rsIns, "Importe_Ud"));
    });
    p.push_back([this] { unirMadera(); });
}

// The end of a line: bulks, kilograms and cubic metres, the proforma and exempt
// marks, the cost of an order line, and the equivalent quantities of the row. A
// line the timber merge folded into an earlier row has no row of its own left:
// nothing here may touch the row of that earlier line.
void Carga::completar(std::vector<vb::Step> &p)
{
    const auto propia = [this](vb::Step s) {
        return vb::Step([this, s = std::move(s)] {
            if (!linea.unida)
                s();
        });
    };
    p.push_back(propia([this] { poner(cBultos, texto(rsIns, reglaKilos() ? "Equiv_UDBase" : "Cant_BL")); }));
    p.push_back(propia([this] { poner(cKilos, texto(rsIns, "CANT_KG")); }));
    p.push_back(propia([this] { poner(cMetrosCubicos, texto(rsIns, "CANT_M3")); }));
    p.push_back(propia([this] {
        if (!enLista(CpteDestino, {"FP", "NCFP"}))
            return;
        const QString abrev = vb::Trim(linea.descripAbrev);
        const QString proforma = QStringLiteral("PROFORMA");
        if (vb::igualEnBase(abrev, proforma))
            poner(cExento, QStringLiteral("1"));
        else if (abrev.size() > proforma.size() && vb::igualEnBase(abrev.left(proforma.size()), proforma))
            poner(cIva, abrev.mid(proforma.size()));
    }));
    p.push_back(propia([this] {
        if (vb::Trim(texto(rsCab, "CondicionIva")) == QStringLiteral("3")
            && vb::igualEnBase(vb::Trim(linea.procedencia), QStringLiteral("EXENTO LEY")))
            poner(cExento, QStringLiteral("1"));
    }));
    p.push_back(propia([this] {
        // The line's type as stored: one with trailing blanks is not an order here.
        if (!vb::igualEnBase(texto(rsIns, "TC"), QStringLiteral("NP")) || moneda(celda(cCosto)) != vb::Currency())
            return;
        poner(cCosto, campoArticulo(linea.costo, "Costo", "IdArticulo"));
    }));
    p.push_back(propia([this] {
        g2().setRow(fila());
        numbering::CalculaCantidadesEquivalentesFila(grid2);
    }));
    p.push_back(propia([this] {
        if (pideBultosAPP)
            poner(cBultos, texto(rsIns, "Cant_BL"));
    }));
}

std::vector<vb::Step> Carga::pasosLinea()
{
    // A step that runs only while the line is still being loaded.
    const auto mientrasSigue = [this](vb::Step s) {
        return vb::Step([this, s = std::move(s)] {
            if (sigue())
                s();
        });
    };
    std::vector<vb::Step> fila = {
        [this] { linea = Linea(); },
        [this] {
            if (vb::igualEnBase(texto(rsIns, "Recepcion"), QStringLiteral("-999")) && !cpte.NPP_Cliente.isEmpty())
                linea.saltada = true;
        },
        [this] {
            if (!linea.saltada && avisoUnidadNegocio == 2)
                primeraFila = true;
        },
        [this] {
            if (!linea.saltada)
                filaParaLinea();
        },
        [this] {
            if (linea.saltada)
                return;
            ++lineasCargadas;
            if (lineasCargadas > cantLineas && cantLineas > 0)
                finDeLineas = true;
        },
        mientrasSigue([this] { controlDuplicado(); }),
        mientrasSigue([this] { asegurarFilaVacia(); }),
        mientrasSigue([this] { cantidades(); }),
        mientrasSigue([this] { controlUnidadNegocio(); }),
    };
    // The column groups, each step only while the line is still being loaded.
    std::vector<vb::Step> columnas;
    columnasIniciales(columnas);
    equivalenciasYPrecios(columnas);
    importes(columnas);
    lotes(columnas);
    totales(columnas);
    cierre(columnas);
    completar(columnas);
    for (vb::Step &s : columnas)
        fila.push_back(mientrasSigue(std::move(s)));
    fila.push_back([this] {
        if (!finDeLineas)
            rsIns->MoveNext();
    });
    return fila;
}

void Carga::cargarArticulos()
{
    lineasCargadas = 0;
    bool vacio = true;
    if (!correr({[&] { vacio = rsIns->BOF(); }}) || vacio)
        return;
    primeraFila = true;
    if (!correr({[&] { avisoDeHojas(); }}))
        return;
    if (!correr({[&] { repetidosDistintos(); }}))
        return;
    if (!correr({[&] { clasesDeListas(); }, [&] { listasQueNoPasan(); }}))
        return;
    const std::vector<vb::Step> pasos = pasosLinea();
    bool alFinal = false;
    while (!salir && !finDeLineas) {
        if (!correr({[&] { alFinal = rsIns->EOF(); }}) || alFinal)
            break;
        correr(pasos);
    }
    correr({[&] { g2().setRows(g2().Rows() + 1); }});
    if (finDeLineas && cpte.NPP_Cliente.isEmpty())
        correr({[&] { avisoDeLineasFuera(); }});
}

// A voucher cut at the lines per sheet of its destination is not cut silently:
// the user learns how many lines were left out (an order was warned already).
void Carga::avisoDeLineasFuera()
{
    long fuera = 0;
    for (; !rsIns->EOF(); rsIns->MoveNext())
        ++fuera;
    ui::services().MsgBox(QStringLiteral("Recuerde que el sistema tiene configurado ") + QString::number(cantLineas)
                              + QStringLiteral(" lineas por hoja: ") + QString::number(fuera)
                              + (fuera == 1 ? QStringLiteral(" linea del comprobante no se cargo")
                                            : QStringLiteral(" lineas del comprobante no se cargaron")),
                          ui::vbInformation, QStringLiteral("Aviso al operador"));
}

// ---------------------------------------------------------------- timber merge

// The columns besides the board's own (code, unit, thickness, width and amount
// per unit) that the stock posting or the totals read of a row and the merge
// neither adds up nor averages: two rows that differ in one of them are two
// lines, whatever their board. Each stored line's own sequence (column 98) is
// not among them.
struct ColumnaDeLinea {
    int columna;
    enum Clase { Codigo, Numero, Lista } clase;
};
constexpr ColumnaDeLinea kColumnasDeLinea[] = {
    {cDescripcion, ColumnaDeLinea::Codigo},  {cDeposito, ColumnaDeLinea::Codigo},
    {cUDEquiv, ColumnaDeLinea::Codigo},      {cDto, ColumnaDeLinea::Numero},
    {cUDP, ColumnaDeLinea::Codigo},          {cExento, ColumnaDeLinea::Numero},
    {cNroLote, ColumnaDeLinea::Lista},       {cNroSerie, ColumnaDeLinea::Lista},
    {cIva, ColumnaDeLinea::Numero},          {cLoteOrigen, ColumnaDeLinea::Codigo},
    {cLoteAduana, ColumnaDeLinea::Codigo},   {cUDBase, ColumnaDeLinea::Codigo},
    {cUnidadLinea, ColumnaDeLinea::Codigo},
};

// Rows i and r of the articles grid post and total alike, once their
// quantities are added: nothing of what the posting or the totals read tells
// them apart. Codes and descriptions compare as the database compares them
// (the board's own key texts do too), numbers as numbers. Lists compare item by
// item as the posting reads them; lists that give their units item by item
// (quantities in column 25, or more than one lot) never merge, since the
// merged row would post its first line's items on the summed quantity.
bool mismaTabla(const ui::GridControl &g, int i, int r)
{
    const dorvzel2::ClsUtil &u = util();
    for (const ColumnaDeLinea &c : kColumnasDeLinea) {
        const QString a = vb::Trim(g.TextMatrix(i, c.columna)), b = vb::Trim(g.TextMatrix(r, c.columna));
        switch (c.clase) {
        case ColumnaDeLinea::Codigo:
            if (!vb::igualEnBase(a, b))
                return false;
            break;
        case ColumnaDeLinea::Numero:
            if (u.ValorDoble(a) != u.ValorDoble(b))
                return false;
            break;
        case ColumnaDeLinea::Lista:
            if (!listapipe::MismosItems(a, b))
                return false;
            break;
        }
    }
    const auto porElemento = [&](int x) {
        return !listapipe::ItemsDeLinea(g.TextMatrix(x, cNroSerie)).isEmpty()
               || listapipe::ItemsDeLinea(g.TextMatrix(x, cNroLote)).size() > 1;
    };
    return !porElemento(i) && !porElemento(r);
}

void Carga::unirMadera()
{
    ui::GridControl &g = g2();
    const int r = g.Rows() - 1;
    auto t = [&](int c, int x) { return vb::Trim(g.TextMatrix(x, c)); };
    auto D = [&](int c, int x) { return util().ValorDoble(g.TextMatrix(x, c)); };
    auto M = [&](int c, int x) { return util().ValorMoneda(g.TextMatrix(x, c)); };
    if (t(cCodigo, r) == QStringLiteral("*"))
        return;
    int i = 1;
    for (; i < r; ++i)
        if (vb::igualEnBase(t(cCodigo, i), t(cCodigo, r)) && vb::igualEnBase(t(cUD, i), t(cUD, r))
            && vb::sameText(t(cEspesor, i), t(cEspesor, r)) && vb::sameText(t(cAncho, i), t(cAncho, r))
            && vb::sameText(t(cImporteUd, i), t(cImporteUd, r)) && mismaTabla(g, i, r))
            break;
    if (i >= r)
        return;
    // Quantities that cancel out give no weights: the lines stay apart. The
    // quantities are added as the posting reads them (every digit), never as
    // amounts rounded to four decimals.
    const double qi = D(cCantidad, i), qr = D(cCantidad, r);
    if (qi + qr == 0)
        return;
    const double largo = util().ValorDoble(plano(D(cCoeficiente, i) * qi + D(cCoeficiente, r) * qr)) / (qi + qr);
    g.setTextMatrix(i, cCoeficiente, plano(largo));
    g.setTextMatrix(i, cLargoAnt, plano(M(cCoeficiente, i)));
    g.setTextMatrix(i, cCantEquiv, plano(D(cCantEquiv, r) + D(cCantEquiv, i)));
    // Averages by the two quantities as they stood before the sum.
    auto promedio = [&](int c) {
        return vb::Currency::fromDouble((M(c, i).toDouble() * qi + M(c, r).toDouble() * qr) / (qi + qr));
    };
    const vb::Currency precio = promedio(cImporte);
    const vb::Currency costo = promedio(cCosto), impuestos = promedio(cImpuestos), itc = promedio(cItc);
    const vb::Currency total = M(cTotal, r) + M(cTotal, i);
    const vb::Currency totalConImp = M(cTotalConImp, r) + M(cTotalConImp, i);
    g.setTextMatrix(i, cCantidad, plano(qi + qr));
    g.setTextMatrix(i, cImporte, plano(precio));
    g.setTextMatrix(i, cTotal, plano(total));
    g.setTextMatrix(i, cCosto, plano(costo));
    g.setTextMatrix(i, cImpuestos, plano(impuestos));
    g.setTextMatrix(i, cItc, plano(itc));
    g.setTextMatrix(i, cTotalConImp, plano(totalConImp));
    g.setTextMatrix(i, cPrecioSinIva, plano(precio));
    // The absorbing row's other quantities follow its column 8, as one stored
    // line of the summed quantity would have them (stock posting reads them):
    // the remainders add up, and the bulks, kilograms and cubic metres are worked
    // out again; bulks kept as stored add up instead.
    g.setTextMatrix(i, cRestoPorAplicar, plano(D(cRestoPorAplicar, r) + D(cRestoPorAplicar, i)));
    const vb::Currency bultos = M(cBultos, i) + util().ValorMoneda(texto(rsIns, "Cant_BL"));
    g.setRows(g.Rows() - 1);
    linea.unida = true;
    g.setRow(i);
    numbering::CalculaCantidadesEquivalentesFila(grid2);
    if (pideBultosAPP)
        g.setTextMatrix(i, cBultos, plano(bultos));
}

} // namespace

// ---------------------------------------------------------------- public members

double ClsCmnCptes::CantRepartoPend(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo,
                                    double *Aplicado)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(detail::sentenciaCantidadPedida(TC, SucNroLetra, IdArticulo), rs);
    double pedido = 0;
    if (!rs->EOF()) {
        const vb::Variant v = crudo(rs, "Cantidad");
        if (!v.isNull())
            pedido = vb::CDbl(v);
    }
    db.AbrirRecordset(detail::sentenciaCantidadEntregada(TC, SucNroLetra, IdArticulo), rs);
    double entregado = 0;
    if (!rs->EOF()) {
        const vb::Variant v = crudo(rs, "CANTIDAD");
        if (!v.isNull())
            entregado = vb::CDbl(v);
    }
    if (Aplicado)
        *Aplicado = entregado;
    // The ordered and the delivered units compared as the posting compares a
    // line's units: an order of 1 delivered in ten parts of 0.1 (summed,
    // 0.9999999999999999) has nothing pending, not a residue of 1E-16.
    if (pedido <= entregado || listapipe::MismasUnidades(pedido, entregado))
        return 0;
    return pedido - entregado;
}

void ClsCmnCptes::AsignarDatosComprobante(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento,
                                          ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2,
                                          ui::GridControl *MSFlexGrid3, bool /*Inicializar*/,
                                          ado::RecordsetPtr *LrcsCpte, bool Compras, const QString &Proveedor,
                                          std::int16_t *IdRepartoRM, bool ConvertirMoneda, const QString &WhrTareas,
                                          const QString &CpteDestino, QString *LetraDestino, bool esModificacion,
                                          const QString &WhrInsumos)
{
    // Within one load the article, its type, price and equivalences, asked
    // again by every line that repeats the article, are read once.
    const data::LecturasRecordadas unaLectura;
    Carga c{*this,        TC,          SucNroLetra,     IdComplemento, MSFlexGrid1, MSFlexGrid2,
            MSFlexGrid3,  LrcsCpte,    Compras,         Proveedor,     IdRepartoRM, ConvertirMoneda,
            WhrTareas,    CpteDestino, LetraDestino,    esModificacion, WhrInsumos};
    c.ejecutar();
}

} // namespace voucher
