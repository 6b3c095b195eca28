#pragma once
// The sheet's report: what the grid shows, as the HTML table of pcc.xls.
#include "platform/ui/grid_data_source.h"

#include <QIODevice>
#include <QString>

namespace sheet {

// Writes the report page of `datos` to `destino`: the page head with the
// background picture stone.jpg of the program folder (with the platform's
// separator) and `titulo`, a yellow header row of the first eight columns'
// headers and one table row per data row of those eight columns (the ninth,
// the user, is never written). Texts are trimmed; an empty one is "&nbsp".
// Every header and cell text is escaped (& < > "), so a name shows as written
// and is never read as markup. Text in the system's ANSI code page, lines
// ended by CR LF. A write that `destino` refuses raises vb::VbError.
void EscribirReporteHtml(QIODevice &destino, const ui::GridDataSource &datos, const QString &titulo);

// A text as HTML character data and attribute value: & < > " escaped.
QString EscaparHtml(const QString &texto);

} // namespace sheet
