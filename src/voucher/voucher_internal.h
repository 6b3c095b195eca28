#pragma once
// Pure helpers of the voucher object, shared by its files and checked by its tests.
#include <QString>
#include <cstdint>
#include <functional>

namespace voucher::detail {

// Texts equal without regard to letter case (codes, voucher types, settings).
bool mismoTexto(const QString &a, const QString &b);
// A configuration flag: on when the value is "SI" in any letter case, untrimmed.
bool flagActivo(const QString &valor);
// gLenDesc from the text of LenDescripcion: its leading number rounded half to
// even; 0, no number, or a value outside the 16-bit range give 100.
std::int16_t largoDescripcion(const QString &valor);

// Every word with its first letter capital and the rest small.
QString nombrePropio(const QString &texto);

// The query of a voucher type's system in V_TA_CPTE (the code trimmed, in its
// stored 4-character form, as a quoted literal).
QString sentenciaSistema(const QString &TC);
// The query of the printed lines per sheet of a voucher type and letter (values
// as given, as quoted literals).
QString sentenciaCantLineas(const QString &TC, const QString &letra);

// The three values the grid layouts depend on.
struct ContextoGrillas {
    QString sistema;                  // "Ventas", "Compras", "STOCK" or another system
    bool depositoPorLinea = false;
    bool importesOcultos = false;
    bool esStock() const { return mismoTexto(sistema, QStringLiteral("STOCK")); }
    bool esVentas() const { return mismoTexto(sistema, QStringLiteral("Ventas")); }
    bool esCompras() const { return mismoTexto(sistema, QStringLiteral("Compras")); }
};
// The voucher-type switches on TC as given (untrimmed): OP hides amounts; OT
// hides them when noMostrarImportesEnOT() is on (asked only for OT) and takes
// the deposit column away; PR takes the deposit column away.
ContextoGrillas contextoGrillas(const QString &TC, const QString &sistema, bool pideDepositoEnCptes,
                                const std::function<bool()> &noMostrarImportesEnOT);

} // namespace voucher::detail
