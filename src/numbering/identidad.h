#pragma once
// The identity of a voucher: its type code TC, its 13-character id made of
// branch (4 digits), number (8 digits) and letter, and its complement. Also the
// fiscal letter of a sales voucher.
#include <QString>
#include <QStringList>

namespace numbering {

// The letters a voucher may carry, as the messages list them.
inline const QString kLetrasValidas = QStringLiteral("A,B,C,E,R,X,M");
// The letter of a voucher that has none.
inline const QString kLetraSinLetra = QStringLiteral("X");

// True when the letter, trimmed, is exactly one of A, B, C, E, R, X, M (letter
// case ignored). An empty letter is not one of them.
bool EsLetraValida(const QString &Letra);

// The id: Format(branch, "0000") & Format(number, "00000000") & letter, the
// branch and number read by their leading number; an empty letter gives "X".
QString IdComprobante(const QString &Sucursal, const QString &Numero, const QString &Letra);

struct PartesId {
    QString Sucursal;   // Mid(id, 1, 4)
    QString Numero;     // Mid(id, 5, 8)
    QString Letra;      // Mid(id, 13, 1)
};
PartesId PartesDeId(const QString &IdComprobante);

// The fiscal letter of a sales voucher: "C" unless the company's VAT condition
// reads as 1; then by the customer's condition: 1 gives "A", 5 gives "A" from
// 1 July 2021 (server clock, FechaServidor) and "B" before, any other "B".
// Conditions are read by their leading number (" 1" is 1, "" is 0).
QString ObtieneLetraComprobante(const QString &CondIvaEmpresa, const QString &CondIvaCliente);

} // namespace numbering
