// The layouts of the four voucher grids, the edit-box binding and the column
// visibility. The layouts are the shared line format of the voucher: loading
// writes the lines into these columns by number and stock posting reads them.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/text_measure.h"
#include "session/configuracion.h"
#include "state/session_state.h"
#include "voucher/voucher_internal.h"
#include "voucher/voucher_settings.h"

#include <initializer_list>

namespace voucher {

namespace detail {

// Gives the configured article-column title its proper-case form before it heads column 0 of the
// article grid.
QString nombrePropio(const QString &texto)
{
    return vb::ProperCase(texto);
}

// The code is trimmed and formatted to 4 characters before SQLValue quotes it, so a short type
// such as "FC" matches the stored CODIGO of the same type.
QString sentenciaSistema(const QString &TC)
{
    const QString codigo = dorvzel2::gUtil().FormatoCodigo(vb::Trim(TC), 4);
    return QStringLiteral("SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = ")
           + data::gDB().SQLValue(codigo).toString();
}

// Unlike the system query, TC and letra are quoted as given, without trimming or code formatting;
// rows come in ID order.
QString sentenciaCantLineas(const QString &TC, const QString &letra)
{
    const data::DB_Dll &db = data::gDB();
    return QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") + db.SQLValue(TC).toString()
           + QStringLiteral(" AND LETRA=") + db.SQLValue(letra).toString() + QStringLiteral(" ORDER BY ID");
}

// The deposit column follows the setting only for types other than OT and PR, which never show it.
// OP always hides amounts; OT hides them only when the callback says so. The callback runs only
// for OT, so other types never read that setting.
ContextoGrillas contextoGrillas(const QString &TC, const QString &sistema, bool pideDepositoEnCptes,
                                const std::function<bool()> &noMostrarImportesEnOT)
{
    ContextoGrillas c;
    c.sistema = sistema;
    c.depositoPorLinea = pideDepositoEnCptes;
    if (vb::igualEnBase(TC, QStringLiteral("OP"))) {
        c.importesOcultos = true;
    } else if (vb::igualEnBase(TC, QStringLiteral("OT"))) {
        c.importesOcultos = noMostrarImportesEnOT();
        c.depositoPorLinea = false;
    } else if (vb::igualEnBase(TC, QStringLiteral("PR"))) {
        c.depositoPorLinea = false;
    }
    return c;
}

} // namespace detail

namespace {

constexpr int kAlineadoIzquierda = 1;   // left-centred

using detail::cfgSi;
using detail::objeto;

// The voucher type's system: the trimmed Sistema of its V_TA_CPTE row; without a
// row "Ventas", or "STOCK" in the stock-voucher program. A query that the data
// layer reported as failed reads as no row.
QString sistemaDelComprobante(const QString &TC)
{
    ado::RecordsetPtr rs;
    data::gDB().AbrirRecordset(detail::sentenciaSistema(TC), rs, nullptr, 0, 1, -1, true);
    // A recordset that did not open, or one with no row, gives the program's default system.
    if (!rs || rs->State() != ado::adStateOpen || rs->EOF())
        return corriendoProgramaStock() ? QStringLiteral("STOCK") : QStringLiteral("Ventas");
    const vb::Variant v = dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QStringLiteral("Sistema")).Value());
    return vb::Trim(v.toString());
}

// Column work on one grid, widths in characters of the measuring object.
class Diseno {
public:
    // Keeps a reference to the grid and a pointer to the measuring object, so both must outlive
    // the Diseno.
    Diseno(ui::GridControl &g, const ui::TextMeasure *m) : g_(g), m_(m) {}

    int tw(const QString &texto) const { return objeto(m_).TextWidth(texto); }
    // Widths are the measured width of n 'X' characters. Any n of 0 or less gives width 0, which
    // is how the layouts hide a column.
    int chars(int n) const { return n <= 0 ? 0 : tw(QString(n, QLatin1Char('X'))); }

