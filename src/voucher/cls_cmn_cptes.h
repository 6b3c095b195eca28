#pragma once
// ClsCmnCptes: the voucher object. Each voucher window keeps its own instance,
// created on first use; the instance reads its settings from the configuration
// table once, when it is created, so a change of the table reaches a window only
// through a new instance.
//
// This file declares the grid layouts, the edit-box binding, the column
// visibility and the grid helpers (cls_cmn_cptes.cpp, grillas.cpp,
// ayudas_grilla.cpp). Grids, edit boxes, the measuring object and the status bar
// are reached through the interfaces of platform/ui; a grid passed as nothing is
// a null pointer.
//
// Loading a stored voucher into the grids is declared here too
// (cargar_comprobante.cpp).
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>
#include <memory>
#include <QStringList>
#include <cstdint>
#include <optional>

class QWidget;

namespace ui {
class EditBox;
class GridControl;
class StatusPanels;
class TabPages;
class TextMeasure;
} // namespace ui

namespace voucher {

struct ArgumentosStock;

class ClsCmnCptes {
public:
    // Reads PIVA, PIVARec, AsientosXStock, entregado_mostrador and LenDescripcion
    // (group "DATOS"), through LeerAjustes.
    ClsCmnCptes();

    // ---- public variables -------------------------------------------------
    bool DebitoProveedor = false;     // a debit note counts -1 in the VAT-book sign
    std::int16_t gLenDesc = 100;      // longest article description of a stock row
    QString NPP_Cliente;              // customer of the pending order last loaded
    QString NPP_IDCpte;               // voucher id of that order
    bool esElectronica = false;       // electronic voucher: no printed-lines limit
    bool esCreditoElectronica = false;

    // ---- settings read at creation ------------------------------------------
    double piva() const { return piva_; }
    double pivaRec() const { return pivaRec_; }
    bool asientosXStock() const { return asientosXStock_; }
    bool entregadoMostrador() const { return entregadoMostrador_; }
    // False when a read of those settings failed (a database another connection
    // held locked, say): the object then holds defaults that are not the
    // company's, and the stock posting reads them again before it writes.
    bool ajustesLeidos() const { return ajustesLeidos_; }
    // Reads the settings, in their order, up to the first read that fails (its
    // failure shown once); true when every one was read.
    bool LeerAjustes();

    // ---- grid layouts -----------------------------------------------------
    // Clears and lays out the tasks, articles, other-concepts and totals grids for
    // the voucher type TC, measuring widths with obj. No handler: a failure raises
    // into the caller and leaves what was laid out so far.
    void InicializaGrids(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                         ui::EditBox *TxtEdit, ui::EditBox *txtEdit2, ui::EditBox *txtEdit3,
                         const ui::TextMeasure *obj, const QString &TC = {},
                         ui::GridControl *MSFlexGrid4 = nullptr);

    // Binds an edit box (recognised by its control name) to a grid column: its
    // DataField, MaxLength and lookup source (Tag). No handler.
    void TextPropiedades(ui::EditBox *Texto, long Columna);

    // Shows a column 1000 twips wide or hides it; every failure is passed over.
    // anchoChars and obj play no part.
    void SetColVisible(ui::GridControl *grd, std::int16_t ColIndex, bool Visible, std::int16_t anchoChars = 8,
                       const void *obj = nullptr);

