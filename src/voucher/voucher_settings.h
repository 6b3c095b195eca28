#pragma once
// The running program as the voucher object sees it.
#include <QString>

namespace voucher {

// True when the running program is the family's stock-voucher program (the
// numbering's setting of its file name): a voucher type without a row in
// V_TA_CPTE then belongs to the system STOCK.
bool corriendoProgramaStock();

} // namespace voucher
