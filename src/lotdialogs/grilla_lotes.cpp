#include "lotdialogs/grilla_lotes.h"

#include "dorvzel2/dorvzel2.h"
#include "listapipe/lista_pipe.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/twips.h"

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

void CompletarColumna(ui::FlexGrid &grilla, int col)
{
    if (grilla.Rows() < 2)
        return;
    const QString valor = vb::Trim(grilla.TextMatrix(1, col));
    for (int r = 1; r < grilla.Rows(); ++r)
        if (vb::Trim(grilla.TextMatrix(r, col)).isEmpty())
            grilla.setTextMatrix(r, col, valor);
}

QString ListaDeColumna(const ui::FlexGrid &grilla, int col)
{
    QString lista = QStringLiteral("|");
    for (int r = 1; r < grilla.Rows(); ++r) {
        const QString item = vb::Trim(grilla.TextMatrix(r, col));
        lista += (item.isEmpty() ? QStringLiteral("-") : item) + QLatin1Char('|');
    }
    return vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista, QStringLiteral("|"))).isEmpty() ? QString() : lista;
}

void ListaAColumna(ui::FlexGrid &grilla, int col, const QString &lista)
{
    if (vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista, QStringLiteral("|"))).isEmpty())
        return;
    // Item k of the list in row k, as stock posting reads item k of the line.
    const QStringList items = listapipe::ItemsDeLinea(lista);
    for (int r = 1; r < grilla.Rows() && r <= items.size(); ++r)
        grilla.setTextMatrix(r, col, items[r - 1]);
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