    // ---- grid helpers -----------------------------------------------------
    bool ValidaCantidadLineasCpte(const QString &TC, const QString &letra, ui::GridControl *MSFlexGrid1,
                                  ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                                  std::int16_t *CantLineas = nullptr, std::int16_t *CantLineasUsadas = nullptr,
                                  long Agragarle = 0, std::int16_t LineasAnteriores = 0);
    long CuentaItems(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                     long *CantTareas = nullptr, long *CantArticulos = nullptr,
                     long *CantOtrosConceptos = nullptr, double *TotUnidades = nullptr);
    void MuestraDetalleTareas(ui::GridControl *MSFlexGrid1, ui::StatusPanels *StatB);
    void MuestraDetalleArticulos(ui::GridControl *MSFlexGrid2, ui::StatusPanels *StatB, long Columna = 4);
    void MuestraDetalleOtrosConceptos(ui::GridControl *MSFlexGrid3, ui::StatusPanels *StatB);
    void MuestraDetalle(const QString &Detalle, ui::StatusPanels *StatB, long Columna = 4);
    void PintarFila(long Fila, ui::GridControl *MsFlexGrid, long Color = 65535);
    bool ExisteEnGrid(ui::GridControl *MsFlexGrid, const QString &idArt);
    void PintarColuma(long Columna, ui::GridControl *MsFlexGrid, long FilaDesde = -1, long FilaHasta = -1,
                      long Color = 65535);
    bool TareaRepetida(ui::GridControl *MSFlexGrid1, const QString &Tarea, long FilaIgnorar = -1,
                       long *FilaEncontrada = nullptr);
    bool ArticuloRepetido(ui::GridControl *MSFlexGrid2, const QString &Articulo, long FilaIgnorar = -1,
                          long *FilaEncontrada = nullptr);
    bool OtrosConceptosRepetidos(ui::GridControl *MSFlexGrid3, const QString &OtroConcepto, long FilaIgnorar = -1,
                                 long *FilaEncontrada = nullptr);
    bool NumeroEsFraccion(const vb::Variant &Numero);

    // ---- voucher loading ----------------------------------------------------
    // Pending delivery quantity of an article of a stored voucher: what the
    // voucher holds of it less what stock movements delivered, never below 0.
    // Aplicado receives the delivered quantity. TC is compared as given;
    // SucNroLetra and IdArticulo trimmed. No handler: failures reach the caller.
    double CantRepartoPend(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo,
                           double *Aplicado = nullptr);

    // Loads a stored voucher into the tasks, articles and other-concepts grids,
    // also as the source of a voucher of type CpteDestino. A grid is never
    // cleared: the first line goes into its last row, each further line adds a
    // row, and one empty row follows a non-empty set of lines. Failures go to
    // TratarError ("AsignarDatosPresupuesto"): retry runs the failed step again,
    // ignore goes on with the next step (the next column of the same line), any
    // other answer leaves with the rows written so far and LrcsCpte unset.
    //   IdComplemento  the sales-side complement; its whole-number value keys the voucher
    //   LrcsCpte       when it holds a recordset object, receives the open header
    //   Compras        the voucher lives in the purchase tables, keyed by Proveedor
    //   IdRepartoRM    in: -98 negates every quantity; out: the header's IdReparto
    //                  (not for purchase-system types)
    //   WhrTareas, WhrInsumos  the caller's extra conditions (" AND ..."), appended as given
    //   LetraDestino   an empty letter becomes "A" when an order is loaded into an invoice
    void AsignarDatosComprobante(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento,
                                 ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2,
                                 ui::GridControl *MSFlexGrid3, bool Inicializar = false,
                                 ado::RecordsetPtr *LrcsCpte = nullptr, bool Compras = false,
                                 const QString &Proveedor = {}, std::int16_t *IdRepartoRM = nullptr,
                                 bool ConvertirMoneda = false, const QString &WhrTareas = {},
                                 const QString &CpteDestino = {}, QString *LetraDestino = nullptr,
                                 bool esModificacion = false, const QString &WhrInsumos = {});

    // ---- totals grid (totales.cpp) ----------------------------------------------
    // Rewrites the totals grid MSFlexGrid4: a row per visible tab of SSTab1
    // (tasks: lines and hours "h:mm"; articles: lines and quantity; other
    // concepts: lines), the articles broken down by category (AbiertoPorRubro)
    // or by type (AbiertoPorTipo) into gTotalizador and rows of their own, and an
    // empty last row. Failures: the data layer's handler ("TotalizadorControl").
    void TotalizadorControl(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                            ui::GridControl *MSFlexGrid4, ui::TabPages *SSTab1, bool AbiertoPorRubro = false,
                            bool AbiertoPorTipo = false);