    int ancho(int c) const { return g_.ColWidth(c); }
    void setAncho(int c, int twips) { g_.setColWidth(c, twips); }
    void setChars(int c, int n) { setAncho(c, chars(n)); }
    // A negative twips value shrinks the column. The layouts use this to pass width from one
    // column to another.
    void sumar(int c, int twips) { setAncho(c, ancho(c) + twips); }
    void titulo(int c, const QString &t) { g_.setTextArray(c, t); }
    void columna(int c, int n, const QString &t)
    {
        setChars(c, n);
        titulo(c, t);
    }
    void izquierda(int c) { g_.setColAlignment(c, kAlineadoIzquierda); }
    // Hides the columns and adds their widths to `destino`.
    void ocultarEn(int destino, std::initializer_list<int> cols)
    {
        int w = 0;
        for (int c : cols) {
            w += ancho(c);
            setAncho(c, 0);
        }
        sumar(destino, w);
    }
    ui::GridControl &g() { return g_; }

private:
    ui::GridControl &g_;
    const ui::TextMeasure *m_;
};

struct ColumnaOculta {
    int col;
    const char *titulo;
};

// Each listed column gets width 0 but still receives its title text.
void ocultas(Diseno &d, std::initializer_list<ColumnaOculta> cols)
{
    for (const ColumnaOculta &c : cols)
        d.columna(c.col, 0, QString::fromUtf8(c.titulo));
}

void ocultasSinTitulo(Diseno &d, std::initializer_list<int> cols)
{
    for (int c : cols)
        d.columna(c, 0, QString());
}

// Both ends are included, so 44 to 49 hides six columns.
void ocultasDesdeHasta(Diseno &d, int desde, int hasta)
{
    for (int c = desde; c <= hasta; ++c)
        d.columna(c, 0, QString());
}

// Builds a 24-column grid with a header row and one line. Hidden amounts fold price and total into
// the description. For OT the quantity is folded in too, but only when amounts are hidden.
void grillaTareas(ui::GridControl &g, ui::EditBox *TxtEdit, const ui::TextMeasure *obj, const QString &TC,
                  const detail::ContextoGrillas &ctx)
{
    Diseno d(g, obj);
    g.Clear();
    g.setRows(2);
    g.setCols(24);
    d.columna(0, 7, QStringLiteral("Código"));
    d.columna(1, 37, QStringLiteral("Descripción"));
    d.izquierda(1);
    d.columna(2, 7, QStringLiteral("Cantidad"));
    d.columna(3, 11, QStringLiteral("Importe"));
    d.columna(4, 11, QStringLiteral("Total"));
    if (ctx.importesOcultos)
        d.ocultarEn(1, {3, 4});
    if (vb::igualEnBase(vb::Trim(TC), QStringLiteral("OT")) && ctx.importesOcultos)
        d.ocultarEn(1, {2});
    ocultas(d, {{6, "ImporteSinIVA"}, {7, "AuxObservAdic"}, {5, "AuxEsExento"}, {8, "AuxFechaInicio"},
                {9, "AuxFechaFin"}, {10, "AuxIdTecnico"}, {11, "CodigoOriginal"}, {12, "AuxFechaREALInicio"},
                {13, "AuxFechaREALFin"}, {14, "AuxCuentaContable"}, {15, "Prioridad"}, {16, "Usuario"},
                {23, "AuxTasaIVA"}, {17, "AuxFhPresentacion"}, {18, "AuxFhEmision"}, {19, "AuxNroExp"},
                {20, "AuxFhEntrega"}});
    g.Refresh();
    // The task edit box starts hidden and shows only when a cell is edited.
    objeto(TxtEdit).setVisible(false);
}

