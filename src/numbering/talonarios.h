#pragma once
// Number books (talonarios): one row of V_TA_CPTE per book of a voucher type,
// with per letter L (A, B, C, E, R, X, M) its default branch L_SUC_DEFAULT, the
// NEXT number to issue L_ULTIMO_NRO, its range L_NRO_DESDE..L_NRO_HASTA (both 0:
// no range) and its expiry VenceL. TA_Comprobantes holds books of the same
// layout per system (SISTEMA).
#include <QString>
#include <cstdint>

namespace numbering {

// The book chosen last by Obtener_Nro_Comprobante_Contable or found last by
// ValidaNumeracionComprobante, for the whole process (0 at start: none). The
// advance of a book after a save reads it.
std::int16_t &TalonarioActual();

// Settings of the numbering that an installation may change.
struct NumeracionSettings {
    // File name of the family's stock-voucher program (compared with the running
    // program's file name without extension, letter case ignored). Empty: none.
    // That program shows no message when every book of a type is used up.
    QString programaComprobantesStock;
    // Proposals a number take makes before it reports that it found no free number.
    int intentosToma = 25;
};
NumeracionSettings &numeracionSettings();

// The message of a type whose books are all used up.
QString MensajeTalonariosAgotados(const QString &TC);

// The voucher type whose books TC uses: the trimmed value of the setting
// "NUM_" + Trim(TC) when it is not blank, else TC as given.
QString ObtieneTCNumeracion(const QString &TC);

// Chooses the book of a new voucher of type TC and proposes its branch, next
// number and letter. In/out arguments:
//   Sucursal  in: "" (any), a branch ("0002"), or "*" and a preferred branch;
//             out: the branch "0000".
//   Numero    in: "" to take the book's number (a given number is replaced only
//             when a book is chosen); out: "00000000".
//   Letra     in: "" (taken as "X"), a letter, or "*" and a preferred letter;
//             out: the letter used, trimmed.
//   Modificanumeracion out: the chosen book's flag.
//   NroHasta  out: the chosen book's last number "00000000".
// Fecha: the date the range must not have expired at ("" = no test); UNegocio:
// the business unit ("" = any; a unit that is a number, "03", matches the
// stored code of that number). Sets TalonarioActual when it chooses a book.
// A type without any book gives "0001", "00000001", "X". When every book is used
// up the user is told so (not in the stock-voucher program). Failures go to the
// data layer's error handler ("Obtener_Nro_Comprobante_Contable").
void Obtener_Nro_Comprobante_Contable(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                      bool &Modificanumeracion, const QString &Fecha, const QString &UNegocio,
                                      QString &NroHasta);

namespace detail {
// What the choice of a book ended with.
struct Eleccion {
    enum Resultado {
        Elegido,        // a book was chosen: `talonario`
        SinLibros,      // the type has no book at all
        NingunoLibre,   // books, but none for the letter and branch (used up, expired, another branch)
        Abandonada,     // the user left after a failure
    };
    Resultado resultado = SinLibros;
    int talonario = 0;
    bool agotado = false;   // NingunoLibre: the books are used up for the letter
    bool avisado = false;   // the user was told so (not in the stock-voucher program)
};
// The same, telling what was chosen.
Eleccion elegirTalonario(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                         bool &Modificanumeracion, const QString &Fecha, const QString &UNegocio, QString &NroHasta);
} // namespace detail

} // namespace numbering
