// A lot window reaching up into the voucher object: the check must refuse it.
#include "voucher/cls_cmn_cptes.h"
