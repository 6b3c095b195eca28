#pragma once
// The voucher-action audit record: one row of V_MV_CPTEACCIONES per action
// (a voucher created, changed, removed, or a failed login).
#include <QString>

namespace session {

// Writes the action row on the shared connection. IdComplemento: an empty
// value becomes "0" (in the caller's variable too). Action type: "ER" with
// EsError, else "A" with EsAlta, else "M" with EsModificacion, else "B".
// Failures are passed over.
void RegistrarAccion(const QString &TC, const QString &IdComprobante, QString &IdComplemento, bool EsAlta,
                     bool EsModificacion, const QString &UsuarioSistema, const QString &Cuenta, bool EsError);

} // namespace session
