/*
 * Fills a five-column grid with an article's balances in one deposit, one row per position (and
 * lot) with a positive balance converted into the line's unit, plus a trailing row for the
 * deposit's stock without position. It then either puts back an earlier packed choice or proposes
 * quantities in the query's order. filaDeposito_ is the shared state: only agregarFilaDeposito
 * sets it, and restaurarAnteriores, noViajaEnLista and the accept read it to treat the last row as
 * the depot row. CargaDatos must run first, since it derives EsPosicionYLote and builds the grid
 * that every other method reads. The accept packs the rows with a quantity into the Posiciones and
 * Lotes lists and hides the window.
 */
#include "lotdialogs/frm_lote_posicion.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lotdialogs/grilla_lotes.h"
#include "numbering/codigo_guardado.h"
#include "numbering/stock.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "listapipe/lista_pipe.h"

#include <QHash>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace lotdialogs {

namespace {

// Grid column indexes, with row 0 holding the heads; kColCantidad must stay 4, the value
// ColumnaSuma returns.
constexpr int kColPosicion = 0, kColLote = 1, kColUnidad = 2, kColDisponible = 3, kColCantidad = 4;

// Quotes the code as an SQL literal in the form FormatoCodigo gives it at that width, so it
// compares with the stored column.
QString literalCodigo(const QString &codigo, int ancho)
{
    return data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(codigo, ancho));
}

// Shared tail of the balance queries: it keeps only rows with a balance above 0 that join to their
// position. It orders them by lot, then by the position's ordeningreso, then by position id, and
// ProponeCantidades fills rows in exactly this order.
QString desdeSaldos(const QString &Deposito, const QString &Articulo)
{
    return QStringLiteral(" FROM AC_SALDOSLAYOUT INNER JOIN ma_posiciones ON ma_posiciones.iddeposito = "
                          "AC_SALDOSLAYOUT.iddeposito AND ma_posiciones.idposicion = AC_SALDOSLAYOUT.idposicion"
                          " WHERE AC_SALDOSLAYOUT.IDDEPOSITO = ")
           + numbering::literalCodigoGuardado(Deposito, 4) + QStringLiteral(" AND AC_SALDOSLAYOUT.idarticulo = ")
           + literalCodigo(Articulo, 25)
           + QStringLiteral(" AND AC_SALDOSLAYOUT.saldo > 0 ORDER BY AC_SALDOSLAYOUT.nrolote, "
                            "ma_posiciones.ordeningreso, AC_SALDOSLAYOUT.idposicion");
}

// Null fields read as whatever ValorSinNulo returns before the text conversion.
QString texto(const ado::RecordsetPtr &rs, const QString &nombre)
{
    return vb::CStr(dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(nombre).Value()));
}

} // namespace

QString FrmLoteyPosicion::SentenciaPosicionesYLotes(const QString &Deposito, const QString &Articulo)
{
    return QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion, AC_SALDOSLAYOUT.nrolote, AC_SALDOSLAYOUT.idunidadbase, "
                          "COALESCE(AC_SALDOSLAYOUT.saldo, 0) AS disponible")
           + desdeSaldos(Deposito, Articulo);
}

// Same rows without the lot column; cargarFilas reads nrolote only in positions-and-lots mode, so
// this query is never asked for it.
QString FrmLoteyPosicion::SentenciaPosiciones(const QString &Deposito, const QString &Articulo)
{
    return QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion, AC_SALDOSLAYOUT.idunidadbase, "
                          "COALESCE(AC_SALDOSLAYOUT.saldo, 0) AS disponible")
           + desdeSaldos(Deposito, Articulo);
}

// Only the first matching record is read by agregarFilaDeposito. No saldo > 0 filter is applied,
// so a zero or negative balance still yields the depot row.
QString FrmLoteyPosicion::SentenciaDeposito(const QString &Deposito, const QString &Articulo)
{
    return QStringLiteral("SELECT COALESCE(SALDO, 0) AS SALDO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO = ")
           + numbering::literalCodigoGuardado(Deposito, 4) + QStringLiteral(" AND IDARTICULO = ") + literalCodigo(Articulo, 25)
           + QStringLiteral(" AND idposicion IS NULL");
}

