#pragma once
// The two kinds of list a voucher line holds in its columns 24 and 25, the one
// reading of each (what every reader takes a line's lists to say: the stock
// posting, the lot window checking its own answer, the loader), and the one
// conversion of a line's lists into the other kind.
//
// Which kind a line holds is known from where it came from: the way its
// voucher moves the stock, the lot window's mode that wrote it, the voucher it
// was loaded from. It is not guessed from what the items look like (a typed
// lot may carry Chr(255), InsertaCHR255's form; a typed serial may be all
// digits; a lot chosen from stock may have no serial): a stored line is read
// in its way's kind whenever its lists are whole in it. Only lists whole in
// the other kind alone are read in that one (LeerLineaGuardada): the earlier
// loader copied a voucher's lists into the voucher made of it as they stood.
#include <QList>
#include <QString>

namespace listapipe {

enum class ClaseDeListas {
    // Chosen from stock: column 24 names lots or ParLoteSerie pairs, column 25
    // the quantity of each. The lot window writes them in consultation mode,
    // for a line that takes stock out; a transfer's lines are read so on both
    // passes, what came out of one deposit going into the other.
    Elegidas,
    // Typed per unit: column 24 the lot of each unit (or one lot for the whole
    // line), column 25 the serial of each unit where the article asks serials.
    // The lot window writes them in entry mode, for a line that brings stock
    // in. A size line's lists are read as chosen ones all the same, and a
    // perishable line's column 24 as its one lot.
    Tipeadas,
};

// The kind of the lists of a line whose stock comes in (`signo` 1) or goes
// out (-1) on the pass under way.
ClaseDeListas ClaseDeLinea(int signo, bool transferencia);

// A voucher line as the reading of its lists needs it.
struct LineaConListas {
    QString lotes, segunda;      // columns 24 and 25
    double cantidad = 0;         // column 8, every digit
    bool serie = false;          // column 22: the article asks serials
    bool lote = false;           // column 23: the article asks lots
    bool perecedera = false;     // column 49
    bool talle = false;          // column 64
};

struct OpcionesDeLectura {
    // A production order that already has its 'spnl' movement: a product line
    // ends at its first item below 0.
    bool cortarBajoCero = false;
    // A line below 0 whose quantities are counts (none below 0, one above:
    // what the lot window writes, a return made of a voucher whose quantity
    // the load turned) takes them with its own sign.
    bool cuentasConSigno = true;
    // A window opened on a line whose quantity changed since its lists were
    // written: lists whole in neither kind at the line's quantity are read at
    // their own units, in the line's kind where it reads every item, else in
    // the other where that one does and gives some.
    bool aSusUnidades = false;
};

// One item of a line: its lot and serial trimmed ("" none; "-", the lot
// window's empty cell, is none too) and its units, with the line's sign.
struct ItemDeLinea {
    QString lote, serie;
    double cantidad = 0;
};

struct LecturaDeLinea {
    QList<ItemDeLinea> items;
    long n = 0;               // the items the line's lists give; 0: the whole line, once
    bool abandonada = false;  // cut at an item below 0 (cortarBajoCero)
    QString rechazo;          // why the items cannot be read; they are then incomplete
    bool deOtraForma = false; // refused because the lists are not of this kind's form
    double unidades() const;
};

// The items a line's lists give, read as the kind `clase` says; a line whose
// lists cannot be read gets the reason, in the words of the posting that
// refuses it ("tiene vacío el elemento 2 de su lista de lotes...").
LecturaDeLinea LeerLinea(ClaseDeListas clase, const LineaConListas &linea, const OpcionesDeLectura &opciones = {});

// The kind a stored line's lists are read in. Its way's kind (`propia`) when
// they are whole in it: every item read, the units adding up to the line's,
// no serial twice nor for more than a unit. Else the other kind when they are
// whole in that one: the earlier loader copied a voucher's lists as stored,
// so a credit note made of an invoice carries the invoice's chosen lots, a
// purchase credit note made of a purchase invoice its typed serials. Else
// neither, with the reason its own kind gives.
struct LecturaGuardada {
    ClaseDeListas clase;      // the kind that read them
    LecturaDeLinea lectura;
    QString rechazo;          // whole in neither kind: why, as `propia` reads them
};
LecturaGuardada LeerLineaGuardada(ClaseDeListas propia, const LineaConListas &linea,
                                  const OpcionesDeLectura &opciones = {});

ClaseDeListas OtraClase(ClaseDeListas clase);

// A serial names one unit: why the items do not keep to it (a serial named
// twice, compared as the lot window compares it, letter case aside and its
// "serial * quantity" form by the serial; a serial for more than a unit,
// save in that form, which names its own quantity); "" when they do.
// `enItem` (when given) receives the position (from 0) of the item refused.
QString RechazoDeSeries(const QList<ItemDeLinea> &items, qsizetype *enItem = nullptr);

// Two readings that give each lot and serial the same units.
bool MismasUnidadesPorLoteYSerie(const LecturaDeLinea &a, const LecturaDeLinea &b);

// Why the line cannot be posted as its lists stand: its items cannot be read,
// or they do not give exactly the line's units. "" when it can.
QString RechazoDeLinea(const LecturaDeLinea &lectura, double cantidad);

// The line's lists written in kind `a` from lists of kind `de`: the same units
// on the same lots and serials, read as `a` reads them, as `de` reads the
// lists given; unchanged where the two readings are one (a size line, lists of
// the same kind). Lists that kind `a` cannot say (lots chosen in units that
// are not whole, which typed lists take one lot a unit or one lot for the
// whole line; serials of an article that asks none) and lists that do not
// give their own line's units come back with the reason instead, and no lists.
struct ListasConvertidas {
    QString lotes, segunda;
    QString rechazo;
};
// The source's lists are read as LeerLineaGuardada reads them from kind `de`.
ListasConvertidas ConvertirListas(ClaseDeListas de, ClaseDeListas a, const LineaConListas &linea);

// The items of a reading written as lots chosen from stock with their
// quantities, each lot and serial once (what the lot window's consultation
// mode shows and writes back); refused, with no lists, where they would not
// read back as the same units.
ListasConvertidas ListasElegidas(const LecturaDeLinea &leida, const LineaConListas &linea);

// The items a line's lists take, as the posting reads a line that takes stock
// out (LeerLineaGuardada): none where they are whole in neither kind, which
// the posting refuses, and none where it has no lists (it names no lot).
QList<ItemDeLinea> ItemsQueToma(const LineaConListas &linea);

// The lists of a line whose posting gave a lot of its own to the items that
// name none (the lot it assigns an incoming item by itself): `filas` are the
// stock rows that line's posting wrote, lot, serial and units, in their
// order, one for each item of the reading `propia` gives it (rows and items
// of no units aside). The lists come back in the kind that read them, each
// such item on its row's lot; unchanged where no item lacks a lot its row
// names, and where the rows are not the reading's items (as many, each with
// the item's serial and units).
ListasConvertidas ConLotesDelPosteo(ClaseDeListas propia, const LineaConListas &linea,
                                    const QList<ItemDeLinea> &filas);

// The items of a reading written a lot and serial per unit, as the lot
// window's entry mode shows them (one lot for the whole line where there is
// one lot and no serial); what cannot be said so comes back refused.
ListasConvertidas ListasPorUnidad(const LecturaDeLinea &leida, const LineaConListas &linea);

} // namespace listapipe
