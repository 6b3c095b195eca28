// The deletion program reaching up into the requests window: the check must refuse it.
#include "quotations/frm_solicitud_admin.h"
