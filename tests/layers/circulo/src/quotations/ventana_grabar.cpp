// One of the window's member files: it stands with the window and calls the save.
#include "quotations/ventana.h"
#include "quotations/grabacion.h"