// The 120-column article layout. Later steps deliberately override earlier ones (columns 10, 17,
// 36, 43, 90), so the order of the steps decides the final widths.
void grillaArticulos(ui::GridControl &g, const ui::TextMeasure *obj, const QString &TC, const QString &tituloArticulo,
                     const detail::ContextoGrillas &ctx, bool entregadoMostrador)
{
    Diseno d(g, obj);
    const bool stock = ctx.esStock();
    const bool maderera = ctx.esVentas() && session::session().gMaderera;

    g.Clear();
    // With repeat fill, the alignment applies to the whole current selection. Single fill is then
    // restored so that later cell writes touch one cell only.
    g.setFillStyle(ui::flexFillRepeat);
    g.setCellAlignment(0);
    g.setFillStyle(ui::flexFillSingle);
    g.setFontSize(10);
    g.setRows(2);
    g.setCols(120);

    d.columna(0, 15, tituloArticulo);
    d.izquierda(0);
    d.columna(1, stock ? 39 : 29, QStringLiteral("Descripción"));
    d.izquierda(1);

    d.columna(2, 0, QStringLiteral("Lista"));
    // When a price list per item applies to sales, the code column gives up 1 character and the
    // description 3, and the list column gets 4.
    if (cfgSi("V_ListaPreciosPorItemArticulos") && ctx.esVentas()) {
        d.sumar(0, -d.chars(1));
        d.sumar(1, -d.chars(3));
        d.setChars(2, 4);
    }

    d.columna(5, 4, QStringLiteral("UD"));
    d.columna(7, 0, QStringLiteral("Imp. Lista"));
    d.columna(13, 0, QStringLiteral("% Dto."));
    d.columna(8, 6, QStringLiteral("Cant."));
    // The equivalent-unit columns are zeroed first and get widths and titles only under
    // ConfirmaUDEquiv.
    d.setChars(11, 0);
    d.setChars(12, 0);
    if (cfgSi("ConfirmaUDEquiv")) {
        d.columna(11, 7, QStringLiteral("UDEquiv"));
        d.columna(12, 9, QStringLiteral("Cant. Equiv"));
    }

    d.columna(6, ctx.depositoPorLinea ? 4 : 0, QStringLiteral("Dep."));

    const bool tipoEntregado = vb::igualEnBase(TC, QStringLiteral("FC")) || vb::igualEnBase(TC, QStringLiteral("FP"))
                               || vb::igualEnBase(TC, QStringLiteral("RM"));
    // The delivered column shows only for FC, FP and RM vouchers, and only when counter delivery
    // is on.
    d.columna(9, tipoEntregado && entregadoMostrador ? 8 : 0, QStringLiteral("Entregado"));

    d.columna(17, 11, QStringLiteral("Importe"));

    if (!stock) {
        d.columna(14, 0, QStringLiteral("% Dto."));
        const bool dtoVentas = cfgSi("V_DescuentoPorArticulos") && ctx.esVentas();
        // The purchase discount setting is consulted only when the sales one did not apply. The
        // column shows only for a voucher of the matching system.
        const bool dtoCompras = !dtoVentas
                                && detail::flagActivo(vb::Trim(session::Cfg(QStringLiteral("ComprasDescuentoPorArticulo"))))
                                && ctx.esCompras();
        if (dtoVentas || dtoCompras) {
            d.sumar(17, -d.chars(1));
            d.sumar(0, -d.chars(1));
            d.sumar(1, -d.chars(3));
            d.setChars(14, 5);
        }
    } else {
        d.columna(14, 0, QString());
    }

    d.columna(18, 0, QStringLiteral("Total"));
    if (!stock)
        d.columna(21, 10, QStringLiteral("TOTAL"));
    else
        d.columna(21, 0, QString());

    // Importe, Total and TOTAL fold into the description. In a stock voucher they are already
    // narrow or zero here, so little width moves.
    if (ctx.importesOcultos)
        d.ocultarEn(1, {17, 18, 21});

    ocultas(d, {{19, "AuxEsExento"}, {20, "AuxPrecioSinIVA"}});

    if (!stock) {
        d.columna(43, 10, QStringLiteral("Impuestos"));
        d.columna(96, cfgSi("TransporteCombustibles") ? 10 : 0, QStringLiteral("ITC"));
    } else {
        d.columna(96, 0, QString());
        d.columna(43, 0, QString());
    }

    ocultas(d, {{22, "AuxPideSerie"}, {23, "AuxPidelote"}});
    for (int c : {49, 64, 97, 71, 89, 90})
        d.setAncho(c, 0);

    if (vb::igualEnBase(TC, QStringLiteral("DVPE"))) {
        d.setAncho(25, d.tw(QStringLiteral("Nro. de Serie")));
        d.titulo(25, QStringLiteral("Nro. Serie"));
        d.setAncho(24, d.tw(QStringLiteral("Nro. de Lote")));
        d.titulo(24, QStringLiteral("Nro. Lote"));
    } else {
        ocultas(d, {{25, "AuxNroSerie"}, {24, "AuxNroLote"}});
    }
    ocultas(d, {{26, "AuxRestoPorAplicar"}});

    // Stock vouchers pass the amount width to the description, less 480 twips, and then the total
    // width too. Unit and quantity widen by 4 and 7 characters.
    if (stock) {
        d.sumar(1, d.ancho(17) - 480);
        d.setAncho(17, 0);
        d.setAncho(36, 0);
        d.sumar(1, d.ancho(18));
        d.setAncho(18, 0);
        d.sumar(5, d.tw(QStringLiteral("XXXX")));
        d.sumar(8, d.tw(QStringLiteral("XXXXXXX")));
    }

    ocultas(d, {{28, "AuxRubroArticulo"}, {27, "AuxTipoArticulo"}, {29, "AuxListaConIVA"}, {30, "AuxPrecioConIVA"},
                {31, "AuxCantidadInsumo"}, {32, "AuxImporteDescuentoArticulo"}, {33, "AuxTipoCoeficiente"},
                {10, "AuxCoeficiente"}, {34, "AuxStockDisponible"}, {35, "AuxStockMinimo"}});

    // IVA is shown at 10 characters and then zeroed again for stock vouchers, which show no tax.
    d.columna(36, 10, QStringLiteral("IVA"));
    if (stock) {
        d.columna(36, 0, QString());
        d.columna(43, 0, QString());
    }

    ocultas(d, {{37, "AuxCpteOrigen"}, {38, "AuxIdCpteOrigen"}, {119, "AuxCodigoPercepcion"}, {39, "Lote_Origen"},
                {40, "Lote_Aduana"}});

    ocultasSinTitulo(d, {41, 42});
    ocultasDesdeHasta(d, 44, 49);
    ocultasSinTitulo(d, {64, 97, 71});
    ocultasDesdeHasta(d, 50, 63);
    ocultasSinTitulo(d, {64, 97, 71, 89, 90});

    // The pack column and the supplier code column are visible in every voucher system.
    d.setAncho(66, d.tw(QStringLiteral("XXXXX")));
    d.titulo(66, QStringLiteral("Bl/Pq"));
    d.setAncho(100, d.tw(QStringLiteral("XXXXXXXXXXX")));
    d.titulo(100, QStringLiteral("Cod.Proveedor"));

    ocultasSinTitulo(d, {65, 67, 68, 69, 72, 73, 70, 75, 74});
    ocultasDesdeHasta(d, 76, 85);

    // A timber business in sales reuses columns 3, 4 and 10 as thickness, width and length. Column
    // 10 was hidden earlier as AuxCoeficiente, and column 90 as an untitled column; both are shown
    // here. The plain amount column 17 gives way to column 16.
    if (maderera) {
        const int siete = d.tw(QStringLiteral("XXXXXXX"));
        d.setAncho(3, siete);
        d.titulo(3, QStringLiteral("Espesor"));
        d.setAncho(4, siete);
        d.titulo(4, QStringLiteral("Ancho"));
        d.setAncho(10, siete);
        d.titulo(10, QStringLiteral("Largo"));
        d.setAncho(15, d.tw(QStringLiteral("XXXX")));
        d.titulo(15, QStringLiteral("UDP"));
        d.setAncho(16, d.tw(QStringLiteral("XXXXXXXXX")));
        d.titulo(16, QStringLiteral("Importe"));
        d.setAncho(17, 0);
        d.columna(90, 10, QStringLiteral("ML/M2"));
    } else {
        for (int c : {3, 4, 15, 16})
            d.setAncho(c, 0);
    }

    ocultas(d, {{86, "PideMedidas"}, {87, "LargoAnt"}, {88, ""}, {91, "EnComodato"}, {92, "MKBaseFamilia"},
                {93, "CodError"}, {94, "Moneda"}, {95, "Cotizacion"}, {98, "AuxSecuenciaOrigen"},
                {99, "AuxRedondeoLinea"}, {101, "ColorDefault"}, {102, "SexoDefault"}});
    ocultasDesdeHasta(d, 103, 106);

    // The purchase price breakdown columns get 10 characters only in purchase vouchers, and width
    // 0 elsewhere.
    const int compras = ctx.esCompras() ? 10 : 0;
    d.columna(109, compras, QStringLiteral("Precio Proveedor"));
    d.columna(107, compras, QStringLiteral("Descuentos"));
    d.columna(108, compras, QStringLiteral("Recargos"));
    d.columna(117, compras, QStringLiteral("Tot.Imp.Int"));
    d.columna(118, compras, QStringLiteral("Tot.Sin Imp.Int"));

    ocultasSinTitulo(d, {116});
    ocultasDesdeHasta(d, 110, 115);

    // No column is wider than the grid less a margin; the code column is never
    // cut. A grid not yet sized (no wider than the margin) keeps its widths:
    // a negative limit is no width at all.
    const int limite = g.Width() - 400;
    if (limite > 0)
        for (int c = 1; c < g.Cols(); ++c)
            if (d.ancho(c) > limite)
                d.setAncho(c, limite);

    g.Refresh();
}

