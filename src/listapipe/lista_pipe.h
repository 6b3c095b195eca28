#pragma once
// The packed list text (ListaPipe) that carries lots, serial numbers, per-lot
// quantities and warehouse positions between the article grid, the voucher
// object, the lot dialogs and stock posting.
//
// A list of n items is written "|" item1 "|" ... itemn "|"; the empty text and
// "|" are the empty list, "||" one empty item. Readers accept a missing leading
// bar and a missing closing bar: the text after the last bar is the last item
// to every reader and every count alike. A text without any bar (a bare lot
// code, as the voucher loader puts it into the grid) is one item for the
// readers that split (DescomponeSerieLote and everything built on it) and no
// item for the others. An item never holds
// "|"; writers trim every item; "-" is an ordinary item. Items are compared as
// the database compares texts (letter case and trailing blanks aside,
// vb::igualEnBase).
//
// A lot chosen from stock is a ParLoteSerie: the lot, Chr(255) (U+00FF, "ÿ"),
// then the serial. A position item is the position, "*", then the quantity.
//
// The array form of a list of n items holds the items, trimmed, at 0 to n - 1
// and an empty element at n: its last index is the item count.
#include <QChar>
#include <QString>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace listapipe {

// Chr(255): between the lot and the serial of a ParLoteSerie.
inline constexpr QChar kSeparadorLoteSerie = QChar(0xFF);

// The characters that separate the items of a list and a lot from its serial:
// never part of an item, so no cell whose text is packed may hold them.
inline const QString kSeparadores = QStringLiteral("|") + kSeparadorLoteSerie;
// The first of them in a text; a null character when there is none.
QChar SeparadorEn(const QString &texto);

// A lot or serial that every reader of the lists takes for none: "-", the item
// the lot window writes for a cell left empty. A stored lot or serial of that
// name cannot travel in a list, as one holding a separator cannot.
bool NombraNinguno(const QString &codigo);

// The items of the list in the array form.
void DescomponeSerieLote(const QString &Serie_Lote, QStringList &arreglo);

// The items alone, as DescomponeSerieLote reads them (no closing element).
QStringList ItemsSerieLote(const QString &Serie_Lote);

// The list of the items: "|" item "|" ... item "|"; "" for no item.
QString ArmarLista(const QStringList &items);

// ---- a line's lists as stock posting takes them -----------------------------
// Every reader that decides how many units an item of a line stands for (the
// posting, the lot window putting an earlier choice back, the position
// window) reads the line's lists through these, so that what a window shows
// is what the posting stores.

// The items of a line's list as the posting takes them: ItemsSerieLote's,
// without the blank items after the last one that is not blank. Bars written
// after a list's last item add nothing, as a text of bars only is no list
// ("|L1|L2|||" is "|L1|L2|"); a blank item before a written one stays an item.
QStringList ItemsDeLinea(const QString &lista);

// The position (from 1) of the first blank item of `items`, 0 when none is.
qsizetype PrimerItemEnBlanco(const QStringList &items);

// The units a quantity item holds, read as numbers are read everywhere in the
// system (ValorDoble: the regional settings): 0 for a blank item and for "-",
// the item the lot window writes for an empty cell; nothing for a text that is
// no number ("1x"), which no reader takes as 0.
std::optional<double> CantidadDeItem(const QString &item);

// Two quantities of units that are the same: equal to the digits a double
// carries (a sum of 0.1 and 0.2 is 0.3), never to four decimals (1.00004 is
// not 1, 0.00004 is not 0), as the float columns that store them keep them.
bool MismasUnidades(double a, double b);

// The lot and the serial an item names, as the posting splits it: a
// ParLoteSerie at its Chr(255), any other item a lot alone; both trimmed, and
// "-" (the lot window's empty cell) none.
struct LoteYSerie {
    QString lote, serie;
};
LoteYSerie LoteYSerieDe(const QString &item);

// A key equal for two items exactly when the posting stores them as one lot
// and serial ("L1" and "l1ÿ" name the same lot; the database's comparison).
QString ClaveDeItem(const QString &item);

// Two of a line's lists that the posting takes alike: as many items, each
// naming the same lot and serial as its partner (ClaveDeItem) in the same place.
bool MismosItems(const QString &a, const QString &b);

// The units a line's parallel lists (lots or ParLoteSerie items, and their
// quantities) give each lot and serial, in the order of the first item that
// names it: every item counts its own quantity, so a lot named twice takes
// both (|L1|L1| with |1|2| gives L1 3), as the posting stores both. A blank
// item names nothing and is left out. An item without a quantity, or whose
// quantity is no number, gives nothing; `fallida`
// (when given) receives the position (from 1) of the first such quantity that
// is not blank, 0 when there is none.
struct UnidadesDeItem {
    QString item;      // the first item that names the lot and serial, as written
    double unidades = 0;
};
QList<UnidadesDeItem> UnidadesPorItem(const QString &lotes, const QString &cantidades, qsizetype *fallida = nullptr);

// The position items of Posicion_Lote cut at their first "*" into positions and
// quantities (neither part trimmed after the cut), each array closed by an empty
// element, and the lots of PIPELotes as DescomponeSerieLote gives them. A text
// without a bar has no position. An unterminated tail or an item without "*" is
// a malformed list: it is reported through the error contract
// ("Cuenta_Series_Y_Lotes%"); retry reads it again, ignore goes on without it,
// any other answer leaves with the arrays as filled so far.
void DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes,
                                    QStringList &ArrPosiciones, QStringList &ArrCantidades, QStringList &ArrLote);

// The number of distinct non-blank items of PipeSeries, or of PIPELotes when
// PipeSeries is the empty text; SinConsolidar counts every item instead.
long Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar = false);

// The item count; 0 for the empty text.
long Cantidad_Series_Lotes(const QString &Pipes);

// Item QuePosicion (from 1) exactly as written between its bars; "" when there
// is none. A bare text is one item.
QString ExtraeSerieLote(const QString &Serie_Lote, std::int16_t QuePosicion);

// The lot of the first quantity above 0 of Serie (read by CantidadDeItem, as
// the posting reads it), read in the parallel list
// Lote. Both texts lose every Chr(255) first, in the caller's variables too.
// "" when no quantity is above 0; a positive quantity at an index Lote lacks
// raises error 9 into the caller.
QString ExtraeSerieLoteConValor(QString &Serie, QString &Lote);

// The number (from 1) of the first item equal to QueSerieLote (both trimmed);
// the item count + 1 when none is; 0 for a text without a bar.
long Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote);

// The distinct non-blank items, each after one blank: |A|B|A|| gives " A B".
// A text without a bar gives "".
QString StrSerieLote(const QString &Serie_Lote);

// Every item of the list (read as DescomponeSerieLote reads it, so a bare code
// is one item) as a ParLoteSerie without serial: |A|B| and A|B give |Aÿ|Bÿ|;
// the empty list gives "|".
QString InsertaCHR255(const QString &iPipe);

} // namespace listapipe
