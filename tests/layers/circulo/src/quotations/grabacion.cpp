// The save reaching back into the window: a circle the check must refuse.
#include "quotations/grabacion.h"
#include "quotations/ventana.h"
