#pragma once
// The one quoting rule of the program's SQL: a text enters a statement as a
// literal between apostrophes, each apostrophe inside it doubled, so that no
// text can end the literal and change what the statement does.
#include "platform/runtime/variant.h"

#include <QString>

namespace data {

// 'text' with every inner apostrophe doubled.
QString LiteralSQL(const QString &texto);
// The inside of such a literal: the text with every apostrophe doubled.
QString ApostrofesDoblados(const QString &texto);
// A four-decimal amount as it enters a statement: no thousands separators, no
// trailing zeros, "." as decimal point ("1234.5", "-0.25", "0").
QString ImporteSQL(vb::Currency importe);
// A quantity of units as it enters a statement for a float column: every digit
// the double carries (the shortest text that every engine reads back as the same
// double, ado::tsql::textoDeReal), "." as decimal point, no exponent and no
// thousands separators ("1.23456", "0.00004", "-3"). A quantity is never rounded
// to an amount's four decimals: the units stored are the units counted.
QString CantidadSQL(double cantidad);

} // namespace data
