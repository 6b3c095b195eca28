#pragma once
// The audit row of a voucher action (V_MV_CPTEACCIONES): the values it is made
// of, where each comes from, and the INSERT built from them.
#include "platform/runtime/datetime.h"

#include <QString>
#include <functional>
#include <optional>

namespace voucher {

// The eleven values of the row, each already in the form it is stored in.
struct FilaBuchon {
    QString TC;              // type code, in its stored 4-character form
    QString IdComprobante;   // as given
    qint64 IdComplemento = 0;
    QString TipoAccion;      // "A", "M" or "B"
    std::optional<vb::DateValue> FechaHora;   // to the minute; none when it cannot be had
    QString Usuario;
    QString PC;
    QString SystemUser;      // the running program's file name
    QString Proceso;         // program name, a blank and the additional parameter, 255 characters
    QString ProcesoLote;     // at most 25 characters
    QString Cuenta;          // at most 15 characters
};

// " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,...,Cuenta) VALUES (...)":
// every text a literal (apostrophes doubled), the complement a whole number, the
// time the date literal every engine reads alike (ClsUtil::FechaHoraSQL), NULL
// when it could not be had. A text date ("dd/mm/yy hh:mm") was read by the
// database in its session's order, month first under an English login.
QString SentenciaBuchon(const FilaBuchon &fila);

// Where the workstation's values come from; a source left empty is the
// workstation's own.
struct FuentesBuchon {
    std::function<QString()> nombrePC;
    std::function<QString()> programa;   // the running program's file name, without extension
    std::function<vb::DateValue()> ahora;   // the workstation's clock
};
FuentesBuchon &fuentesBuchon();

} // namespace voucher
