#pragma once
// The audit row of a voucher action (V_MV_CPTEACCIONES): the values it is made
// of, where each comes from, and the INSERT built from them.
#include <QString>
#include <functional>

namespace voucher {

// The eleven values of the row, each already in the form it is stored in.
struct FilaBuchon {
    QString TC;              // type code, in its stored 4-character form
    QString IdComprobante;   // as given
    qint64 IdComplemento = 0;
    QString TipoAccion;      // "A", "M" or "B"
    QString FechaHora;       // "dd/mm/yy hh:mm"
    QString Usuario;
    QString PC;
    QString SystemUser;      // the running program's file name
    QString Proceso;         // program name, a blank and the additional parameter, 255 characters
    QString ProcesoLote;     // at most 25 characters
    QString Cuenta;          // at most 15 characters
};

// " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,...,Cuenta) VALUES (...)":
// every text a literal (apostrophes doubled), the complement a whole number.
QString SentenciaBuchon(const FilaBuchon &fila);

// Where the workstation's values come from; a source left empty is the
// workstation's own.
struct FuentesBuchon {
    std::function<QString()> nombrePC;
    std::function<QString()> programa;   // the running program's file name, without extension
    std::function<QString()> ahora;      // the workstation's clock as "dd/mm/yy hh:mm"
};
FuentesBuchon &fuentesBuchon();

} // namespace voucher
