#pragma once
// After a save: the check of a voucher number against the books of its type,
// the advance of the book past the saved number (at once, or as statements for
// the caller's batch), and the take of a number for a save that no other
// workstation can take at the same time.
#include <QString>
#include <functional>

namespace numbering {

// The check's message for a letter outside A, B, C, E, R, X, M.
QString MensajeLetraInvalida();

// Whether Numero may be used for a voucher of type TC (no redirection) and
// branch Sucursal. Letra: an empty letter becomes "X"; a letter other than A,
// B, C, E, R, X, M is refused. External types accept any number except the
// letters R and X of FCC, NDC and NCC. Otherwise the book whose range holds the
// number (or the book of TalonarioActual) decides: a book with free numbering
// (Modificanumeracion and an empty range) accepts any number; else the range
// and, when Fecha is given, the expiry date. Sets TalonarioActual to the last
// book of the branch whose range holds the number, unless the book it named
// (the one the number was proposed from) holds it: that book stays. Mensaje receives the reason
// of a refusal ("" when accepted). Failures reach the caller as vb::VbError.
bool ValidaNumeracionComprobante(const QString &TC, const QString &Sucursal, const QString &Numero, QString &Letra,
                                 QString &Mensaje, const QString &Fecha);

// Advances the book of a saved voucher to Numero, the book's new next number
// (the saved number + 1, read as a whole number). The book is the one the
// check finds for Numero, or TalonarioActual; it is looked for in V_TA_CPTE,
// then in TA_Comprobantes under Sistema. A book of another branch is left alone.
// A book never moves back: the write carries the condition
// " AND (L_ULTIMO_NRO IS NULL OR L_ULTIMO_NRO < n)".
//  - GeneraSentencia false: the book row is written now (with
//    fechahora_modificacion).
//  - GeneraSentencia true: nothing is written; Sentencia receives the UPDATE
//    (unless SinActualizarTalonario, for a V_TA_CPTE book), followed by CR LF,
//    the INSERT of the number-control row and CR LF for books of the system
//    "Contable", for type OC, and with ForzarControl.
// TC is redirected with ObtieneTCNumeracion inside and never changed. Letra:
// empty becomes "X"; a letter other than A, B, C, E, R, X, M writes nothing and
// is reported through the error contract. Failures go to the data layer's
// error handler ("ConsultaComprobante").
void ActualizaNumeracionComprobante(const QString &TC, const QString &Sistema, const QString &Sucursal,
                                    const QString &Numero, QString &Letra, bool GeneraSentencia, QString &Sentencia,
                                    bool ForzarControl, bool SinActualizarTalonario);

// The statements of the advance, built alone.
// " UPDATE <Tabla> SET L_ULTIMO_NRO = n[, fechahora_modificacion = '<FechaHora>'] WHERE CODIGO = '<code>'
//  [AND SISTEMA = '<Sistema>'] AND TALONARIO=<t> AND (L_ULTIMO_NRO IS NULL OR L_ULTIMO_NRO < n)"
// (V_TA_CPTE writes "TALONARIO=t", TA_Comprobantes "TALONARIO =t"; Sistema only for TA_Comprobantes).
QString SentenciaAvanceTalonario(const QString &Tabla, const QString &Letra, qint64 Numero, const QString &Codigo,
                                 const QString &Sistema, int Talonario, const QString &FechaHora = {});
// " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('<code>','0000','00000000','L')"
// holding the saved number (Numero - 1).
QString SentenciaControlNumero(const QString &Codigo, const QString &Sucursal, qint64 Numero, const QString &Letra);

// What a number take ended with.
enum class Toma {
    Tomada,         // the number is this workstation's: save with it
    SinLibroLibre,  // books, none free for the branch and letter (used up, expired, another
                    // branch); the user was told once; nothing was taken
    NoTomada,       // failed or given up (reported to the user); nothing was taken
};

// Takes a number for a save: the proposal of Obtener_Nro_Comprobante (with
// Chequeo, the caller's own check, which may move the proposal), then the
// advance of the book the proposal chose (never another book whose range holds
// the number) to that number + 1 under the forward-only condition. One row written means the number belongs to this workstation; none
// means another workstation took it in the meantime, and a new proposal is made
// (at most numeracionSettings().intentosToma, then the error contract:
// "Reintentar" starts another round). A number taken for a save that then
// fails is skipped: it is never handed out again. A type without a book takes
// its number ("0001", "X", after the check) against the reservation row of the
// type, branch and letter in TA_NUMERACION_SIN_TALONARIO (the last number handed
// out), moved under the condition that it still holds the value read: past
// every number handed out before. When no book is free the user
// is told once: by the used-up books message of the choice, or else through the
// error contract ("Reintentar" looks again). On Tomada Sucursal, Numero and
// Letra hold the number taken; otherwise the last proposal.
Toma TomarNroComprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                         bool &Modificanumeracion, bool ControlaDuplicados, const QString &UNegocio, bool TCDirecto,
                         const std::function<void(QString &Sucursal, QString &Numero, QString &Letra)> &Chequeo = {});

} // namespace numbering
