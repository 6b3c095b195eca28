// A sheet file that reads the runtime: allowed.
#include "platform/runtime/text.h"