FrmLoteyPosicion::FrmLoteyPosicion(QWidget *parent)
    : DialogoLotes(QStringLiteral("&Aceptar"),
                   {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                    QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"),
                    QStringLiteral("Proponer Automaticamente")},
                   parent)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    setWindowTitle(QStringLiteral("Posiciones"));
    QPalette p = lblArticulo->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    lblArticulo->setPalette(p);
    dorvzel2::gUtil().InicializarFormulario(this, false);
    session::AplicarIcono(this);
}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

void FrmLoteyPosicion::CargaDatos()
{
    // Each step runs under resumeNext, so an error in one still lets the later ones run. A failed
    // query in VerificaAnteriores still leaves the cursor set and the widths adjusted.
    // EsPosicionYLote must be derived before InicializaGrid and VerificaAnteriores read it.
    vb::resumeNext([&] { EsPosicionYLote = EsPosicion && EsLote; });
    vb::resumeNext([&] {
        const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
        // With none of the flags set, the constructor's title stays.
        if (EsPosicionYLote)
            setWindowTitle(QStringLiteral("Posiciones y Lotes") + deposito);
        else if (EsPosicion)
            setWindowTitle(QStringLiteral("Posiciones") + deposito);
        else if (EsLote)
            setWindowTitle(QStringLiteral("Números de Lote") + deposito);
    });
    vb::resumeNext([&] { lblArticulo->setText(vb::ProperCase(ArticuloDescripcion)); });
    vb::resumeNext([&] { InicializaGrid(); });
    vb::resumeNext([&] { VerificaAnteriores(); });
    vb::resumeNext([&] {
        // The cursor lands on the last row's CANT. cell, which is the depot row whenever one was
        // added.
        MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
        MSFlexGrid1->setCol(kColCantidad);
    });
    vb::resumeNext([&] { AjustaAnchoColumnas(); });
}

void FrmLoteyPosicion::InicializaGrid()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // For an article without positions the method returns here, leaving no heads and no row count
    // set.
    g.Clear();
    g.setCols(5);
    if (!EsPosicion)
        return;
    g.setTextMatrix(0, kColPosicion, QStringLiteral("POSICION"));
    if (EsPosicionYLote)
        g.setTextMatrix(0, kColLote, QStringLiteral("LOTE"));
    g.setTextMatrix(0, kColUnidad, QStringLiteral("UNIDAD"));
    g.setTextMatrix(0, kColDisponible, QStringLiteral("DISPONIBLE"));
    g.setTextMatrix(0, kColCantidad, QStringLiteral("CANT."));
    // Only the head row remains; cargarFilas and agregarFilaDeposito append below it.
    g.setRows(1);
    g.setColAlignment(kColPosicion, ui::flexAlignCenterTop);
    g.setColAlignment(kColLote, ui::flexAlignCenterTop);
    // Width 0 hides the lot column, and AjustarAnchos skips zero-width columns, so it stays
    // hidden.
    if (!EsPosicionYLote)
        g.setColWidth(kColLote, 0);
}

void FrmLoteyPosicion::cargarFilas(const QString &sql)
{
    ui::FlexGrid &g = *MSFlexGrid1;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(sql, rs);
    // Error 3704 is raised when no recordset came back; under CargaDatos this ends the loading
    // step before any row is added.
    if (!rs)
        vb::Err().Raise(3704);
    while (!rs->EOF()) {
        // Each record becomes a new last row at index Rows().
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, kColPosicion, vb::Trim(texto(rs, QStringLiteral("idposicion"))));
        if (EsPosicionYLote)
            g.setTextMatrix(r, kColLote, vb::Trim(texto(rs, QStringLiteral("nrolote"))));
        // The unit column shows the line's unit, because DISPONIBLE is converted into it below.
        g.setTextMatrix(r, kColUnidad, IUNIDAD);
        // The balance is kept in its own unit and shown in the line's: the inverse
        // conversion takes a quantity given in its last unit into its second.
        const QString unidad = dorvzel2::gUtil().FormatoCodigo(texto(rs, QStringLiteral("idunidadbase")), 4);
        QString unidadLinea = IUNIDAD;
        const double saldo = vb::CDbl(rs->fields().Item(QStringLiteral("disponible")).Value());
        g.setTextMatrix(
            r, kColDisponible,
            EscribirCantidad(numbering::ConvierteCantidadUnidadInversa(Articulo, unidadLinea, saldo, unidad)));
        // CANT. starts as "0" with lots and blank without; LeerCantidad reads both as 0.
        g.setTextMatrix(r, kColCantidad, EsPosicionYLote ? QStringLiteral("0") : QString());
        rs->MoveNext();
    }
    db.CierraRecordset(rs);
}

