/*
 * Builds and splits the 13-character voucher id and chooses the fiscal letter of a sales voucher.
 * Each function stands alone, with no shared state. Only the letter choice reaches the server, and
 * only to learn the date.
 */
#include "numbering/identidad.h"

#include "numbering/numbering_internal.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "session/sentencias.h"

namespace numbering {

bool EsLetraValida(const QString &Letra)
{
    const QString l = vb::Trim(Letra);
    // The trimmed letter must be exactly one character that appears in the comma-separated list,
    // ignoring case. For example, " b " matches "B", while "AB" fails the size check.
    return l.size() == 1 && kLetrasValidas.split(QLatin1Char(',')).contains(l, Qt::CaseInsensitive);
}

QString IdComprobante(const QString &Sucursal, const QString &Numero, const QString &Letra)
{
    const QString letra = vb::Trim(Letra).isEmpty() ? kLetraSinLetra : vb::Trim(Letra);
    // Example: Sucursal "3", Numero "125" and an empty Letra give "0003" + "00000125" + "X", which
    // is "000300000125X".
    return detail::cuatroDigitos(vb::Val(Sucursal)) + detail::ochoDigitos(vb::Val(Numero)) + letra;
}

PartesId PartesDeId(const QString &IdComprobante)
{
    // Mid counts from 1. A shorter id yields shorter or empty parts.
    return {vb::Mid(IdComprobante, 1, 4), vb::Mid(IdComprobante, 5, 8), vb::Mid(IdComprobante, 13, 1)};
}

QString ObtieneLetraComprobante(const QString &CondIvaEmpresa, const QString &CondIvaCliente)
{
    if (vb::Val(CondIvaEmpresa) != 1)
        return QStringLiteral("C");
    const double cliente = vb::Val(CondIvaCliente);
    if (cliente == 1)
        return QStringLiteral("A");
    if (cliente == 5) {
        // From 1 July 2021 these customers receive "A" vouchers.
        const vb::DateValue desde = vb::makeDate(2021, 7, 1);
        vb::DateValue hoy = vb::Now();
        // hoy starts at the local clock, so it still holds a value if the server date is not
        // assigned.
        vb::resumeNext([&] { hoy = session::FechaServidor(); });
        // The serials are compared, so the first day of the change already gives "A".
        return hoy.serial >= desde.serial ? QStringLiteral("A") : QStringLiteral("B");
    }
    return QStringLiteral("B");
}

} // namespace numbering
