#pragma once
// Shared helpers of the data objects: the type of an expression column, cell
// values in the type of their column, and the date text the databases store.
#include "platform/ado/ado.h"
#include "platform/ado/sql_types.h"

namespace ado::detail {

// The type an expression column gets from the storage class of its first value.
DeclaredType typeForInteger(qint64 value);
DeclaredType typeForReal();
DeclaredType typeForText();

// A stored value read as its column's type.
vb::Variant integerAs(int type, qint64 v);
vb::Variant realAs(int type, double d);
vb::Variant textAs(int type, const QString &text);

// A value as a list shows it: Null as an empty text, a Boolean in the regional
// words ("Verdadero"/"Falso" in Spanish), anything else as CStr gives it.
QString valueText(const vb::Variant &v);

// Dates as the databases store them: "yyyy-mm-dd hh:mm:ss[.fff]".
bool parseIsoDate(const char16_t *p, qsizetype n, double &serial);
bool parseIsoDate(const char *p, qsizetype n, double &serial);
QString formatIsoDate(vb::DateValue d);

} // namespace ado::detail