// Clears the edit box text and builds a 7-column layout. Column 6 keeps its default width, and
// unlike the other layouts no Refresh follows.
void grillaOtrosConceptos(ui::GridControl &g, ui::EditBox *txtEdit3, const ui::TextMeasure *obj,
                          const detail::ContextoGrillas &ctx)
{
    Diseno d(g, obj);
    objeto(txtEdit3).setText(QString());
    g.Clear();
    g.setRows(2);
    g.setCols(7);
    d.columna(0, 52, QStringLiteral("Detalle"));
    d.columna(1, 8, QStringLiteral("Importe S/Iva"));
    d.columna(2, 8, QStringLiteral("Importe"));
    d.columna(3, 0, QStringLiteral("Cuenta"));
    d.izquierda(0);
    if (ctx.importesOcultos)
        d.ocultarEn(0, {1, 2});
    d.columna(5, 0, QString());
    d.columna(4, 0, QString());
}

// A fixed 5-row, 3-column summary grid with no hidden columns.
void grillaTotales(ui::GridControl &g, const ui::TextMeasure *obj)
{
    Diseno d(g, obj);
    g.Clear();
    g.setRows(5);
    g.setCols(3);
    d.columna(0, 50, QStringLiteral("Descripcion"));
    d.izquierda(0);
    d.columna(1, 15, QStringLiteral("Cantidad ITEM'S"));
    d.columna(2, 10, QStringLiteral("Cantidad"));
}

