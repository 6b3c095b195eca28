// The voucher object reaching up into the deletion program: the check must refuse it.
#include "eliminacion/form1.h"
