#pragma once
// Scale labels in article entries: a barcode printed by a weighing scale
// carries an article code with a weight, a count or an amount. The step of
// the article lookup that recognises such an entry, removes a leading minus
// (a negative quantity), cuts out the code and reads the value by the
// configured layout (the mask); and the last step, which converts a decoded
// weight or count once the article's base unit is known. Pure functions.
#include <QString>

namespace lookup {

// The settings the step reads.
struct AjustesBalanza {
    QString mascara;   // the label layout, one of eighteen masks (any case); empty: nothing is decoded
    QString formato;   // decimals of amounts and counts, 0 to 4 (empty reads 0); others decode nothing
    QString unidadKG;  // the unit code of the kilogram
};

// The lookup's working values for labels.
struct EstadoEtiqueta {
    bool etiqueta = true;  // the entry may still be a label
    int signo = 1;         // -1 for a label with a leading minus
    int desplazamiento = 1;  // where the label's payload begins
};

// Recognises and decodes the entry in `codigo`: the code replaces the entry,
// the quantity and the price (four decimals) are written as the mask says.
void LeerEtiquetaBalanza(QString &codigo, double &cantidad, double &precio, EstadoEtiqueta &estado,
                         const AjustesBalanza &ajustes);

// After the search: a decoded weight or count of three masks is converted
// when the article's base unit is not the kilogram.
void AjustarUnidadEtiqueta(double &cantidad, const QString &udBase, const EstadoEtiqueta &estado,
                           const AjustesBalanza &ajustes);

} // namespace lookup
