#pragma once
// The rules the lot dialogs share over their grids: how a quantity cell is read
// and written, the sum of the quantity column and its test against the quantity
// asked for, the fill of a text column from its first row, and the packing of a
// column into a packed list and back.
//
// Row 0 holds the heads; data rows run from 1 to Rows - 1.
#include <QString>
#include <QStringList>

namespace ui {
class FlexGrid;
}

namespace lotdialogs {

// A quantity as the dialogs write it into a cell or a list: the system's number
// format. A blank text, and a text that is no number, read as 0.
double LeerCantidad(const QString &texto);
QString EscribirCantidad(double valor);

// Two quantities that are the same units as the posting compares a line's
// items with the line (a sum of 0.1 and 0.2 is 0.3; 1.00004 is not 1).
bool MismaCantidad(double a, double b);

// The sum of column `col` over the data rows, leaving out row `menosCual`
// (-1: none); blank cells count 0.
double SumaColumna(const ui::FlexGrid &grilla, int col, int menosCual = -1);

// Every data cell of column `col` that is blank gets the trimmed text of row 1
// (nothing when that is blank too).
void CompletarColumna(ui::FlexGrid &grilla, int col);

// Column `col` as a packed list: "|", then for each data row its trimmed text
// ("-" when blank) and "|"; "" when the list holds nothing but bars.
QString ListaDeColumna(const ui::FlexGrid &grilla, int col);

// The items of a packed list written into column `col` from row 1 down, item k
// in row k, read by the one reader stock posting uses (ListaPipe's
// ItemsDeLinea): an unterminated last item is an item, a bare code one item,
// an empty item an empty cell, bars after the last item nothing. A list of bars only writes nothing; items beyond
// the last row are not written, so the accept never hands back an item the
// clerk did not see.
void ListaAColumna(ui::FlexGrid &grilla, int col, const QString &lista);

// The same three steps on cells rather than a grid: `filas` data cells loaded
// with `lista` (as ListaAColumna), filled from the first (as CompletarColumna,
// when `completar`), packed (as ListaDeColumna). What the entry accept hands
// back for a column it loaded with `lista` and the clerk left unchanged.
QStringList CeldasDeLista(const QString &lista, int filas);
void CompletarCeldas(QStringList &celdas);
QString ListaDeCeldas(const QStringList &celdas);
QString ListaDevueltaSinCambios(const QString &lista, int filas, bool completar);

// The width, in twips, of a cell that shows `letras` letters "X" in the grid's
// font.
int AnchoLetras(const ui::FlexGrid &grilla, int letras);

// Each visible column (width not 0) as wide as its longest cell, head included,
// in letters "X"; a column whose cells are all blank keeps its width.
void AjustarAnchos(ui::FlexGrid &grilla);

} // namespace lotdialogs
