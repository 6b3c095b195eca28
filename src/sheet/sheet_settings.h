#pragma once
// Settings of the sheet that an installation may change before the start-up.
#include <QString>

namespace sheet {

struct SheetSettings {
    // File name (no folder, no extension) of the family's purchase-voucher
    // program, looked for in the running program's folder.
    QString programaComprobantes = QStringLiteral("compras");
    // Name of the HTML export in the program folder.
    QString archivoReporte = QStringLiteral("pcc.xls");
};

SheetSettings &sheetSettings();

} // namespace sheet
