#pragma once
// The statements of the voucher relations and of an account's applied
// charges, built alone.
#include <QString>

namespace voucher {

// The vouchers of V_MV_CPTE that name the voucher (type in its stored form, id
// trimmed) as their origin; the origin's complement only when one is given;
// the live ones unless TenerEnCuentaAnulados.
QString SentenciaRelacionados(const QString &TC, const QString &SucNroLetra, const QString *Complemento,
                              bool TenerEnCuentaAnulados);
// "SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = '<account trimmed>'"
QString SentenciaCargosReales(const QString &Cuenta);

} // namespace voucher