    // ---- relations, charges and the voucher picker (relaciones.cpp) -----------
    // Lets the user pick a voucher of type TC (with the extra SQL condition
    // Filtro) in a fresh FrmConsComprobantes shown modally; Respuesta receives
    // its number, "" when the user cancelled or chose nothing. Failures: the
    // data layer's handler ("ConsultaComprobante").
    void ConsultaComprobante(const QString &TC, QString &Respuesta, const std::optional<QString> &Filtro = {},
                             QString *IdComplemento = nullptr, QString *Proveedor = nullptr);
    // The account's balance of applied charges (V_MV_CargosAplicados), 0 when
    // it has none. Failures: "ImporteCargosReales@".
    vb::Currency ImporteCargosReales(const QString &Cuenta);
    // Sets the window's Cliente and Matricula properties and shows it modally.
    // No handler.
    void ControlDeCargosReales(QWidget *FrmCtrlCargosReales, const QString &Cliente, const QString &Matricula = {});
    // True when a voucher names this one (type, id and complement) as its
    // origin; cancelled ones count only with TenerEnCuentaAnulados. No handler.
    bool EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
                                         const QString &Complemento = QStringLiteral("0"),
                                         bool TenerEnCuentaAnulados = false);
    // The total of the live vouchers that name this one as their origin, of any
    // complement. No handler.
    vb::Currency ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra);

    // ---- audit of voucher actions (auditoria.cpp) -----------------------------
    // The audit row of an action on a voucher: "A" (lEsAlta), else "M"
    // (lEsModificacion), else "B", with the workstation's clock, the program
    // user, this computer and the running program. GeneraSentencia: the INSERT
    // goes to *SentenciaSQL and nothing runs; otherwise it runs now and
    // *SentenciaSQL is left alone. Cuenta keeps 15 characters, ProcesoLote 25.
    // gListaCampos is empty afterwards. Never raises: a value that cannot be
    // had is written empty. NroAsiento is not stored.
    void ActualizaBuchon(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia = true, QString *SentenciaSQL = nullptr,
                         const QString &NroAsiento = {}, const QString &Cuenta = {}, const QString &ProcesoLote = {});

    // ---- stock accounting entry (asiento_stock.cpp) ---------------------------
    // The entry of a voucher's stock movement (or, TipoMov 99, the cost of goods
    // sold of a sale, type "CMV") as MV_ASIENTOS statements, each after CR LF;
    // nothing runs here but the take of a "CMV" number. Empty with the setting
    // AsientosXStock off, for the types without a stock entry, a motive without
    // an account, an entry already stored (whole grid), no registration type or
    // no article line. Grid: the article grid or the differences grid
    // ("MSFlexGridDif"). SoloRegistro 0: the whole grid; another value: that row,
    // whose lines fold into the lines the voucher already has (UPDATE of
    // IMPORTE). Secuencia (in/out, 1 when not given): the first line's sequence
    // number; after the lines, the next free one. EsDebito: the total line's side.
    // The entry number: whole grid, the database's next free one and never one
    // this object gave before; single row, the one taken by the voucher's row 1
    // (or its own when this object holds none of the voucher's). Failures go to
    // the data layer's handler ("GenerarAsientoStock") and give "".
    QString GeneraAsientoStock(ui::GridControl *Grid, QString &eMotivoStock, QString &TC, QString &Suc, QString &Nro,
                               QString &letra, const QString &fecha, bool &EsDebito, std::int16_t TipoMov,
                               long SoloRegistro = 0, std::int16_t *Secuencia = nullptr);
    // The stock posting's entry: GeneraAsientoStock over what the posting moved,
    // `movidas` (grid row -> the units the line moved, in its own unit, with
    // the sign of its column 8) instead of each line's column 8; a line that
    // moved nothing books nothing. Execute mode asks it line by line and SQL-text
    // mode for the whole grid, so both book the same entry.
    QString AsientoDeLoMovido(ui::GridControl *Grid, const QHash<int, double> &movidas, QString &eMotivoStock,
                              QString &TC, QString &Suc, QString &Nro, QString &letra, const QString &fecha,
                              bool &EsDebito, std::int16_t TipoMov, long SoloRegistro = 0,
                              std::int16_t *Secuencia = nullptr);

    // ---- voucher sign, SPNL test and automatic lot (signo.cpp) ------------------
    // The sign of a voucher type (V_TA_CPTE by its stored 4-character code). For
    // stock (LibroIVA false): +1 when the type brings goods in, -1 when it takes
    // them out, by ES and else by the type lists; a type in no list counts +1.
    // For the VAT book: "NC" and "ENC" -1 without reading; "ND" -1 only with
    // DebitoProveedor; else by the lists, Sistema, DebeHaber and the stored
    // Signo. A type not in the table shows "El Tipo de Comprobante informado no
    // existe en la tabla de comprobantes" (inside a transaction: kept for its
    // owner, as the write's failure) and gives 0. Failures go to the data
    // layer's handler ("ObtieneSignoComprobante%"); leaving gives the result as
    // it stands, 0 when the type could not be read.
    std::int16_t ObtieneSignoComprobante(const QString &TC, bool LibroIVA = false);
    // True when the origin voucher (Tcp, IdCptep) already has a stock movement of
    // type 'spnl'. No handler: failures reach the caller (a read whose statement
    // failed raises that failure).
    bool TieneSPNL(const QString &Tcp, const QString &IdCptep);
    // The next automatic lot (automatic lots are stored beginning with a blank):
    // the highest one + 1 as a whole numeral, "1" when there is none. Two calls
    // before the first lot is written give the same number. No handler: a read
    // whose statement failed raises that failure into the caller.
    QString ObtieneLoteAutomatico();

    // ---- stock posting (actualiza_stock.cpp, insumos_produccion.cpp) -------------
    // Posts the article grid's stock movements: one V_MV_STOCK row per line, lot
    // and serial (a transfer and a production order in two passes), the
    // components of the posted articles as a "PE" voucher, and the stock entry.
    // Execute mode runs it all as one transaction; SQL-text mode appends it to
    // a.SqlTemp and runs nothing, reading its numbers inside the caller's
    // transaction. Either way a posting is whole or nothing: a failure leaves
    // a.HayError set, nothing stored and a as on entry. TC, SucNroLetra (branch,
    // number, letter) and IdComplemento name the voucher.
    void ActualizaStock(ui::GridControl *MSFlexGrid2, const QString &TC, const QString &SucNroLetra,
                        const QString &IdComplemento, ArgumentosStock &a);

    // ---- stock queries (existencias.cpp) ------------------------------------------
    // "Ignorar" (any letter case, untrimmed) in a filter: the filter is not given.
    static QString Ignorar() { return QStringLiteral("Ignorar"); }

    // The stock of an article. Lot and serial both "Ignorar": the balance in a
    // unit (ControlStock), in IdDeposito or, when it is blank, over all deposits;
    // "Ignorar" as deposit is the setting DepositoDefault and as unit the
    // article's base unit, handed back through DepositoTomado and UnidadTomada
    // (4-character stored forms); the position plays no part. Otherwise the sum
    // of STK_SERIES_Y_LOTES over the article and each filter given (deposit,
    // lot, serial, position: neither "Ignorar" nor blank); an article that uses
    // serials and not lots counts only the rows without lot, one that uses lots
    // and not serials only the rows without serial; the unit plays no part.
    // Codes enter as literals in their stored forms. 0 when no row matched.
    // Failures: the data layer's handler ("ObtieneStock"), an article missing
    // from V_MA_ARTICULOS included; leaving gives 0 unless the balance was read.
    double ObtieneStock(const QString &IdArticulo, const QString &IdDeposito = Ignorar(),
                        const QString &NroLote = Ignorar(), const QString &NroSerie = Ignorar(),
                        const QString &IdPosicion = Ignorar(), const QString &IdUnidad = Ignorar(),
                        QString *DepositoTomado = nullptr, QString *UnidadTomada = nullptr);
    // The stock of one lot of an article in one deposit (always filtered, a blank
    // deposit too); a blank lot is the stock without lot (empty or Null).
    // Failures: "ObtieneStock", as above.
    double ObtieneStockLOTE(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote);
    // The article's balance in its base unit UdBase (ControlStock, 0 for a blank
    // article) and that balance in udEquivBuscada (0 for a blank unit or without
    // an equivalence; a coefficient of 0 is none). ControlStock and the unit
    // conversion report their own failures.
    void ObtieneStockxEquiv(const QString &IdDeposito, const QString &IdArticulo, const QString &UdBase,
                            const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv);

    // ---- packed lists (listas.cpp; the rules live in voucher/listapipe) ---------
    void DescomponeSerieLote(const QString &Serie_Lote, QStringList &arreglo);
    void DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes,
                                        QStringList &ArrPosiciones, QStringList &ArrCantidades,
                                        QStringList &ArrLote);
    long Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar = false);
    long Cantidad_Series_Lotes(const QString &Pipes);
    QString ExtraeSerieLote(const QString &Serie_Lote, std::int16_t QuePosicion);
    QString ExtraeSerieLoteConValor(QString &Serie, QString &Lote);
    long Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote);
    QString StrSerieLote(const QString &Serie_Lote);
    QString InsertaCHR255(const QString &iPipe);

    // ---- lot, serial and position prompts (pide_serie_lote.cpp) -------------------
    // Each opens a fresh dialog of lotdialogs/, shown modally, and gives back
    // packed lists for the line's cells. Failures: the data layer's handler
    // ("PideSerieLote").
    //
    // The serials, lots or size texts of each unit of an incoming line. A
    // quantity of 0 opens nothing and gives two empty texts; so does a cancel.
    void PideSerieLote(const QString &Articulo, double Cantidad, const QString &SerieAnt, const QString &LoteAnt,
                       QString &SerieNvo, QString &LoteNvo, bool Serie = false, bool Lote = false,
                       bool Talle = false);
    // What an outgoing line takes from each stocked lot and serial of Deposito
    // (blank: the setting DepositoDefault, handed back), told what the grid's
    // lines of the article hold already. MostrarForm false accepts the window's
    // proposal without showing it. A quantity of 0 opens nothing and changes
    // nothing; a cancel gives back the earlier choice. Cantidad may come back as
    // the sum the user agreed to.
    void PideSerieLote_Salidas(ui::GridControl *Grilla, const QString &Articulo, const QString &Descripcion,
                               double &Cantidad, const QString &SeriesLoteAnt, const QString &CantidadANT,
                               QString &SeriesLoteNvo, QString &CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString &Deposito, bool MostrarForm = true);
    // The lots (column 24) and parallel quantities (column 25) that the grid's
    // lines of the article hold, joined line by line: a lot without its quantity
    // counts "0". The article is compared untrimmed, letter case ignored. No
    // handler: failures (no grid: error 91) reach the caller.
    void CuentaLotesEnGrilla(ui::GridControl *Grilla, const QString &Articulo, QString &LotesEnGrid,
                             QString &CantidadesEnGrid);
    // How Cantidad spreads over the positions (and lots) of Deposito; the earlier
    // lists are put back when either is given. A quantity of 0 opens nothing and
    // gives two empty texts; a cancel gives two empty texts and Cantidad as it was.
    void PidePosicionLote(const QString &Articulo, const QString &IdUnidad, double &Cantidad, const QString &Deposito,
                          const QString &PosicionAnt, const QString &LoteAnt, QString &PosicionNVO, QString &LoteNvo,
                          bool Posicion = true, bool Lote = false);

private:
    double piva_ = 0;
    double pivaRec_ = 0;
    bool asientosXStock_ = false;
    bool entregadoMostrador_ = false;
    bool ajustesLeidos_ = false;
    // The last entry number this object gave, and the voucher it belongs to.
    double ultimoNroAsiento_ = 0;
    QString asientoDeComprobante_;
    // While AsientoDeLoMovido runs: the units each line moved.
    const QHash<int, double> *movidas_ = nullptr;
};

// The voucher object a window keeps for a write, created on first use, with its
// settings read: one whose settings could not be read reads them again. False when
// they could not be read now either: the data layer told the failure, and the write
// does not go on with defaults that are not the company's.
bool ObjetoConAjustes(std::unique_ptr<ClsCmnCptes> &objeto);

} // namespace voucher
