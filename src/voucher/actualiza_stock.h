#pragma once
// What a voucher window hands to the stock posting of its article grid
// (ClsCmnCptes::ActualizaStock) besides the grid and the voucher's identity, and
// what it reads back: the posting rewrites several of these fields.
#include "platform/runtime/variant.h"

#include <QString>
#include <cstdint>

namespace voucher {

struct ArgumentosStock {
    QString fecha;                 // the voucher's date as text
    // Deposit; "ELDELGRID": each line's column 6, DepositoDefault where it is
    // blank. Comes back as its SQL literal (or the marker).
    QString IdDeposito;
    QString IdDepositoDestino;     // a transfer's destination; back as a literal or NULL
    QString IdMotivoStock;         // "ELDELGRID": each line's motive; back as the bare code
    QString TcOrigen;              // "ELDELGRID": each line's column 37; back as the bare type
    QString ComprobanteOrigen;     // "ELDELGRID": each line's column 37; back as a literal or NULL
    bool EsTransferencia = false;
    QString Cuenta = QStringLiteral("PorDefault");   // "PorDefault": each article's own account
    bool GeneraSentenciaSQL = false;   // true: nothing runs, every statement is appended to SqlTemp
    QString SqlTemp;                   // the caller's statement text, each statement after CR
    bool HayError = false;             // the posting failed: nothing of it is stored or appended
    QString IdTecnico = QStringLiteral("Null");
    QString LoteFijo;                  // the lot of items without one; receives an automatic lot
    QString Aduana;
    QString LoteOrigen;
    std::int16_t SignoRemota = 0;      // 0: the voucher type's sign; else 1 or -1
    bool MuestraCartel = false;        // show the progress window
    QString IdVendedor;
    float SecuenciaFija = 0;           // the sequence numbers start after it
    QString ArtMoneda = QStringLiteral("   1");
    vb::Currency ArtCotizacion = vb::Currency::fromScaled(10000);
};

} // namespace voucher
