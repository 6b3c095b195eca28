/*
 * Free helpers over grids whose row 0 holds heads, shared by the lot dialogs. A column moves as a
 * QStringList of its data cells between the grid and a "|"-packed list, so ListaDevueltaSinCambios
 * can run the same load, fill and pack steps without a grid. Reading, writing and comparing
 * quantities delegate to dorvzel2 and listapipe, so cells agree with the lists and their posting.
 * Widths are set in twips from the measured width of letters "X".
 */
#include "lotdialogs/grilla_lotes.h"

#include "dorvzel2/dorvzel2.h"
#include "listapipe/lista_pipe.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/twips.h"

#include <algorithm>
#include <cmath>

namespace lotdialogs {

double LeerCantidad(const QString &texto)
{
    return dorvzel2::gUtil().ValorDoble(texto);
}

QString EscribirCantidad(double valor)
{
    return vb::CStr(vb::Variant(valor));
}

bool MismaCantidad(double a, double b)
{
    return listapipe::MismasUnidades(a, b);
}

double SumaColumna(const ui::FlexGrid &grilla, int col, int menosCual)
{
    double suma = 0;
    for (int r = 1; r < grilla.Rows(); ++r)
        if (r != menosCual)
            suma += LeerCantidad(grilla.TextMatrix(r, col));
    return suma;
}

QStringList CeldasDeLista(const QString &lista, int filas)
{
    // A negative filas gives no cells, and a list of only bars or spaces gives all blank cells.
    QStringList celdas(std::max(filas, 0));
    if (vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista, QStringLiteral("|"))).isEmpty())
        return celdas;
    // Item k of the list in row k, as stock posting reads item k of the line.
    const QStringList items = listapipe::ItemsDeLinea(lista);
    // Items beyond filas are dropped, and cells beyond the last item stay blank.
    for (qsizetype r = 0; r < celdas.size() && r < items.size(); ++r)
        celdas[r] = items[r];
    return celdas;
}

void CompletarCeldas(QStringList &celdas)
{
    if (celdas.isEmpty())
        return;
    const QString valor = vb::Trim(celdas.first());
    for (QString &c : celdas)
        if (vb::Trim(c).isEmpty())
            c = valor;
}

QString ListaDeCeldas(const QStringList &celdas)
{
    QString lista = QStringLiteral("|");
    for (const QString &c : celdas) {
        const QString item = vb::Trim(c);
        // A blank cell packs as "-" so it keeps its slot; example: {"A", "", " B "} gives
        // "|A|-|B|".
        lista += (item.isEmpty() ? QStringLiteral("-") : item) + QLatin1Char('|');
    }
    // A list that is bars only, such as from no cells at all, packs as "".
    return vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista, QStringLiteral("|"))).isEmpty() ? QString() : lista;
}

QString ListaDevueltaSinCambios(const QString &lista, int filas, bool completar)
{
    QStringList celdas = CeldasDeLista(lista, filas);
    if (completar)
        CompletarCeldas(celdas);
    return ListaDeCeldas(celdas);
}

namespace {

QStringList celdasDeColumna(const ui::FlexGrid &grilla, int col)
{
    QStringList celdas;
    for (int r = 1; r < grilla.Rows(); ++r)
        celdas << grilla.TextMatrix(r, col);
    return celdas;
}

void columnaDeCeldas(ui::FlexGrid &grilla, int col, const QStringList &celdas)
{
    // Only cells whose text differs are rewritten.
    for (int r = 1; r < grilla.Rows() && r <= celdas.size(); ++r)
        if (grilla.TextMatrix(r, col) != celdas[r - 1])
            grilla.setTextMatrix(r, col, celdas[r - 1]);
}

} // namespace

void CompletarColumna(ui::FlexGrid &grilla, int col)
{
    QStringList celdas = celdasDeColumna(grilla, col);
    CompletarCeldas(celdas);
    columnaDeCeldas(grilla, col, celdas);
}

QString ListaDeColumna(const ui::FlexGrid &grilla, int col)
{
    return ListaDeCeldas(celdasDeColumna(grilla, col));
}

void ListaAColumna(ui::FlexGrid &grilla, int col, const QString &lista)
{
    if (vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista, QStringLiteral("|"))).isEmpty())
        return;
    const QStringList celdas = CeldasDeLista(lista, grilla.Rows() - 1);
    const qsizetype items = listapipe::ItemsDeLinea(lista).size();
    // Only rows up to the item count are written, and later rows keep their text; example: "|A|B|"
    // on five rows changes rows 1 and 2.
    for (int r = 1; r < grilla.Rows() && r <= items; ++r)
        grilla.setTextMatrix(r, col, celdas[r - 1]);
}

int AnchoLetras(const ui::FlexGrid &grilla, int letras)
{
    // The cell's own margins come on top of the text, so that a text of that many
    // letters is never cut.
    constexpr int kMargenCelda = 8 * ui::kTwipsPerPixel;
    return ui::FontTextMeasure(grilla).TextWidth(QString(letras, QLatin1Char('X'))) + kMargenCelda;
}

void AjustarAnchos(ui::FlexGrid &grilla)
{
    for (int c = 0; c < grilla.Cols(); ++c) {
        // Zero-width columns are left hidden.
        if (grilla.ColWidth(c) == 0)
            continue;
        qsizetype largo = 0;
        for (int r = 0; r < grilla.Rows(); ++r)
            largo = std::max(largo, grilla.TextMatrix(r, c).size());
        if (largo > 0)
            grilla.setColWidth(c, AnchoLetras(grilla, int(largo)));
    }
}

} // namespace lotdialogs