void FrmLoteyPosicion::agregarFilaDeposito()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(SentenciaDeposito(Deposito, Articulo), rs);
    if (!rs)
        vb::Err().Raise(3704);
    // The depot row always goes after every position row. Its balance is shown unconverted, and
    // when it is negative disponibleEn still reads it as 0.
    if (!rs->EOF()) {
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, kColPosicion, QStringLiteral("DEPOSITO ") + Deposito);
        g.setTextMatrix(r, kColDisponible,
                        EscribirCantidad(vb::CDbl(rs->fields().Item(QStringLiteral("SALDO")).Value())));
        g.setTextMatrix(r, kColCantidad, QStringLiteral("0"));
        filaDeposito_ = true;
    }
    db.CierraRecordset(rs);
}

void FrmLoteyPosicion::VerificaAnteriores()
{
    const QString sql = EsPosicionYLote ? SentenciaPosicionesYLotes(Deposito, Articulo)
                                        : SentenciaPosiciones(Deposito, Articulo);
    // Query mode restores the earlier choice and position mode proposes. Any other case, such as a
    // lot-only article, leaves the grid with no data rows.
    if (EsConsultaDePosicionLote) {
        cargarFilas(sql);
        agregarFilaDeposito();
        restaurarAnteriores();
    } else if (EsPosicion) {
        cargarFilas(sql);
        agregarFilaDeposito();
        ProponeCantidades();
    }
}

void FrmLoteyPosicion::restaurarAnteriores()
{
    QStringList posiciones, cantidades, lotes;
    listapipe::DescomponePosicionCantidadLote(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotes);
    ui::FlexGrid &g = *MSFlexGrid1;
    // The last row that can match a position; the depot row is excluded.
    const int ultimaPosicion = g.Rows() - 1 - (filaDeposito_ ? 1 : 0);
    // Each item goes back on a row of its position (and lot) not given an item
    // yet, since without lots a position has a row per lot it holds
    // (|P1*2|P2*1|P1*1| is P1's first row, P2, then P1's second): the first whose
    // balance holds the item, as the row it was packed from did (a row left at 0
    // is not in the list), else the first one free. An item beyond a position's
    // rows (a list naming it twice where it has one row) adds its units to the
    // first, as the line's list gives both: the rows already given one, with
    // their units.
    QHash<int, double> puestas;
    // Items run up to the last but one entry of posiciones. A missing quantity or lot reads as
    // blank.
    for (qsizetype i = 0; i + 1 < posiciones.size(); ++i) {
        const QString cantidad = i < cantidades.size() ? cantidades[i] : QString();
        int fila = -1;
        // An empty position names the depot row; with no depot row the item is dropped.
        if (vb::Trim(posiciones[i]).isEmpty()) {
            if (filaDeposito_)
                fila = g.Rows() - 1;
        } else {
            const QString lote = i < lotes.size() ? lotes[i] : QString();
            const double unidades = LeerCantidad(cantidad);
            int primera = -1, libre = -1;
            // The loop stops at the first unused matching row whose balance holds the item.
            // Example: for item P1*2 with rows P1 (1 available) and P1 (3), row 1 becomes primera
            // and libre but lacks room, and row 2 is chosen.
            for (int r = 1; r <= ultimaPosicion && fila < 0; ++r) {
                if (!vb::igualEnBase(g.TextMatrix(r, kColPosicion), vb::Trim(posiciones[i]))
                    || (EsPosicionYLote && !vb::igualEnBase(g.TextMatrix(r, kColLote), vb::Trim(lote))))
                    continue;
                if (primera < 0)
                    primera = r;
                if (puestas.contains(r))
                    continue;
                if (libre < 0)
                    libre = r;
                if (disponibleEn(r) >= unidades)
                    fila = r;
            }
            // With no room anywhere the item takes the first unused row; when every matching row
            // is used it takes the first one, adding its units there.
            if (fila < 0)
                fila = libre >= 0 ? libre : primera;
        }
        // An item whose position (or lot) has no row is skipped.
        if (fila < 0)
            continue;
        const auto puesta = puestas.constFind(fila);
        if (puesta == puestas.cend()) {
            g.setTextMatrix(fila, kColCantidad, cantidad);
            puestas.insert(fila, LeerCantidad(cantidad));
        } else {
            // Example: items P1*2 and P1*1 on a single P1 row leave that row showing 3.
            const double total = *puesta + LeerCantidad(cantidad);
            g.setTextMatrix(fila, kColCantidad, EscribirCantidad(total));
            puestas.insert(fila, total);
        }
    }
}

