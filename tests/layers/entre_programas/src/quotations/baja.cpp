// The requests window reading the voucher object and the packed lists: allowed.
#include "voucher/cls_cmn_cptes.h"
#include "listapipe/lista_pipe.h"
