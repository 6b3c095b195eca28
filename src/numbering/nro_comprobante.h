#pragma once
// The number proposed for a new voucher: the book's next number, moved past
// the numbers that stored vouchers of the same family already use.
#include "numbering/talonarios.h"

#include <QString>

namespace numbering {

// Proposes the branch, number and letter of a new voucher of type TC (nothing
// happens for an empty TC). The book is chosen among the books of TC
// (TCDirecto) or of the type ObtieneTCNumeracion gives; Sucursal, Numero,
// Letra and Modificanumeracion are in/out as for Obtener_Nro_Comprobante_Contable.
// With ControlaDuplicados the proposal is checked against the stored vouchers
// of TC's family (trips, stock vouchers, accounting entries, purchase orders)
// and moved past the greatest one in use; for the other types a number-control
// row left for the proposed number is deleted. Texto is not read. Failures go
// to the data layer's error handler ("Obtener_Nro_Comprobante").
// Nothing is reserved: a proposal is for display. A save takes its number with
// TomarNroComprobante (avance.h).
void Obtener_Nro_Comprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                             bool &Modificanumeracion, bool ControlaDuplicados, const QString &Texto,
                             const QString &UNegocio, bool TCDirecto);

namespace detail {
struct Propuesta {
    Eleccion eleccion;        // the book the proposal comes from
    bool completa = false;    // every step ran (the user did not leave after a failure)
};
Propuesta proponerNumero(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                         bool &Modificanumeracion, bool ControlaDuplicados, const QString &UNegocio, bool TCDirecto);
} // namespace detail

} // namespace numbering