QString FrmLoteyPosicion::noViajaEnLista(int fila) const
{
    const ui::FlexGrid &g = *MSFlexGrid1;
    // The depot row never travels by name, so it is never refused.
    if (filaDeposito_ && fila == g.Rows() - 1)
        return {};
    const QString posicion = vb::Trim(g.TextMatrix(fila, kColPosicion)), lote = vb::Trim(g.TextMatrix(fila, kColLote));
    // The lot is checked first, then the position. A position holding "*" is also refused, because
    // "*" splits a position from its quantity in the list.
    QChar separador = listapipe::SeparadorEn(lote);
    if (separador.isNull())
        separador = listapipe::SeparadorEn(posicion);
    if (separador.isNull() && posicion.contains(QLatin1Char('*')))
        separador = QLatin1Char('*');
    if (!separador.isNull())
        return QStringLiteral("La posición \"%1\" o su lote \"%2\" tiene el carácter \"%3\", que separa las "
                              "posiciones y lotes de una lista: no se puede tomar de ella")
            .arg(posicion, lote, QString(separador));
    // "-" is the text ListaDeCeldas writes for a blank cell.
    if (listapipe::NombraNinguno(lote))
        return QStringLiteral("El lote \"-\" de la posición \"%1\" se lee en las listas como ninguno: no se puede "
                              "tomar de él")
            .arg(posicion);
    return {};
}

// One row or many, each row gives what it has, never what its own check refuses.
void FrmLoteyPosicion::ProponeCantidades()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // Rows count unsigned units, so a negative line is proposed as its magnitude.
    const double unidades = CantidadPedida();
    double resto = unidades;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!noViajaEnLista(r).isEmpty())
            continue;
        const double tomado = LeerCantidad(g.TextMatrix(r, kColCantidad));
        const double disponible = disponibleEn(r);
        // When the remainder fits, within MismaCantidad's tolerance, the row takes it and the
        // remainder becomes 0. Otherwise the row is filled to its available amount and the
        // remainder is recomputed from the sum of all rows. Example: asking 5 with rows holding 3
        // and 4 gives 3, then a remainder of 2, then 2.
        if (tomado + resto <= disponible || MismaCantidad(tomado + resto, disponible)) {
            g.setTextMatrix(r, kColCantidad, EscribirCantidad(tomado + resto));
            resto = 0;
        } else {
            g.setTextMatrix(r, kColCantidad, EscribirCantidad(disponible));
            resto = unidades - SumaFilas(-1);
        }
        // If the rows run out first, the rest stays unassigned and is caught by the accept's sum
        // check.
        if (MismaCantidad(resto, 0))
            return;
    }
}

double FrmLoteyPosicion::disponibleEn(int fila) const
{
    // A balance below 0 (the depot's) has nothing to give: 0 is available.
    return std::max(0.0, LeerCantidad(MSFlexGrid1->TextMatrix(fila, kColDisponible)));
}

void FrmLoteyPosicion::AjustaAnchoColumnas()
{
    AjustarAnchos(*MSFlexGrid1);
    AjustarVentana();
}

void FrmLoteyPosicion::CompletaTodoIgual()
{
    // Column 2 is the unit column: its blank cells get row 1's unit.
    vb::resumeNext([&] { CompletarColumna(*MSFlexGrid1, 2); });
}

