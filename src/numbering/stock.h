#pragma once
// The stock questions that stock posting asks: the id of a stock voucher, the
// lots and components of an article, unit equivalences and the conversion of
// quantities between an article's units, and stock balances.
#include <QString>
#include <QVector>

namespace ui {
class GridControl;
}

namespace numbering {

// ---- stock voucher id ------------------------------------------------------------

// The 13-character id (branch, number, letter) of a new stock voucher of type
// TC, a voucher that lives only in V_MV_STOCK. The number is taken from the
// type's book for this workstation alone (TomarNroComprobante): two postings
// at once never get the same id. A book number already used in V_MV_STOCK for
// the type is replaced by the highest number stored there for the branch and
// letter + 1 ("00000001" when none), and the book the number came from goes
// past it. A type without a book takes the proposal "0001", "00000001", "X" with
// the same check, made exclusive by the type's reservation row (a number past
// every one handed out before for the type, branch and letter). Sucursal and
// Letra come back as the book gave them. "" (the caller writes nothing) when the type's
// books are used up or none serves the branch and letter (the user is told
// once), or when a failure ended the procedure (reported through the data
// layer's error handler, "AsignarNumeroComprobante").
QString AsignarNumeroComprobante(const QString &TC, QString &Sucursal, QString &Letra);

// ---- lots and components ---------------------------------------------------------

// A lot (or component) and its quantity, as stock posting receives them: Codigo
// (the lot number or the component's article code) is 25 characters and
// IdUnidad 4, blank-filled when assigned; an element that was only added holds
// Chr(0) in both texts. Readers strip blanks, Chr(0), Chr(255) and Chr(10).
struct RegArticuloCantidad {
    static constexpr int kLargoCodigo = 25;
    static constexpr int kLargoUnidad = 4;
    QString Codigo = QString(kLargoCodigo, QChar(0));
    QString IdUnidad = QString(kLargoUnidad, QChar(0));
    double Cantidad = 0;

    void setCodigo(const QString &codigo) { Codigo = fijo(codigo, kLargoCodigo); }
    void setIdUnidad(const QString &unidad) { IdUnidad = fijo(unidad, kLargoUnidad); }
    // The text left-aligned in its width, cut when longer.
    static QString fijo(const QString &t, int largo) { return t.left(largo).leftJustified(largo, QLatin1Char(' ')); }
};
using ListaArticuloCantidad = QVector<RegArticuloCantidad>;

// The list stock posting hands to IdArticuloTieneInsumos and reads afterwards.
ListaArticuloCantidad &gInsumosArticulo();

// The lots of the article in the deposit that Cantidad is taken from, first in
// first out by lot number: the lots in full, the last one in part (a further
// lot with 0 when the quantity ends exactly on a lot), an element without a lot
// and 0 after the last lot taken in full, and the part no lot covers as a last
// element without a lot. True when the article has a lot in stock there; without
// one element 0 carries the whole quantity. The marker "ELDELGRID" (any case)
// gives false and leaves the list untouched. Stock without a lot number (Null
// or blanks) is no lot. A deposit that is a number ("01", " 1") matches the
// stored code of that number ('   1'). Failures: "ArticuloTieneLotes".
bool ArticuloTieneLotes(const QString &IdArticulo, const QString &IdDeposito, ListaArticuloCantidad &Lotes,
                        double Cantidad);

// The components of the article (V_MA_INSUMOS) with their unit and quantity
// per unit, in the view's order, followed by one empty element. True when the
// article has a component; with SoloVerifica the list stays at one empty
// element. Failures: "IdArticuloTieneInsumos".
bool IdArticuloTieneInsumos(const QString &IdArticulo, ListaArticuloCantidad &Insumos, bool SoloVerifica);

// ---- stock balance -----------------------------------------------------------------

// The article's balance in the unit IdUnidad, in the deposit IdDeposito or, when
// it is blank, in all deposits together (STK_SALDOS_UNIDADES; with the setting
// USA_STK_STOCK_UDKG the units column of STK_STOCK_UDKG, whatever the unit). No
// row gives 0. A deposit that is a number matches the stored code of that
// number. A blank article leaves Stock as it was. Failures: "ControlStock".
void ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad, double &Stock);

// ---- units and equivalences (S_TA_EQUIV) --------------------------------------
//
// A row (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) says that q in
// IDUNIDAD is q x Coeficiente in IDUNIDAD_EQUIV. Units and codes are compared
// as the database compares them (letter case and trailing blanks aside). A row whose coefficient is 0 (or Null) counts
// as no row, in either direction and on the way through the base unit.

// The article's base unit (IDUNIDAD of V_MA_ARTICULOS), trimmed; "" for Null.
// No handler: an article that is not there raises into the caller.
QString ObtieneIdUnidadArticulo(const QString &IdArticulo);

// The coefficient and the operator that turn a quantity of the article from
// Unidad into UnidadEquivalente: the row in that direction ("/"), the row the
// other way ("*"), or, into the kilogram unit only, the rows of both units into
// the base unit ("/", c1 / c2 with c1 from Unidad and c2 from the kilogram unit).
// An empty Unidad becomes the article's base unit; SinUnidad is true when there
// is no unit to convert from. Coeficiente is 0 and Operador unchanged when
// nothing is found. Failures go to the data layer's error handler
// ("IdArticuloTieneEquivalencias").
bool IdArticuloTieneEquivalencias(const QString &IdArticulo, const QString &UnidadEquivalente, QString &Operador,
                                  QString &Unidad, double &Coeficiente, bool &SinUnidad);

// Cantidad, given in Unidad, in UnidadEquivalente, rounded half to even to four
// decimals; equal units give it back unchanged without a query; no equivalence
// gives 0. An empty Unidad comes back holding the base unit.
double ConvierteCantidadUnidad(const QString &IdArticulo, QString &Unidad, double Cantidad,
                               const QString &UnidadEquivalente);

// Cantidad, given in UnidadEquivalente, in Unidad, not rounded; equal units or
// no equivalence give it back unchanged.
double ConvierteCantidadUnidadInversa(const QString &IdArticulo, QString &Unidad, double Cantidad,
                                      const QString &UnidadEquivalente);

// Fills the cubic-metre (65), bulk (66) and kilogram (67) columns of the
// articles grid's current row from its article (0), unit (5), quantity (8),
// equivalent unit (11) and equivalent quantity (12). A row whose column 97 is
// "-1" (the article asks for its equivalence) keeps column 66.
void CalculaCantidadesEquivalentesFila(ui::GridControl *MSFlexGrid2);

namespace detail {
// The statements, built alone. Codes enter in their stored forms as literals.
QString sentenciaIdStockUsado(const QString &TC, const QString &IdComprobante);
QString sentenciaMayorIdStock(const QString &TC, const QString &Sucursal, const QString &Letra);
QString sentenciaLotes(const QString &IdArticulo, const QString &IdDeposito);
QString sentenciaInsumos(const QString &IdArticulo);
QString sentenciaSaldo(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad, bool udKg);
// "SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = '<article in 25>'
//  AND IDUNIDAD = '<from, in 4>' AND IDUNIDAD_EQUIV = '<into, in 4>'"
QString sentenciaEquivalencia(const QString &IdArticulo, const QString &Desde, const QString &Hacia);
} // namespace detail

} // namespace numbering
