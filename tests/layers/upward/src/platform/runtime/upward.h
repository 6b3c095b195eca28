#pragma once
// A runtime header that reaches up into the session: the check must refuse it.
#include "session/session_internal.h"
