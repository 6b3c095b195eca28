#pragma once
// Pure helpers of the voucher object, shared by its files and checked by its tests.
#include "listapipe/lectura_linea.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace ui {
class GridControl;
}

namespace voucher::detail {

// ---- shared by the voucher's sources

// A configuration flag of the company settings is on ("SI" in any letter case).
bool cfgSi(const char *clave);

// The voucher type, trimmed, is one of the types as the database compares them.
bool esTipo(const QString &TC, std::initializer_list<const char *> tipos);

// The object an argument refers to; a missing one fails as the runtime's
// "object variable not set".
template <class T> T &objeto(T *p)
{
    if (!p)
        vb::raise(vb::ErrObjectVariableNotSet);
    return *p;
}

// A grid row is a line when its first column holds more than blanks.
bool esLinea(const ui::GridControl &g, int fila);
// The lines of a grid, its heading row left out.
long lineas(const ui::GridControl &g);

// The error contract of a routine: a failure goes to the data layer's error
// treatment under the routine's name; its answer says how the steps go on.
// After a statement of the routine failed and the user was shown it, what
// fails next is its consequence: the routine leaves without a second box.
// Made when the routine starts.
vb::ErrorHandler manejador(const QString &rutina);

// A line of the article grid as the reading of its lists takes it: its lists
// (columns 24 and 25), its quantity (column 8, every digit) and its flags
// (serial 22, lot 23, perishable 49, size 64), each flag read leniently as
// the posting reads it.
listapipe::LineaConListas lineaConListas(const ui::GridControl &g, int fila);

// The way the stock of a voucher type goes, as the posting takes it: 1 in, -1
// out; 0 for a type the table of types lacks (without the box the posting
// shows). A read that fails raises into the caller.
std::int16_t sentidoDeStock(const QString &TC);

// A configuration flag: on when the value is "SI" in any letter case, untrimmed.
bool flagActivo(const QString &valor);
// gLenDesc from the text of LenDescripcion: its leading number rounded half to
// even; 0, no number, or a value outside the 16-bit range give 100.
std::int16_t largoDescripcion(const QString &valor);

// Every word with its first letter capital and the rest small.
QString nombrePropio(const QString &texto);

// The query of a voucher type's system in V_TA_CPTE (the code trimmed, in its
// stored 4-character form, as a quoted literal).
QString sentenciaSistema(const QString &TC);
// The query of the printed lines per sheet of a voucher type and letter (values
// as given, as quoted literals).
QString sentenciaCantLineas(const QString &TC, const QString &letra);

// ---- statements of the voucher loader (values quoted by the data layer) ----

// The key filter " WHERE TC = ... AND IDCOMPROBANTE = ... AND ..." of a stored
// voucher: TC trimmed in its stored 4-character form, SucNroLetra trimmed; the
// sales side adds the whole-number value of IdComplemento, the purchase side the
// supplier account instead.
QString filtroComprobante(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento, bool compras,
                          const QString &proveedor);
// The article lines as first opened: an order whose prepared quantities are
// invoiced by line id without the caller's condition; otherwise the caller's
// condition, by article code or by line id.
QString sentenciaInsumos(const QString &prefijo, const QString &whrCpte, const QString &whrInsumos,
                         bool pedidoPreparado, bool ordenaPorCodigo);
// The article lines of an order loaded into an invoice (no caller's condition):
// only lines with something to invoice when prepared quantities are invoiced.
QString sentenciaInsumosAFacturar(const QString &prefijo, const QString &whrCpte, bool facturaNPPreparadas,
                                  bool ordenaPorCodigo);
// The quantity of an article in a voucher, the quantity stock movements
// delivered of it (TC as given; id trimmed; article in its 25-character form).
QString sentenciaCantidadPedida(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo);
QString sentenciaCantidadEntregada(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo);
// The quantity later vouchers applied of an article of an order or delivery note.
QString sentenciaCantidadAplicada(const QString &SucNroLetra, const QString &IdArticulo);
// Whether a sales price list of an article includes VAT (article as stored,
// list in its 4-character form).
QString sentenciaListaConIva(const QString &IdArticulo, const QString &IdLista);
// The condition of a voucher's own stock movements (values as given).
QString condicionMovimientosComprobante(const QString &TC, const QString &SucNroLetra);
// A voucher's stock rows as its lines' own, in the order the posting wrote
// them: the rows of one article (their units, in their order) shared among
// that article's stored lines (their quantities, in the order of their ID).
// The posting writes a line's items one after another and they give exactly
// its units: each line takes the rows after the previous line's until they
// hold its units, rows of no units beyond them going to the next; the last
// line takes the rest. How many rows each line takes, in the lines' order.
QList<qsizetype> FilasDeCadaLinea(const QList<double> &cantidadesDeLineas, const QList<double> &unidadesDeFilas);
// A voucher's article lines in their order, and its stock rows in theirs.
QString sentenciaLineasDelComprobante(const QString &prefijo, const QString &whrCpte);
QString sentenciaMovimientosDelComprobante(const QString &TC, const QString &SucNroLetra);
// The correction of one stored line of a mobile-app order: `asignacion` (the
// " set" list) in the article-line table of `prefijo`, the table the line was
// read from, for the line `id` of the voucher of the key filter whrCpte.
QString sentenciaCorreccionPedido(const QString &prefijo, const QString &asignacion, const QString &whrCpte,
                                  long id);
// What the warehouse prepared of an article of an order (values as stored).
QString sentenciaPreparacion(const QString &TC, const QString &IdComprobante, const QString &IdArticulo);

// The three values the grid layouts depend on.
struct ContextoGrillas {
    QString sistema;                  // "Ventas", "Compras", "STOCK" or another system
    bool depositoPorLinea = false;
    bool importesOcultos = false;
    bool esStock() const { return vb::igualEnBase(sistema, QStringLiteral("STOCK")); }
    bool esVentas() const { return vb::igualEnBase(sistema, QStringLiteral("Ventas")); }
    bool esCompras() const { return vb::igualEnBase(sistema, QStringLiteral("Compras")); }
};
// The voucher-type switches on TC as given (untrimmed): OP hides amounts; OT
// hides them when noMostrarImportesEnOT() is on (asked only for OT) and takes
// the deposit column away; PR takes the deposit column away.
ContextoGrillas contextoGrillas(const QString &TC, const QString &sistema, bool pideDepositoEnCptes,
                                const std::function<bool()> &noMostrarImportesEnOT);

} // namespace voucher::detail
