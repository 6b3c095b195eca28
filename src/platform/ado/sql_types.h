#pragma once
// The ADO type of a declared SQL type name, and which types hold text or dates:
// one rule for the columns the back ends describe and for the T-SQL adapter's
// conversions (it is also compiled into the SQLite extension, so it needs
// nothing beyond Qt Core and the type codes).
#include "platform/ado/ado.h"

#include <QStringView>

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

bool isTextType(int type);
bool isDateType(int type);

} // namespace ado::detail
