#pragma once
// Shared helpers of the data objects: the ADO type of a declared column type,
// cell values in the type of their column, and the date text the databases store.
#include "platform/ado/ado.h"

namespace ado::detail {

struct DeclaredType {
    int type = adVarWChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
};

// Maps a declared SQL type ("varchar(50)", "int", "money", "decimal(18,4)" ...)
// to the ADO type, width, precision and scale. False for an empty declaration.
bool mapDeclaredType(QStringView declared, DeclaredType &out);
// The type an expression column gets from the storage class of its first value.
DeclaredType typeForInteger(qint64 value);
DeclaredType typeForReal();
DeclaredType typeForText();

// A stored value read as its column's type.
vb::Variant integerAs(int type, qint64 v);
vb::Variant realAs(int type, double d);
vb::Variant textAs(int type, const QString &text);

// Dates as the databases store them: "yyyy-mm-dd hh:mm:ss[.fff]".
bool parseIsoDate(const char16_t *p, qsizetype n, double &serial);
bool parseIsoDate(const char *p, qsizetype n, double &serial);
QString formatIsoDate(vb::DateValue d);

bool isTextType(int type);
bool isDateType(int type);

} // namespace ado::detail
