#pragma once
// The one rule for a code typed as a number: whoever takes a deposit or business
// unit code (a sheet cell, a stock query, the stock posting, a lot window) finds
// the row stored under that number, whether the code came as "1", "01" or " 1".
#include <QString>

namespace numbering {

// A code of a column of that width in the form the column stores it: a code
// that is a number ("01", "1", " 1") is that number without leading zeros,
// right-aligned ("   1"); any other code as FormatoCodigo gives it.
QString codigoGuardado(const QString &codigo, int ancho);
// The same as an SQL text literal.
QString literalCodigoGuardado(const QString &codigo, int ancho);

} // namespace numbering