// ---- edit-box bindings

struct Enlace {
    // Binds one grid column to a data field. A largo of 0 leaves the box without a length limit,
    // and an empty tag sets none.
    int col;
    const char *campo;
    int largo;
    const char *tag;
};

constexpr Enlace kEnlacesTareas[] = {
    {0, "IdTarea", 4, "v_ta_tareas"}, {1, "Descripcion", 0, ""}, {2, "HorasEstimadas", 0, ""},
    {3, "ValorHora", 0, ""},          {4, "Total", 0, ""},
};

// The article bindings. Unit-type columns share the V_TA_UNIDAD tag.
constexpr Enlace kEnlacesArticulos[] = {
    {0, "IdArticulo", 35, "v_ma_articulos"},
    {1, "Descripcion", 50, ""},
    {2, "IdListaPrecioArticulo", 4, "V_MA_PRECIOS"},
    {3, "Espesor", 0, ""},
    {4, "Ancho", 0, ""},
    {5, "IdUnidad", 4, "V_TA_UNIDAD"},
    {6, "IdDepositoArt", 4, "V_TA_DEPOSITO"},
    {7, "ImporteLista", 0, ""},
    {8, "Cantidad", 0, ""},
    {10, "Largo", 0, ""},
    {11, "IdUnidadEquiv", 4, "V_TA_UNIDAD"},
    {12, "CantidadEquiv", 0, ""},
    {13, "ProcDtoArticuloRenglon", 0, ""},
    {14, "PorcDtoArticulo", 0, ""},
    {15, "Ud_Pr", 4, "V_TA_UNIDAD"},
    {16, "Importe_Ud", 0, ""},
    {17, "ArtImporte", 0, ""},
    {18, "Total", 0, ""},
    {21, "TotalFinal", 0, ""},
    {36, "TasaIVA", 0, ""},
    {43, "Impuestos", 0, ""},
    {96, "ITC", 0, ""},
    {122, "porcentaje_cantidad", 0, ""},
};

constexpr Enlace kEnlacesOtrosConceptos[] = {
    {0, "OCDescripcion", 200, "MA_CUENTAS/SOLOIMPUTABLES"},
    {1, "OCImporteSinIva", 0, ""},
    {2, "OCImporte", 0, ""},
};

// Several edit boxes can share one binding table, given as the range from desde up to, but not
// including, hasta.
struct CajaEdicion {
    std::initializer_list<const char *> nombres;
    const Enlace *desde, *hasta;
};

