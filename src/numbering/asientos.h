#pragma once
// Lookups on the accounting entries (asientos) of vouchers: whether a voucher
// has its entry, the registration type (subdiary) of a voucher type, and the
// next free entry number of a month, period and registration type.
#include "platform/runtime/variant.h"

#include <QString>

namespace numbering {

// True when MV_ASIENTOS holds a line of the voucher (TC in width 4, branch,
// number and letter in the id's forms); then Asiento receives its label
// Format(month, "00") & " - " & Format(entry number, "000000"), e.g.
// "03 - 000125". A non-empty Cuenta counts only lines of that account;
// SinBloqueo reads with the with(nolock) hint. Type "OC" never has an entry.
// Failures are not handled here: they reach the caller as vb::VbError.
bool ExisteAsientoComprobante(const QString &TC, const QString &Sucursal, const QString &Numero,
                              const QString &Letra, QString &Asiento, const QString &Cuenta, bool SinBloqueo);

// The registration type of a voucher type: the Subdiario of
// MA_SUBDIARIOSCOMPROBANTES when that subdiary exists in MA_SUBDIARIOS, else
// four blanks. After a failure the user chose to leave: "" (routine
// "ObtieneTipoRegCont$").
QString ObtieneTipoRegCont(const QString &TC);

// The next free entry number of the month, period and registration type (an
// empty type: the lines typed "" or Chr(255) "RS"): the greatest entry number
// + 1 (1 when none); when cost-centre lines already use that number, their own
// greatest + 1. Month and period enter the statements as numbers (their
// leading number). After a failure the user chose to leave: 0 (routine
// "ValidaTCRegistraciones").
long ValidaTCRegistraciones(const vb::Variant &MesOperativo, const vb::Variant &Periodo,
                            const QString &TipoReg = {});

} // namespace numbering
