#pragma once
// The running program as the voucher object sees it, and the file names of the
// family's programs whose running changes how a stored voucher is loaded.
#include <QString>

namespace voucher {

// True when the running program is the family's stock-voucher program (the
// numbering's setting of its file name): a voucher type without a row in
// V_TA_CPTE then belongs to the system STOCK.
bool corriendoProgramaStock();

// File names (without extension) of four programs of the family. Read once,
// on first use, from the section [Comprobantes] of the program's settings file
// (ProgramaEntregas, ProgramaVentasSoloEntrega, ProgramaPedidosAFacturas,
// ProgramaOrdenesProduccion); empty by default: no running program is taken
// for them.
struct VoucherSettings {
    QString programaEntregas;            // the voucher-delivery program
    QString programaVentasSoloEntrega;   // the delivery-only sales program
    QString programaPedidosAFacturas;    // the orders-to-invoices program
    QString programaOrdenesProduccion;   // the production-order program
};
VoucherSettings &voucherSettings();

// True when `programa` is not empty and equals the running program's file name,
// letter case ignored.
bool corriendoPrograma(const QString &programa);

} // namespace voucher