const CajaEdicion kCajas[] = {
    {{"TxtEdit"}, std::begin(kEnlacesTareas), std::end(kEnlacesTareas)},
    {{"TxtEdit2", "TXTAUX1", "TXTAUX2", "TXTAUX3"}, std::begin(kEnlacesArticulos), std::end(kEnlacesArticulos)},
    {{"TxtEdit3"}, std::begin(kEnlacesOtrosConceptos), std::end(kEnlacesOtrosConceptos)},
};

// Box names match without regard to case. The first box whose name matches ends the search: an
// unlisted column of a known box gives nullptr without trying the other tables, and so does an
// unknown box.
const Enlace *enlaceDe(const QString &nombreCaja, long columna)
{
    for (const CajaEdicion &caja : kCajas)
        for (const char *nombre : caja.nombres)
            if (vb::sameText(nombreCaja, QString::fromLatin1(nombre))) {
                for (const Enlace *e = caja.desde; e != caja.hasta; ++e)
                    if (e->col == columna)
                        return e;
                return nullptr;
            }
    return nullptr;
}

} // namespace

// Each grid pointer may be null, and that grid is then left untouched. The voucher system is read
// once and shared by every layout through one context.
void ClsCmnCptes::InicializaGrids(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2,
                                  ui::GridControl *MSFlexGrid3, ui::EditBox *TxtEdit, ui::EditBox *txtEdit2,
                                  ui::EditBox *txtEdit3, const ui::TextMeasure *obj, const QString &TC,
                                  ui::GridControl *MSFlexGrid4)
{
    const QString sistema = sistemaDelComprobante(TC);
    const bool pideDeposito = cfgSi("PideDepositoEnCptes");
    const detail::ContextoGrillas ctx =
        detail::contextoGrillas(TC, sistema, pideDeposito, [] { return cfgSi("NoMostrarImportesEnOT"); });

    if (MSFlexGrid1)
        grillaTareas(*MSFlexGrid1, TxtEdit, obj, TC, ctx);

    QString tituloArticulo = session::Cfg(QStringLiteral("NombreArticulos"));
    // A blank NombreArticulos setting falls back to "Código" for the article column title.
    if (vb::Trim(tituloArticulo).isEmpty())
        tituloArticulo = QStringLiteral("Código");
    tituloArticulo = detail::nombrePropio(tituloArticulo);

    if (MSFlexGrid2) {
        grillaArticulos(*MSFlexGrid2, obj, TC, tituloArticulo, ctx, entregadoMostrador_);
        // The article edit box is hidden only when the article grid was laid out.
        if (txtEdit2)
            txtEdit2->setVisible(false);
    }
    if (MSFlexGrid3)
        grillaOtrosConceptos(*MSFlexGrid3, txtEdit3, obj, ctx);
    if (MSFlexGrid4)
        grillaTotales(*MSFlexGrid4, obj);
}

// Field, length and tag are reset before the look-up. Without this, a box moved to an unbound
// column would keep the binding of the previous column.
void ClsCmnCptes::TextPropiedades(ui::EditBox *Texto, long Columna)
{
    ui::EditBox &caja = objeto(Texto);
    caja.setDataField(QString());
    caja.setMaxLength(0);
    caja.setTag(QString());
    const Enlace *e = enlaceDe(vb::Trim(caja.Name()), Columna);
    if (!e)
        return;
    caja.setDataField(QString::fromLatin1(e->campo));
    if (e->largo != 0)
        caja.setMaxLength(e->largo);
    if (*e->tag)
        caja.setTag(QString::fromLatin1(e->tag));
}

void ClsCmnCptes::SetColVisible(ui::GridControl *grd, std::int16_t ColIndex, bool Visible, std::int16_t anchoChars,
                                const void *obj)
{
    (void)anchoChars;
    (void)obj;
    // Each step runs on its own under resumeNext, so redraw is switched back on even when the
    // width change fails. A visible column always gets a width of 1000 twips.
    vb::resumeNext([&] { objeto(grd).setRedraw(false); });
    vb::resumeNext([&] { objeto(grd).setColWidth(ColIndex, Visible ? 1000 : 0); });
    vb::resumeNext([&] { objeto(grd).setRedraw(true); });
}

} // namespace voucher
