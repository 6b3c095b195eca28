#pragma once
// Helpers shared by the session layer's source files.
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace session::detail {

// Runs a statement; the failure it raised, if any (the end of the program passes through).
using vb::attempt;


// Ends the process through the UI services (never returns).
[[noreturn]] void terminarProceso();

// Texts equal without regard to letter case.
using vb::sameText;

// The current date and time as "dd/mm/yy hh:mm" with the workstation's separators.
QString currentTimeText();

} // namespace session::detail
