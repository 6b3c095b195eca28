#pragma once
// Helpers shared by the session layer's source files.
#include "platform/runtime/errcontract.h"
#include "platform/runtime/vberror.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace session::detail {

// Runs `statement`, passing its failure over ("resume next"): true when it ran
// without error. The end of the program (ui::ProcessEnded) passes through.
bool passOver(const std::function<void()> &statement);

// Runs `statement`; the failure it raised, if any. The end of the program
// passes through.
std::optional<vb::VbError> attempt(const std::function<void()> &statement);


// The text with every apostrophe doubled, for a quoted SQL literal.
QString doubled(const QString &text);
// The text as a quoted SQL literal: '...' with inner apostrophes doubled.
QString quoted(const QString &text);

// Ends the process through the UI services (never returns).
[[noreturn]] void terminarProceso();

// Texts equal without regard to letter case.
bool sameText(const QString &a, const QString &b);

// The current date and time as "dd/mm/yy hh:mm" with the workstation's separators.
QString currentTimeText();

} // namespace session::detail
