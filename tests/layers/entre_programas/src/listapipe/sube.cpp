// The packed lists reaching up into the lot windows: the check must refuse it.
#include "lotdialogs/frm_carga_lotes_series.h"