void FrmLoteyPosicion::CmdAceptar_Click()
{
    if (!CantidadesDeFilasAceptadas())
        return;
    // A stored position or lot that cannot travel in a list: nothing is taken
    // from it.
    ui::FlexGrid &g = *MSFlexGrid1;
    // The cursor goes to the first refused row that takes something, the message is shown, and the
    // window stays open; refused rows at 0 or blank are allowed.
    for (int r = 1; r < g.Rows(); ++r) {
        const QString motivo = noViajaEnLista(r);
        if (motivo.isEmpty() || LeerCantidad(g.TextMatrix(r, kColCantidad)) == 0)
            continue;
        IrACelda(r, kColCantidad);
        ui::MsgBox(motivo, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        return;
    }
    // The rows count the line's units; an adjusted sum keeps the line's sign.
    double cantidad = CantidadPedida();
    if (!CantidadAceptada(cantidad, MostrarForm,
                          QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")))
        return;
    // If the accepted sum comes back as 4 while Cantidad1 is -5, Cantidad1 becomes -4.
    Cantidad1 = Cantidad1 < 0 ? -cantidad : cantidad;
    if (EsPosicion) {
        const ui::FlexGrid &g = *MSFlexGrid1;
        // Both lists start with "|". Each row taking something adds "pos*qty|" and "lot|", and the
        // depot row adds an empty position and lot. Example: P1 lot L taking 2 plus the depot
        // taking 1 gives "|P1*2|*1|" and "|L||".
        QString posiciones = QStringLiteral("|"), lotes = QStringLiteral("|");
        for (int r = 1; r < g.Rows(); ++r) {
            const QString cantidadFila = vb::Trim(g.TextMatrix(r, kColCantidad));
            if (cantidadFila.isEmpty() || cantidadFila == QStringLiteral("0"))
                continue;
            const bool deposito = filaDeposito_ && r == g.Rows() - 1;
            posiciones += (deposito ? QString() : vb::Trim(g.TextMatrix(r, kColPosicion))) + QLatin1Char('*')
                          + cantidadFila + QLatin1Char('|');
            lotes += (deposito ? QString() : vb::Trim(g.TextMatrix(r, kColLote))) + QLatin1Char('|');
        }
        // Posiciones is replaced even when no row takes anything, becoming "|"; Lotes changes only
        // in positions-and-lots mode.
        Posiciones = posiciones;
        if (EsPosicionYLote)
            Lotes = lotes;
    }
    // The window is hidden rather than destroyed, so the caller can still read the answer fields.
    hide();
}

bool FrmLoteyPosicion::AbreEditor(int col) const
{
    // Only CANT. opens an editor; position and lot are shown, not typed.
    return col == kColCantidad;
}

bool FrmLoteyPosicion::EsColumnaCantidad(int col) const
{
    return col == kColCantidad;
}

bool FrmLoteyPosicion::EsColumnaCodigo(int col) const
{
    return col == kColPosicion || col == kColLote;
}

std::vector<DialogoLotes::PruebaCelda> FrmLoteyPosicion::PruebasCantidad(const QString &valor, int fila)
{
    const double disponible = disponibleEn(fila);
    // A blank quantity is none; any other text is a number by now.
    const double v = vb::parseTypedQuantity(valor).value_or(0);
    // A value above the row's available amount is refused, so the depot row with a negative
    // balance refuses any positive quantity.
    return {
        {[v] { return v < 0; }, QStringLiteral("La Cantidad no puede ser Menor a Cero")},
        {[v, disponible] { return v > disponible; }, QStringLiteral("No hay disponible para esa posicion")},
    };
}

void FrmLoteyPosicion::MoverConEnter()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // Enter moves on only from the CANT. column.
    if (g.Col() != kColCantidad)
        return;
    if (g.Row() < g.Rows() - 1) {
        g.setRow(g.Row() + 1);
    } else {
        // Enter moves on as Tab does: the button shows its focus as after Tab.
        setAttribute(Qt::WA_KeyboardFocusChange);
        CmdAceptar->setFocus(Qt::TabFocusReason);
    }
}

bool FrmLoteyPosicion::FalloDeMovimiento(long numero) const
{
    // Only error number 5 counts as a failed move.
    return numero == 5;
}

void FrmLoteyPosicion::BotonBarra_Click(int indice)
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // Button 3 zeroes every row, proposes again from scratch and puts the cursor back on the last
    // CANT. cell.
    if (indice == 3) {
        g.setRow(0);
        for (int r = 1; r < g.Rows(); ++r)
            g.setTextMatrix(r, kColCantidad, QStringLiteral("0"));
        ProponeCantidades();
        g.setRow(g.Rows() - 1);
        g.setCol(kColCantidad);
        return;
    }
    // Buttons 1 and 2 act only on the CANT. column and only on the rows below the cursor: 1 copies
    // the current cell's trimmed text, 2 writes "0".
    if ((indice != 1 && indice != 2) || g.Col() != kColCantidad)
        return;
    const QString valor = indice == 1 ? vb::Trim(g.Text()) : QStringLiteral("0");
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, kColCantidad, valor);
}

} // namespace lotdialogs
