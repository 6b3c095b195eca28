#pragma once
// The columns of the voucher picker's lists and the icons of their rows.
#include "voucherpicker/consultas.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace voucherpicker {

// A column: its header and its width as a count of letters "X" in the
// window's font.
struct Columna {
    QString titulo;
    int letras = 0;
};

// The column set of the type the list shows ("RM-T" for transport notes),
// case ignored.
QList<Columna> ColumnasDe(const QString &TC);

// The tags of the list's eleven images, in their order (index 1 to 11).
const QStringList &EtiquetasImagenes();

// The index (from 1) of the first image whose tag equals the name, trimmed and
// case ignored; else the index of "Generico"; 0 when neither is found.
int IndiceImagen(const QStringList &etiquetas, const QString &nombre);

// What a row's icon depends on, as the row holds it (a flag the statement does
// not select reads as set). `preparado`: in a list of pending orders, a row of
// type NP with a preparation date.
struct MarcasFila {
    bool anulada = false;
    bool aprobado = false;
    bool garantia = false;
    bool preparado = false;
};

// The tag of a row's image in the list kind `clase` ("" for none: transport
// notes and vouchers of other parties).
QString ImagenFila(const ClaseLista &clase, const MarcasFila &marcas);

} // namespace voucherpicker
