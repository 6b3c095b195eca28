#pragma once
// The table viewer of the program (ClsReporteTabla::VerTabla): the rows of one
// table in a read-only grid, read through the program's own connection (the
// connection text the caller passes is not used, so no password travels).
#include <QString>

namespace quotations {

// Makes the viewer the one ClsReporteTabla::VerTabla hands its tables to.
void InstalarVisorTabla();
// Shows the table's rows modally. A name that is not a plain table name is
// refused with a message, and nothing is read.
void VerTabla(const QString &tabla, const QString &conexion, const QString &titulo);

} // namespace quotations
