#pragma once
// Small shared helpers: the date and time patterns of the program family, the
// amount formatter, hours texts to minutes and back, searches in text lists
// and the cleaning of a fixed-length field's text.
#include "platform/runtime/variant.h"
#include "session/sentencias.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace session {

// Patterns for vb::Format: "dd/mm/yy hh:mm", "dd/mm/yy", "hh:mm" ("/" and ":"
// become the workstation's separators; "mm" after "hh" is the minutes).
// FormatoFechaHora is also the form of the stamps kept as text in tables every
// program of the family writes (the access record, the error table, a number
// book's last change): they keep the family's two-digit year.
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();

// The voucher totals, one entry per total key in Campo.
ListaCampos &gTotalizador();

// Decimals codes of FmtMoneda.
inline constexpr int kDecimalesSinFormato = -3;   // the value comes back unchanged
inline constexpr int kDecimalesConfigurados = -1; // gCantidadDecimales, then as below
inline constexpr int kDecimalesNinguno = -2;      // no decimals
// 0: the regional currency digits; n > 0: n decimals.

// The amount in Valor (read by the regional settings, four decimals) rounded to
// the decimals of the code, half to even, written with the regional separators
// (thousands grouping with SeparadorMiles), at least one integer digit. Ancho
// above 0 right-aligns the text in that many characters (at most 25; the
// caller's Ancho is lowered too). A failure goes to TratarError ("FmtMoneda"):
// retry, next step, or an empty result.
QString FmtMoneda(const QString &Valor, const vb::Variant &Decimales, bool SeparadorMiles, std::int16_t &Ancho);
QString FmtMoneda(const QString &Valor, const vb::Variant &Decimales = kDecimalesConfigurados,
                  bool SeparadorMiles = true);

// Minutes of an hours text: "h:m" or "h" (leading numbers, "." decimal point);
// without SoloTexto a text that reads as a time gives its hour and minute, and
// an empty Horas takes HorasTexto and MinutosTexto.
double HorasANumero(const QString &Horas, const QString &HorasTexto = {}, const QString &MinutosTexto = {},
                    bool SoloTexto = false);

// Minutes as an hours text with the configured separator ("SeparadorHora";
// ":" when DosPuntos or when none is set): "02:30" (hours and minutes also
// returned), or with "." the decimal hours ".50", the out values untouched.
// A value that is no number raises error 13.
QString FormatoHoras(const vb::Variant &Minutos, long &HorasSalida, long &MinutosSalida, bool DosPuntos = false);

// The index of gTotalizador's entry whose key (without Chr(255) and Chr(0),
// trimmed) equals Texto trimmed, letter case ignored; -1 when none does.
int BuscarEnLista(const QString &Texto);

// The first index from Desde whose entry equals Texto (letter case ignored, not
// trimmed); -1 when none, or when Desde lies past the end. A negative Desde
// raises error 9.
int PosicionEnArray(const QStringList &Lista, const QString &Texto, int Desde = 0);

// The value as text without Chr(0), Chr(255) and line feeds, trimmed. Null
// raises error 94.
QString LimpiarValor(const vb::Variant &Valor);

} // namespace session
